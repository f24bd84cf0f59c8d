// bekit::ScrollBarAccess: what the tests ask of a BScrollBar beyond its
// public interface: where its parts are, which part is under a point, and
// how a held press repeats. The members it reaches are private to
// BScrollBar (documented there).
#pragma once

#include <Point.h>
#include <Rect.h>
#include <ScrollBar.h>

namespace bekit {

struct ScrollBarAccess {
	static BRect ArrowFrame(const BScrollBar& bar, BScrollBar::Part arrow)
		{ return bar._ArrowFrame(arrow); }
	static BRect TroughFrame(const BScrollBar& bar)
		{ return bar._TroughFrame(); }
	static BRect ThumbFrame(const BScrollBar& bar)
		{ return bar._ThumbFrame(); }
	static BScrollBar::Part PartAt(const BScrollBar& bar, BPoint where)
		{ return bar._PartAt(where); }
	static void SetRepeatTiming(bigtime_t delay, bigtime_t interval)
		{ BScrollBar::_SetRepeatTiming(delay, interval); }
	static bool IsRepeating(const BScrollBar& bar)
		{ return bar._IsRepeating(); }
};

}  // namespace bekit
