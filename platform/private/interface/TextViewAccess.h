// bekit::TextViewAccess: what the tests ask of a BTextView beyond its public
// interface: the single-line mode, the scrolling of the text and the
// editing model. The members it reaches are protected or private in
// BTextView (documented there).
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
};

}  // namespace bekit
