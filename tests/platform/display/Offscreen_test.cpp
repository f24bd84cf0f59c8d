// The offscreen display: windows, frames, delivery of events, modality.
#include "PixelTesting.h"

#include <AppDefs.h>
#include <DisplayServer.h>
#include <Message.h>
#include <OffscreenDisplay.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <utility>
#include <mutex>
#include <thread>
#include <vector>

using namespace bekit;

namespace {

// A sink that keeps what it gets, and fails the test when it is called
// after its window was destroyed.
class RecordingSink : public EventSink {
public:
	// Takes ownership of the message, as the delivery hands over a bare pointer. The late check
	// and the append happen under one lock, so a call from another thread falls wholly before or
	// wholly after Close().
	void DisplayEvent(BMessage* message) override
	{
		std::lock_guard<std::mutex> guard(fLock);
		// A late message is counted and still kept, so it shows up in Count() as well as in
		// Late().
		if (fClosed)
			fLate++;
		fMessages.emplace_back(message);
		fChanged.notify_all();
	}
	// Marks the window as gone; any later call counts as late.
	void Close()
	{
		// Taking the lock lets a delivery that is already recording finish first, so it isn't
		// counted as late.
		std::lock_guard<std::mutex> guard(fLock);
		fClosed = true;
	}
	int32 Late()
	{
		std::lock_guard<std::mutex> guard(fLock);
		return fLate;
	}
	std::vector<uint32> Whats()
	{
		std::lock_guard<std::mutex> guard(fLock);
		std::vector<uint32> whats;
		for (const auto& message : fMessages)
			whats.push_back(message->what);
		return whats;
	}
	size_t Count()
	{
		std::lock_guard<std::mutex> guard(fLock);
		return fMessages.size();
	}
	// Returns a copy made under the lock, so the result stays valid after Clear() or a further
	// delivery. With nothing recorded it is a default message, so tests that must tell the two
	// apart check `what` or Count() too.
	BMessage Last()
	{
		std::lock_guard<std::mutex> guard(fLock);
		return fMessages.empty() ? BMessage() : *fMessages.back();
	}
	// Forgets the messages only; the closed mark and the late count stay as they are.
	void Clear()
	{
		std::lock_guard<std::mutex> guard(fLock);
		fMessages.clear();
	}

private:
	std::mutex fLock;
	std::condition_variable fChanged;
	std::vector<std::unique_ptr<BMessage>> fMessages;
	bool fClosed = false;
	int32 fLate = 0;
};

class OffscreenTest : public ::testing::Test {
protected:
	// Each test starts from no server at all, so neither a running server nor a kept start failure
	// from an earlier test can decide which backend this one gets.
	void SetUp() override
	{
		DisplayServer::Shutdown();
		ASSERT_TRUE(DisplayServer::UseOffscreen());
		status_t error = B_ERROR;
		fServer = DisplayServer::Get(&error);
		ASSERT_EQ(error, B_OK);
		ASSERT_NE(fServer, nullptr);
		fOffscreen = OffscreenDisplay::Instance();
		// The server and the offscreen display must be one object: the tests act through the
		// general interface and look at the result through the offscreen one.
		ASSERT_EQ(fOffscreen, fServer);
	}
	void TearDown() override { DisplayServer::Shutdown(); }

	// Creates a window that stays hidden until ShowWindow. On failure the id remains -1. The check
	// is an EXPECT because gtest's ASSERT macros return without a value and so can't be used in a
	// function that returns one.
	int32 Create(EventSink* sink, DisplayRect frame = {100, 50, 40, 30},
		bool modal = false)
	{
		WindowSpec spec;
		spec.title = "Test";
		spec.frame = frame;
		spec.modal = modal;
		int32 id = -1;
		EXPECT_EQ(fServer->CreateWindow(spec, sink, &id), B_OK);
		return id;
	}

	DisplayServer* fServer = nullptr;
	OffscreenDisplay* fOffscreen = nullptr;
};

// Builds a new press with the first button held, at a point in the coordinates of the window it is
// injected into. It is meant to be passed straight on to Inject, and a sink that receives it owns
// it.
BMessage*
Click(float x, float y)
{
	BMessage* message = new BMessage(B_MOUSE_DOWN);
	message->AddFloat("where_x", x);
	message->AddFloat("where_y", y);
	message->AddInt32("buttons", 1);
	return message;
}

}  // namespace

