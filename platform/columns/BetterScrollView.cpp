/*
 * Builds an ordinary scroll view, then adds a corner child if asked for and both bars exist; the
 * view tree destroys it, hence the empty destructor.
 */
#include "BetterScrollView.h"

#include "ScrollViewCorner.h"

BetterScrollView::BetterScrollView(const char* name, BView* target,
	uint32 resizingMode, uint32 flags, bool horizontal, bool vertical,
	bool scroll_view_corner, border_style border)
	:
	BScrollView(name, target, resizingMode, flags, horizontal, vertical,
		border)
{
	if (!scroll_view_corner || !horizontal || !vertical)
		return;
	fCorner = new ScrollViewCorner(CornerFrame(Bounds(), horizontal,
		vertical, border));
	AddChild(fCorner);
}

BetterScrollView::~BetterScrollView()
{
}
