// The menus' data: items in order, marks and radio mode, ownership, and the
// menu field's label, divider and geometry, all without a window.
#include <Menu.h>
#include <MenuAccess.h>
#include <MenuField.h>
#include <MenuFieldAccess.h>
#include <MenuItem.h>
#include <MenuWindow.h>
#include <Message.h>
#include <PopUpMenu.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using bekit::MenuAccess;
using bekit::MenuFieldAccess;

namespace {

// An item that counts its own destruction.
class CountedItem : public BMenuItem {
public:
	// The counter is borrowed, not owned, and has to outlive the item, since the destructor writes
	// to it.
	CountedItem(const char* label, int* deleted)
		: BMenuItem(label, nullptr), fDeleted(deleted) {}
	~CountedItem() override { (*fDeleted)++; }

private:
	int* fDeleted;
};

// Makes a pop-up named "Choices" whose items carry no message. By default it is in radio mode and
// takes its label from the marked item; pass false twice for a plain command menu. Tests that hand
// the menu to a field call release(), as the field becomes its owner.
std::unique_ptr<BPopUpMenu>
MakeMenu(std::vector<const char*> labels, bool radio = true,
	bool labelFromMarked = true)
{
	auto menu = std::make_unique<BPopUpMenu>("Choices", radio, labelFromMarked);
	for (const char* label : labels)
		menu->AddItem(new BMenuItem(label, nullptr));
	return menu;
}

// Joins the labels with single spaces, as in "X A B", so that one comparison checks both content
// and order. A null label must not get here, because std::string cannot append one.
std::string
Labels(const BMenu& menu)
{
	std::string labels;
	for (int32 i = 0; i < menu.CountItems(); i++) {
		if (i > 0)
			labels += " ";
		labels += menu.ItemAt(i)->Label();
	}
	return labels;
}

// Writes one character per item, 'x' for marked and '.' for not: with three items and the last one
// marked the result is "..x".
std::string
Marks(const BMenu& menu)
{
	std::string marks;
	for (int32 i = 0; i < menu.CountItems(); i++)
		marks += menu.ItemAt(i)->IsMarked() ? 'x' : '.';
	return marks;
}

TEST(MenuItems, ItemAtAndIndexOf)
{
	auto menu = MakeMenu({"A", "B", "C"});
	struct Case { int32 index; const char* label; };
	// The indexes -1 and 3 lie just outside a menu of three items and give null.
	for (const Case& c : {Case{-1, nullptr}, Case{0, "A"}, Case{2, "C"},
			Case{3, nullptr}}) {
		SCOPED_TRACE(c.index);
		BMenuItem* item = menu->ItemAt(c.index);
		if (c.label == nullptr) {
			EXPECT_EQ(item, nullptr);
			continue;
		}
		ASSERT_NE(item, nullptr);
		EXPECT_STREQ(item->Label(), c.label);
		EXPECT_EQ(menu->IndexOf(item), c.index);
		EXPECT_EQ(item->Menu(), menu.get());
	}
	// It has the same label as the first item, so a result of -1 shows that IndexOf compares
	// pointers and not labels.
	BMenuItem stranger("A", nullptr);
	EXPECT_EQ(menu->IndexOf(&stranger), -1);
	EXPECT_EQ(menu->IndexOf(nullptr), -1);
	EXPECT_EQ(menu->FindItem("B"), menu->ItemAt(1));
	EXPECT_EQ(menu->FindItem("D"), nullptr);
	EXPECT_EQ(menu->FindItem(static_cast<const char*>(nullptr)), nullptr);
}

TEST(MenuItems, AddAtIndex)
{
	struct Case { int32 index; bool added; const char* order; };
	// With two items, index 2 equals the count and appends. Index 3 would leave a gap and is
	// refused, as is -1, and the order stays as it was.
	for (const Case& c : {Case{0, true, "X A B"}, Case{1, true, "A X B"},
			Case{2, true, "A B X"}, Case{3, false, "A B"},
			Case{-1, false, "A B"}}) {
		SCOPED_TRACE(c.index);
		auto menu = MakeMenu({"A", "B"});
		auto item = std::make_unique<BMenuItem>("X", nullptr);
		// The pointer is lent first and released only once the menu has accepted it. A refused
		// item still belongs to the caller and is deleted here; an accepted one would otherwise be
		// deleted twice.
		bool added = menu->AddItem(item.get(), c.index);
		EXPECT_EQ(added, c.added);
		if (added)
			item.release();
		EXPECT_EQ(Labels(*menu), c.order);
	}

	// An item belongs to one menu at a time.
	auto first = MakeMenu({"A"});
	auto second = MakeMenu({});
	// The item still belongs to the first menu. If both held it, both would delete it.
	EXPECT_FALSE(second->AddItem(first->ItemAt(0)));
	EXPECT_EQ(second->CountItems(), 0);
	// AddItem takes an item or a submenu, so a bare nullptr would be ambiguous without the cast.
	EXPECT_FALSE(second->AddItem(static_cast<BMenuItem*>(nullptr)));
}

TEST(MenuItems, RemovingHandsTheItemBackAndDeletingTheMenuDeletesTheRest)
{
	int deleted = 0;
	auto menu = std::make_unique<BPopUpMenu>("Choices");
	for (const char* label : {"A", "B", "C", "D"})
		menu->AddItem(new CountedItem(label, &deleted));

	// Removing by index returns the item and makes the caller its owner; an index that is out of
	// range returns null.
	std::unique_ptr<BMenuItem> byIndex(menu->RemoveItem(1));
	ASSERT_NE(byIndex, nullptr);
	EXPECT_STREQ(byIndex->Label(), "B");
	EXPECT_EQ(byIndex->Menu(), nullptr);
	EXPECT_EQ(menu->RemoveItem(7), nullptr);

	BMenuItem* c = menu->FindItem("C");
	// Removing by pointer returns a bool instead, and the item stays alive, so c can be handed to
	// a unique_ptr on the next line. A second removal finds nothing and returns false.
	EXPECT_TRUE(menu->RemoveItem(c));
	std::unique_ptr<BMenuItem> byPointer(c);
	EXPECT_FALSE(menu->RemoveItem(c));
	EXPECT_EQ(Labels(*menu), "A D");
	EXPECT_EQ(deleted, 0);

	// An item deleted while in the menu leaves it.
	delete menu->FindItem("D");
	EXPECT_EQ(deleted, 1);
	EXPECT_EQ(Labels(*menu), "A");

	menu.reset();
	EXPECT_EQ(deleted, 2);  // "A" with the menu; the removed ones live on
	byIndex.reset();
	byPointer.reset();
	// The two removed items had outlived the menu; deleting them takes the count from 2 to 4, one
	// for each item made.
	EXPECT_EQ(deleted, 4);
}

TEST(MenuItems, Separators)
{
	auto menu = MakeMenu({"A"});
	EXPECT_TRUE(menu->AddSeparatorItem());
	menu->AddItem(new BMenuItem("B", nullptr));
	ASSERT_EQ(menu->CountItems(), 3);
	BMenuItem* separator = menu->ItemAt(1);
	EXPECT_FALSE(separator->IsEnabled());
	// A separator stays disabled whatever it is told, and so Invoke below fails with B_ERROR, just
	// as it does for a disabled item.
	separator->SetEnabled(true);
	EXPECT_FALSE(separator->IsEnabled());
	EXPECT_EQ(menu->FindItem(""), nullptr);
	EXPECT_EQ(separator->Invoke(), B_ERROR);
}

TEST(MenuMarks, MarkingFollowsTheMode)
{
	// Each case applies its steps in order to three unmarked items. The found field is the index
	// of the first marked item, or -1 for none.
	struct Case {
		const char* name;
		bool radio;
		std::vector<std::pair<int32, bool>> steps;  // index, marked
		const char* marks;
		int32 found;
	};
	const Case cases[] = {
		{"radio keeps the last", true, {{0, true}, {2, true}}, "..x", 2},
		{"radio: again the same", true, {{1, true}, {1, true}}, ".x.", 1},
		{"radio: unmarking leaves none", true, {{1, true}, {1, false}},
			"...", -1},
		{"plain keeps both", false, {{2, true}, {0, true}}, "x.x", 0},
		{"plain unmarks one", false, {{0, true}, {2, true}, {0, false}},
			"..x", 2},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		auto menu = MakeMenu({"A", "B", "C"}, c.radio, false);
		for (auto [index, marked] : c.steps)
			menu->ItemAt(index)->SetMarked(marked);
		EXPECT_EQ(Marks(*menu), c.marks);
		// The search goes by position, not by time: in "plain keeps both" item 2 is marked before
		// item 0, yet 0 is found.
		EXPECT_EQ(menu->FindMarkedIndex(), c.found);
		// When nothing is marked, ItemAt(-1) gives null, so this line also checks that FindMarked
		// returns null.
		EXPECT_EQ(menu->FindMarked(), menu->ItemAt(c.found));
	}
}

TEST(MenuMarks, ModesAndTheirLinks)
{
	auto menu = MakeMenu({"A", "B", "C"}, false, false);
	menu->ItemAt(0)->SetMarked(true);
	menu->ItemAt(2)->SetMarked(true);
	// Turning radio mode on keeps only the first mark.
	menu->SetRadioMode(true);
	EXPECT_EQ(Marks(*menu), "x..");

	// A marked item added to a radio-mode menu takes the mark.
	auto* marked = new BMenuItem("D", nullptr);
	// The mark is set before the item has a menu, so it is AddItem that has to clear the old one:
	// "x.." becomes "...x".
	marked->SetMarked(true);
	menu->AddItem(marked);
	EXPECT_EQ(Marks(*menu), "...x");

	// Taking the label from the marked item needs radio mode.
	menu->SetRadioMode(false);
	// The two modes are linked both ways: asking for the label from the marked item turns radio
	// mode on, and turning radio mode off drops that label mode again.
	menu->SetLabelFromMarked(true);
	EXPECT_TRUE(menu->IsRadioMode());
	menu->SetRadioMode(false);
	EXPECT_FALSE(menu->IsLabelFromMarked());

	BPopUpMenu defaults("Defaults");
	EXPECT_TRUE(defaults.IsRadioMode());
	EXPECT_TRUE(defaults.IsLabelFromMarked());
	BPopUpMenu commands("Commands", false, false);
	EXPECT_FALSE(commands.IsRadioMode());
	EXPECT_FALSE(commands.IsLabelFromMarked());
}

TEST(MenuMarks, ADisabledMenuDisablesItsItems)
{
	auto menu = MakeMenu({"A", "B"});
	menu->ItemAt(1)->SetEnabled(false);
	EXPECT_TRUE(menu->ItemAt(0)->IsEnabled());
	EXPECT_FALSE(menu->ItemAt(1)->IsEnabled());
	// An item reports itself enabled only if both its own flag and the menu's allow it. The first
	// item's flag is not touched here, so it comes back as soon as the menu is enabled again.
	menu->SetEnabled(false);
	EXPECT_FALSE(menu->ItemAt(0)->IsEnabled());
	menu->SetEnabled(true);
	EXPECT_TRUE(menu->ItemAt(0)->IsEnabled());
}

TEST(MenuInvoke, WithoutWindowOrMessage)
{
	auto menu = MakeMenu({"A", "B"});
	auto* withMessage = new BMenuItem("C", new BMessage('cmdC'));
	menu->AddItem(withMessage);
	EXPECT_EQ(menu->FindItem('cmdC'), withMessage);

	// No message: nothing to send, but the choice still marks (radio).
	EXPECT_EQ(menu->ItemAt(1)->Invoke(), B_BAD_VALUE);
	EXPECT_EQ(Marks(*menu), ".x.");
	// A message but no target and no field window: nowhere to send.
	EXPECT_NE(withMessage->Invoke(), B_OK);
	// Disabled: not invoked, not marked.
	menu->ItemAt(0)->SetEnabled(false);
	EXPECT_EQ(menu->ItemAt(0)->Invoke(), B_ERROR);
	// The mark is on "C" because its own Invoke marked it, although the message could not be sent.
	// The disabled item's Invoke then left that mark alone.
	EXPECT_EQ(Marks(*menu), "..x");
}

TEST(MenuInvoke, AChoiceFromBeforeTheMenuChangedIsIgnored)
{
	auto menu = MakeMenu({"A", "B", "C"});
	// The serial stands for the menu's structure at this moment. Index 1 means "B" now, but "A"
	// once "X" is inserted in front, so a choice made with the old serial must be dropped rather
	// than pick the wrong item.
	uint32 serial = MenuAccess::StructureSerial(*menu);
	menu->AddItem(new BMenuItem("X", nullptr), 0);
	EXPECT_EQ(MenuAccess::Choose(*menu, 1, serial), nullptr);
	EXPECT_EQ(Marks(*menu), "....");
	EXPECT_EQ(MenuAccess::Choose(*menu, 1, MenuAccess::StructureSerial(*menu)),
		menu->ItemAt(1));
	EXPECT_EQ(Marks(*menu), ".x..");
	// The serial is current here, but index 9 is beyond the four items, so the range is checked as
	// well.
	EXPECT_EQ(MenuAccess::Choose(*menu, 9, MenuAccess::StructureSerial(*menu)),
		nullptr);
}

// #pragma mark - the field

class MenuFieldData : public testing::Test {
protected:
	// Ascent and descent are rounded up separately, which can give more than rounding their sum:
	// 9.3 and 2.2 make 10 + 3 = 13, not 12.
	static float LineHeight()
	{
		font_height height;
		be_plain_font->GetHeight(&height);
		return std::ceil(height.ascent) + std::ceil(height.descent);
	}
};

TEST_F(MenuFieldData, TakesItsMinimumHeightAtConstruction)
{
	BMenuField small(BRect(10, 20, 200, 30), "small", "Type:",
		MakeMenu({"A"}).release());
	// The field was asked to be 10 high, from 20 to 30, and grew downwards: the checks below find
	// its top left corner and its width of 190 unchanged.
	float minimum = small.Frame().Height();
	// Room for a line of text with the control's frame around it.
	EXPECT_GE(minimum, LineHeight() + 4);
	EXPECT_EQ(small.Frame().LeftTop(), BPoint(10, 20));
	EXPECT_EQ(small.Frame().Width(), 190);

	struct Case { float height; float expected; };
	// Heights of 0 and 5 are raised to the minimum, while 40 is kept. The last case relies on the
	// minimum being no more than 40.
	for (const Case& c : {Case{0, minimum}, Case{5, minimum},
			Case{minimum, minimum}, Case{40, 40}}) {
		SCOPED_TRACE(c.height);
		BMenuField field(BRect(0, 0, 100, c.height), "field", nullptr,
			MakeMenu({"A"}).release());
		EXPECT_EQ(field.Frame().Height(), c.expected);
	}
}

TEST_F(MenuFieldData, ShowsTheMenuNameOrTheMarkedLabel)
{
	struct Case {
		const char* name;
		bool radio, labelFromMarked;
		int32 mark;
		const char* shown;
	};
	const Case cases[] = {
		{"nothing marked", true, true, -1, "Choices"},
		{"label from marked", true, true, 2, "Int16"},
		{"commands keep the name", false, false, 2, "Choices"},
		{"radio without label", true, false, 1, "Choices"},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		// The raw pointer is kept for the checks; the field owns the menu and deletes it at the
		// end of each pass.
		BMenu* menu = MakeMenu({"Bool", "Int8", "Int16"}, c.radio,
			c.labelFromMarked).release();
		BMenuField field(BRect(0, 0, 200, 10), "field", "Type:", menu);
		// The mark is set after the field was built, so the field has to notice the change and not
		// just read the menu once.
		if (c.mark >= 0)
			menu->ItemAt(c.mark)->SetMarked(true);
		EXPECT_STREQ(field.MenuItem()->Label(), c.shown);
		EXPECT_EQ(field.Menu(), menu);
	}
}

TEST_F(MenuFieldData, TheLabelFollowsMarksAndRenames)
{
	BMenu* menu = MakeMenu({"Bool", "Int8", "Int16"}).release();
	BMenuField field(BRect(0, 0, 200, 10), "field", "Type:", menu);
	menu->ItemAt(0)->SetMarked(true);
	EXPECT_STREQ(field.MenuItem()->Label(), "Bool");
	menu->ItemAt(2)->SetMarked(true);
	EXPECT_STREQ(field.MenuItem()->Label(), "Int16");
	EXPECT_EQ(Marks(*menu), "..x");
	menu->ItemAt(2)->SetLabel("Short");
	EXPECT_STREQ(field.MenuItem()->Label(), "Short");
	// RemoveItem hands the item back, so it is deleted here. With no marked item left, the field
	// falls back to the menu's own name.
	delete menu->RemoveItem(2);
	EXPECT_STREQ(field.MenuItem()->Label(), "Choices");
}

TEST_F(MenuFieldData, Divider)
{
	BMenuField unlabelled(BRect(0, 0, 300, 10), "a", nullptr,
		MakeMenu({"A"}).release());
	EXPECT_EQ(unlabelled.Divider(), 0);
	BMenuField empty(BRect(0, 0, 300, 10), "b", "", MakeMenu({"A"}).release());
	EXPECT_EQ(empty.Divider(), 0);

	BMenuField labelled(BRect(0, 0, 300, 10), "c", "Data Type:",
		MakeMenu({"A"}).release());
	float width = be_plain_font->StringWidth("Data Type:");
	EXPECT_GT(labelled.Divider(), width);
	// An automatic divider is the label's width plus a gap of less than 12, and the control starts
	// exactly there.
	EXPECT_LT(labelled.Divider(), width + 12);
	EXPECT_EQ(MenuFieldAccess::ControlFrame(labelled).left, labelled.Divider());

	labelled.SetDivider(120);
	EXPECT_EQ(labelled.Divider(), 120);
	// A divider that was set by hand wins: a new label does not compute it again.
	labelled.SetLabel("Another label");
	EXPECT_EQ(labelled.Divider(), 120);
	EXPECT_EQ(MenuFieldAccess::ControlFrame(labelled).left, 120);
}

TEST_F(MenuFieldData, AWideFieldKeepsItsControlAtTheLeft)
{
	// The control is as wide as its widest possible text, whatever the
	// frame, and never wider than the field.
	struct Case { float width; };
	// A value of -1 means that no width has been recorded. The first pass stores the control's
	// width, and the fields of 2000 and 20000 must then give the same one.
	float controlWidth = -1;
	for (const Case& c : {Case{200}, Case{2000}, Case{20000}}) {
		SCOPED_TRACE(c.width);
		BMenuField field(BRect(0, 0, c.width, 10), "field", nullptr,
			MakeMenu({"Add All Apps", "BeAIM"}, false, false).release());
		BRect control = MenuFieldAccess::ControlFrame(field);
		EXPECT_EQ(control.left, 0);
		EXPECT_GT(control.Width(),
			be_plain_font->StringWidth("Choices") + 10);
		EXPECT_LT(control.Width(), 150);
		if (controlWidth < 0)
			controlWidth = control.Width();
		EXPECT_EQ(control.Width(), controlWidth);
	}

	BMenu* types = MakeMenu({"Bool", "A much longer label"}).release();
	BMenuField narrow(BRect(0, 0, 60, 10), "narrow", nullptr, types);
	// The long label needs more room than this, so the control is cut off at the field's right
	// edge of 60.
	EXPECT_EQ(MenuFieldAccess::ControlFrame(narrow).right, 60);
	float preferred;
	narrow.GetPreferredSize(&preferred, nullptr);
	EXPECT_GT(preferred, be_plain_font->StringWidth("A much longer label"));
	narrow.ResizeToPreferred();
	// At its preferred size, and without a label, the field has no space left over and the control
	// fills its bounds.
	EXPECT_EQ(MenuFieldAccess::ControlFrame(narrow), narrow.Bounds());
}

TEST_F(MenuFieldData, OwnsItsMenu)
{
	int deleted = 0;
	auto* menu = new BPopUpMenu("Choices");
	menu->AddItem(new CountedItem("A", &deleted));
	menu->AddItem(new CountedItem("B", &deleted));
	{
		BMenuField field(BRect(0, 0, 100, 10), "field", "Label", menu);
		// The link runs both ways: the menu knows the field that holds it. After this block the
		// field has deleted the menu and its items, so menu must not be used again.
		EXPECT_EQ(MenuAccess::Field(*menu), &field);
	}
	EXPECT_EQ(deleted, 2);
}

TEST_F(MenuFieldData, DoesNotOpenWithoutAWindowOrWhenDisabled)
{
	BMenuField field(BRect(0, 0, 100, 10), "field", "Label",
		MakeMenu({"A"}).release());
	EXPECT_EQ(MenuFieldAccess::OpenMenu(field, false), B_NOT_ALLOWED);
	field.SetEnabled(false);
	EXPECT_FALSE(field.IsEnabled());
	EXPECT_EQ(MenuFieldAccess::OpenMenu(field, true), B_NOT_ALLOWED);
	EXPECT_FALSE(bekit::MenuWindow::IsOpen());
}

TEST(MenuEntries, CopyTheItemsAndLayThemOut)
{
	auto menu = MakeMenu({"Bool", "Int8"});
	menu->AddSeparatorItem();
	menu->AddItem(new BMenuItem("Save", new BMessage('save'), 's',
		B_SHIFT_KEY));
	menu->ItemAt(1)->SetMarked(true);
	menu->ItemAt(0)->SetEnabled(false);
	std::vector<bekit::MenuEntry> entries = bekit::MenuWindow::EntriesOf(
		menu.get());
	ASSERT_EQ(entries.size(), 4u);
	EXPECT_EQ(entries[0].label, "Bool");
	EXPECT_FALSE(entries[0].enabled);
	EXPECT_TRUE(entries[1].marked);
	EXPECT_TRUE(entries[2].separator);
	// Only B_SHIFT_KEY was passed with a lower-case 's': the command key is implied and shown as
	// Ctrl, and the letter is shown in upper case.
	EXPECT_EQ(entries[3].shortcut, "Shift+Ctrl+S");

	// Entries stack from the top without gaps, inside the content, and the
	// content is at least as wide as asked.
	BRect bounds = bekit::MenuWindow::ContentBounds(entries, 250);
	// Width() is right minus left, so content that is 250 pixels wide has a Width() of 249.
	EXPECT_EQ(bounds.Width() + 1, 250);
	BRect previous;
	for (int32 i = 0; i < 4; i++) {
		SCOPED_TRACE(i);
		BRect frame = bekit::MenuWindow::EntryFrame(entries, 250, i);
		EXPECT_TRUE(bounds.Contains(frame));
		if (i > 0) {
			// With inclusive edges, an entry that ends at y = 17 is followed directly by one that
			// starts at 18. The first entry has no predecessor to compare with.
			EXPECT_EQ(frame.top, previous.bottom + 1);
		}
		previous = frame;
	}
	EXPECT_LT(bekit::MenuWindow::EntryFrame(entries, 250, 2).Height(),
		bekit::MenuWindow::EntryFrame(entries, 250, 1).Height());
	// A requested width of 0 leaves the size to the entries, which must have room for the label
	// and the shortcut side by side.
	EXPECT_GT(bekit::MenuWindow::ContentBounds(entries, 0).Width(),
		be_plain_font->StringWidth("Shift+Ctrl+S")
			+ be_plain_font->StringWidth("Int8"));
}

TEST(MenuEntries, ItemFrameIsTheEntrysPlaceInThePopUp)
{
	auto menu = MakeMenu({"Bool", "Int8"});
	menu->AddSeparatorItem();
	menu->AddItem(new BMenuItem("Save", nullptr, 's'));
	BRect content = bekit::MenuWindow::ContentBounds(
		bekit::MenuWindow::EntriesOf(menu.get()), 0);
	BRect previous;
	for (int32 i = 0; i < menu->CountItems(); i++) {
		SCOPED_TRACE(i);
		// The frame is worked out from the menu's entries, so it is valid although no pop-up is
		// open.
		BRect frame = menu->ItemAt(i)->Frame();
		EXPECT_TRUE(frame.IsValid());
		EXPECT_TRUE(content.Contains(frame));
		if (i > 0) {
			EXPECT_EQ(frame.top, previous.bottom + 1);
		}
		previous = frame;
	}
	// An item that belongs to no menu has no place in a pop-up, so its frame is invalid.
	BMenuItem loose("Loose", nullptr);
	EXPECT_FALSE(loose.Frame().IsValid());
}

}  // namespace