// Follows one window through its whole life. The state is read back through Snapshot, which is a
// copy: it has to be taken again after each change to show it.
TEST_F(OffscreenTest, KeepsWindowStateAndTheLastFrame)
{
	EXPECT_TRUE(DisplayServer::IsAvailable());
	EXPECT_STREQ(fServer->Name(), "offscreen");
	RecordingSink sink;
	int32 id = Create(&sink);
	ASSERT_GT(id, 0);

	WindowSnapshot snapshot;
	ASSERT_EQ(fOffscreen->Snapshot(id, &snapshot), B_OK);
	EXPECT_FALSE(snapshot.shown);
	EXPECT_EQ(snapshot.frame, (DisplayRect{100, 50, 40, 30}));
	// There are no pixels before the first Present, not even a blank image of the window's size.
	EXPECT_TRUE(snapshot.pixels.empty());

	EXPECT_EQ(fServer->ShowWindow(id), B_OK);
	EXPECT_EQ(fServer->SetTitle(id, "Pelbrook"), B_OK);
	EXPECT_EQ(fServer->MoveWindow(id, 7, 8), B_OK);
	// The new size differs from the created 40 by 30, so the canvas below has to be 41 by 31 to
	// match the window.
	EXPECT_EQ(fServer->ResizeWindow(id, 41, 31), B_OK);
	DisplayRect frame;
	ASSERT_EQ(fServer->WindowFrame(id, &frame), B_OK);
	EXPECT_EQ(frame, (DisplayRect{7, 8, 41, 31}));

	Canvas canvas(41, 31);
	canvas.Fill(argb(kRed));
	{
		// The inner block ends the painter before the canvas is handed to Present. The blue area
		// on red makes a shifted or wrongly strided copy show up in the pixel comparison.
		std::unique_ptr<Painter> painter = PainterOn(canvas);
		painter->SetHighColor(kBlue);
		painter->FillRect(BRect(10, 10, 19, 14));
	}
	ASSERT_EQ(fServer->Present(id, canvas.Data(), canvas.Width(), canvas.Height(),
		canvas.Stride(), DisplayRect{0, 0, 41, 31}), B_OK);
	ASSERT_EQ(fOffscreen->Snapshot(id, &snapshot), B_OK);
	EXPECT_TRUE(snapshot.shown);
	EXPECT_TRUE(snapshot.active);
	EXPECT_EQ(snapshot.title, "Pelbrook");
	EXPECT_EQ(snapshot.presents, 1);
	// The size is asserted before the loops, as they read pixels on the assumption that the
	// snapshot is 41 by 31.
	ASSERT_EQ(snapshot.width, 41);
	ASSERT_EQ(snapshot.height, 31);
	for (int32 y = 0; y < 31; y++)
		for (int32 x = 0; x < 41; x++)
			ASSERT_EQ(snapshot.PixelAt(x, y), canvas.PixelAt(x, y)) << x << "," << y;

	fServer->HideWindow(id);
	ASSERT_EQ(fOffscreen->Snapshot(id, &snapshot), B_OK);
	EXPECT_FALSE(snapshot.shown);
	EXPECT_EQ(fServer->DestroyWindow(id), B_OK);
	// After DestroyWindow the id is unknown, so both a look at it and a second destroy are refused
	// as bad values.
	EXPECT_EQ(fOffscreen->Snapshot(id, &snapshot), B_BAD_VALUE);
	EXPECT_EQ(fServer->DestroyWindow(id), B_BAD_VALUE);
}

