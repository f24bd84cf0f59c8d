// Sorting a column list by label clicks: the keys a click sequence leaves,
// the row order they give (case ignored, reversed, further keys, stable),
// indices that follow the order shown, and the selection staying on the
// same rows.
#include <CLVColumn.h>
#include <CLVContainerView.h>
#include <CLVEasyItem.h>
#include <ColumnListView.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// The rows every sorting case starts from, in this order: column 0 and 1
// texts, and a one-letter name (column 2) to tell them apart.
struct RowText {
	const char* first;
	const char* second;
	const char* name;
};
const RowText kRows[] = {
	{"banana", "2", "A"},
	{"Apple", "9", "B"},
	{"cherry", "1", "C"},
	{"apple", "1", "D"},
	{"BANANA", "1", "E"},
	{"", "5", "F"},
};

struct Click {
	int32 column;
	bool shift;
};

struct SortCase {
	const char* label;
	std::vector<Click> clicks;
	const char* order;                 // names top to bottom afterwards
	std::vector<int32> keys;           // SortKeyAt(0), SortKeyAt(1), ...
	std::vector<CLVSortMode> modes;    // the columns' modes, 0, 1, 2
};

void PrintTo(const SortCase& value, std::ostream* out)
{
	*out << value.label;
}

class ColumnSortTest : public testing::TestWithParam<SortCase> {
protected:
	void SetUp() override
	{
		fList = new ColumnListView(BRect(0, 0, 299, 99), &fContainer);
		fList->AddColumn(new CLVColumn("First", 80, CLV_SORT_KEYABLE, 20));
		fList->AddColumn(new CLVColumn("Second", 80, CLV_SORT_KEYABLE, 20));
		// Not sortable: clicks on it change nothing.
		fList->AddColumn(new CLVColumn("Name", 40, 0, 20));
		for (const RowText& text : kRows) {
			auto row = std::make_unique<CLVEasyItem>(0, false, false, 0);
			row->SetColumnContent(0, text.first, true, false);
			row->SetColumnContent(1, text.second, true, false);
			row->SetColumnContent(2, text.name, true, false);
			ASSERT_TRUE(fList->AddItem(row.get()));
			fRows.push_back(std::move(row));
		}
	}
	void TearDown() override { delete fContainer; }

	std::string Order() const
	{
		std::string names;
		for (int32 i = 0; i < fList->CountItems(); i++)
			names += ColumnListView::SortText(fList->ItemAt(i), 2);
		return names;
	}
	CLVEasyItem* Named(char name) const
	{
		return fRows[name - 'A'].get();
	}

	CLVContainerView* fContainer = nullptr;
	ColumnListView* fList = nullptr;
	std::vector<std::unique_ptr<CLVEasyItem>> fRows;
};

TEST_P(ColumnSortTest, ClicksSetKeysAndOrder)
{
	const SortCase& c = GetParam();
	for (const Click& click : c.clicks)
		fList->LabelClicked(click.column, click.shift ? B_SHIFT_KEY : 0);

	EXPECT_EQ(Order(), c.order);
	std::vector<int32> keys;
	for (int32 n = 0; n < fList->CountSortKeys(); n++)
		keys.push_back(fList->SortKeyAt(n));
	EXPECT_EQ(keys, c.keys);
	for (int32 i = 0; i < 3; i++)
		EXPECT_EQ(fList->ColumnAt(i)->SortMode(), c.modes[i]) << "column " << i;

	// Indices are those of the order shown.
	for (int32 i = 0; i < fList->CountItems(); i++) {
		CLVEasyItem* row = Named(c.order[i]);
		EXPECT_EQ(fList->ItemAt(i), row);
		EXPECT_EQ(fList->IndexOf(row), i);
	}
}

constexpr CLVSortMode kNone = CLV_NO_SORT;
constexpr CLVSortMode kUp = CLV_SORT_ASCENDING;
constexpr CLVSortMode kDown = CLV_SORT_DESCENDING;

