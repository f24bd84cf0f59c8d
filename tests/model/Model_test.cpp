// The model's invariants: the display text rule, what a new entry holds, the
// data items' column texts, and who destroys data items.
#include "model/DataListItem.h"
#include "model/DataTypes.h"
#include "model/MsgListItem.h"

#include <Path.h>

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

// Checks the texts that MsgListItem and DataListItem derive from their fields, and who destroys
// the data items of an entry. Two parameterised suites build an item from each table row and
// compare its display text or its columns, while plain tests cover copies, flags and defaults. The
// derived text is made at construction and made again by updateDisplayText or updateColumns. The
// ownership tests share gDestroyed, which they clear before creating the items whose destructors
// write to it.
struct DisplayCase {
	const char* label;
	const char* path;  // null: an unset path
	const char* name;
	const char* displayText;
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of
// DisplayCase. Without it a failing case would be shown as raw bytes.
void PrintTo(const DisplayCase& value, std::ostream* out)
{
	*out << value.label;
}

class DisplayTextTest : public testing::TestWithParam<DisplayCase> {};

TEST_P(DisplayTextTest, LeafThenNameWhenNotEmpty)
{
	const DisplayCase& c = GetParam();
	// A null path in the table leaves the BPath unset, which is a case of its own: it has no leaf.
	BPath path;
	if (c.path != nullptr)
		path.SetTo(c.path);
	MsgListItem entry("application/x-vnd.Test", path, c.name, true, true,
		true);
	EXPECT_STREQ(entry.displayText.String(), c.displayText);

	// The rebuild that the editor uses after changing the fields follows
	// the same rule.
	entry.displayText = "stale";
	entry.updateDisplayText();
	EXPECT_STREQ(entry.displayText.String(), c.displayText);
}

// A name that is not empty is joined to the path's leaf with a colon and a blank:
// "/boot/apps/BeAIM/BeAIM" and "Load Icon" give "BeAIM: Load Icon". A single blank counts as a
// name, so "Tool:" is followed by two blanks. With an unset path the leaf is empty but the
// separator stays.
INSTANTIATE_TEST_SUITE_P(Model, DisplayTextTest, testing::Values(
	DisplayCase{"EmptyName", "/boot/apps/Tracker", "", "Tracker"},
	DisplayCase{"NullName", "/boot/apps/Tracker", nullptr, "Tracker"},
	DisplayCase{"NamedPreset", "/boot/apps/BeAIM/BeAIM", "Load Icon",
		"BeAIM: Load Icon"},
	DisplayCase{"NameWithColon", "/opt/x/Tool", "a: b", "Tool: a: b"},
	DisplayCase{"BlankName", "/opt/x/Tool", " ", "Tool:  "},
	DisplayCase{"LeafWithBlanks", "/opt/My App", "Go", "My App: Go"},
	DisplayCase{"UnsetPath", nullptr, "Load Icon", ": Load Icon"},
	DisplayCase{"UnsetPathNoName", nullptr, "", ""}),
	[](const testing::TestParamInfo<DisplayCase>& info) {
		// The label becomes part of the test's name, so it must be unique and free of blanks and
		// punctuation.
		return std::string(info.param.label);
	});

TEST(MsgListItemTest, NewEntryHoldsCopiesAndAnEmptyCommand)
{
	// Writable arrays, so that the test can overwrite them once the entry is built.
	char signature[] = "application/x-vnd.FifthAce-BeAIM";
	char name[] = "Load Icon";
	BPath path("/boot/apps/BeAIM/BeAIM");
	MsgListItem entry(signature, path, name, false, true, false);

	// Changing the caller's texts afterwards changes nothing in the entry.
	memset(signature, 'x', strlen(signature));
	memset(name, 'y', strlen(name));
	path.SetTo("/somewhere/else");

	EXPECT_STREQ(entry.appSig.String(), "application/x-vnd.FifthAce-BeAIM");
	EXPECT_STREQ(entry.appPath.String(), "/boot/apps/BeAIM/BeAIM");
	EXPECT_STREQ(entry.msgName.String(), "Load Icon");
	EXPECT_STREQ(entry.displayText.String(), "BeAIM: Load Icon");
	EXPECT_STREQ(entry.msgCmd.String(), "");
	EXPECT_FALSE(entry.enabled);
	EXPECT_TRUE(entry.removable);
	EXPECT_FALSE(entry.editable);
	// The list exists from the start, empty, so callers can add items straight away. The assertion
	// ends the test on a null list before the next lines use it.
	ASSERT_NE(entry.dataItems, nullptr);
	EXPECT_EQ(entry.dataItems->CountItems(), 0);
	EXPECT_EQ(entry.dataItems->BlockSize(), 20);
	EXPECT_EQ(entry.OutlineLevel(), 0u);
	EXPECT_TRUE(entry.IsExpanded());
	EXPECT_FALSE(entry.IsSelected());
}

TEST(MsgListItemTest, FlagsKeepTheirOrder)
{
	// The first three rows set one flag each, so two swapped constructor arguments would show up
	// as the wrong field being true.
	const bool combos[][3] = {{true, false, false}, {false, true, false},
		{false, false, true}, {true, true, true}};
	for (const auto& f : combos) {
		MsgListItem entry("s", BPath("/a/b"), "", f[0], f[1], f[2]);
		EXPECT_EQ(entry.enabled, f[0]);
		EXPECT_EQ(entry.removable, f[1]);
		EXPECT_EQ(entry.editable, f[2]);
	}
}

struct ColumnCase {
	int32 type;
	const char* typeText;
};

// Prints the type number, which is enough to tell the rows apart.
void PrintTo(const ColumnCase& value, std::ostream* out)
{
	*out << "type " << value.type;
}

class DataColumnsTest : public testing::TestWithParam<ColumnCase> {};

TEST_P(DataColumnsTest, TypeNameThenNameThenValue)
{
	const ColumnCase& c = GetParam();
	DataListItem item(c.type, "enabled", "true", false, true);
	EXPECT_EQ(item.dataType, c.type);
	EXPECT_STREQ(item.GetColumnContentText(0), c.typeText);
	EXPECT_STREQ(item.GetColumnContentText(1), "enabled");
	EXPECT_STREQ(item.GetColumnContentText(2), "true");
	// The first column and dataTypeName must give the same text for a type, including the empty
	// one for an unknown number.
	EXPECT_STREQ(dataTypeName(c.type), c.typeText);
	for (int column = 0; column < 3; column++) {
		EXPECT_TRUE(item.ColumnTruncates(column)) << column;
		EXPECT_FALSE(item.ColumnRightJustified(column)) << column;
	}
}

// Types 0 to 7 have names. 8 and -1 lie just outside that range and the int32 limits far outside
// it, and they must give an empty text.
INSTANTIATE_TEST_SUITE_P(Model, DataColumnsTest, testing::Values(
	ColumnCase{0, "Bool"}, ColumnCase{1, "Int8"}, ColumnCase{2, "Int16"},
	ColumnCase{3, "Int32"}, ColumnCase{4, "Int64"}, ColumnCase{5, "Float"},
	ColumnCase{6, "Double"}, ColumnCase{7, "String"}, ColumnCase{8, ""},
	ColumnCase{-1, ""}, ColumnCase{INT32_MAX, ""},
	ColumnCase{INT32_MIN, ""}));

TEST(DataListItemTest, NewItemHoldsCopiesAndIsAPlainRow)
{
	char name[] = "Name";
	char value[] = "Value";
	DataListItem item(0, name, value, true, false);
	name[0] = 'X';
	value[0] = 'X';

	EXPECT_TRUE(item.removable);
	EXPECT_FALSE(item.editable);
	EXPECT_STREQ(item.dataName.String(), "Name");
	EXPECT_STREQ(item.dataValue.String(), "Value");
	EXPECT_STREQ(item.GetColumnContentText(1), "Name");
	EXPECT_STREQ(item.GetColumnContentText(2), "Value");
	EXPECT_EQ(item.OutlineLevel(), 0u);
	EXPECT_FALSE(item.IsSuperItem());
	EXPECT_FALSE(item.IsExpanded());
	EXPECT_EQ(item.MinHeight(), 0.0f);
}

// Type 9 has no name and the value is null, yet each column must return an empty string:
// EXPECT_STREQ does not treat a null pointer as equal to "".
TEST(DataListItemTest, EmptyTextsLeaveColumnsBlank)
{
	DataListItem item(9, "", nullptr, true, true);
	for (int column = 0; column < 3; column++)
		EXPECT_STREQ(item.GetColumnContentText(column), "") << column;
}

TEST(DataListItemTest, ColumnsFollowFieldsOnlyAfterUpdateColumns)
{
	DataListItem item(3, "count", "12", true, true);
	// Assigning the fields does not touch the columns: they keep "Int32", "count" and "12" until
	// updateColumns turns type 7 into "String" and copies the new texts.
	item.dataType = 7;
	item.dataName = "label";
	item.dataValue = "twelve";
	EXPECT_STREQ(item.GetColumnContentText(0), "Int32");
	EXPECT_STREQ(item.GetColumnContentText(1), "count");
	EXPECT_STREQ(item.GetColumnContentText(2), "12");

	item.updateColumns();
	EXPECT_STREQ(item.GetColumnContentText(0), "String");
	EXPECT_STREQ(item.GetColumnContentText(1), "label");
	EXPECT_STREQ(item.GetColumnContentText(2), "twelve");
}

// A data item that records its own destruction.
std::multiset<const void*> gDestroyed;

// Each destruction adds the object's address to gDestroyed. As a multiset it keeps duplicates, so
// an item destroyed twice would raise the count.
class CountedItem : public DataListItem {
public:
	CountedItem() : DataListItem(7, "n", "v", true, true) {}
	~CountedItem() override { gDestroyed.insert(this); }
};

TEST(MsgListItemTest, DestroyingAnEntryLeavesItsDataItems)
{
	gDestroyed.clear();
	CountedItem* first = new CountedItem;
	CountedItem* second = new CountedItem;
	MsgListItem* entry = new MsgListItem("s", BPath("/a/App"), "", true, true,
		true);
	entry->dataItems->AddItem(first);
	entry->dataItems->AddItem(second);

	// A plain delete of the entry does not destroy the items in its list. Whoever deletes an entry
	// this way still owns them, as the deletes below show.
	delete entry;
	EXPECT_TRUE(gDestroyed.empty());
	// Still whole: their fields read back.
	EXPECT_STREQ(first->dataName.String(), "n");
	EXPECT_STREQ(second->GetColumnContentText(0), "String");

	delete first;
	delete second;
	EXPECT_EQ(gDestroyed.size(), 2u);
}

TEST(MsgListItemTest, DestroyEntryDestroysItsDataItemsInOrderThenTheEntry)
{
	gDestroyed.clear();
	std::vector<const void*> order;
	// Adds the order of destruction to what CountedItem records. The item keeps a reference to the
	// vector, so the vector has to outlive it.
	struct OrderedItem : CountedItem {
		explicit OrderedItem(std::vector<const void*>& order) : fOrder(order) {}
		~OrderedItem() override { fOrder.push_back(this); }
		std::vector<const void*>& fOrder;
	};
	MsgListItem* entry = new MsgListItem("s", BPath("/a/App"), "", true, true,
		true);
	OrderedItem* first = new OrderedItem(order);
	OrderedItem* second = new OrderedItem(order);
	entry->dataItems->AddItem(first);
	entry->dataItems->AddItem(second);

	// Unlike a plain delete, destroyEntry takes the data items along, first to last in list order,
	// so no pointer to them may be used afterwards.
	destroyEntry(entry);
	EXPECT_EQ(order, (std::vector<const void*>{first, second}));
	EXPECT_EQ(gDestroyed.size(), 2u);
	// Null is nothing to destroy.
	destroyEntry(nullptr);
}

}  // namespace
