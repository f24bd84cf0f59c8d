// The test library. Every event is built by the display's InputBuilder,
// as the SDL backend builds a real one, and handed to OffscreenDisplay::Inject; points at views are converted to
// window coordinates with the view's window locked, and the lock is given
// back before injecting (the sink only queues, but the window's thread must
// be free to handle what follows).
#include "TestKit.h"

#include <AlertHook.h>
#include <AppDefs.h>
#include <DisplayServer.h>
#include <InputBuilder.h>
#include <KeyDefs.h>
#include <Message.h>
#include <OffscreenDisplay.h>
#include <View.h>
#include <ViewAccess.h>
#include <Window.h>
#include <WindowAccess.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>

namespace bekit::test {

namespace {

// In microseconds, so 5 s. It bounds each wait on its own: ShowAndWait uses it twice, once for the
// idle window and once for the frame.
constexpr bigtime_t kTimeout = 5000000;

// State shared by the test, which queues answers and collects records, and by whichever thread
// raises an alert and so runs answer_alert. The mutex guards the other three fields.
struct Alerts {
	std::mutex mutex;
	bool record = true;
	// Used up in the order queued: after queuing 2 and then 1, the first alert gets 2, the second
	// 1 and the third the default 0.
	std::deque<int32> answers;
	std::vector<AlertRecord> records;
};

Alerts&
alerts()
{
	// Created on first use and kept until the process ends, so an alert raised during static
	// destruction still finds its mutex.
	static Alerts* sAlerts = new Alerts;
	return *sAlerts;
}

// Installed as the alert hook by UseOffscreen. The return value says whether the alert was
// answered here; on false nothing is recorded, no queued answer is used up and *index is left
// untouched.
bool
answer_alert(const AlertRequest& alert, int32* index)
{
	Alerts& all = alerts();
	std::lock_guard<std::mutex> guard(all.mutex);
	if (!all.record)
		return false;
	all.records.push_back(AlertRecord{alert.title, alert.text, alert.buttons,
		alert.type});
	int32 answer = 0;
	if (!all.answers.empty()) {
		answer = all.answers.front();
		all.answers.pop_front();
	}
	*index = answer;
	return true;
}

// Null when no offscreen display runs, so callers have to check the result.
OffscreenDisplay*
offscreen()
{
	OffscreenDisplay* display = OffscreenDisplay::Instance();
	if (display == nullptr) {
		std::fprintf(stderr, "bekit::test: no offscreen display runs (call "
			"UseOffscreen() and show the window first)\n");
	}
	return display;
}

// Gives -1 without a message for a null window or a failed lock. The lock is held just long enough
// to read the id, so the caller can inject with the window unlocked.
int32
window_id(BWindow* window)
{
	if (window == nullptr || !window->Lock())
		return -1;
	int32 id = bekit::WindowAccess::DisplayWindowId(*window);
	window->Unlock();
	if (id < 0)
		std::fprintf(stderr, "bekit::test: window \"%s\" is not shown\n",
			window->Title());
	return id;
}

// The display window of `view` and the window point of `local`.
bool
at_view(BView* view, BPoint local, int32* id, BPoint* where)
{
	BWindow* window = view != nullptr ? view->Window() : nullptr;
	if (window == nullptr) {
		std::fprintf(stderr, "bekit::test: view \"%s\" is in no window\n",
			view != nullptr ? view->Name() : "(null)");
		return false;
	}
	// One lock covers both the conversion and the id, so the two belong to the same state of the
	// window.
	if (!window->Lock())
		return false;
	*where = bekit::ViewAccess::ConvertToWindow(*view, local);
	*id = bekit::WindowAccess::DisplayWindowId(*window);
	window->Unlock();
	// *where is already written at this point; callers may use the two results only when true
	// comes back.
	if (*id < 0) {
		std::fprintf(stderr, "bekit::test: the window of view \"%s\" is not "
			"shown\n", view->Name());
		return false;
	}
	return true;
}

// Rounds down to a whole coordinate: bounds from 0 to 99 give 49.5, hence 49. A view without a
// window yields a default BPoint, and at_view then refuses the click.
BPoint
center_of(BView* view)
{
	BPoint center;
	BWindow* window = view != nullptr ? view->Window() : nullptr;
	if (window != nullptr && window->Lock()) {
		BRect bounds = view->Bounds();
		center = BPoint(std::floor((bounds.left + bounds.right) / 2),
			std::floor((bounds.top + bounds.bottom) / 2));
		window->Unlock();
	}
	return center;
}

// Takes over the message: it is deleted here when there is no display, otherwise handed to Inject
// and not touched again. Failures are only printed, so a test notices them by the missing effect.
void
inject(int32 id, BMessage* message)
{
	OffscreenDisplay* display = offscreen();
	if (display == nullptr) {
		delete message;
		return;
	}
	status_t status = display->Inject(id, message);
	if (status != B_OK) {
		std::fprintf(stderr, "bekit::test: event not delivered to window %d: "
			"%s\n", (int)id, status == B_NOT_ALLOWED
				? "a modal window holds input back" : "no such window");
	}
}

// The click count matters for a press only; releases and moves ignore it, which is why their
// callers pass 0.
void
mouse_event(int32 id, uint32 what, BPoint where, int32 buttons,
	int32 modifiers, int32 clicks)
{
	uint32 held = InputBuilder::WithSides((uint32)modifiers);
	switch (what) {
		case B_MOUSE_DOWN:
			inject(id, InputBuilder::MouseDown(where.x, where.y,
				(uint32)buttons, held, clicks));
			break;
		case B_MOUSE_UP:
			inject(id, InputBuilder::MouseUp(where.x, where.y,
				(uint32)buttons, held));
			break;
		default:
			inject(id, InputBuilder::MouseMoved(where.x, where.y,
				(uint32)buttons, held));
			break;
	}
}

void
key_event(int32 id, uint32 what, const std::string& bytes, int32 modifiers)
{
	inject(id, InputBuilder::KeyForText(what, bytes,
		InputBuilder::WithSides((uint32)modifiers)));
}

}  // namespace

void
UseOffscreen()
{
	if (!DisplayServer::UseOffscreen(true)) {
		// Another backend runs: end it first.
		bekit::WindowAccess::ShutdownDisplay();
		DisplayServer::UseOffscreen(true);
	}
	{
		// A further call also starts from a clean slate: answers and records left by an earlier
		// test are dropped and recording is switched on again.
		Alerts& all = alerts();
		std::lock_guard<std::mutex> guard(all.mutex);
		all.record = true;
		all.answers.clear();
		all.records.clear();
	}
	SetAlertHook(&answer_alert);
}

void
ShowAndWait(BWindow* window)
{
	if (window == nullptr)
		return;
	if (window->IsHidden())
		window->Show();
	// The results of both waits are ignored, so after a timeout this returns just as it does after
	// success.
	WaitUntilIdle(window);
	int32 id = window_id(window);
	if (OffscreenDisplay* display = offscreen(); display != nullptr && id > 0)
		display->WaitForPresents(id, 1, kTimeout);
}

bool
WaitUntilIdle(BWindow* window)
{
	return window != nullptr
		&& bekit::WindowAccess::WaitUntilIdle(window, kTimeout) == B_OK;
}

void
MouseDown(BView* view, BPoint where, int32 buttons, int32 modifiers,
	int32 clicks)
{
	int32 id;
	BPoint point;
	if (at_view(view, where, &id, &point))
		mouse_event(id, B_MOUSE_DOWN, point, buttons, modifiers, clicks);
}

// Passes 0 as the buttons, since none is held any more after the release.
void
MouseUp(BView* view, BPoint where, int32 modifiers)
{
	int32 id;
	BPoint point;
	if (at_view(view, where, &id, &point))
		mouse_event(id, B_MOUSE_UP, point, 0, modifiers, 0);
}

void
MouseMove(BView* view, BPoint where, int32 buttons)
{
	int32 id;
	BPoint point;
	if (at_view(view, where, &id, &point))
		mouse_event(id, B_MOUSE_MOVED, point, buttons, 0, 0);
}

void
Wheel(BView* view, BPoint where, float dx, float dy, int32 modifiers)
{
	int32 id;
	BPoint point;
	if (!at_view(view, where, &id, &point))
		return;
	inject(id, InputBuilder::Wheel(point.x, point.y, dx, dy,
		InputBuilder::WithSides((uint32)modifiers)));
	WaitUntilIdle(view->Window());
}

void
Click(BView* view)
{
	Click(view, center_of(view));
}

// `clicks` is a number carried by one press, not a repeat count: 2 sends a single down and up. A
// test that needs the whole double click calls this with 1 and then with 2.
void
Click(BView* view, BPoint where, int32 modifiers, int32 clicks)
{
	int32 id;
	BPoint point;
	if (!at_view(view, where, &id, &point))
		return;
	// Fetched before the events go out, because handling the click may remove or delete the view.
	BWindow* window = view->Window();
	mouse_event(id, B_MOUSE_DOWN, point, B_PRIMARY_MOUSE_BUTTON, modifiers,
		clicks);
	mouse_event(id, B_MOUSE_UP, point, 0, modifiers, 0);
	WaitUntilIdle(window);
}

// The point is used as it is, without a view to convert from; hit-testing in the window decides
// which view gets the click.
void
ClickAt(BWindow* window, BPoint windowPoint)
{
	int32 id = window_id(window);
	if (id < 0)
		return;
	mouse_event(id, B_MOUSE_DOWN, windowPoint, B_PRIMARY_MOUSE_BUTTON, 0, 1);
	mouse_event(id, B_MOUSE_UP, windowPoint, 0, 0, 0);
	WaitUntilIdle(window);
}

void
Drag(BView* view, BPoint from, BPoint to, int32 modifiers)
{
	int32 id;
	BPoint start, end;
	// Both ends are converted before the press is sent, so a failure cannot leave a button held
	// down. The path stays fixed in the window even if the view scrolls during the drag.
	if (!at_view(view, from, &id, &start) || !at_view(view, to, &id, &end))
		return;
	BWindow* window = view->Window();
	mouse_event(id, B_MOUSE_DOWN, start, B_PRIMARY_MOUSE_BUTTON, modifiers, 1);
	// A few steps on the way, as a hand would make them.
	constexpr int kSteps = 4;
	// From x = 10 to x = 50 the moves go to 20, 30, 40 and 50. The last one reaches the end point,
	// so the release happens where the pointer already is.
	for (int step = 1; step <= kSteps; step++) {
		BPoint at(start.x + (end.x - start.x) * step / kSteps,
			start.y + (end.y - start.y) * step / kSteps);
		mouse_event(id, B_MOUSE_MOVED, at, B_PRIMARY_MOUSE_BUTTON, modifiers, 0);
	}
	mouse_event(id, B_MOUSE_UP, end, 0, modifiers, 0);
	WaitUntilIdle(window);
}

void
Type(BWindow* window, const char* utf8)
{
	int32 id = window_id(window);
	if (id < 0 || utf8 == nullptr)
		return;
	// "aé" makes two rounds: the byte 61, then C3 A9 together, each sent as a down and an up. No
	// modifiers are passed, even for capitals.
	for (const char* at = utf8; *at != '\0';) {
		// One character: its lead byte and the continuation bytes after it.
		const char* end = at + 1;
		while (*end != '\0' && ((unsigned char)*end & 0xc0) == 0x80)
			end++;
		std::string character(at, end);
		key_event(id, B_KEY_DOWN, character, 0);
		key_event(id, B_KEY_UP, character, 0);
		at = end;
	}
	WaitUntilIdle(window);
}

void
Key(BWindow* window, char byte, int32 modifiers)
{
	int32 id = window_id(window);
	if (id < 0)
		return;
	// Built from a count and a byte, so that even a zero byte gives a string of length 1.
	std::string bytes(1, byte);
	key_event(id, B_KEY_DOWN, bytes, modifiers);
	key_event(id, B_KEY_UP, bytes, modifiers);
	WaitUntilIdle(window);
}

rgb_color
PixelAt(BWindow* window, BPoint windowPoint)
{
	// Also the result for every failure, so a test cannot tell a window that is not shown from a
	// fully transparent black pixel.
	rgb_color color = {0, 0, 0, 0};
	int32 id = window_id(window);
	OffscreenDisplay* display = id > 0 ? offscreen() : nullptr;
	WindowSnapshot snapshot;
	if (display == nullptr || display->Snapshot(id, &snapshot) != B_OK)
		return color;
	// floor and not a plain cast: -0.5 becomes -1 and is rejected below, while a cast would turn
	// it into pixel 0.
	int32 x = (int32)std::floor(windowPoint.x);
	int32 y = (int32)std::floor(windowPoint.y);
	if (x < 0 || y < 0 || x >= snapshot.width || y >= snapshot.height)
		return color;
	uint32 pixel = snapshot.PixelAt(x, y);
	uint8 alpha = (uint8)(pixel >> 24);
	// Undoes the premultiplication, rounding to nearest: a stored 64 with alpha 128 gives (64 *
	// 255 + 64) / 128 = 128. With alpha 255 the value comes back unchanged. The limit of 255
	// catches a channel larger than its alpha, and alpha 0 is kept from dividing.
	auto channel = [&](int shift) -> uint8 {
		uint32 value = (pixel >> shift) & 0xff;
		if (alpha == 0)
			return 0;
		return (uint8)std::min<uint32>(255, (value * 255 + alpha / 2) / alpha);
	};
	color = make_color(channel(16), channel(8), channel(0), alpha);
	return color;
}

status_t
WritePNG(BWindow* window, const char* path)
{
	int32 id = window_id(window);
	OffscreenDisplay* display = id > 0 ? offscreen() : nullptr;
	if (display == nullptr)
		return B_NO_INIT;
	return display->WritePng(id, path);
}

// Has to be called before the alert is raised. The index is not checked against the alert's
// buttons, and an unused answer waits for a later alert.
void
QueueAlertAnswer(int32 index)
{
	Alerts& all = alerts();
	std::lock_guard<std::mutex> guard(all.mutex);
	all.answers.push_back(index);
}

std::vector<AlertRecord>
TakeAlerts()
{
	Alerts& all = alerts();
	std::lock_guard<std::mutex> guard(all.mutex);
	std::vector<AlertRecord> records;
	// Leaves the shared list empty, so the next call returns only alerts recorded since this one.
	records.swap(all.records);
	return records;
}

void
SetRecordAlerts(bool record)
{
	Alerts& all = alerts();
	std::lock_guard<std::mutex> guard(all.mutex);
	all.record = record;
}

}  // namespace bekit::test
