// The data side of BListView: rows in order, removal that hands rows back
// without destroying them, moving rows, and the selection rules.
#include <ListItem.h>
#include <ListView.h>
#include <Message.h>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// Rows named by one letter that record their destruction.
std::multiset<std::string> gDestroyed;

class Row : public BListItem {
public:
	// The name is stored as a string of length one, so order() can append it directly and
	// gDestroyed can hold it.
	explicit Row(char name) : fName(1, name) {}
	~Row() override { gDestroyed.insert(fName); }
	const std::string& Name() const { return fName; }

private:
	std::string fName;
};

// A list that counts its SelectionChanged calls.
class CountingList : public BListView {
public:
	explicit CountingList(list_view_type type = B_SINGLE_SELECTION_LIST)
		: BListView(BRect(0, 0, 99, 99), "list", type) {}
	void SelectionChanged() override { changes++; }
	int changes = 0;
};

// The list's rows as a string of their names, top to bottom.
std::string
order(const BListView& list)
{
	std::string text;
	// The cast to Row holds because the lists in these tests are filled with rows of the fixture,
	// which are all of that class.
	for (int32 i = 0; i < list.CountItems(); i++)
		text += static_cast<Row*>(list.ItemAt(i))->Name();
	return text;
}

// The indices of the selected rows through CurrentSelection.
std::vector<int32>
selection(const BListView& list)
{
	std::vector<int32> selected;
	// CurrentSelection(n) gives the index of the n-th selected row and a negative number once n
	// passes the last one, which ends the loop. With rows 1 and 3 selected it answers 1, 3 and
	// then a negative number.
	for (int32 n = 0; list.CurrentSelection(n) >= 0; n++)
		selected.push_back(list.CurrentSelection(n));
	return selected;
}

// The fixture owns the rows A to E and the lists under test merely borrow them. A list is a local
// of the test body, so it is gone before TearDown destroys the rows, and no list is left holding a
// dead pointer.
class ListViewTest : public testing::Test {
protected:
	void SetUp() override
	{
		gDestroyed.clear();
		// Looping over a std::string instead of the literal leaves out the terminating zero, which
		// would otherwise become a sixth row.
		for (char name : std::string("ABCDE"))
			fRows[name] = std::make_unique<Row>(name);
	}
	void TearDown() override
	{
		// Destroying the rows writes their names into gDestroyed, so that set has to be cleared
		// after the map and not before.
		fRows.clear();
		gDestroyed.clear();
	}
	// at() throws for a letter outside A to E, where operator[] would quietly add an empty entry
	// and hand back null.
	Row* R(char name) { return fRows.at(name).get(); }
	void Fill(BListView& list, const char* names)
	{
		// A failed ASSERT returns from Fill alone; the calling test records the failure but runs
		// on.
		for (const char* n = names; *n != '\0'; n++)
			ASSERT_TRUE(list.AddItem(R(*n)));
	}

	std::map<char, std::unique_ptr<Row>> fRows;
};

struct InsertCase {
	const char* label;
	int32 index;        // -2: AddItem without index
	bool added;
	const char* order;  // after adding E to ABCD
};

void PrintTo(const InsertCase& value, std::ostream* out)
{
	*out << value.label;
}

class InsertTest : public ListViewTest,
	public testing::WithParamInterface<InsertCase> {};

TEST_P(InsertTest, AddsAtTheIndexOrRefuses)
{
	const InsertCase& c = GetParam();
	CountingList list;
	Fill(list, "ABCD");
	// The mark -2 picks the overload without an index, while -1 is passed on as a real, invalid
	// index.
	bool added = c.index == -2 ? list.AddItem(R('E'))
		: list.AddItem(R('E'), c.index);
	EXPECT_EQ(added, c.added);
	EXPECT_EQ(order(list), c.order);
}

