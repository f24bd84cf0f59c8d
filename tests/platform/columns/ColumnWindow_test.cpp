// The column list in a window on the offscreen display, used as a user
// uses it: label clicks (with Shift) that sort and keep the selection,
// label edges dragged to resize, the header scrolling with the list; and
// the pixels of the header, the rows, their texts and the corner piece.
#include <CLVColumn.h>
#include <CLVContainerView.h>
#include <CLVEasyItem.h>
#include <ColumnHeaderView.h>
#include <ColumnListView.h>
#include <ControlLook.h>
#include <Message.h>
#include <ScrollBar.h>
#include <ScrollViewCorner.h>
#include <TestKit.h>
#include <TextTruncation.h>
#include <ViewAccess.h>
#include <Window.h>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

using bekit::ViewAccess;

namespace test = bekit::test;
using bekit::ColumnHeaderView;

namespace {

constexpr uint32 kDataChanged = 'dchg';

// A window that counts the selection messages reaching it.
class CountingWindow : public BWindow {
public:
	CountingWindow()
		: BWindow(BRect(20, 20, 459, 259), "columns", B_TITLED_WINDOW, 0) {}

	void MessageReceived(BMessage* message) override
	{
		if (message->what != kDataChanged) {
			BWindow::MessageReceived(message);
			return;
		}
		std::lock_guard<std::mutex> lock(fMutex);
		fChanges++;
	}
	int TakeChanges()
	{
		std::lock_guard<std::mutex> lock(fMutex);
		int changes = fChanges;
		fChanges = 0;
		return changes;
	}

private:
	std::mutex fMutex;
	int fChanges = 0;
};

struct RowText {
	const char* type;
	const char* name;
	const char* value;
};

// Named A to F, top to bottom as added.
const RowText kRows[] = {
	{"Int32", "count", "42"},
	{"String", "Name", "Value"},
	{"bool", "enabled", "true"},
	{"Double", "alpha", "3.5"},
	{"int8", "Zed", "-1"},
	{"int32", "beta", "7"},
};

bool
isDark(rgb_color color)
{
	return color.red < 128 && color.green < 128 && color.blue < 128;
}

bool
near(rgb_color a, rgb_color b, int tolerance)
{
	return std::abs(a.red - b.red) <= tolerance
		&& std::abs(a.green - b.green) <= tolerance
		&& std::abs(a.blue - b.blue) <= tolerance;
}

std::string
describe(rgb_color color)
{
	return std::to_string(color.red) + "," + std::to_string(color.green) + ","
		+ std::to_string(color.blue);
}

// The window's data list, built as the program builds it: no name, the
// container not following its parent, both bars with the corner, the fancy
// border, the plain font for labels; three sortable columns of minimum
// width label + 15.
class ColumnWindowTest : public testing::Test {
protected:
	void SetUp() override
	{
		test::UseOffscreen();
		fWindow = new CountingWindow();
		fList = new ColumnListView(BRect(10, 10, 390, 150), &fContainer,
			nullptr, B_FOLLOW_NONE, B_WILL_DRAW | B_FRAME_EVENTS | B_NAVIGABLE,
			B_SINGLE_SELECTION_LIST, false, true, true, true, B_FANCY_BORDER,
			be_plain_font);
		struct { const char* label; float width; } columns[] = {
			{"Type", 50}, {"Name", 160}, {"Value", 150}};
		for (const auto& column : columns) {
			float minimum = be_plain_font->StringWidth(column.label) + 15;
			fList->AddColumn(new CLVColumn(column.label, column.width,
				CLV_SORT_KEYABLE, minimum));
		}
		fList->SetSelectionMessage(new BMessage(kDataChanged));
		for (const RowText& text : kRows) {
			fRows.push_back(std::make_unique<CLVEasyItem>(0, false, false, 0));
			fRows.back()->SetColumnContent(0, text.type, true, false);
			fRows.back()->SetColumnContent(1, text.name, true, false);
			fRows.back()->SetColumnContent(2, text.value, true, false);
			fList->AddItem(fRows.back().get());
		}
		fWindow->AddChild(fContainer);
		fHeader = static_cast<ColumnHeaderView*>(fList->HeaderView());
		test::ShowAndWait(fWindow);
	}

	void TearDown() override
	{
		ASSERT_TRUE(fWindow->Lock());
		// The rows are the test's: the list leaves them alone anyway.
		fWindow->Quit();
	}

	CLVEasyItem* Row(char name) { return fRows[name - 'A'].get(); }

