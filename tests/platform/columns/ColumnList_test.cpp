// The data side of the column list kit: the container the list is built in
// and its frame, columns and their widths, rows with their own column
// texts, and rows and columns outliving or dying with the list as they
// should.
#include <BetterScrollView.h>
#include <CLVColumn.h>
#include <CLVContainerView.h>
#include <CLVEasyItem.h>
#include <ColumnListView.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

// The sides are compared one by one with EXPECT_FLOAT_EQ, which allows for float rounding, and a
// mismatch doesn't stop the test, so one run shows which of the four sides are off.
void
expectRect(BRect actual, BRect expected)
{
	EXPECT_FLOAT_EQ(actual.left, expected.left);
	EXPECT_FLOAT_EQ(actual.top, expected.top);
	EXPECT_FLOAT_EQ(actual.right, expected.right);
	EXPECT_FLOAT_EQ(actual.bottom, expected.bottom);
}

// One set of constructor arguments and the two rectangles that must come out of it. The container
// is the frame grown by the border on the four sides, plus 14 more on the right for a vertical bar
// and 14 more at the bottom for a horizontal one.
struct FrameCase {
	const char* label;
	BRect frame;
	bool horizontal;
	bool vertical;
	border_style border;
	BRect container;  // in the caller's coordinates
	// The area inside the border before any header is taken off. The plain scroll container must
	// give its target exactly this, while the column list starts lower by the height of its
	// header.
	BRect list;       // in the container's coordinates
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// FrameCase; without it a failing case would be printed as raw bytes.
void PrintTo(const FrameCase& value, std::ostream* out)
{
	*out << value.label;
}

class ContainerFrameTest : public testing::TestWithParam<FrameCase> {};

TEST_P(ContainerFrameTest, GrownAsAScrollView)
{
	const FrameCase& c = GetParam();
	// The list's constructor sets this pointer to the container it builds around the list. It
	// starts as null so that the assertion below can tell whether that happened, before the
	// pointer is used.
	CLVContainerView* container = nullptr;
	ColumnListView* list = new ColumnListView(c.frame, &container, nullptr,
		B_FOLLOW_NONE, B_WILL_DRAW | B_FRAME_EVENTS | B_NAVIGABLE,
		B_SINGLE_SELECTION_LIST, false, c.horizontal, c.vertical, true,
		c.border, nullptr);
	ASSERT_NE(container, nullptr);
	EXPECT_EQ(list->Container(), container);
	EXPECT_EQ(container->List(), list);
	EXPECT_EQ(container->Target(), list);
	EXPECT_EQ(list->Parent(), container);
	expectRect(container->Frame(), c.container);
	// The header of column labels takes the top of the given frame.
	BRect listFrame = c.list;
	// The clamp matters for a frame lower than the header. In NothingAround the area spans 0 to 9
	// and the plain font's header is 16 high, so the top would be 16; it is held at 9, which
	// leaves the list one valid row.
	listFrame.top = std::min(listFrame.top + list->HeaderHeight(),
		listFrame.bottom);
	expectRect(list->Frame(), listFrame);
	EXPECT_EQ(list->ResizingMode(), uint32(B_FOLLOW_ALL_SIDES));
	EXPECT_EQ(container->ResizingMode(), uint32(B_FOLLOW_NONE));
	EXPECT_EQ(list->Flags(), uint32(B_WILL_DRAW | B_FRAME_EVENTS
		| B_NAVIGABLE));

	// The same rule for the plain scroll container.
	BView* target = new BView(c.frame, "target", B_FOLLOW_ALL_SIDES,
		B_WILL_DRAW);
	// The scroll view is on the stack and takes the target as its child, so the target goes with
	// it at the end of the scope and must not be deleted here.
	BetterScrollView scroll("scroll", target, B_FOLLOW_NONE,
		B_WILL_DRAW | B_FRAME_EVENTS, c.horizontal, c.vertical, true,
		c.border);
	expectRect(scroll.Frame(), c.container);
	expectRect(target->Frame(), c.list);
	EXPECT_EQ(target->Parent(), &scroll);
	EXPECT_EQ(scroll.Target(), target);

	// The list is a child of the container and is destroyed with it; deleting the list as well
	// would free it twice.
	delete container;
}

// Traced for BothBarsFancy: the frame's right edge 290 plus border 2 plus bar 14 gives 306, and
// its bottom 100 + 2 + 14 gives 116. Inside, the area starts at 2,2 and keeps the frame's width of
// 280, so it ends at 282.
INSTANTIATE_TEST_SUITE_P(Columns, ContainerFrameTest, testing::Values(
	FrameCase{"BothBarsFancy", BRect(10, 50, 290, 100), true, true,
		B_FANCY_BORDER, BRect(8, 48, 306, 116), BRect(2, 2, 282, 52)},
	FrameCase{"MessageListShape", BRect(7, 7, 293, 138), true, true,
		B_FANCY_BORDER, BRect(5, 5, 309, 154), BRect(2, 2, 288, 133)},
	FrameCase{"VerticalPlain", BRect(10, 50, 290, 100), false, true,
		B_PLAIN_BORDER, BRect(9, 49, 305, 101), BRect(1, 1, 281, 51)},
	FrameCase{"HorizontalNoBorder", BRect(10, 50, 290, 100), true, false,
		B_NO_BORDER, BRect(10, 50, 290, 114), BRect(0, 0, 280, 50)},
	FrameCase{"NothingAround", BRect(0, 0, 99, 9), false, false,
		B_NO_BORDER, BRect(0, 0, 99, 9), BRect(0, 0, 99, 9)}),
	[](const testing::TestParamInfo<FrameCase>& info) {
		return std::string(info.param.label);
	});

// The expected widths are the larger of the width asked for and the minimum, both at construction
// and after SetWidth.
struct WidthCase {
	float width;
	float minWidth;
	float expected;
	float setTo;
	float afterSet;
};

void PrintTo(const WidthCase& value, std::ostream* out)
{
	*out << "width " << value.width << " minimum " << value.minWidth;
}

class ColumnWidthTest : public testing::TestWithParam<WidthCase> {};

// The column is never added to a list, so its limits must hold without one.
TEST_P(ColumnWidthTest, NeverBelowTheMinimum)
{
	const WidthCase& c = GetParam();
	CLVColumn column("Type", c.width, CLV_SORT_KEYABLE, c.minWidth);
	EXPECT_FLOAT_EQ(column.Width(), c.expected);
	EXPECT_FLOAT_EQ(column.MinWidth(), c.minWidth);
	column.SetWidth(c.setTo);
	EXPECT_FLOAT_EQ(column.Width(), c.afterSet);
	EXPECT_STREQ(column.GetLabel(), "Type");
	EXPECT_TRUE(column.IsSortKeyable());
}

// The second case is raised at construction, from 30 to 35, and the third falls just short with
// 34.5 and stays at 35. In the last the minimum is 0, so -5 ends as 0 and not as a negative width.
INSTANTIATE_TEST_SUITE_P(Columns, ColumnWidthTest, testing::Values(
	WidthCase{50, 35, 50, 20, 35}, WidthCase{30, 35, 35, 80, 80},
	WidthCase{35, 35, 35, 34.5f, 35}, WidthCase{160, 0, 160, -5, 0}));

// Names of the counted columns and rows whose destructors ran. As a multiset it keeps duplicates,
// so an object destroyed twice would show up as an extra entry.
std::multiset<std::string> gDestroyed;

class CountedColumn : public CLVColumn {
public:
	explicit CountedColumn(const char* label)
		: CLVColumn(label, 50, 0, 10), fLabel(label) {}
	// The destructor's body runs before the members go, so the label can still be read here.
	~CountedColumn() override { gDestroyed.insert("column " + fLabel); }

private:
	std::string fLabel;
};

class CountedRow : public CLVEasyItem {
public:
	explicit CountedRow(const char* name) : CLVEasyItem(0, false, false, 0),
		fName(name) {}
	~CountedRow() override { gDestroyed.insert("row " + fName); }

private:
	std::string fName;
};

// The list lives inside fContainer, which is the pointer to delete. A test that destroys the
// container itself must set fContainer to null afterwards, so that the delete in TearDown does
// nothing.
class ColumnListTest : public testing::Test {
protected:
	void SetUp() override
	{
		gDestroyed.clear();
		fList = new ColumnListView(BRect(10, 10, 200, 100), &fContainer);
	}
	void TearDown() override
	{
		delete fContainer;
		gDestroyed.clear();
	}

