// Geometry the window layout relies on: controls have their final size as
// soon as they are constructed (buttons raised to their minimum height),
// radio buttons report a preferred size that holds their label, and boxes
// give the area inside their border.
#include <Box.h>
#include <Button.h>
#include <CheckBox.h>
#include <ControlLook.h>
#include <Font.h>
#include <RadioButton.h>
#include <StringView.h>

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

using bekit::ControlLook;

namespace {

float
LineHeight()
{
	font_height height;
	be_plain_font->GetHeight(&height);
	return std::ceil(height.ascent) + std::ceil(height.descent);
}

struct ButtonFrameCase {
	const char* name;
	BRect given;
	bool raised;  // the given height is below the minimum
};

void
PrintTo(const ButtonFrameCase& c, std::ostream* os)
{
	*os << c.name;
}

class ButtonFrame : public testing::TestWithParam<ButtonFrameCase> {};

TEST_P(ButtonFrame, TakesItsMinimumHeightAtConstruction)
{
	const ButtonFrameCase& c = GetParam();
	BButton button(c.given, "b", "Add Message", nullptr);
	BRect frame = button.Frame();
	// Position and width as given.
	EXPECT_EQ(frame.LeftTop(), c.given.LeftTop());
	EXPECT_EQ(frame.Width(), c.given.Width());
	float minimum = ControlLook::ButtonMinHeight(*be_plain_font);
	if (c.raised)
		EXPECT_EQ(frame.Height(), minimum);
	else
		EXPECT_EQ(frame.Height(), c.given.Height());
}

INSTANTIATE_TEST_SUITE_P(Heights, ButtonFrame, testing::Values(
	ButtonFrameCase{"height10", BRect(294, 5, 370, 15), true},
	ButtonFrameCase{"height5", BRect(8, 100, 150, 105), true},
	ButtonFrameCase{"heightH", BRect(8, 100, 150, 113), true},
	ButtonFrameCase{"tall", BRect(0, 0, 80, 40), false}),
	[](const testing::TestParamInfo<ButtonFrameCase>& info) {
		return std::string(info.param.name);
	});

TEST(ButtonGeometry, MinimumHeightHoldsTheLabelLineAndTheBevel)
{
	// Frame, bevel and padding above and below the line of the label: a
	// button stacked 3 pixels under another never overlaps it.
	float minimum = ControlLook::ButtonMinHeight(*be_plain_font);
	EXPECT_GE(minimum + 1, LineHeight() + 8);
	BButton upper(BRect(0, 0, 80, 10), "u", "Move Up", nullptr);
	BButton lower(upper.Frame().OffsetByCopy(0, upper.Frame().Height() + 3),
		"d", "Move Down", nullptr);
	EXPECT_GT(lower.Frame().top, upper.Frame().bottom);
}

TEST(ButtonGeometry, PreferredWidthHoldsTheLabel)
{
	BButton button(BRect(0, 0, 10, 10), "b", "Remove Message Data Item",
		nullptr);
	float width, height;
	button.GetPreferredSize(&width, &height);
	EXPECT_GT(width, be_plain_font->StringWidth("Remove Message Data Item"));
	EXPECT_EQ(height, button.Frame().Height());
}

struct MarkLabelCase {
	const char* label;
};

void
PrintTo(const MarkLabelCase& c, std::ostream* os)
{
	*os << c.label;
}

class MarkControlSize : public testing::TestWithParam<MarkLabelCase> {};

// The preferred width grows with the label by exactly the label's width;
// what is left is the mark and its gap, the same for every label.
TEST_P(MarkControlSize, RadioPreferredSizeHoldsMarkAndLabel)
{
	const char* label = GetParam().label;
	BRadioButton radio(BRect(10, 15, 300, 25), "r", label, nullptr);
	float width, height;
	radio.GetPreferredSize(&width, &height);
	float text = std::ceil(be_plain_font->StringWidth(label));
	float mark = ControlLook::MarkSize(*be_plain_font);
	EXPECT_GE(width + 1, mark + ControlLook::MarkLabelGap() + text);
	EXPECT_LE(width + 1, mark + ControlLook::MarkLabelGap() + text + 4);
	EXPECT_GE(height + 1, LineHeight());
	EXPECT_GE(height + 1, mark);

	BRadioButton empty(BRect(0, 0, 10, 10), "e", "", nullptr);
	float emptyWidth, emptyHeight;
	empty.GetPreferredSize(&emptyWidth, &emptyHeight);
	EXPECT_EQ(width - emptyWidth, text);
	EXPECT_EQ(height, emptyHeight);
}

TEST_P(MarkControlSize, ResizeToPreferredKeepsLeftTop)
{
	const char* label = GetParam().label;
	BRadioButton radio(BRect(10, 15, 300, 25), "r", label, nullptr);
	float width, height;
	radio.GetPreferredSize(&width, &height);
	radio.ResizeToPreferred();
	EXPECT_EQ(radio.Frame(), BRect(10, 15, 10 + width, 15 + height));

	// A check box measures the same way.
	BCheckBox box(BRect(10, 15, 300, 25), "c", label, nullptr);
	float boxWidth, boxHeight;
	box.GetPreferredSize(&boxWidth, &boxHeight);
	EXPECT_EQ(boxWidth, width);
	EXPECT_EQ(boxHeight, height);
}

INSTANTIATE_TEST_SUITE_P(Labels, MarkControlSize, testing::Values(
	MarkLabelCase{"Enabled"}, MarkLabelCase{"Disabled"}, MarkLabelCase{"W"},
	MarkLabelCase{"Größe ändern"}));

TEST(MarkControlGeometry, SecondRadioPlacedAfterTheFirstDoesNotOverlap)
{
	// The layout places "Disabled" 10 pixels right of "Enabled".
	BRadioButton enabled(BRect(10, 15, 200, 25), "e", "Enabled", nullptr);
	enabled.ResizeToPreferred();
	BRect e = enabled.Frame();
	BRadioButton disabled(BRect(e.right + 10, e.top, e.right + 200, e.top + 10),
		"d", "Disabled", nullptr);
	disabled.ResizeToPreferred();
	EXPECT_EQ(disabled.Frame().left, e.right + 10);
	EXPECT_EQ(disabled.Frame().top, e.top);
	EXPECT_EQ(disabled.Frame().Height(), e.Height());
	EXPECT_GT(disabled.Frame().Width(), e.Width());  // "Disabled" is longer
}

struct InnerFrameCase {
	border_style border;
	const char* label;
	float sides;  // inset of the left, right and bottom sides
	bool belowLabel;
};

void
PrintTo(const InnerFrameCase& c, std::ostream* os)
{
	*os << "border " << c.border << (c.label != nullptr ? " with label" : "");
}

class BoxInnerFrame : public testing::TestWithParam<InnerFrameCase> {};

TEST_P(BoxInnerFrame, IsInsideTheBorderAndBelowTheLabel)
{
	const InnerFrameCase& c = GetParam();
	BBox box(BRect(5, 100, 205, 250), "box", B_FOLLOW_NONE, B_WILL_DRAW,
		c.border);
	box.SetLabel(c.label);
	BRect inner = box.InnerFrame();
	BRect bounds = box.Bounds();
	EXPECT_EQ(inner.left, bounds.left + c.sides);
	EXPECT_EQ(inner.right, bounds.right - c.sides);
	EXPECT_EQ(inner.bottom, bounds.bottom - c.sides);
	if (c.belowLabel)
		EXPECT_GE(inner.top, bounds.top + LineHeight());
	else
		EXPECT_EQ(inner.top, bounds.top + c.sides);
}

INSTANTIATE_TEST_SUITE_P(Borders, BoxInnerFrame, testing::Values(
	InnerFrameCase{B_FANCY_BORDER, nullptr, 2, false},
	InnerFrameCase{B_FANCY_BORDER, "BMessage Settings", 2, true},
	InnerFrameCase{B_PLAIN_BORDER, nullptr, 1, false},
	InnerFrameCase{B_PLAIN_BORDER, "About", 1, true},
	InnerFrameCase{B_NO_BORDER, nullptr, 0, false},
	InnerFrameCase{B_NO_BORDER, "About", 0, true}));

TEST(BoxGeometry, LabelOfNothingIsNoLabel)
{
	BBox box(BRect(0, 0, 100, 100));
	EXPECT_EQ(box.Border(), B_FANCY_BORDER);
	EXPECT_EQ(box.Label(), nullptr);
	box.SetLabel("");
	EXPECT_EQ(box.Label(), nullptr);
	box.SetLabel("About Pelbrook");
	EXPECT_STREQ(box.Label(), "About Pelbrook");
}

TEST(StringViewGeometry, KeepsItsFrameAndPrefersItsText)
{
	BStringView view(BRect(10, 50, 280, 63), "App Sig", "Signature:");
	EXPECT_EQ(view.Frame(), BRect(10, 50, 280, 63));
	float width, height;
	view.GetPreferredSize(&width, &height);
	EXPECT_EQ(width, std::ceil(be_plain_font->StringWidth("Signature:")));
	EXPECT_EQ(height + 1, LineHeight());
}

}  // namespace