TEST_F(OffscreenTest, PresentCopiesOnlyTheDirtyRectangle)
{
	RecordingSink sink;
	int32 id = Create(&sink);
	Canvas canvas(40, 30);
	canvas.Fill(argb(kRed));
	ASSERT_EQ(fServer->Present(id, canvas.Data(), 40, 30, canvas.Stride(),
		DisplayRect{0, 0, 40, 30}), B_OK);
	canvas.Fill(argb(kBlue));
	// Partly outside the window: clipped to it.
	ASSERT_EQ(fServer->Present(id, canvas.Data(), 40, 30, canvas.Stride(),
		DisplayRect{30, 20, 50, 50}), B_OK);
	WindowSnapshot snapshot;
	ASSERT_EQ(fOffscreen->Snapshot(id, &snapshot), B_OK);
	// The dirty rectangle starts at (30, 20) and is cut at the 40 by 30 edge, so only x 30 to 39
	// and y 20 to 29 turn blue. (29, 19) lies just outside its corner, and (0, 29) is in its rows
	// but left of its columns; both must keep the first frame's red.
	EXPECT_EQ(snapshot.PixelAt(29, 19), argb(kRed));
	EXPECT_EQ(snapshot.PixelAt(30, 20), argb(kBlue));
	EXPECT_EQ(snapshot.PixelAt(39, 29), argb(kBlue));
	EXPECT_EQ(snapshot.PixelAt(0, 29), argb(kRed));

	// A new size takes the whole image, whatever the dirty rectangle.
	Canvas bigger(50, 35);
	// The dirty rectangle passed here covers one pixel, yet the far corner (49, 34) must be black:
	// pixels kept from the 40 by 30 image would have no place in the new layout.
	bigger.Fill(argb(kBlack));
	ASSERT_EQ(fServer->Present(id, bigger.Data(), 50, 35, bigger.Stride(),
		DisplayRect{0, 0, 1, 1}), B_OK);
	ASSERT_EQ(fOffscreen->Snapshot(id, &snapshot), B_OK);
	EXPECT_EQ(snapshot.width, 50);
	EXPECT_EQ(snapshot.PixelAt(49, 34), argb(kBlack));

	// The stride of 160 is right for 40 pixels of four bytes, so the null image is the only thing
	// wrong with this call.
	EXPECT_EQ(fServer->Present(id, nullptr, 40, 30, 160, DisplayRect{0, 0, 1, 1}),
		B_BAD_VALUE);
	// A row of 50 four-byte pixels needs 200 bytes, so a stride of 10 can't describe this image
	// and is refused.
	EXPECT_EQ(fServer->Present(id, bigger.Data(), 50, 35, 10, DisplayRect{0, 0, 1, 1}),
		B_BAD_VALUE);
}

TEST_F(OffscreenTest, WaitsForPresentsFromAnotherThread)
{
	RecordingSink sink;
	int32 id = Create(&sink);
	// Nothing has been presented yet, so the wait must end by its timeout rather than succeed or
	// block.
	EXPECT_EQ(fOffscreen->WaitForPresents(id, 1, 1000), B_TIMED_OUT);
	Canvas canvas(40, 30);
	std::thread presenter([&] {
		for (int i = 0; i < 3; i++) {
			fServer->Present(id, canvas.Data(), 40, 30, canvas.Stride(),
				DisplayRect{0, 0, 40, 30});
		}
	});
	// The number is the total of presents for the window, not of those still to come: the thread
	// may have done all three before this wait begins, and it must succeed then too.
	EXPECT_EQ(fOffscreen->WaitForPresents(id, 3, 10000000), B_OK);
	// The thread uses the canvas and the fixture by reference, so it has to end before they go
	// away.
	presenter.join();
}

TEST_F(OffscreenTest, InjectedEventsReachTheSinkUntilTheWindowIsDestroyed)
{
	RecordingSink sink;
	int32 id = Create(&sink);
	ASSERT_EQ(fOffscreen->Inject(id, Click(3, 4)), B_OK);
	// No wait is needed before counting, because Inject delivers on the calling thread before it
	// returns.
	ASSERT_EQ(sink.Count(), 1u);
	BMessage last = sink.Last();
	EXPECT_EQ(last.what, (uint32)B_MOUSE_DOWN);
	float x = 0;
	EXPECT_EQ(last.FindFloat("where_x", &x), B_OK);
	EXPECT_EQ(x, 3.0f);

	// A thread keeps injecting while the window goes away: after
	// DestroyWindow returns, nothing reaches the sink any more.
	std::atomic<bool> stop{false};
	// Only accepted injections count. Reaching 100 shows that the injector is running at full pace
	// when the window is destroyed, so the destroy really competes with deliveries.
	std::atomic<int> delivered{0};
	std::thread injector([&] {
		while (!stop) {
			if (fOffscreen->Inject(id, Click(1, 1)) == B_OK)
				delivered++;
		}
	});
	// The deadline turns a delivery that never works into a failed check instead of an endless
	// loop.
	auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
	while (delivered < 100 && std::chrono::steady_clock::now() < deadline)
		std::this_thread::yield();
	EXPECT_GE(delivered, 100);
	ASSERT_EQ(fServer->DestroyWindow(id), B_OK);
	// Close() has to come after DestroyWindow has returned. Deliveries made while the destroy is
	// still under way are allowed and would otherwise be counted as late.
	sink.Close();
	size_t atDestroy = sink.Count();
	// Gives the injector time to go on trying with the id of the destroyed window before it is
	// stopped.
	for (int i = 0; i < 1000; i++)
		std::this_thread::yield();
	stop = true;
	// The results are read after the join, when no further injection can change them.
	injector.join();
	EXPECT_EQ(sink.Late(), 0);
	EXPECT_EQ(sink.Count(), atDestroy);
	EXPECT_EQ(fOffscreen->Inject(id, Click(1, 1)), B_BAD_VALUE);
}