// ABCD has four rows, so 0 to 4 are valid places: index 2 puts E before C and gives ABECD, 4
// equals the count and appends, and 5 is refused with the list unchanged.
INSTANTIATE_TEST_SUITE_P(Lists, InsertTest, testing::Values(
	InsertCase{"AtEnd", -2, true, "ABCDE"},
	InsertCase{"AtFront", 0, true, "EABCD"},
	InsertCase{"InMiddle", 2, true, "ABECD"},
	InsertCase{"AtCount", 4, true, "ABCDE"},
	InsertCase{"PastCount", 5, false, "ABCD"},
	InsertCase{"Negative", -1, false, "ABCD"}),
	[](const testing::TestParamInfo<InsertCase>& info) {
		// The label becomes part of the test's name, so it must be unique within the suite and
		// consist of letters and digits, without spaces.
		return std::string(info.param.label);
	});

TEST_F(ListViewTest, AddItemRefusesNull)
{
	CountingList list;
	Fill(list, "AB");
	EXPECT_FALSE(list.AddItem(nullptr));
	EXPECT_FALSE(list.AddItem(nullptr, 0));
	EXPECT_EQ(order(list), "AB");
}

TEST_F(ListViewTest, AddListAppendsInOrderOrAddsNothing)
{
	CountingList list;
	Fill(list, "A");
	BList more;
	// C goes in before B, so that the result ACB shows the order of the given list and not an
	// order by name.
	more.AddItem(R('C'));
	more.AddItem(R('B'));
	EXPECT_TRUE(list.AddList(&more));
	EXPECT_EQ(order(list), "ACB");

	BList withNull;
	// The valid D stands before the null. That it is missing afterwards shows that a null anywhere
	// in the list refuses all of it, not just the rows from the null on.
	withNull.AddItem(R('D'));
	withNull.AddItem(nullptr);
	EXPECT_FALSE(list.AddList(&withNull));
	EXPECT_FALSE(list.AddList(nullptr));
	EXPECT_EQ(order(list), "ACB");

	BList one;
	one.AddItem(R('E'));
	// With an index, the rows go in before the row that stands there: E at 1 turns ACB into AECB.
	EXPECT_TRUE(list.AddList(&one, 1));
	EXPECT_EQ(order(list), "AECB");
	EXPECT_FALSE(list.AddList(&one, 9));
}

struct RemoveCase {
	int32 index;
	char removed;       // 0: nothing
	const char* order;  // ABCDE afterwards
};

void PrintTo(const RemoveCase& value, std::ostream* out)
{
	*out << "at " << value.index;
}

class RemoveTest : public ListViewTest,
	public testing::WithParamInterface<RemoveCase> {};

TEST_P(RemoveTest, HandsTheRowBackWithoutDestroyingIt)
{
	const RemoveCase& c = GetParam();
	CountingList list;
	Fill(list, "ABCDE");
	BListItem* row = list.RemoveItem(c.index);
	// A refused index must answer null. Otherwise the very pointer that was added comes back, and
	// the list no longer finds it.
	if (c.removed == 0) {
		EXPECT_EQ(row, nullptr);
	} else {
		EXPECT_EQ(row, R(c.removed));
		EXPECT_EQ(list.IndexOf(row), -1);
	}
	EXPECT_EQ(order(list), c.order);
	EXPECT_TRUE(gDestroyed.empty());
}

INSTANTIATE_TEST_SUITE_P(Lists, RemoveTest, testing::Values(
	RemoveCase{0, 'A', "BCDE"}, RemoveCase{2, 'C', "ABDE"},
	RemoveCase{4, 'E', "ABCD"}, RemoveCase{5, 0, "ABCDE"},
	RemoveCase{-1, 0, "ABCDE"}));

TEST_F(ListViewTest, RemoveByRowAndIndexOf)
{
	CountingList list;
	Fill(list, "ABC");
	EXPECT_EQ(list.IndexOf(R('C')), 2);
	EXPECT_EQ(list.IndexOf(R('D')), -1);
	EXPECT_EQ(list.IndexOf(nullptr), -1);
	EXPECT_TRUE(list.RemoveItem(R('B')));
	// The first call took B out, so the second finds nothing to remove and answers false.
	EXPECT_FALSE(list.RemoveItem(R('B')));
	EXPECT_FALSE(list.RemoveItem(static_cast<BListItem*>(nullptr)));
	EXPECT_EQ(order(list), "AC");
	// C moved up from index 2 to 1 when B left.
	EXPECT_EQ(list.IndexOf(R('C')), 1);
	EXPECT_TRUE(gDestroyed.empty());
}