INSTANTIATE_TEST_SUITE_P(Columns, ColumnSortTest, testing::Values(
	SortCase{"NoClick", {}, "ABCDEF", {}, {kNone, kNone, kNone}},
	// Case is ignored; equal texts keep their order (B before D, A before
	// E); the empty text comes first.
	SortCase{"OneClickIgnoresCase", {{0, false}}, "FBDAEC", {0},
		{kUp, kNone, kNone}},
	SortCase{"SecondClickReverses", {{0, false}, {0, false}}, "CAEBDF",
		{0}, {kDown, kNone, kNone}},
	SortCase{"ThirdClickAscendsAgain", {{0, false}, {0, false}, {0, false}},
		"FBDAEC", {0}, {kUp, kNone, kNone}},
	SortCase{"ShiftAddsAFurtherKey", {{0, false}, {1, true}}, "FDBEAC",
		{0, 1}, {kUp, kUp, kNone}},
	SortCase{"ShiftOnAKeyReversesIt", {{0, false}, {1, true}, {1, true}},
		"FBDAEC", {0, 1}, {kUp, kDown, kNone}},
	SortCase{"ClickOnFirstKeyKeepsFurtherKeys",
		{{0, false}, {1, true}, {0, false}}, "CEADBF", {0, 1},
		{kDown, kUp, kNone}},
	SortCase{"ClickOnAnotherColumnMakesItTheOnlyKey",
		{{0, false}, {1, true}, {1, false}}, "DECAFB", {1},
		{kNone, kUp, kNone}},
	SortCase{"SecondColumnThenFirst", {{1, false}, {0, true}}, "DECAFB",
		{1, 0}, {kUp, kUp, kNone}},
	SortCase{"ShiftWithoutKeysStartsTheKeys", {{1, true}}, "CDEAFB", {1},
		{kNone, kUp, kNone}},
	SortCase{"UnsortableColumnIgnored", {{2, false}, {2, true}}, "ABCDEF",
		{}, {kNone, kNone, kNone}},
	SortCase{"OutsideTheColumnsIgnored", {{0, false}, {3, false}, {-1, true}},
		"FBDAEC", {0}, {kUp, kNone, kNone}}),
	[](const testing::TestParamInfo<SortCase>& info) {
		return std::string(info.param.label);
	});

TEST_F(ColumnSortTest, SelectionStaysOnTheSameRows)
{
	fList->Select(fList->IndexOf(Named('C')));
	fList->LabelClicked(0, 0);
	EXPECT_EQ(fList->CurrentSelection(0), fList->IndexOf(Named('C')));
	EXPECT_EQ(fList->CurrentSelection(0), 5);
	EXPECT_EQ(fList->CurrentSelection(1), -1);
	fList->LabelClicked(0, 0);
	EXPECT_EQ(fList->CurrentSelection(0), 0);
	EXPECT_TRUE(Named('C')->IsSelected());

	fList->SetListType(B_MULTIPLE_SELECTION_LIST);
	fList->Select(fList->IndexOf(Named('F')), true);
	fList->LabelClicked(1, 0);
	EXPECT_EQ(Order(), "CEDAFB");
	EXPECT_EQ(fList->CurrentSelection(0), 0);  // C
	EXPECT_EQ(fList->CurrentSelection(1), 4);  // F
	EXPECT_EQ(fList->CurrentSelection(2), -1);
}

TEST_F(ColumnSortTest, RowsAddedLaterJoinTheOrderAtTheNextSort)
{
	fList->LabelClicked(0, 0);
	CLVEasyItem late(0, false, false, 0);
	late.SetColumnContent(0, "aardvark", true, false);
	late.SetColumnContent(2, "G", true, false);
	ASSERT_TRUE(fList->AddItem(&late));
	EXPECT_EQ(Order(), "FBDAECG");
	fList->SortItems();
	EXPECT_EQ(Order(), "FGBDAEC");
	fList->RemoveItem(&late);
}

