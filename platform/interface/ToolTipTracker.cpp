/*
 * Decides when a window's tool tip opens, changes and closes. PointerAt() finds the nearest view
 * up the tree that has a text and arms a timer thread. When the pointer has rested long enough,
 * the thread posts a message with a serial, and Rested() opens the tip only if that serial is
 * still current. The arming state is shared under fLock; the thread itself touches no view.
 */
#include "ToolTipTracker.h"

#include "ToolTipWindow.h"

#include <Message.h>
#include <OS.h>
#include <View.h>
#include <Window.h>

#include <atomic>
#include <chrono>

namespace bekit {

namespace {

std::atomic<bigtime_t> gRestDelay{ToolTipTracker::kRestDelay};

// A rest message that cannot be queued at once is dropped: the timer must
// never wait for the window, which may be joining it.
constexpr bigtime_t kPostTimeout = 100000;

bool
is_inside(BView* view, BView* root)
{
	for (; view != nullptr; view = view->Parent()) {
		if (view == root)
			return true;
	}
	return false;
}

}  // namespace

ToolTipTracker::ToolTipTracker(BWindow* window)
	:
	fWindow(window)
{
}

ToolTipTracker::~ToolTipTracker()
{
	_CloseShown();
	{
		std::lock_guard<std::mutex> guard(fLock);
		fStop = true;
	}
	fChanged.notify_all();
	if (fThread.joinable())
		fThread.join();
}

void
ToolTipTracker::SetRestDelay(bigtime_t delay)
{
	gRestDelay = delay > 0 ? delay : kRestDelay;
}

BView*
ToolTipTracker::_Owner(BView* view)
{
	for (; view != nullptr; view = view->Parent()) {
		if (view->_ToolTipText()[0] != '\0')
			return view;
	}
	return nullptr;
}

void
ToolTipTracker::PointerAt(BView* view, BPoint screen)
{
	BView* owner = _Owner(view);
	fWhere = screen;
	if (owner != fView) {
		_CloseShown();
		fView = owner;
	} else if (fShown.IsValid()) {
		// Moving within the view keeps the open tip.
		return;
	}
	// With no owner, the new serial alone makes a rest message already on its way stale.
	if (fView != nullptr)
		_StartRest();
	else
		fSerial++;
}

void
ToolTipTracker::Close()
{
	_CloseShown();
	fView = nullptr;
	fSerial++;
}

void
ToolTipTracker::Rested(int32 serial)
{
	// The pointer may have moved on since the message was posted: serial 5 is ignored once fSerial
	// is 6.
	if (serial != fSerial || fView == nullptr || fShown.IsValid()
		|| fView->Window() != fWindow || fView->IsHidden())
		return;
	// Below the pointer, clear of its arrow.
	fShown = ToolTipWindow::Open(fView->_ToolTipText(),
		BPoint(fWhere.x, fWhere.y + 20));
}

void
ToolTipTracker::Forget(BView* view)
{
	if (fView != nullptr && is_inside(fView, view))
		Close();
}

void
ToolTipTracker::TextChanged(BView* view)
{
	if (view != fView) {
		return;
	}
	if (view->_ToolTipText()[0] == '\0') {
		Close();
		return;
	}
	// A tip still waiting to open needs nothing: Rested() reads the text when it opens one.
	if (fShown.IsValid()) {
		BMessage text(kMsgToolTipText);
		text.AddString("text", view->_ToolTipText());
		fShown.SendMessage(&text);
	}
}

void
ToolTipTracker::_CloseShown()
{
	if (fShown.IsValid())
		fShown.SendMessage(B_QUIT_REQUESTED);
	// Clearing the messenger makes fShown.IsValid() false at once, without waiting for the tip to
	// quit.
	fShown = BMessenger();
}

void
ToolTipTracker::_StartRest()
{
	int32 serial = ++fSerial;
	{
		std::lock_guard<std::mutex> guard(fLock);
		fArmed = true;
		fArmedSerial = serial;
		fDeadline = system_time() + gRestDelay.load();
		if (!fThread.joinable())
			fThread = std::thread([this] { _RunTimer(); });
	}
	fChanged.notify_all();
}

void
ToolTipTracker::_RunTimer()
{
	BMessenger target(fWindow);
	std::unique_lock<std::mutex> lock(fLock);
	while (!fStop) {
		if (!fArmed) {
			fChanged.wait(lock);
			continue;
		}
		// Computed again after each wake-up, since a pointer move pushes the deadline: armed at 0
		// with a delay of 1000000 and moved at 400000, it fires at 1400000.
		bigtime_t wait = fDeadline - system_time();
		if (wait > 0) {
			fChanged.wait_for(lock, std::chrono::microseconds(wait));
			continue;
		}
		fArmed = false;
		BMessage rest(kMsgToolTipRest);
		rest.AddInt32("serial", fArmedSerial);
		// Sending may block for up to kPostTimeout; holding fLock meanwhile would stall
		// _StartRest() and the destructor.
		lock.unlock();
		target.SendMessage(&rest, static_cast<BHandler*>(nullptr),
			kPostTimeout);
		lock.lock();
	}
}

}  // namespace bekit