	// The rows' names top to bottom, read under the lock.
	std::string Order()
	{
		std::string names;
		EXPECT_TRUE(fWindow->Lock());
		for (int32 i = 0; i < fList->CountItems(); i++) {
			for (size_t r = 0; r < fRows.size(); r++) {
				if (fList->ItemAt(i) == fRows[r].get())
					names += char('A' + r);
			}
		}
		fWindow->Unlock();
		return names;
	}

	// The middle of a column's label, in the header's coordinates.
	BPoint LabelPoint(int32 column)
	{
		EXPECT_TRUE(fWindow->Lock());
		BPoint point((fList->ColumnLeft(column) + fList->ColumnRight(column))
			/ 2, fList->HeaderHeight() / 2);
		fWindow->Unlock();
		return point;
	}
	// The right edge of a column's label (the boundary after its pixels).
	BPoint EdgePoint(int32 column)
	{
		EXPECT_TRUE(fWindow->Lock());
		BPoint point(fList->ColumnRight(column) + 1,
			fList->HeaderHeight() / 2);
		fWindow->Unlock();
		return point;
	}
	float Width(int32 column)
	{
		EXPECT_TRUE(fWindow->Lock());
		float width = fList->ColumnAt(column)->Width();
		fWindow->Unlock();
		return width;
	}

	rgb_color Pixel(BView* view, BPoint point)
	{
		EXPECT_TRUE(fWindow->Lock());
		BPoint inWindow = ViewAccess::ConvertToWindow(*view, point);
		fWindow->Unlock();
		return test::PixelAt(fWindow, inWindow);
	}
	// The pixels of one row of a list row (y in the row), from x0 to x1.
	std::vector<rgb_color> RowPixels(int32 index, float y, float x0, float x1)
	{
		EXPECT_TRUE(fWindow->Lock());
		BRect frame = fList->ItemFrame(index);
		fWindow->Unlock();
		std::vector<rgb_color> pixels;
		for (float x = x0; x <= x1; x++)
			pixels.push_back(Pixel(fList, BPoint(x, frame.top + y)));
		return pixels;
	}

