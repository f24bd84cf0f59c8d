// The scroll bar on its own: the parts along it, the value within its range
// scrolling the target, and what arrows, the trough, the thumb and the wheel
// do to the value (through the bar's mouse hooks; the list tests drive the
// same through a window).
#include <AppDefs.h>
#include <Message.h>
#include <ScrollBar.h>
#include <ScrollBarAccess.h>
#include <View.h>

#include "ListTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using bekit::ScrollBarAccess;

namespace {

// A bar 14 pixels thick and 100 long: arrows of 14 at both ends, a trough
// of 72 between them.
BRect
bar_frame(orientation direction)
{
	return direction == B_VERTICAL ? BRect(0, 0, 13, 99) : BRect(0, 0, 99, 13);
}

// A rectangle given along the bar (first and last pixel) for either
// orientation.
BRect
along(orientation direction, float first, float last)
{
	return direction == B_VERTICAL ? BRect(0, first, 13, last)
		: BRect(first, 0, last, 13);
}

BPoint
at(orientation direction, float position)
{
	return direction == B_VERTICAL ? BPoint(6, position)
		: BPoint(position, 6);
}

float
scroll_position(BView* target, orientation direction)
{
	BRect bounds = target->Bounds();
	return direction == B_VERTICAL ? bounds.top : bounds.left;
}

class ScrollBarTest : public testing::TestWithParam<orientation> {
protected:
	void SetUp() override
	{
		fTarget = std::make_unique<BView>(BRect(0, 0, 99, 99), "target",
			B_FOLLOW_NONE, 0);
		fBar = std::make_unique<BScrollBar>(bar_frame(GetParam()), "bar",
			fTarget.get(), 0, 500, GetParam());
	}

