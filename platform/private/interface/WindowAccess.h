// bekit::WindowAccess: what the layer and the tests ask of a BWindow beyond
// its public interface: its hidden top view, the views that follow the
// mouse, the dirty areas, the display window and the display itself. The
// members it reaches are private to BWindow (documented there); alerts,
// menus, the application, the test library and the tests call them
// through here.
#pragma once

#include <Rect.h>
#include <Window.h>

#include <vector>

class BView;

namespace bekit {

class ToolTipTracker;

struct WindowAccess {
	static BView* TopView(const BWindow& window)
		{ return window._TopView(); }
	static BView* MouseTrackingView(const BWindow& window)
		{ return window._MouseTrackingView(); }
	static void SetMouseTrackingView(BWindow& window, BView* view)
		{ window._SetMouseTrackingView(view); }
	static BView* LastMouseMovedView(const BWindow& window)
		{ return window._LastMouseMovedView(); }
	static void SetLastMouseMovedView(BWindow& window, BView* view)
		{ window._SetLastMouseMovedView(view); }

	static void Invalidate(BWindow& window, BRect rect)
		{ window._Invalidate(rect); }
	static bool NeedsUpdate(const BWindow& window)
		{ return window._NeedsUpdate(); }
	static const std::vector<BRect>& DirtyRects(const BWindow& window)
		{ return window._DirtyRects(); }
	static std::vector<BRect> TakeDirtyRects(BWindow& window)
		{ return window._TakeDirtyRects(); }

	static int32 DisplayWindowId(const BWindow& window)
		{ return window._DisplayWindowId(); }
	// The window's tooltips (call with the window locked).
	static ToolTipTracker* ToolTips(const BWindow& window)
		{ return window.fToolTips.get(); }
	static status_t WaitUntilIdle(BWindow* window, bigtime_t timeout)
		{ return BWindow::_WaitUntilIdle(window, timeout); }
	static void ShutdownDisplay() { BWindow::_ShutdownDisplay(); }
};

}  // namespace bekit