TEST_F(OffscreenTest, ShowingActivatesAndDeactivatesThePreviousWindow)
{
	RecordingSink first, second;
	int32 a = Create(&first);
	int32 b = Create(&second);
	fServer->ShowWindow(a);
	EXPECT_EQ(fOffscreen->ActiveWindow(), a);
	fServer->ShowWindow(b);
	EXPECT_EQ(fOffscreen->ActiveWindow(), b);
	// The first window gets the same message code twice: once as it is shown and once as the
	// second takes over. Only the "active" field tells them apart.
	ASSERT_EQ(first.Whats(), (std::vector<uint32>{B_WINDOW_ACTIVATED, B_WINDOW_ACTIVATED}));
	// The fallback is the opposite of the expected value, so a message without the field fails the
	// check. The other GetBool checks here do the same.
	EXPECT_FALSE(first.Last().GetBool("active", true));
	ASSERT_EQ(second.Whats(), (std::vector<uint32>{B_WINDOW_ACTIVATED}));
	EXPECT_TRUE(second.Last().GetBool("active", false));
	fServer->HideWindow(b);
	// Hiding the active window leaves none active (-1); the window shown before it doesn't get the
	// activation back.
	EXPECT_EQ(fOffscreen->ActiveWindow(), -1);
	EXPECT_FALSE(second.Last().GetBool("active", true));
}

TEST_F(OffscreenTest, AShownModalWindowHoldsBackInputToTheOthers)
{
	RecordingSink mainSink, alertSink;
	int32 main = Create(&mainSink);
	int32 alert = Create(&alertSink, DisplayRect{0, 0, 20, 20}, true);
	fServer->ShowWindow(main);

	// Hidden, the modal window blocks nothing.
	EXPECT_EQ(fOffscreen->Inject(main, Click(1, 1)), B_OK);
	fServer->ShowWindow(alert);
	// Drops the earlier click and the messages caused by showing the alert, so that the check
	// below sees only what came through while the modal window was up.
	mainSink.Clear();
	EXPECT_EQ(fOffscreen->Inject(main, Click(1, 1)), B_NOT_ALLOWED);
	// A request to quit is held back like a click, so the main window can't be closed from under
	// the alert.
	EXPECT_EQ(fOffscreen->Inject(main, new BMessage(B_QUIT_REQUESTED)), B_NOT_ALLOWED);
	EXPECT_EQ(fOffscreen->Inject(alert, Click(1, 1)), B_OK);
	// Not input: still delivered.
	EXPECT_EQ(fOffscreen->Inject(main, new BMessage(kMsgDisplayUpdate)), B_OK);
	EXPECT_EQ(mainSink.Whats(), (std::vector<uint32>{kMsgDisplayUpdate}));

	fServer->DestroyWindow(alert);
	// Destroying the modal window is enough to lift the hold; the main window needn't be shown
	// again.
	EXPECT_EQ(fOffscreen->Inject(main, Click(1, 1)), B_OK);
}

TEST_F(OffscreenTest, ClipboardKeepsText)
{
	// Starts with some text, so that the test can tell an empty clipboard written to the string
	// from a call that left it untouched.
	std::string text = "unchanged";
	ASSERT_EQ(fServer->GetClipboardText(&text), B_OK);
	EXPECT_EQ(text, "");
	// The last character takes two bytes in UTF-8, which must come back unchanged.
	ASSERT_EQ(fServer->SetClipboardText("caf\xc3\xa9"), B_OK);
	ASSERT_EQ(fServer->GetClipboardText(&text), B_OK);
	EXPECT_EQ(text, "caf\xc3\xa9");
}