TEST_F(ColumnSortTest, RemovingAKeyColumnDropsTheKey)
{
	CLVColumn* first = fList->ColumnAt(0);
	fList->LabelClicked(1, 0);
	fList->LabelClicked(0, B_SHIFT_KEY);
	ASSERT_EQ(Order(), "DECAFB");
	ASSERT_TRUE(fList->RemoveColumn(first));
	EXPECT_EQ(first->SortMode(), CLV_NO_SORT);
	ASSERT_EQ(fList->CountSortKeys(), 1);
	// The former second column is now column 0, and it shows (and sorts
	// by) the rows' first texts.
	EXPECT_EQ(fList->SortKeyAt(0), 0);
	EXPECT_EQ(Order(), "FDBEAC");
	delete first;
}

TEST(ColumnSortStability, EqualTextsKeepTheirOrderInLongLists)
{
	CLVContainerView* container = nullptr;
	ColumnListView* list = new ColumnListView(BRect(0, 0, 199, 99),
		&container);
	list->AddColumn(new CLVColumn("Key", 80, CLV_SORT_KEYABLE, 20));
	// Many rows with few texts, equal but for case: the order within each
	// group must be the order before the sort.
	const char* texts[] = {"b", "A", "B", "a", "c"};
	std::vector<std::unique_ptr<CLVEasyItem>> rows;
	for (int i = 0; i < 200; i++) {
		rows.push_back(std::make_unique<CLVEasyItem>(0, false, false, 0));
		rows.back()->SetColumnContent(0, texts[(i * 7) % 5], true, false);
		list->AddItem(rows.back().get());
	}
	auto position = [&](int32 index) {
		for (size_t r = 0; r < rows.size(); r++) {
			if (list->ItemAt(index) == rows[r].get())
				return static_cast<int>(r);
		}
		return -1;
	};
	for (bool descending : {false, true}) {
		// Each sort starts from the order the previous one left.
		std::vector<int> before;
		for (int32 i = 0; i < list->CountItems(); i++)
			before.push_back(position(i));
		std::vector<int> rank(rows.size());
		for (size_t i = 0; i < before.size(); i++)
			rank[before[i]] = static_cast<int>(i);
		list->LabelClicked(0, 0);
		ASSERT_EQ(list->ColumnAt(0)->SortMode(),
			descending ? CLV_SORT_DESCENDING : CLV_SORT_ASCENDING);
		for (int32 i = 1; i < list->CountItems(); i++) {
			const char* previous = ColumnListView::SortText(
				list->ItemAt(i - 1), 0);
			const char* current = ColumnListView::SortText(list->ItemAt(i), 0);
			int order = ColumnListView::CompareTexts(previous, current);
			EXPECT_TRUE(descending ? order >= 0 : order <= 0) << i;
			if (order == 0) {
				EXPECT_LT(rank[position(i - 1)], rank[position(i)]) << i;
			}
		}
	}
	delete container;
}

struct CompareCase {
	const char* a;
	const char* b;
	int sign;
};

void PrintTo(const CompareCase& value, std::ostream* out)
{
	*out << "\"" << value.a << "\" \"" << value.b << "\"";
}

class CompareTextsTest : public testing::TestWithParam<CompareCase> {};

TEST_P(CompareTextsTest, IgnoresAsciiCase)
{
	const CompareCase& c = GetParam();
	int result = ColumnListView::CompareTexts(c.a, c.b);
	EXPECT_EQ((result > 0) - (result < 0), c.sign) << c.a << " vs " << c.b;
	int reverse = ColumnListView::CompareTexts(c.b, c.a);
	EXPECT_EQ((reverse > 0) - (reverse < 0), -c.sign);
}

