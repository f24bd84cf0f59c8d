// The smallest bekit program, for the first-frame benchmark: the same
// window and line of text as first_frame_bare, made through the kit's
// public API alone (a BApplication, one BWindow, one BView that draws the
// line). bekit's display writes the first-frame marker itself
// (BEKIT_FIRST_FRAME_MARKER); the program then runs until the runner ends
// it, as a real program would go on running.
#include <Application.h>
#include <Font.h>
#include <InterfaceDefs.h>
#include <View.h>
#include <Window.h>

namespace {

const float kWidth = 320, kHeight = 40;

class LineView : public BView {
public:
	LineView()
		:
		BView(BRect(0, 0, kWidth - 1, kHeight - 1), "line", B_FOLLOW_ALL,
			B_WILL_DRAW)
	{
		SetViewColor(make_color(216, 216, 216));
		SetLowColor(make_color(216, 216, 216));
	}

	void Draw(BRect) override
	{
		SetHighColor(make_color(0, 0, 0));
		font_height metrics;
		be_plain_font->GetHeight(&metrics);
		DrawString("The quick brown fox jumps over the lazy dog",
			BPoint(5, 10 + metrics.ascent));
	}
};

class FirstFrameApp : public BApplication {
public:
	FirstFrameApp() : BApplication("application/x-vnd.bekit-first-frame") {}

	void ReadyToRun() override
	{
		BWindow* window = new BWindow(
			BRect(100, 100, 100 + kWidth - 1, 100 + kHeight - 1),
			"first frame", B_TITLED_WINDOW,
			B_NOT_RESIZABLE | B_NOT_ZOOMABLE);
		window->AddChild(new LineView());
		window->Show();
	}
};

}  // namespace

int
main()
{
	FirstFrameApp app;
	app.Run();
	return 0;
}
