// bekit::ViewAccess: what the layer's free functions, the test library and
// the tests ask of a BView beyond its public interface: its coordinates in
// its window's system and its parent including the window's top view. The
// members it reaches are protected in BView (documented there; the window
// and the kit's views use them directly).
#pragma once

#include <Point.h>
#include <Rect.h>
#include <View.h>

namespace bekit {

struct ViewAccess {
	static BPoint ConvertToWindow(const BView& view, BPoint point)
		{ return view._ConvertToWindow(point); }
	static BRect ConvertToWindow(const BView& view, BRect rect)
		{ return view._ConvertToWindow(rect); }
	static BPoint ConvertFromWindow(const BView& view, BPoint point)
		{ return view._ConvertFromWindow(point); }
	static BRect ConvertFromWindow(const BView& view, BRect rect)
		{ return view._ConvertFromWindow(rect); }
	static BView* RealParent(const BView& view) { return view._RealParent(); }
	// The view's tooltip text ("" for none).
	static const char* ToolTipText(const BView& view)
		{ return view._ToolTipText(); }
};

}  // namespace bekit