	CountingWindow* fWindow = nullptr;
	CLVContainerView* fContainer = nullptr;
	ColumnListView* fList = nullptr;
	ColumnHeaderView* fHeader = nullptr;
	std::vector<std::unique_ptr<CLVEasyItem>> fRows;
};

TEST_F(ColumnWindowTest, LabelClicksSortAndTheSelectionStays)
{
	// Select "bool" (C) by a click on its row.
	ASSERT_TRUE(fWindow->Lock());
	BRect rowC = fList->ItemFrame(2);
	fWindow->Unlock();
	test::Click(fList, BPoint(100, (rowC.top + rowC.bottom) / 2));
	EXPECT_EQ(fWindow->TakeChanges(), 1);

	struct Step {
		int32 column;
		int32 modifiers;
		const char* order;
	};
	const Step steps[] = {
		// Type, case ignored; Int32 and int32 keep their order.
		{0, 0, "CDAFEB"},
		// Again: reversed.
		{0, 0, "BEAFDC"},
		// Shift: Name as a further key inside equal types.
		{1, B_SHIFT_KEY, "BEFADC"},
		// Name alone.
		{1, 0, "DFACBE"},
		// Shift on the only key reverses it.
		{1, B_SHIFT_KEY, "EBCAFD"},
	};
	for (const Step& step : steps) {
		test::Click(fHeader, LabelPoint(step.column), step.modifiers);
		EXPECT_EQ(Order(), step.order) << step.order;
		ASSERT_TRUE(fWindow->Lock());
		EXPECT_TRUE(Row('C')->IsSelected());
		EXPECT_EQ(fList->CurrentSelection(0), fList->IndexOf(Row('C')));
		EXPECT_EQ(fList->CurrentSelection(1), -1);
		fWindow->Unlock();
	}
	// Sorting changed no row's selected state: no message.
	ASSERT_TRUE(test::WaitUntilIdle(fWindow));
	EXPECT_EQ(fWindow->TakeChanges(), 0);
}

TEST_F(ColumnWindowTest, PressOnALabelReleasedElsewhereDoesNotSort)
{
	test::Drag(fHeader, LabelPoint(0), LabelPoint(1));
	EXPECT_EQ(Order(), "ABCDEF");
	test::Drag(fHeader, LabelPoint(1), BPoint(LabelPoint(1).x, 60));
	EXPECT_EQ(Order(), "ABCDEF");
	EXPECT_FLOAT_EQ(Width(0), 50);
	EXPECT_FLOAT_EQ(Width(1), 160);
}

struct DragCase {
	int32 column;
	float dx;
	float width;   // < 0: the column's minimum
};

void PrintTo(const DragCase& value, std::ostream* out)
{
	*out << "column " << value.column << " by " << value.dx;
}

class ColumnDragTest : public ColumnWindowTest,
	public testing::WithParamInterface<DragCase> {};

TEST_P(ColumnDragTest, LabelEdgeResizesNeverBelowTheMinimum)
{
	const DragCase& c = GetParam();
	BPoint from = EdgePoint(c.column);
	// A grab a little inside the edge works as well.
	from.x -= 2;
	test::Drag(fHeader, from, BPoint(from.x + c.dx, from.y + 3));
	ASSERT_TRUE(fWindow->Lock());
	CLVColumn* column = fList->ColumnAt(c.column);
	float expected = c.width < 0 ? column->MinWidth() : c.width;
	EXPECT_FLOAT_EQ(column->Width(), expected);
	// The columns after it moved along; the rows are as wide as all.
	float left = 0;
	for (int32 i = 0; i < fList->CountColumns(); i++) {
		EXPECT_FLOAT_EQ(fList->ColumnLeft(i), left);
		left += fList->ColumnAt(i)->Width();
	}
	EXPECT_FLOAT_EQ(fRows[0]->Width(), left - 1);
	// The horizontal bar scrolls over what no longer fits.
	BScrollBar* bar = fContainer->ScrollBar(B_HORIZONTAL);
	float min, max;
	bar->GetRange(&min, &max);
	EXPECT_FLOAT_EQ(max, std::max(0.0f, left - (fList->Bounds().Width() + 1)));
	fWindow->Unlock();
	// Nothing was sorted by the drag.
	EXPECT_EQ(Order(), "ABCDEF");
}

INSTANTIATE_TEST_SUITE_P(Columns, ColumnDragTest, testing::Values(
	DragCase{0, 40, 90}, DragCase{0, -45, -1}, DragCase{0, -200, -1},
	DragCase{1, 25, 185}, DragCase{1, -300, -1}, DragCase{2, 100, 250},
	DragCase{2, -140, -1}));

TEST_F(ColumnWindowTest, HeaderScrollsSidewaysWithTheList)
{
	ASSERT_TRUE(fWindow->Lock());
	fList->ColumnAt(0)->SetWidth(150);
	BScrollBar* bar = fContainer->ScrollBar(B_HORIZONTAL);
	float min, max;
	bar->GetRange(&min, &max);
	EXPECT_GT(max, 60);
	bar->SetValue(60);
	EXPECT_FLOAT_EQ(fList->Bounds().left, 60);
	EXPECT_FLOAT_EQ(fHeader->Bounds().left, 60);
	BPoint nameLabel((fList->ColumnLeft(1) + fList->ColumnRight(1)) / 2, 5);
	fWindow->Unlock();
	// The header's coordinates stay the list's: a click on the scrolled
	// "Name" label sorts by Name.
	test::Click(fHeader, nameLabel);
	EXPECT_EQ(Order(), "DFACBE");
}

TEST_F(ColumnWindowTest, HeaderCellsSeparatorsAndSortMarks)
{
	const rgb_color panel = bekit::ControlLook::PanelBackground();
	const rgb_color shadow = bekit::ControlLook::Shadow();
	ASSERT_TRUE(fWindow->Lock());
	float middle = std::floor(fList->HeaderHeight() / 2);
	float typeRight = fList->ColumnRight(0);
	float nameRight = fList->ColumnRight(1);
	fWindow->Unlock();
	// The separator at each column's last pixel; the face beside it.
	EXPECT_EQ(Pixel(fHeader, BPoint(typeRight, middle)), shadow);
	EXPECT_EQ(Pixel(fHeader, BPoint(nameRight, middle)), shadow);
	EXPECT_EQ(Pixel(fHeader, BPoint(nameRight - 2, middle)), panel);

	test::Click(fHeader, LabelPoint(0));
	test::Click(fHeader, LabelPoint(1), B_SHIFT_KEY);
	ASSERT_TRUE(fWindow->Lock());
	BRect first = fHeader->SortIndicatorFrame(0);
	BRect further = fHeader->SortIndicatorFrame(1);
	fWindow->Unlock();
	ASSERT_TRUE(first.IsValid());
	ASSERT_TRUE(further.IsValid());
	// Ascending: the triangle's base is its bottom row.
	BPoint base(first.left + 3, first.bottom);
	EXPECT_TRUE(isDark(Pixel(fHeader, base)))
		<< describe(Pixel(fHeader, base));
	rgb_color grey = Pixel(fHeader, BPoint(further.left + 3, further.bottom));
	EXPECT_FALSE(isDark(grey)) << describe(grey);
	EXPECT_FALSE(near(grey, panel, 20)) << describe(grey);
	// Reversed, the base is at the top.
	test::Click(fHeader, LabelPoint(0));
	BPoint top(first.left + 3, first.top);
	EXPECT_TRUE(isDark(Pixel(fHeader, top))) << describe(Pixel(fHeader, top));
}

TEST_F(ColumnWindowTest, SelectedRowHighlightedAndTextsInTheirCells)
{
	ASSERT_TRUE(fWindow->Lock());
	// Column 0 of row A gets a long truncated text, row B a long text that
	// is only cut; row F's value is right-justified.
	fRows[0]->SetColumnContent(0, "application/x-vnd.Be-long", true, false);
	fRows[1]->SetColumnContent(0, "application/x-vnd.Be-long", false, false);
	fRows[5]->SetColumnContent(2, "7", true, true);
	fList->Invalidate();
	fList->Select(3);
	float typeRight = fList->ColumnRight(0);
	float valueLeft = fList->ColumnLeft(2);
	float valueRight = fList->ColumnRight(2);
	BRect rowFrame = fList->ItemFrame(0);
	float rowD = fList->ItemFrame(3).top + 5;
	float rowC = fList->ItemFrame(2).top + 5;
	std::string shown;
	fRows[0]->ColumnTextPlacement(0, *be_plain_font, 0, typeRight, &shown,
		nullptr);
	fWindow->Unlock();
	ASSERT_TRUE(test::WaitUntilIdle(fWindow));
	EXPECT_EQ(shown.substr(shown.size() - 3), bekit::kEllipsis);

	const rgb_color white = {255, 255, 255, 255};
	// Selected row D: the selection colour in a cell's empty inset.
	EXPECT_EQ(Pixel(fList, BPoint(typeRight - 1, rowD)),
		bekit::ControlLook::RowSelectionBackground());
	EXPECT_EQ(Pixel(fList, BPoint(typeRight - 1, rowC)), white);

	// Rows A and B: text in column 0, none across the boundary to
	// column 1 (the last inset pixels of column 0 and the first ones of
	// column 1).
	for (int32 row : {0, 1}) {
		bool inked = false;
		for (float y = 1; y < rowFrame.Height(); y++) {
			for (rgb_color pixel : RowPixels(row, y, CLVEasyItem::kTextInset,
					typeRight - CLVEasyItem::kTextInset))
				inked = inked || isDark(pixel);
			for (rgb_color pixel : RowPixels(row, y,
					typeRight - CLVEasyItem::kTextInset + 2,
					typeRight + CLVEasyItem::kTextInset))
				EXPECT_EQ(pixel, white) << "row " << row << " y " << y;
		}
		EXPECT_TRUE(inked) << "row " << row;
	}

	// Row F: "7" ends at the value cell's inner right edge.
	float innerRight = valueRight + 1 - CLVEasyItem::kTextInset;
	float firstInk = -1;
	float lastInk = -1;
	for (float y = 1; y < rowFrame.Height(); y++) {
		std::vector<rgb_color> pixels = RowPixels(5, y, valueLeft, valueRight);
		for (size_t i = 0; i < pixels.size(); i++) {
			if (pixels[i].red > 200)
				continue;
			float x = valueLeft + i;
			firstInk = firstInk < 0 ? x : std::min(firstInk, x);
			lastInk = std::max(lastInk, x);
		}
	}
	ASSERT_GE(firstInk, 0);
	EXPECT_GT(firstInk, (valueLeft + valueRight) / 2);
	EXPECT_LE(lastInk, innerRight);
	EXPECT_GE(lastInk, innerRight - 3);
}

TEST_F(ColumnWindowTest, CornerPieceBetweenTheBars)
{
	ASSERT_TRUE(fWindow->Lock());
	ScrollViewCorner* corner = fContainer->Corner();
	ASSERT_NE(corner, nullptr);
	BRect expected = BScrollView::CornerFrame(fContainer->Bounds(), true,
		true, B_FANCY_BORDER);
	EXPECT_EQ(corner->Frame(), expected);
	fWindow->Unlock();
	// A ridge of the grip, darker than the panel the bare square shows.
	rgb_color ridge = Pixel(corner, BPoint(9, 10));
	rgb_color panel = bekit::ControlLook::PanelBackground();
	EXPECT_LT(ridge.red, panel.red - 30) << describe(ridge);
}

}  // namespace