TEST_F(ListViewTest, RemovingTheFirstRowUntilNoneIsLeft)
{
	// The window's teardown takes the rows out this way.
	CountingList list;
	Fill(list, "ABC");
	std::string taken;
	// The remaining rows move up after each removal, so index 0 names a new row until the empty
	// list answers null and ends the loop. The cast marks 0 as an index, because a plain 0 is also
	// a null pointer constant.
	while (BListItem* row = list.RemoveItem(static_cast<int32>(0)))
		taken += static_cast<Row*>(row)->Name();
	EXPECT_EQ(taken, "ABC");
	EXPECT_EQ(list.CountItems(), 0);
}

TEST_F(ListViewTest, MakeEmptyAndDestructionLeaveTheRows)
{
	{
		// The inner block ends the list's life while it still holds D and E, so the checks after
		// it cover the destructor as well as MakeEmpty.
		CountingList list;
		Fill(list, "ABC");
		list.Select(1);
		list.MakeEmpty();
		EXPECT_EQ(list.CountItems(), 0);
		EXPECT_EQ(list.CurrentSelection(0), -1);
		// Emptying the list must also clear the mark in the row itself, since the row lives on and
		// may enter another list.
		EXPECT_FALSE(R('B')->IsSelected());
		Fill(list, "DE");
	}
	EXPECT_TRUE(gDestroyed.empty());
	EXPECT_EQ(R('D')->Name(), "D");
}

struct MoveCase {
	int32 from;
	int32 to;
	bool moved;
	const char* order;  // ABCDE afterwards
};

void PrintTo(const MoveCase& value, std::ostream* out)
{
	*out << value.from << " to " << value.to;
}

class MoveTest : public ListViewTest,
	public testing::WithParamInterface<MoveCase> {};

TEST_P(MoveTest, MovedRowStaysSelected)
{
	const MoveCase& c = GetParam();
	CountingList list;
	Fill(list, "ABCDE");
	// When `from` is no valid index there is no row to follow, so C is selected instead and the
	// refused move must leave it selected.
	bool validFrom = c.from >= 0 && c.from < 5;
	BListItem* selected = validFrom ? list.ItemAt(c.from) : R('C');
	list.Select(list.IndexOf(selected));
	// Read after Select, which itself calls SelectionChanged, so that the later comparison covers
	// MoveItem alone.
	int changes = list.changes;

	EXPECT_EQ(list.MoveItem(c.from, c.to), c.moved);
	EXPECT_EQ(order(list), c.order);
	EXPECT_EQ(selection(list),
		std::vector<int32>{list.IndexOf(selected)});
	if (c.moved) {
		EXPECT_EQ(list.CurrentSelection(0), c.to);
	}
	// The set of selected rows did not change.
	EXPECT_EQ(list.changes, changes);
}

// `to` is the index the row has after the move, counted with the row already taken out. For 2 to
// 3, removing C leaves ABDE, and putting it back at 3 gives ABDCE. Moving a row onto its own place
// succeeds, and a bad index on either side changes nothing.
INSTANTIATE_TEST_SUITE_P(Lists, MoveTest, testing::Values(
	MoveCase{2, 1, true, "ACBDE"}, MoveCase{2, 3, true, "ABDCE"},
	MoveCase{0, 4, true, "BCDEA"}, MoveCase{4, 0, true, "EABCD"},
	MoveCase{1, 1, true, "ABCDE"}, MoveCase{0, -1, false, "ABCDE"},
	MoveCase{4, 5, false, "ABCDE"}, MoveCase{-1, 0, false, "ABCDE"},
	MoveCase{5, 4, false, "ABCDE"}));