namespace {

// The global fonts at a larger text scale, and every size measured from
// them; at 1 everything is as at 96 dpi.
TEST(TextScaleGeometry, ControlsGrowWithTheFontsAndComeBackAtOne)
{
	struct Step {
		float scale;
		float plainSize;
		float lineHeight;  // ceil(ascent) + ceil(descent)
	} const steps[] = {{2, 20, 24}, {1.5f, 15, 18}, {1, 10, 13}};
	for (const Step& step : steps) {
		SCOPED_TRACE(step.scale);
		bekit::_SetTextScale(step.scale);
		EXPECT_EQ(step.scale, bekit::TextScale());
		EXPECT_EQ(step.plainSize, be_plain_font->Size());
		EXPECT_EQ(step.plainSize, be_bold_font->Size());
		EXPECT_EQ(step.plainSize, be_fixed_font->Size());
		EXPECT_EQ(step.plainSize, BFont().Size()) << "a new font is a copy";
		EXPECT_EQ(step.lineHeight, LineHeight());
		BButton button(BRect(0, 0, 80, 5), "b", "Button", nullptr);
		EXPECT_EQ(step.lineHeight + 10, button.Bounds().Height() + 1);
		BRadioButton radio(BRect(0, 0, 10, 10), "r", "Radio", nullptr);
		float width, height;
		radio.GetPreferredSize(&width, &height);
		// max(h, mark) + 3 pixels: a BRect height one less.
		EXPECT_EQ(step.lineHeight + 3, height + 1);
	}
	// Deciding the screen's scale now changes nothing: it was decided.
	EXPECT_EQ(1.0f, bekit::ApplyScreenTextScale());
	EXPECT_EQ(10.0f, be_plain_font->Size());
}

}  // namespace