	CLVContainerView* fContainer = nullptr;
	ColumnListView* fList = nullptr;
};

TEST_F(ColumnListTest, ColumnsAreIndexedInOrderAndDieWithTheList)
{
	CountedColumn* type = new CountedColumn("Type");
	CountedColumn* name = new CountedColumn("Name");
	CountedColumn* value = new CountedColumn("Value");
	EXPECT_TRUE(fList->AddColumn(type));
	EXPECT_TRUE(fList->AddColumn(name));
	EXPECT_TRUE(fList->AddColumn(value));
	// A column already in the list and a null one are both refused, and the count of 3 below shows
	// that neither left an entry.
	EXPECT_FALSE(fList->AddColumn(name));
	EXPECT_FALSE(fList->AddColumn(nullptr));
	EXPECT_EQ(fList->CountColumns(), 3);
	EXPECT_EQ(fList->ColumnAt(0), type);
	EXPECT_EQ(fList->ColumnAt(1), name);
	EXPECT_EQ(fList->ColumnAt(2), value);
	EXPECT_EQ(fList->ColumnAt(3), nullptr);
	EXPECT_EQ(fList->ColumnAt(-1), nullptr);
	EXPECT_EQ(fList->IndexOfColumn(value), 2);
	EXPECT_EQ(value->ColumnList(), fList);

	// A removed column is the caller's again.
	CountedColumn* spare = new CountedColumn("Spare");
	EXPECT_TRUE(fList->AddColumn(spare));
	EXPECT_TRUE(fList->RemoveColumn(spare));
	EXPECT_FALSE(fList->RemoveColumn(spare));
	EXPECT_EQ(spare->ColumnList(), nullptr);
	EXPECT_EQ(fList->IndexOfColumn(spare), -1);

	// A column of another list is refused.
	CLVContainerView* otherContainer = nullptr;
	ColumnListView* other = new ColumnListView(BRect(0, 0, 50, 50),
		&otherContainer);
	// The column still belongs to the first list. Since a list deletes its columns, accepting it
	// here would give it two owners.
	EXPECT_FALSE(other->AddColumn(type));
	delete otherContainer;

	delete fContainer;
	fContainer = nullptr;
	EXPECT_EQ(gDestroyed, (std::multiset<std::string>{"column Type",
		"column Name", "column Value"}));
	// Deleted only after the comparison above, which would otherwise find "column Spare" in the
	// set as well.
	delete spare;
}

TEST_F(ColumnListTest, RowsOutliveEveryRemovalAndTheList)
{
	CountedRow* first = new CountedRow("first");
	CountedRow* second = new CountedRow("second");
	CountedRow* third = new CountedRow("third");
	BList rows;
	rows.AddItem(first);
	rows.AddItem(second);
	EXPECT_TRUE(fList->AddList(&rows));
	EXPECT_TRUE(fList->AddItem(third));
	EXPECT_EQ(fList->CountItems(), 3);
	EXPECT_EQ(fList->IndexOf(third), 2);

	// The cast selects the overload that takes an index and returns the removed row, as opposed to
	// the one that takes a row pointer.
	EXPECT_EQ(fList->RemoveItem(static_cast<int32>(1)), second);
	fList->MakeEmpty();
	EXPECT_EQ(fList->CountItems(), 0);
	EXPECT_TRUE(gDestroyed.empty());

	// Destroyed while it still shows rows: it leaves them alone.
	fList->AddItem(first);
	fList->AddItem(third);
	// Leaves a row selected, so that the list is destroyed with a selection as well as with rows.
	fList->Select(1);
	delete fContainer;
	fContainer = nullptr;
	EXPECT_TRUE(gDestroyed.empty());

	delete first;
	delete second;
	delete third;
	EXPECT_EQ(gDestroyed.size(), 3u);
}

TEST(CLVEasyItemTest, KeepsItsOwnCopyOfEachText)
{
	CLVEasyItem row(0, false, false, 0);
	char text[] = "Value";
	row.SetColumnContent(2, text, true, false);
	// Changes the caller's buffer after the call; a row that had kept the pointer would now read
	// "Xalue".
	text[0] = 'X';
	EXPECT_STREQ(row.GetColumnContentText(2), "Value");
	// Columns 0 and 1 were skipped over, 3 lies past the end and -1 before the start; they read as
	// an empty string, not as null.
	EXPECT_STREQ(row.GetColumnContentText(0), "");
	EXPECT_STREQ(row.GetColumnContentText(1), "");
	EXPECT_STREQ(row.GetColumnContentText(3), "");
	EXPECT_STREQ(row.GetColumnContentText(-1), "");
	EXPECT_TRUE(row.ColumnTruncates(2));
	EXPECT_FALSE(row.ColumnRightJustified(2));
	// The count is the highest index set plus one, so setting only column 2 gives 3.
	EXPECT_EQ(row.CountColumnContents(), 3);

	// A null text clears the column to an empty string, yet the two flags passed with it still
	// take effect.
	row.SetColumnContent(2, nullptr, false, true);
	EXPECT_STREQ(row.GetColumnContentText(2), "");
	EXPECT_FALSE(row.ColumnTruncates(2));
	EXPECT_TRUE(row.ColumnRightJustified(2));

	row.SetColumnContent(-1, "ignored", true, false);
	EXPECT_EQ(row.CountColumnContents(), 3);
}

// A column set again, shorter or longer, leaves the columns around it, and
// their drawing flags, as they were.
TEST(CLVEasyItemTest, ResettingOneColumnKeepsTheOthers)
{
	CLVEasyItem row(0, false, false, 0);
	row.SetColumnContent(0, "Int32", true, false);
	row.SetColumnContent(1, "name", false, true);
	row.SetColumnContent(2, "12", true, true);
	// The middle text goes from 4 characters to 30, then 0, then 1, so the text after it has to
	// survive both growing and shrinking.
	const char* texts[] = {"a much longer name than before", "", "n"};
	for (const char* text : texts) {
		row.SetColumnContent(1, text, true, false);
		EXPECT_STREQ(row.GetColumnContentText(0), "Int32");
		EXPECT_STREQ(row.GetColumnContentText(1), text);
		EXPECT_STREQ(row.GetColumnContentText(2), "12");
		EXPECT_TRUE(row.ColumnTruncates(0));
		EXPECT_FALSE(row.ColumnRightJustified(0));
		EXPECT_TRUE(row.ColumnTruncates(1));
		EXPECT_FALSE(row.ColumnRightJustified(1));
		EXPECT_TRUE(row.ColumnTruncates(2));
		EXPECT_TRUE(row.ColumnRightJustified(2));
		EXPECT_EQ(row.CountColumnContents(), 3);
	}
	row.SetColumnContent(0, "", false, false);
	EXPECT_STREQ(row.GetColumnContentText(0), "");
	EXPECT_STREQ(row.GetColumnContentText(1), "n");
	// A column index beyond what a row keeps changes nothing.
	row.SetColumnContent(1 << 20, "ignored", true, false);
	EXPECT_EQ(row.CountColumnContents(), 3);
}

// Several columns set in one step read back as those set one by one, over
// rows that had fewer, as many and more columns before.
TEST(CLVEasyItemTest, ColumnsSetAtOnceAreThoseSetOneByOne)
{
	// A column that the row holds before the call under test.
	struct Prior {
		const char* text;
		bool truncate;
		bool rightJustify;
	};
	// With 0, 2 and 5 columns before and 1, 3 or 4 set, the call extends some rows and only
	// overwrites the start of others. After 5 columns and a count of 3, columns 3 and 4 must keep
	// their texts and flags.
	const std::vector<Prior> priors[] = {
		{},
		{{"Int32", true, false}, {"long enough to move the rest", false, true}},
		{{"a", false, false}, {"", true, true}, {"c", true, false},
			{"kept 3", false, true}, {"kept 4", true, true}},
	};
	// The null entry must read back as an empty string, as it does when set alone, and the third
	// text has bytes outside ASCII.
	const char* const texts[] = {"Bool", nullptr, "\xc3\xa4 value", ""};
	for (const auto& prior : priors) {
		for (int count : {1, 3, 4}) {
			for (bool truncate : {false, true}) {
				for (bool right : {false, true}) {
					SCOPED_TRACE(std::to_string(prior.size()) + " columns before, "
						+ std::to_string(count) + " set, truncate "
						+ std::to_string(truncate) + ", right " + std::to_string(right));
					CLVEasyItem one(0, false, false, 0), all(0, false, false, 0);
					for (size_t i = 0; i < prior.size(); i++) {
						for (CLVEasyItem* row : {&one, &all}) {
							row->SetColumnContent(int(i), prior[i].text,
								prior[i].truncate, prior[i].rightJustify);
						}
					}
					for (int i = 0; i < count; i++)
						one.SetColumnContent(i, texts[i], truncate, right);
					all.SetColumnContents(texts, count, truncate, right);
					// The loop below takes its bounds from this count, so a mismatch ends the test
					// here.
					ASSERT_EQ(all.CountColumnContents(), one.CountColumnContents());
					// Runs one index past either end, so that the answers for columns out of range
					// are compared too.
					for (int c = -1; c <= one.CountColumnContents(); c++) {
						EXPECT_STREQ(all.GetColumnContentText(c),
							one.GetColumnContentText(c)) << "column " << c;
						EXPECT_EQ(all.ColumnTruncates(c), one.ColumnTruncates(c));
						EXPECT_EQ(all.ColumnRightJustified(c),
							one.ColumnRightJustified(c));
					}
				}
			}
		}
	}
	// Nothing for no columns or a count out of range.
	CLVEasyItem row(0, false, false, 0);
	row.SetColumnContent(0, "x", true, false);
	row.SetColumnContents(texts, 0);
	row.SetColumnContents(texts, -1);
	// A null array is ignored even with a valid count.
	row.SetColumnContents(nullptr, 2);
	EXPECT_EQ(row.CountColumnContents(), 1);
	EXPECT_STREQ(row.GetColumnContentText(0), "x");
}

TEST(CLVEasyItemTest, ConstructionArguments)
{
	CLVEasyItem plain(0, false, false, 0);
	EXPECT_EQ(plain.OutlineLevel(), 0u);
	EXPECT_FALSE(plain.IsSuperItem());
	EXPECT_FALSE(plain.IsExpanded());
	EXPECT_FLOAT_EQ(plain.MinHeight(), 0);

	// The arguments are, in order, the outline level, whether it is a super item, whether it is
	// expanded, and the minimum height.
	CLVEasyItem super(2, true, true, 18);
	EXPECT_EQ(super.OutlineLevel(), 2u);
	EXPECT_TRUE(super.IsSuperItem());
	EXPECT_TRUE(super.IsExpanded());
	EXPECT_FLOAT_EQ(super.MinHeight(), 18);
}

}  // namespace