	std::unique_ptr<BView> fTarget;
	std::unique_ptr<BScrollBar> fBar;
};

TEST_P(ScrollBarTest, PartsAlongTheBar)
{
	orientation o = GetParam();
	fBar->SetProportion(0.5f);
	EXPECT_EQ(ScrollBarAccess::ArrowFrame(*fBar, BScrollBar::kDecrementArrow),
		along(o, 0, 13));
	EXPECT_EQ(ScrollBarAccess::ArrowFrame(*fBar, BScrollBar::kIncrementArrow),
		along(o, 86, 99));
	EXPECT_EQ(ScrollBarAccess::TroughFrame(*fBar), along(o, 14, 85));
	// Half of the trough, moving over the other half with the value.
	const struct {
		float value;
		BRect thumb;
	} cases[] = {{0, along(o, 14, 49)}, {250, along(o, 32, 67)},
		{500, along(o, 50, 85)}};
	for (const auto& c : cases) {
		fBar->SetValue(c.value);
		EXPECT_EQ(ScrollBarAccess::ThumbFrame(*fBar), c.thumb)
			<< "value " << c.value;
	}
	// The thumb never gets shorter than its minimum.
	fBar->SetProportion(0.01f);
	EXPECT_EQ(ScrollBarAccess::ThumbFrame(*fBar), along(o, 72, 85));
	EXPECT_EQ(ScrollBarAccess::PartAt(*fBar, at(o, 5)),
		BScrollBar::kDecrementArrow);
	EXPECT_EQ(ScrollBarAccess::PartAt(*fBar, at(o, 20)),
		BScrollBar::kPageDecrement);
	EXPECT_EQ(ScrollBarAccess::PartAt(*fBar, at(o, 80)),
		BScrollBar::kThumb);
	EXPECT_EQ(ScrollBarAccess::PartAt(*fBar, at(o, 95)),
		BScrollBar::kIncrementArrow);
	fBar->SetValue(0);
	EXPECT_EQ(ScrollBarAccess::PartAt(*fBar, at(o, 50)),
		BScrollBar::kPageIncrement);
}

TEST_P(ScrollBarTest, ValueStaysInTheRangeAndScrollsTheTarget)
{
	orientation o = GetParam();
	const struct {
		float set;
		float value;
	} cases[] = {{120, 120}, {800, 500}, {-5, 0}, {499.5f, 499.5f}};
	for (const auto& c : cases) {
		fBar->SetValue(c.set);
		EXPECT_EQ(fBar->Value(), c.value) << "set " << c.set;
		EXPECT_EQ(scroll_position(fTarget.get(), o), c.value);
	}
	// The other coordinate of the target's scroll position stays.
	fTarget->ScrollTo(o == B_VERTICAL ? BPoint(7, 499.5f)
		: BPoint(499.5f, 7));
	fBar->SetValue(300);
	EXPECT_EQ(fTarget->Bounds().LeftTop(), o == B_VERTICAL ? BPoint(7, 300)
		: BPoint(300, 7));

	// A smaller range pulls the value (and the target) in.
	fBar->SetRange(0, 200);
	EXPECT_EQ(fBar->Value(), 200);
	EXPECT_EQ(scroll_position(fTarget.get(), o), 200);
	float min, max;
	fBar->GetRange(&min, &max);
	EXPECT_EQ(min, 0);
	EXPECT_EQ(max, 200);
	// A maximum below the minimum makes an empty range: disabled.
	fBar->SetRange(50, 10);
	fBar->GetRange(&min, &max);
	EXPECT_EQ(max, 50);
	EXPECT_FALSE(fBar->IsEnabled());
	EXPECT_EQ(fBar->Value(), 50);
	EXPECT_FALSE(ScrollBarAccess::ThumbFrame(*fBar).IsValid());
}

TEST_P(ScrollBarTest, SetProportionAndStepsClamp)
{
	fBar->SetProportion(3);
	EXPECT_EQ(fBar->Proportion(), 1);
	fBar->SetProportion(-1);
	EXPECT_EQ(fBar->Proportion(), 0);
	fBar->SetSteps(-4, 30);
	float smallStep, bigStep;
	fBar->GetSteps(&smallStep, &bigStep);
	EXPECT_EQ(smallStep, 0);
	EXPECT_EQ(bigStep, 30);
}

// One mouse action on a bar at value 100 of 0..500, steps 10 and 80,
// proportion 0.2 (thumb of 14 pixels at 14 + round(58 * 0.2) = 26..39).
enum class Action { Press, Drag, Wheel, WheelOther };

struct MouseCase {
	const char* label;
	Action action;
	float position;  // along the bar; Drag: the distance moved
	float value;     // afterwards
};

void PrintTo(const MouseCase& value, std::ostream* out)
{
	*out << value.label;
}

class ScrollBarMouseTest : public testing::TestWithParam<
	std::tuple<orientation, MouseCase>> {};

TEST_P(ScrollBarMouseTest, ChangesTheValue)
{
	orientation o = std::get<0>(GetParam());
	const MouseCase& c = std::get<1>(GetParam());
	BView target(BRect(0, 0, 99, 99), "target", B_FOLLOW_NONE, 0);
	BScrollBar bar(bar_frame(o), "bar", &target, 0, 500, o);
	bar.SetSteps(10, 80);
	bar.SetProportion(0.2f);
	bar.SetValue(100);
	ASSERT_EQ(ScrollBarAccess::ThumbFrame(bar), along(o, 26, 39));

	switch (c.action) {
		case Action::Press:
			bar.MouseDown(at(o, c.position));
			bar.MouseUp(at(o, c.position));
			break;
		case Action::Drag:
			bar.MouseDown(at(o, 30));
			bar.MouseMoved(at(o, 30 + c.position / 2), B_INSIDE_VIEW,
				nullptr);
			bar.MouseMoved(at(o, 30 + c.position), B_INSIDE_VIEW, nullptr);
			bar.MouseUp(at(o, 30 + c.position));
			break;
		case Action::Wheel:
		case Action::WheelOther:
		{
			// WheelOther turns only the wheel of the other direction.
			bool own = c.action == Action::Wheel;
			bool vertical = o == B_VERTICAL;
			BMessage wheel(B_MOUSE_WHEEL_CHANGED);
			wheel.AddFloat("be:wheel_delta_x", vertical != own ? c.position
				: 0);
			wheel.AddFloat("be:wheel_delta_y", vertical == own ? c.position
				: 0);
			bar.MessageReceived(&wheel);
			break;
		}
	}
	EXPECT_EQ(bar.Value(), c.value);
	EXPECT_EQ(scroll_position(&target, o), c.value);
}

INSTANTIATE_TEST_SUITE_P(ScrollBar, ScrollBarMouseTest, testing::Combine(
	testing::Values(B_VERTICAL, B_HORIZONTAL),
	testing::Values(
		MouseCase{"DecrementArrow", Action::Press, 3, 90},
		MouseCase{"IncrementArrow", Action::Press, 96, 110},
		MouseCase{"PageBeforeTheThumb", Action::Press, 18, 20},
		MouseCase{"PageAfterTheThumb", Action::Press, 60, 180},
		MouseCase{"PressOnTheThumb", Action::Press, 30, 100},
		// The thumb travels 58 pixels for the 500 of the range.
		MouseCase{"DragTheThumbDown", Action::Drag, 29, 350},
		MouseCase{"DragTheThumbPastTheEnd", Action::Drag, 200, 500},
		MouseCase{"DragTheThumbUp", Action::Drag, -40, 0},
		// Three small steps a notch.
		MouseCase{"WheelForward", Action::Wheel, 2, 160},
		MouseCase{"WheelBack", Action::Wheel, -1, 70},
		MouseCase{"OnlyTheOtherWheel", Action::WheelOther, 1, 130})),
	[](const testing::TestParamInfo<std::tuple<orientation, MouseCase>>& i) {
		return std::string(std::get<0>(i.param) == B_VERTICAL ? "Vertical"
			: "Horizontal") + std::get<1>(i.param).label;
	});

TEST(ScrollBarTest, DisabledBarIgnoresTheMouse)
{
	BView target(BRect(0, 0, 99, 99), "target", B_FOLLOW_NONE, 0);
	BScrollBar bar(bar_frame(B_VERTICAL), "bar", &target, 0, 0, B_VERTICAL);
	EXPECT_FALSE(bar.IsEnabled());
	bar.MouseDown(at(B_VERTICAL, 96));
	bar.MouseUp(at(B_VERTICAL, 96));
	BMessage wheel(B_MOUSE_WHEEL_CHANGED);
	wheel.AddFloat("be:wheel_delta_y", 3);
	bar.MessageReceived(&wheel);
	EXPECT_EQ(bar.Value(), 0);
	EXPECT_EQ(target.Bounds().top, 0);
}

TEST(ScrollBarTest, WithoutATargetOnlyTheValueChanges)
{
	BScrollBar bar(bar_frame(B_VERTICAL), "bar", nullptr, 0, 100, B_VERTICAL);
	bar.SetValue(40);
	EXPECT_EQ(bar.Value(), 40);
	BView target(BRect(0, 0, 99, 99), "target", B_FOLLOW_NONE, 0);
	bar.SetTarget(&target);
	EXPECT_EQ(bar.Target(), &target);
	bar.SetValue(60);
	EXPECT_EQ(target.Bounds().top, 60);
	bar.SetTarget(static_cast<BView*>(nullptr));
	bar.SetValue(70);
	EXPECT_EQ(target.Bounds().top, 60);
}

INSTANTIATE_TEST_SUITE_P(ScrollBar, ScrollBarTest,
	testing::Values(B_VERTICAL, B_HORIZONTAL),
	[](const testing::TestParamInfo<orientation>& info) {
		return std::string(info.param == B_VERTICAL ? "Vertical"
			: "Horizontal");
	});

}  // namespace