TEST_F(OffscreenTest, WritesAFrameAsPng)
{
	RecordingSink sink;
	int32 id = Create(&sink);
	char path[] = "/tmp/bekit-display-XXXXXX";
	// mkstemp writes the chosen name into the array, so the path must be a writable array and is
	// the real one only after this call.
	int fd = mkstemp(path);
	ASSERT_GE(fd, 0);
	close(fd);
	EXPECT_EQ(fOffscreen->WritePng(id, path), B_BAD_VALUE);  // no frame yet
	Canvas canvas(40, 30);
	canvas.Fill(argb(kRed));
	fServer->Present(id, canvas.Data(), 40, 30, canvas.Stride(), DisplayRect{0, 0, 40, 30});
	ASSERT_EQ(fOffscreen->WritePng(id, path), B_OK);
	FILE* file = fopen(path, "rb");
	ASSERT_NE(file, nullptr);
	unsigned char magic[8] = {};
	EXPECT_EQ(fread(magic, 1, 8, file), 8u);
	fclose(file);
	unlink(path);
	// These eight bytes are the signature that opens every PNG file. mkstemp left the file empty,
	// so reading them also shows that WritePng filled it.
	EXPECT_EQ(memcmp(magic, "\x89PNG\r\n\x1a\n", 8), 0);
}

TEST(DisplaySelection, WithoutADisplayThereIsNoServer)
{
	DisplayServer::Shutdown();
	// Passing false turns the offscreen choice off, so Get has to look for a real display.
	ASSERT_TRUE(DisplayServer::UseOffscreen(false));
	// The values are copied into strings before unsetenv, since a pointer from getenv need not
	// stay valid once the environment changes.
	std::string display = getenv("DISPLAY") ? getenv("DISPLAY") : "";
	std::string wayland = getenv("WAYLAND_DISPLAY") ? getenv("WAYLAND_DISPLAY") : "";
	unsetenv("DISPLAY");
	unsetenv("WAYLAND_DISPLAY");
	EXPECT_FALSE(DisplayServer::IsAvailable());
	status_t error = B_OK;
	EXPECT_EQ(DisplayServer::Get(&error), nullptr);
	EXPECT_NE(error, B_OK);
	// The error text must name the variable, so that a user can tell what is missing.
	EXPECT_NE(DisplayServer::StartError().find("DISPLAY"), std::string::npos);
	// The failure is kept until the backend is chosen again.
	EXPECT_FALSE(DisplayServer::IsAvailable());
	// Choosing a backend clears the kept failure, and the next Get tries again and succeeds.
	ASSERT_TRUE(DisplayServer::UseOffscreen());
	EXPECT_NE(DisplayServer::Get(&error), nullptr);
	DisplayServer::Shutdown();
	if (!display.empty())
		setenv("DISPLAY", display.c_str(), 1);
	if (!wayland.empty())
		setenv("WAYLAND_DISPLAY", wayland.c_str(), 1);
}

TEST_F(OffscreenTest, APopUpOpenedByAPressIsNotDismissedByThatPress)
{
	// A window that opens a menu in answer to a press, before the
	// delivery of the press has returned (as a window thread may, while
	// the display still goes on with that press): the new menu must not
	// take the press that opened it for one elsewhere.
	RecordingSink menuSink;
	// A sink that runs a callback from inside the delivery of a press, on the thread that called
	// Inject.
	class Opener : public EventSink {
	public:
		std::function<void()> onPress;
		void DisplayEvent(BMessage* message) override
		{
			std::unique_ptr<BMessage> owned(message);
			// The callback is taken out of the member before it runs, so a press arriving during
			// the call finds none and can't open a second menu.
			if (message->what == B_MOUSE_DOWN && onPress)
				std::exchange(onPress, nullptr)();
		}
	} opener;
	int32 owner = Create(&opener, DisplayRect{100, 50, 200, 100});
	fServer->ShowWindow(owner);
	// Another window is the active one, so that showing the menu does not
	// call back into the opener's sink (it is delivering the press).
	RecordingSink activeSink;
	fServer->ShowWindow(Create(&activeSink, DisplayRect{400, 50, 40, 40}));
	WindowSpec spec;
	spec.title = "Menu";
	spec.popup = true;
	spec.frame = DisplayRect{120, 80, 50, 50};
	int32 opened = -1;
	// These calls enter the display again while Inject is still delivering, so they would hang if
	// the delivery held a lock that they need.
	opener.onPress = [&] {
		ASSERT_EQ(fServer->CreateWindow(spec, &menuSink, &opened), B_OK);
		fServer->ShowWindow(opened);
	};
	ASSERT_EQ(fOffscreen->Inject(owner, Click(5, 5)), B_OK);
	ASSERT_GE(opened, 0);
	// The activation alone is expected: a kMsgDismissPopUp here would mean that the menu took its
	// opening press for one outside it.
	EXPECT_EQ(menuSink.Whats(), (std::vector<uint32>{B_WINDOW_ACTIVATED}));
}

