// The bekit display layer alone, for the first-frame benchmark: the same
// window and line of text as first_frame_bare, made through
// bekit::DisplayServer (the SDL backend and its display thread), a Canvas,
// the Painter and the shared text engine. The display server writes the
// first-frame marker itself (BEKIT_FIRST_FRAME_MARKER); the program then
// waits until the runner ends it, as a real program would go on running.
#include <Canvas.h>
#include <DisplayServer.h>
#include <Font.h>
#include <Message.h>
#include <Painter.h>

#include <condition_variable>
#include <cstdio>
#include <mutex>

namespace {

class Sink : public bekit::EventSink {
public:
	void DisplayEvent(BMessage* message) override { delete message; }
};

}  // namespace

int
main()
{
	const int32 width = 320, height = 40;
	status_t error = B_OK;
	bekit::DisplayServer* server = bekit::DisplayServer::Get(&error);
	if (server == nullptr) {
		fprintf(stderr, "first_frame_display: %s\n",
			bekit::DisplayServer::StartError().c_str());
		return 1;
	}
	Sink sink;
	bekit::WindowSpec spec;
	spec.title = "first frame";
	spec.frame = bekit::DisplayRect{100, 100, width, height};
	spec.flags = bekit::kNotResizable | bekit::kNotZoomable;
	int32 id = -1;
	if (server->CreateWindow(spec, &sink, &id) != B_OK)
		return 1;

	bekit::Canvas canvas(width, height);
	{
		bekit::Painter painter(canvas);
		painter.EraseRect(BRect(0, 0, width - 1, height - 1), make_color(216, 216, 216));
		painter.SetHighColor(make_color(0, 0, 0));
		font_height metrics;
		be_plain_font->GetHeight(&metrics);
		painter.DrawString("The quick brown fox jumps over the lazy dog",
			BPoint(5, 10 + metrics.ascent));
	}
	server->Present(id, canvas.Data(), width, height, canvas.Stride(),
		bekit::DisplayRect{0, 0, width, height});
	server->ShowWindow(id);

	std::mutex lock;
	std::condition_variable never;
	std::unique_lock<std::mutex> guard(lock);
	never.wait(guard, [] { return false; });
	return 0;
}