// One step of a selection script.
enum class Op { Select, Extend, SelectRange, ExtendRange, Deselect,
	DeselectAll,
	DeselectExcept, Remove, Disable };

// The operation decides what `a` and `b` mean: the range operations and DeselectExcept take them
// as two ends, the ones for a single row ignore `b`, and DeselectAll ignores both.
struct Step {
	Op op;
	int32 a;
	int32 b;
	std::vector<int32> selected;  // afterwards
	bool changed;                 // SelectionChanged called
};

struct SelectionCase {
	const char* label;
	list_view_type type;
	std::vector<Step> steps;
};

void PrintTo(const SelectionCase& value, std::ostream* out)
{
	*out << value.label;
}

class SelectionTest : public ListViewTest,
	public testing::WithParamInterface<SelectionCase> {};

TEST_P(SelectionTest, FollowsTheListType)
{
	const SelectionCase& c = GetParam();
	CountingList list(c.type);
	Fill(list, "ABCDE");
	// The steps share one list, so each starts from the selection and the rows that the step
	// before left behind.
	for (size_t i = 0; i < c.steps.size(); i++) {
		const Step& s = c.steps[i];
		int before = list.changes;
		switch (s.op) {
			case Op::Select: list.Select(s.a); break;
			case Op::Extend: list.Select(s.a, true); break;
			case Op::SelectRange: list.Select(s.a, s.b); break;
			case Op::ExtendRange: list.Select(s.a, s.b, true); break;
			case Op::Deselect: list.Deselect(s.a); break;
			case Op::DeselectAll: list.DeselectAll(); break;
			case Op::DeselectExcept: list.DeselectExcept(s.a, s.b); break;
			case Op::Remove: list.RemoveItem(s.a); break;
			case Op::Disable: list.ItemAt(s.a)->SetEnabled(false); break;
		}
		EXPECT_EQ(selection(list), s.selected) << "step " << i;
		// This asks whether SelectionChanged was called at all during the step, not how often.
		EXPECT_EQ(list.changes != before, s.changed) << "step " << i;
		// IsItemSelected must agree with CurrentSelection for the selected and the unselected rows
		// alike.
		for (int32 row = 0; row < list.CountItems(); row++) {
			bool expected = false;
			for (int32 index : s.selected)
				expected = expected || index == row;
			EXPECT_EQ(list.IsItemSelected(row), expected)
				<< "step " << i << " row " << row;
		}
	}
	EXPECT_FALSE(list.IsItemSelected(-1));
	EXPECT_FALSE(list.IsItemSelected(list.CountItems()));
	EXPECT_LT(list.CurrentSelection(-1), 0);
}