namespace {

// Click already adds a "buttons" field, so it is replaced rather than added a second time. The
// value is the state after the event: 1 while the button is held, 0 for a release or a plain move.
BMessage*
Mouse(uint32 what, float x, float y, uint32 buttons)
{
	BMessage* message = Click(x, y);
	message->what = what;
	message->ReplaceInt32("buttons", (int32)buttons);
	return message;
}

BMessage*
KeyDown(const char* bytes)
{
	BMessage* message = new BMessage(B_KEY_DOWN);
	message->AddString("bytes", bytes);
	return message;
}

// The input and grab messages a sink got, without the activations.
std::vector<uint32>
InputOf(RecordingSink& sink)
{
	// Activations are left out because showing and hiding windows causes them as a side effect;
	// the checks can then compare the exact list of the rest.
	std::vector<uint32> input;
	for (uint32 what : sink.Whats()) {
		if (what != B_WINDOW_ACTIVATED)
			input.push_back(what);
	}
	return input;
}

// Two of our windows, and a menu opened from the first one (its parent).
class GrabTest : public OffscreenTest {
protected:
	void SetUp() override
	{
		OffscreenTest::SetUp();
		fOwner = Create(&fOwnerSink, DisplayRect{100, 50, 200, 100});
		fOther = Create(&fOtherSink, DisplayRect{400, 50, 100, 100});
		// The owner is shown last and so is the active window when a test begins.
		fServer->ShowWindow(fOther);
		fServer->ShowWindow(fOwner);
	}

	// Opens and shows a pop-up, which makes it the active window. The frame is in screen
	// coordinates, whatever the parent; a parent of -1 means none.
	int32 OpenMenu(RecordingSink* sink, DisplayRect frame, int32 parent)
	{
		WindowSpec spec;
		spec.title = "Menu";
		spec.popup = true;
		spec.frame = frame;
		spec.parent = parent;
		int32 id = -1;
		EXPECT_EQ(fServer->CreateWindow(spec, sink, &id), B_OK);
		fServer->ShowWindow(id);
		return id;
	}

	// Covers the fixture's own sinks only; a sink that a test declares for a second menu keeps its
	// messages.
	void ClearAll()
	{
		for (RecordingSink* sink : {&fOwnerSink, &fOtherSink, &fMenuSink})
			sink->Clear();
	}

public:
	// Public because a test below takes pointers to these members as &GrabTest::fOwner. Each test
	// is a class derived from GrabTest, and C++ doesn't let a derived class form such a pointer to
	// a protected member through the base's name.
	RecordingSink fOwnerSink, fOtherSink, fMenuSink;
	int32 fOwner = -1;
	int32 fOther = -1;
	int32 fMenu = -1;
	// The menu's frame: its (0, 0) is the owner's (20, 30).
	const DisplayRect kMenuFrame{120, 80, 50, 50};
};

}  // namespace

TEST_F(GrabTest, AMenuOpenedByAPressTakesThePointerFromItsOpener)
{
	// The button stays down from here until the release further on, so the menu opens in the
	// middle of a press.
	ASSERT_EQ(fOffscreen->Inject(fOwner, Mouse(B_MOUSE_DOWN, 5, 5, 1)), B_OK);
	fMenu = OpenMenu(&fMenuSink, kMenuFrame, fOwner);
	// The opener lets the mouse go once, as the menu shows.
	EXPECT_EQ(InputOf(fOwnerSink),
		(std::vector<uint32>{B_MOUSE_DOWN, kMsgMouseCancelled}));

	// The screen still gives the held button's moves to the opener: over
	// the menu they are the menu's, elsewhere too, in its coordinates.
	ASSERT_EQ(fOffscreen->Inject(fOwner, Mouse(B_MOUSE_MOVED, 30, 40, 1)), B_OK);
	BMessage over = fMenuSink.Last();
	EXPECT_EQ(over.what, (uint32)B_MOUSE_MOVED);
	// The menu lies at (20, 30) within the owner, so the owner's (30, 40) becomes (10, 10) in the
	// menu.
	EXPECT_EQ(over.GetFloat("where_x", -1), 10.0f);
	EXPECT_EQ(over.GetFloat("where_y", -1), 10.0f);
	ASSERT_EQ(fOffscreen->Inject(fOwner, Mouse(B_MOUSE_MOVED, 5, 5, 1)), B_OK);
	// Outside the menu the same shift gives negative values: 5 - 20 = -15 and 5 - 30 = -25. They
	// are passed on as they are, not clipped to the menu.
	EXPECT_EQ(fMenuSink.Last().GetFloat("where_x", 0), -15.0f);
	EXPECT_EQ(fMenuSink.Last().GetFloat("where_y", 0), -25.0f);
	ASSERT_EQ(fOffscreen->Inject(fOwner, Mouse(B_MOUSE_UP, 30, 45, 0)), B_OK);
	EXPECT_EQ(fMenuSink.Last().what, (uint32)B_MOUSE_UP);
	EXPECT_EQ(fMenuSink.Last().GetFloat("where_y", -1), 15.0f);
	EXPECT_EQ(InputOf(fMenuSink), (std::vector<uint32>{B_MOUSE_MOVED,
		B_MOUSE_MOVED, B_MOUSE_UP}));
	EXPECT_EQ(InputOf(fOwnerSink),
		(std::vector<uint32>{B_MOUSE_DOWN, kMsgMouseCancelled}));

	// A press on the menu is the menu's.
	ASSERT_EQ(fOffscreen->Inject(fMenu, Mouse(B_MOUSE_DOWN, 3, 4, 1)), B_OK);
	EXPECT_EQ(fMenuSink.Last().what, (uint32)B_MOUSE_DOWN);
	EXPECT_EQ(fMenuSink.Last().GetFloat("where_x", -1), 3.0f);
	// Still the press and the cancel from the beginning: nothing since has reached the owner.
	EXPECT_EQ(InputOf(fOwnerSink).size(), 2u);
}

