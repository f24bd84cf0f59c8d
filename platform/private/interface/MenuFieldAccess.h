// bekit::MenuFieldAccess: what the tests ask of a BMenuField beyond its
// public interface: where its pop-up control is, and opening the pop-up as
// a click or a key would. The members it reaches are private to
// BMenuField (documented there).
#pragma once

#include <MenuField.h>
#include <Rect.h>

namespace bekit {

struct MenuFieldAccess {
	static BRect ControlFrame(const BMenuField& field)
		{ return field._ControlFrame(); }
	static bool IsMenuOpen(const BMenuField& field)
		{ return field._IsMenuOpen(); }
	static status_t OpenMenu(BMenuField& field, bool byKeyboard)
		{ return field._OpenMenu(byKeyboard); }
};

}  // namespace bekit
