// Who destroys what: the list never a row (not by removal, emptying, nor
// its own end), always its columns; a list deleted on its own leaves its
// container and header standing.
#include <CLVColumn.h>
#include <CLVContainerView.h>
#include <CLVEasyItem.h>
#include <ColumnHeaderView.h>
#include <ColumnListView.h>

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

std::multiset<std::string> gDestroyed;

class CountedColumn : public CLVColumn {
public:
	explicit CountedColumn(const char* label)
		: CLVColumn(label, 50, CLV_SORT_KEYABLE, 10), fName(label) {}
	~CountedColumn() override { gDestroyed.insert("column " + fName); }

private:
	std::string fName;
};

class CountedRow : public CLVEasyItem {
public:
	explicit CountedRow(const char* name)
		: CLVEasyItem(0, false, false, 0), fName(name)
	{
		SetColumnContent(0, name, true, false);
	}
	~CountedRow() override { gDestroyed.insert("row " + fName); }

private:
	std::string fName;
};

// How the list goes away.
enum class End { kContainerDeleted, kListDeleted };

void PrintTo(End value, std::ostream* out)
{
	*out << (value == End::kContainerDeleted ? "ContainerDeleted"
		: "ListDeleted");
}

class ColumnOwnershipTest : public testing::TestWithParam<End> {
protected:
	void SetUp() override { gDestroyed.clear(); }
	void TearDown() override { gDestroyed.clear(); }
};

TEST_P(ColumnOwnershipTest, RowsSurviveColumnsDie)
{
	CLVContainerView* container = nullptr;
	ColumnListView* list = new ColumnListView(BRect(0, 0, 199, 99),
		&container);
	list->AddColumn(new CountedColumn("Type"));
	list->AddColumn(new CountedColumn("Name"));
	CountedRow first("b"), second("a"), third("c");
	BList rows;
	rows.AddItem(&first);
	rows.AddItem(&second);
	ASSERT_TRUE(list->AddList(&rows));
	ASSERT_TRUE(list->AddItem(&third));

	// Removal and emptying hand rows back.
	EXPECT_EQ(list->RemoveItem(static_cast<int32>(2)), &third);
	EXPECT_TRUE(list->RemoveItem(&second));
	list->MakeEmpty();
	EXPECT_EQ(list->CountItems(), 0);
	EXPECT_TRUE(gDestroyed.empty());

	// The end comes with rows in it, sorted and one selected.
	list->AddList(&rows);
	list->AddItem(&third);
	list->LabelClicked(0, 0);
	list->Select(1);
	BView* header = list->HeaderView();
	if (GetParam() == End::kListDeleted) {
		delete list;
		EXPECT_EQ(container->List(), nullptr);
		EXPECT_EQ(header->Parent(), container);
		EXPECT_EQ(static_cast<bekit::ColumnHeaderView*>(header)->List(),
			nullptr);
		EXPECT_EQ(gDestroyed, (std::multiset<std::string>{"column Type",
			"column Name"}));
		// The header has nothing to show and nothing to do.
		static_cast<bekit::ColumnHeaderView*>(header)->MouseDown(BPoint(5, 5));
		static_cast<bekit::ColumnHeaderView*>(header)->MouseUp(BPoint(5, 5));
	}
	delete container;
	EXPECT_EQ(gDestroyed, (std::multiset<std::string>{"column Type",
		"column Name"}));
}

INSTANTIATE_TEST_SUITE_P(Columns, ColumnOwnershipTest,
	testing::Values(End::kContainerDeleted, End::kListDeleted),
	[](const testing::TestParamInfo<End>& info) {
		return info.param == End::kListDeleted ? "ListDeleted"
			: "ContainerDeleted";
	});

TEST(ColumnOwnership, RemovedColumnIsTheCallersAgain)
{
	gDestroyed.clear();
	CLVContainerView* container = nullptr;
	ColumnListView* list = new ColumnListView(BRect(0, 0, 199, 99),
		&container);
	CountedColumn* kept = new CountedColumn("Kept");
	list->AddColumn(new CountedColumn("Type"));
	list->AddColumn(kept);
	list->SetSortKey(1);
	ASSERT_TRUE(list->RemoveColumn(kept));
	EXPECT_EQ(list->CountSortKeys(), 0);
	delete container;
	EXPECT_EQ(gDestroyed, (std::multiset<std::string>{"column Type"}));
	// It can join another list.
	ColumnListView* other = new ColumnListView(BRect(0, 0, 99, 99),
		&container);
	EXPECT_TRUE(other->AddColumn(kept));
	delete container;
	EXPECT_EQ(gDestroyed.count("column Kept"), 1u);
	gDestroyed.clear();
}

}  // namespace
