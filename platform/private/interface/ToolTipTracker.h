// bekit::ToolTipTracker: the tooltips of one window.
//
// Model. A view's tooltip is a line of text (BView::SetToolTip). The view
// whose tooltip counts is the one under the pointer, or its nearest
// ancestor that has one (a text control's tooltip shows over its text
// field too). When the pointer rests over such a view, still, for the rest
// delay (kRestDelay), the tip opens in a small window of the display's
// tooltip kind (bekit::ToolTipWindow) just below the pointer. It stays
// while the pointer moves within the same view, and closes when the pointer
// goes to a view with another tooltip or none or leaves the window, on a
// press or a key, when the view leaves the window, when the window hides
// or closes, and when the view's tooltip is cleared (a changed text shows
// at once). After a close, a new rest opens it again.
//
// The rest is timed by one thread per tracker: each move moves its
// deadline, and when a deadline passes it posts kMsgToolTipRest with the
// move's serial to the window; a rest message whose serial is no longer
// the latest is stale and ignored. Everything else runs on the window's
// thread, with the window locked.
#pragma once

#include <Messenger.h>
#include <Point.h>
#include <SupportDefs.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

class BView;
class BWindow;

namespace bekit {

enum {
	// To the window: the pointer rested; "serial" (int32) the move's.
	kMsgToolTipRest = '_TTR',
};

class ToolTipTracker {
public:
	// How long the pointer rests before the tip opens.
	static constexpr bigtime_t kRestDelay = 700000;

	explicit ToolTipTracker(BWindow* window);
	~ToolTipTracker();
	ToolTipTracker(const ToolTipTracker&) = delete;
	ToolTipTracker& operator=(const ToolTipTracker&) = delete;

	// The pointer is over `view` (nullptr: over none, or it left the
	// window) at `screen`.
	void PointerAt(BView* view, BPoint screen);
	// A press, a key, the window hiding: the tip closes, the rest starts
	// again with the next move.
	void Close();
	// kMsgToolTipRest arrived.
	void Rested(int32 serial);
	// `view` and its children leave the window.
	void Forget(BView* view);
	// `view`'s tooltip text changed.
	void TextChanged(BView* view);

	// The view whose tip is open or awaited (nullptr for none), the open
	// tip's window and the latest move's serial.
	BView* View() const { return fView; }
	BMessenger Shown() const { return fShown; }
	int32 Serial() const { return fSerial; }

	// For tests: the rest delay (0: kRestDelay).
	static void SetRestDelay(bigtime_t delay);

private:
	// The view whose tooltip counts over `view`.
	static BView* _Owner(BView* view);
	void _StartRest();
	void _CloseShown();
	void _RunTimer();

	BWindow* fWindow;
	BView* fView = nullptr;
	BPoint fWhere;
	int32 fSerial = 0;
	BMessenger fShown;

	// The timer: guarded by fLock.
	std::mutex fLock;
	std::condition_variable fChanged;
	bool fStop = false;
	bool fArmed = false;
	int32 fArmedSerial = 0;
	bigtime_t fDeadline = 0;
	std::thread fThread;
};

}  // namespace bekit
