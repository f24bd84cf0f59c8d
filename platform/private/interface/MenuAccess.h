// bekit::MenuAccess: what the window's shortcuts and the tests ask of a
// BMenu beyond its public interface: the field that shows it, and the
// choice of an item as the pop-up makes it. The members it reaches are
// protected or private in BMenu (documented there).
#pragma once

#include <Menu.h>

class BMenuField;
class BMenuItem;

namespace bekit {

struct MenuAccess {
	static BMenuField* Field(const BMenu& menu) { return menu._Field(); }
	static uint32 StructureSerial(const BMenu& menu)
		{ return menu._StructureSerial(); }
	static BMenuItem* Choose(BMenu& menu, int32 index, uint32 serial,
		bool invoke = true)
		{ return menu._Choose(index, serial, invoke); }
};

}  // namespace bekit
