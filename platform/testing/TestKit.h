// The test library: windows on the offscreen display, input injected the
// way the display delivers it, waiting without sleeps, pixels, alerts.
//
// Linked only by tests (target bekit_testing). Call UseOffscreen() once
// before the first window is shown, e.g. in a fixture's SetUp; it selects
// the offscreen backend and starts recording alerts.
//
// Input. Every event is a message with the fields the display sends
// (docs/display.md: where_x/where_y in window coordinates, buttons,
// modifiers, clicks, bytes, ...), handed to the window's sink through
// OffscreenDisplay::Inject, so it takes the same path as a real event: the
// window's port, its DispatchMessage, hit-testing, the tracking view, the
// focus. Points given at a view are in its local coordinates and converted
// with the view's window locked. The functions that take a view or window
// do not wait, except Click(view), Wheel, Type and Key (see each); call
// WaitUntilIdle before looking at the result. Injecting locks nothing that
// the window's thread holds, so it may be called with the window unlocked
// only (never while holding its lock).
//
// Waiting. WaitUntilIdle posts a private marker to the window and waits
// until the window has handled it, found its queue empty and finished the
// update pass that follows: everything queued before the call, and what
// handling it queued to the same window, is then done and drawn. A window
// that is gone counts as idle.
//
// Alerts. While alerts are recorded (the default after UseOffscreen),
// BAlert::Go shows no window: it records the alert and returns the next
// queued answer (0 when none is queued). With SetRecordAlerts(false) alerts
// are real modal windows on the offscreen display.
#pragma once

#include <GraphicsDefs.h>
#include <InterfaceDefs.h>
#include <Point.h>
#include <SupportDefs.h>

#include <string>
#include <vector>

class BView;
class BWindow;

namespace bekit::test {

// Call once before any window is shown (e.g. in a test main or fixture):
// offscreen display and recorded alerts.
void UseOffscreen();
// Shows the window (if not shown) and waits until it has drawn its first
// frame.
void ShowAndWait(BWindow* window);
// Waits until the window's queue is empty and its update pass done; false
// on timeout (5 s).
bool WaitUntilIdle(BWindow* window);

// Input at a view (local coordinates; default: the view's centre) or at a
// window point.
void MouseDown(BView* view, BPoint where,
	int32 buttons = B_PRIMARY_MOUSE_BUTTON, int32 modifiers = 0,
	int32 clicks = 1);
void MouseUp(BView* view, BPoint where, int32 modifiers = 0);
void MouseMove(BView* view, BPoint where, int32 buttons = 0);
// Down and up at the view's centre, then WaitUntilIdle.
void Click(BView* view);
// Down and up at `where` (local), then WaitUntilIdle.
void Click(BView* view, BPoint where, int32 modifiers = 0, int32 clicks = 1);
// Down and up at a point of the window, then WaitUntilIdle.
void ClickAt(BWindow* window, BPoint windowPoint);
// Down at `from`, moves to `to` with the button held, up at `to` (local
// coordinates of `view`), then WaitUntilIdle.
void Drag(BView* view, BPoint from, BPoint to, int32 modifiers = 0);
// The mouse wheel turned over `where` (local) by dx, dy notches (positive:
// right, down), then WaitUntilIdle.
void Wheel(BView* view, BPoint where, float dx, float dy,
	int32 modifiers = 0);
// Text to the focus view, one B_KEY_DOWN/B_KEY_UP per UTF-8 character,
// then WaitUntilIdle.
void Type(BWindow* window, const char* utf8);
// One key: B_LEFT_ARROW, B_BACKSPACE, ... ; 'c' with B_COMMAND_KEY = copy.
// Down and up, then WaitUntilIdle.
void Key(BWindow* window, char byte, int32 modifiers = 0);

// Pixels of the window's last presented frame (opaque pixels are exact;
// transparent ones come back un-premultiplied).
rgb_color PixelAt(BWindow* window, BPoint windowPoint);
status_t WritePNG(BWindow* window, const char* path);

// Alerts: while recording, BAlert::Go does not show a window; it records
// and returns the queued answer (default 0).
struct AlertRecord {
	std::string title, text;
	std::vector<std::string> buttons;
	int32 type;
};
void QueueAlertAnswer(int32 index);
std::vector<AlertRecord> TakeAlerts();
// false: real modal alert windows on the offscreen display.
void SetRecordAlerts(bool record);

}  // namespace bekit::test