TEST_F(GrabTest, APressElsewhereDismissesEveryMenuOnceAndReachesNoWindow)
{
	struct Case {
		const char* name;
		int32 GrabTest::*window;  // nullptr: the root window
		float x, y;               // in that window (the screen for the root)
	};
	// Each point misses both menus. The owner's (5, 5) is (105, 55) on the screen, the other
	// window's is (405, 55), and the menu's (-20, -20) is (100, 60), while the menus start at
	// (120, 80) and (600, 300). The last case shows that the position decides, not the window that
	// the press is reported for.
	const Case cases[] = {
		{"the opener", &GrabTest::fOwner, 5, 5},
		{"another of our windows", &GrabTest::fOther, 5, 5},
		{"the root window", nullptr, 700, 500},
		{"the menu's own window, outside it", &GrabTest::fMenu, -20, -20},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		RecordingSink secondSink;
		fMenu = OpenMenu(&fMenuSink, kMenuFrame, fOwner);
		int32 second = OpenMenu(&secondSink, DisplayRect{600, 300, 40, 40}, -1);
		// Opening the menus may itself send messages to the windows, and the previous round leaves
		// some behind; the exact lists below must hold only this press.
		ClearAll();
		int32 at = c.window != nullptr ? this->*c.window : kRootWindow;
		// The moves and the release of the same press, where the screen
		// sends them (the root window's go to our other window here).
		int32 then = at == kRootWindow ? fOther : at;
		if (at == kRootWindow) {
			BMessage* press = Mouse(B_MOUSE_DOWN, c.x, c.y, 1);
			ASSERT_EQ(fOffscreen->InjectOnRoot(press), B_OK);
		} else {
			ASSERT_EQ(fOffscreen->Inject(at, Mouse(B_MOUSE_DOWN, c.x, c.y, 1)),
				B_OK);
		}
		// The rest of a dismissing press must be swallowed too. In the last case (8, 8) is even
		// inside the menu, which still gets nothing but the dismissal.
		ASSERT_EQ(fOffscreen->Inject(then, Mouse(B_MOUSE_MOVED, 8, 8, 1)), B_OK);
		ASSERT_EQ(fOffscreen->Inject(then, Mouse(B_MOUSE_UP, 8, 8, 0)), B_OK);
		// One dismissal for each menu, although three events were injected; the second menu gets
		// its own although it isn't related to the first.
		EXPECT_EQ(InputOf(fMenuSink), (std::vector<uint32>{kMsgDismissPopUp}));
		EXPECT_EQ(InputOf(secondSink), (std::vector<uint32>{kMsgDismissPopUp}));
		EXPECT_TRUE(InputOf(fOwnerSink).empty());
		EXPECT_TRUE(InputOf(fOtherSink).empty());

		// Dismissed, the menus hold nothing any more, even before they are
		// hidden: the next press is its window's again.
		ASSERT_EQ(fOffscreen->Inject(fOther, Mouse(B_MOUSE_DOWN, 5, 5, 1)), B_OK);
		EXPECT_EQ(InputOf(fOtherSink), (std::vector<uint32>{B_MOUSE_DOWN}));
		EXPECT_EQ(InputOf(fMenuSink).size(), 1u);
		// Releases the button, so that the next case doesn't begin in the middle of a press.
		ASSERT_EQ(fOffscreen->Inject(fOther, Mouse(B_MOUSE_UP, 5, 5, 0)), B_OK);
		// Both windows go before the round ends: the second one's sink lives only as long as the
		// loop body, and the next round opens its own pair.
		fServer->DestroyWindow(second);
		fServer->DestroyWindow(fMenu);
	}
}

