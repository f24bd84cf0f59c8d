// bekit::TextViewAccess: what the tests ask of a BTextView beyond its public
// interface: the single-line mode, the scrolling of the text, the editing
// model and whether its layout waits. The members it reaches are protected
// or private in BTextView (documented there).
#pragma once

#include <Point.h>
#include <TextBuffer.h>
#include <TextView.h>

namespace bekit {

struct TextViewAccess {
	static void SetSingleLine(BTextView& view, bool singleLine)
		{ view._SetSingleLine(singleLine); }
	static BPoint TextScroll(const BTextView& view)
		{ return view._TextScroll(); }
	static const TextBuffer& Buffer(const BTextView& view)
		{ return view._Buffer(); }
	// Whether laying the text out was left for later (a hidden window).
	static bool LayoutPending(const BTextView& view)
		{ return view.fClampPending; }
};

}  // namespace bekit