// In a single selection list extending replaces, and the range 1 to 3 selects just row 1. In a
// multiple one the ends may come reversed: 3 to 1 selects 1, 2 and 3. DeselectExcept(2, 1) then
// cuts 0 to 3 down to 1 and 2, while DeselectExcept(0, 4) spares all rows and so reports no
// change. Removing row 0 shifts a selection at 2 to 1, and removing the selected row itself
// empties the selection; neither calls SelectionChanged.
INSTANTIATE_TEST_SUITE_P(Lists, SelectionTest, testing::Values(
	SelectionCase{"SingleReplaces", B_SINGLE_SELECTION_LIST, {
		{Op::Select, 1, 0, {1}, true},
		{Op::Select, 3, 0, {3}, true},
		{Op::Select, 3, 0, {3}, false},
		{Op::Extend, 0, 0, {0}, true},
		{Op::SelectRange, 1, 3, {1}, true},
		{Op::Select, 7, 0, {1}, false},
		{Op::Select, -1, 0, {1}, false},
		{Op::Deselect, 0, 0, {1}, false},
		{Op::Deselect, 1, 0, {}, true},
		{Op::DeselectAll, 0, 0, {}, false}}},
	SelectionCase{"MultipleExtends", B_MULTIPLE_SELECTION_LIST, {
		{Op::Select, 1, 0, {1}, true},
		{Op::Extend, 3, 0, {1, 3}, true},
		{Op::Extend, 3, 0, {1, 3}, false},
		{Op::Select, 4, 0, {4}, true},
		{Op::SelectRange, 0, 2, {0, 1, 2}, true},
		{Op::ExtendRange, 4, 4, {0, 1, 2, 4}, true},
		{Op::SelectRange, 3, 1, {1, 2, 3}, true},
		{Op::ExtendRange, 0, 0, {0, 1, 2, 3}, true},
		{Op::DeselectExcept, 2, 1, {1, 2}, true},
		{Op::DeselectExcept, 0, 4, {1, 2}, false},
		{Op::Deselect, 1, 0, {2}, true},
		{Op::DeselectAll, 0, 0, {}, true}}},
	SelectionCase{"DisabledRowsStayUnselected", B_MULTIPLE_SELECTION_LIST, {
		{Op::Disable, 2, 0, {}, false},
		{Op::Select, 2, 0, {}, false},
		{Op::SelectRange, 1, 3, {1, 3}, true}}},
	SelectionCase{"RemovingASelectedRowDropsIt", B_SINGLE_SELECTION_LIST, {
		{Op::Select, 2, 0, {2}, true},
		{Op::Remove, 0, 0, {1}, false},
		{Op::Remove, 1, 0, {}, false},
		{Op::Remove, 9, 0, {}, false}}}),
	[](const testing::TestParamInfo<SelectionCase>& info) {
		return std::string(info.param.label);
	});

TEST_F(ListViewTest, RowsEnterAndLeaveUnselected)
{
	CountingList list;
	Fill(list, "AB");
	list.Select(0);
	BListItem* row = list.RemoveItem(static_cast<int32>(0));
	EXPECT_FALSE(row->IsSelected());

	// A row that comes in marked as selected does not break the single
	// selection.
	list.Select(0);
	// After the removal B is row 0 and selected. C marks itself before it joins at index 1, and
	// the selection must still be row 0 alone.
	R('C')->Select();
	ASSERT_TRUE(list.AddItem(R('C')));
	EXPECT_EQ(selection(list), std::vector<int32>{0});
}

TEST_F(ListViewTest, SwitchingToSingleSelectionKeepsTheFirst)
{
	CountingList list(B_MULTIPLE_SELECTION_LIST);
	Fill(list, "ABCDE");
	// Rows 1 to 3 are selected, so the switch has to drop 2 and 3 and keep the lowest index.
	list.Select(1, 3);
	list.SetListType(B_SINGLE_SELECTION_LIST);
	EXPECT_EQ(selection(list), std::vector<int32>{1});
	EXPECT_EQ(list.ListType(), B_SINGLE_SELECTION_LIST);
}

TEST_F(ListViewTest, MessagesAreTheListsOwn)
{
	CountingList list;
	// The list takes over the messages it is given, which is why the test deletes none of them,
	// not even the one that is replaced further down.
	list.SetSelectionMessage(new BMessage('mchg'));
	list.SetInvocationMessage(new BMessage('invk'));
	EXPECT_EQ(list.SelectionCommand(), uint32('mchg'));
	EXPECT_EQ(list.InvocationCommand(), uint32('invk'));
	list.SetSelectionMessage(new BMessage('dchg'));
	EXPECT_EQ(list.SelectionCommand(), uint32('dchg'));
	list.SetInvocationMessage(nullptr);
	EXPECT_EQ(list.InvocationMessage(), nullptr);
	EXPECT_EQ(list.InvocationCommand(), 0u);
	// Outside a window nothing can be sent.
	Fill(list, "A");
	list.Select(0);
	// Two different errors: without an argument there is no invocation message left to send,
	// whereas the call below brings a message but the list has no window to send it from.
	EXPECT_EQ(list.Invoke(), B_BAD_VALUE);
	BMessage invoked('x');
	EXPECT_EQ(list.Invoke(&invoked), B_NO_INIT);
}

}  // namespace