TEST_F(GrabTest, TheOpenersKeysGoToItsMenuAndOtherInputStaysWhereItIs)
{
	fMenu = OpenMenu(&fMenuSink, kMenuFrame, fOwner);
	ClearAll();
	ASSERT_EQ(fOffscreen->Inject(fOwner, KeyDown("\x1e")), B_OK);
	EXPECT_EQ(InputOf(fMenuSink), (std::vector<uint32>{B_KEY_DOWN}));
	// The key reaches the menu with its content unchanged, not just its message code.
	EXPECT_STREQ(fMenuSink.Last().GetString("bytes", ""), "\x1e");
	// Another window's keys, moves without a button and the wheel are that
	// window's.
	ASSERT_EQ(fOffscreen->Inject(fOther, KeyDown("a")), B_OK);
	ASSERT_EQ(fOffscreen->Inject(fOther, Mouse(B_MOUSE_MOVED, 5, 5, 0)), B_OK);
	// The same move with a button held would go to the menu; without one it stays with the window
	// it was injected into.
	ASSERT_EQ(fOffscreen->Inject(fOwner, Mouse(B_MOUSE_MOVED, 5, 5, 0)), B_OK);
	BMessage* wheel = Mouse(B_MOUSE_WHEEL_CHANGED, 5, 5, 0);
	ASSERT_EQ(fOffscreen->Inject(fOwner, wheel), B_OK);
	EXPECT_EQ(InputOf(fOtherSink),
		(std::vector<uint32>{B_KEY_DOWN, B_MOUSE_MOVED}));
	EXPECT_EQ(InputOf(fOwnerSink),
		(std::vector<uint32>{B_MOUSE_MOVED, B_MOUSE_WHEEL_CHANGED}));
	EXPECT_EQ(InputOf(fMenuSink).size(), 1u);

	// Once the menu is hidden the keys are the opener's again.
	fServer->HideWindow(fMenu);
	ASSERT_EQ(fOffscreen->Inject(fOwner, KeyDown("b")), B_OK);
	EXPECT_EQ(fOwnerSink.Last().what, (uint32)B_KEY_DOWN);
	// The count is still the one from the first key, so the hidden menu got nothing more.
	EXPECT_EQ(InputOf(fMenuSink).size(), 1u);
}

TEST_F(GrabTest, AMenuThatLosesTheActivationItHadIsDismissed)
{
	fMenu = OpenMenu(&fMenuSink, kMenuFrame, fOwner);
	ASSERT_EQ(fOffscreen->ActiveWindow(), fMenu);
	EXPECT_TRUE(InputOf(fMenuSink).empty());
	// No press is involved here: losing the activation to an ordinary window is enough to dismiss
	// the menu.
	fServer->ActivateWindow(fOther);
	EXPECT_EQ(InputOf(fMenuSink), (std::vector<uint32>{kMsgDismissPopUp}));
	fServer->ActivateWindow(fMenu);
	fServer->ActivateWindow(fOther);
	// Activating a dismissed menu and taking the activation away again doesn't dismiss it a second
	// time.
	EXPECT_EQ(InputOf(fMenuSink).size(), 1u);

	// Handed on to a menu shown after it, the activation stays with the
	// menus.
	fServer->HideWindow(fMenu);
	// The menu is hidden and shown anew because one already dismissed stays quiet anyway, as just
	// seen, and would prove nothing about the handover.
	fServer->ShowWindow(fMenu);
	fMenuSink.Clear();
	RecordingSink secondSink;
	// The second menu has no parent, so it is being a pop-up that keeps the first one open, not a
	// link between the two.
	int32 second = OpenMenu(&secondSink, DisplayRect{600, 300, 40, 40}, -1);
	EXPECT_EQ(fOffscreen->ActiveWindow(), second);
	EXPECT_TRUE(InputOf(fMenuSink).empty());
	fServer->DestroyWindow(second);
}
