// bekit::TextControlAccess: what the tests ask of a BTextControl beyond its
// public interface: the frame around its editor. The member it reaches is
// private to BTextControl (documented there).
#pragma once

#include <Rect.h>
#include <TextControl.h>

namespace bekit {

struct TextControlAccess {
	static BRect FieldFrame(const BTextControl& control)
		{ return control._FieldFrame(); }
};

}  // namespace bekit