INSTANTIATE_TEST_SUITE_P(Columns, CompareTextsTest, testing::Values(
	CompareCase{"apple", "APPLE", 0}, CompareCase{"apple", "Banana", -1},
	CompareCase{"Zeta", "alpha", 1}, CompareCase{"", "a", -1},
	CompareCase{"", "", 0}, CompareCase{"ab", "abc", -1},
	CompareCase{"Int32", "int8", -1}, CompareCase{"[", "a", -1},
	CompareCase{"_", "A", -1},
	// Beyond ASCII: bytes compare unsigned, so "é" (C3 A9) follows "z";
	// no folding of non-ASCII letters.
	CompareCase{"\xC3\xA9", "z", 1}, CompareCase{"\xC3\x89", "\xC3\xA9", -1}));

}  // namespace

namespace {

// Sizes as people write them: a number, then B, KB or MB.
double SizeOf(const BListItem* item, int32 column)
{
	const char* text = ColumnListView::SortText(item, column);
	char* unit = nullptr;
	double value = strtod(text, &unit);
	while (unit != nullptr && *unit == ' ')
		unit++;
	if (unit != nullptr && strcmp(unit, "KB") == 0)
		value *= 1024;
	else if (unit != nullptr && strcmp(unit, "MB") == 0)
		value *= 1024 * 1024;
	return value;
}

int CompareSizes(const BListItem* a, const BListItem* b, int32 column)
{
	double left = SizeOf(a, column), right = SizeOf(b, column);
	return left < right ? -1 : left > right ? 1 : 0;
}

// Compares nothing: every row is equal, so a sort keeps the order.
int CompareNothing(const BListItem*, const BListItem*, int32)
{
	return 0;
}

}  // namespace

// A sort function replaces the texts' order: the column's own first, then
// the list's, for the columns without one.
TEST(ColumnSortFunction, ColumnsAndTheListCompareWhatTheTextsStandFor)
{
	CLVContainerView* container = nullptr;
	ColumnListView* list = new ColumnListView(BRect(0, 0, 299, 99),
		&container);
	list->AddColumn(new CLVColumn("Size", 80, CLV_SORT_KEYABLE, 20));
	list->AddColumn(new CLVColumn("Name", 80, CLV_SORT_KEYABLE, 20));
	const char* rows[][2] = {{"12 KB", "c"}, {"340 KB", "a"}, {"2 KB", "d"},
		{"1.5 MB", "b"}, {"900 B", "e"}};
	std::vector<std::unique_ptr<CLVEasyItem>> items;
	for (const auto& row : rows) {
		auto item = std::make_unique<CLVEasyItem>(0, false, false, 0);
		item->SetColumnContent(0, row[0], true, true);
		item->SetColumnContent(1, row[1], true, false);
		ASSERT_TRUE(list->AddItem(item.get()));
		items.push_back(std::move(item));
	}
	auto order = [list](int32 column) {
		std::string names;
		for (int32 i = 0; i < list->CountItems(); i++)
			names += ColumnListView::SortText(list->ItemAt(i), column);
		return names;
	};

	struct Step {
		const char* what;
		std::function<void()> act;
		const char* names;
	};
	const Step steps[] = {
		{"texts", [&] { list->LabelClicked(0, 0); }, "bcdae"},
		{"column's function", [&] {
			list->ColumnAt(0)->SetSortFunction(CompareSizes);
			list->SortItems();
		}, "edcab"},
		{"reversed", [&] { list->LabelClicked(0, 0); }, "bacde"},
		{"list's function for the others", [&] {
			list->SetSortFunction(CompareNothing);
			list->LabelClicked(1, 0);
		}, "bacde"},
		{"the column's own before the list's", [&] {
			list->LabelClicked(0, 0);
		}, "edcab"},
		{"back to texts", [&] {
			list->ColumnAt(0)->SetSortFunction(nullptr);
			list->SetSortFunction(nullptr);
			list->SortItems();
		}, "bcdae"},
	};
	for (const Step& step : steps) {
		step.act();
		EXPECT_EQ(step.names, order(1)) << step.what;
	}
	delete container;
}
