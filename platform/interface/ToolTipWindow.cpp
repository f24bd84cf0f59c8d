/*
 * Shows one line of text in a borderless window sized to fit it. Open() builds the window, brings
 * it on screen and hands back a messenger, through which later texts arrive as kMsgToolTipText;
 * _SetText() then resizes the window and redraws its single view.
 */
#include "ToolTipWindow.h"

#include "ControlLook.h"

#include <Font.h>
#include <Message.h>
#include <View.h>

#include <cmath>

namespace bekit {

namespace {

constexpr rgb_color kTipBackground = {255, 255, 208, 255};
constexpr rgb_color kTipFrame = {96, 96, 96, 255};
constexpr rgb_color kTipText = {0, 0, 0, 255};
constexpr float kHorizontalInset = 4;
constexpr float kVerticalInset = 2;

// Draws the window's text inside its frame.
class TipView : public BView {
public:
	TipView(BRect frame, const std::string* text)
		:
		BView(frame, "tip", B_FOLLOW_ALL, B_WILL_DRAW),
		fText(text)
	{
		SetViewColor(kTipBackground);
	}

	void Draw(BRect) override
	{
		BRect bounds = Bounds();
		SetHighColor(kTipBackground);
		FillRect(bounds);
		SetHighColor(kTipFrame);
		StrokeRect(bounds);
		BFont font;
		GetFont(&font);
		SetLowColor(kTipBackground);
		SetHighColor(kTipText);
		DrawString(fText->c_str(), BPoint(bounds.left + kHorizontalInset,
			ControlLook::CenteredBaseline(bounds, font)));
	}

private:
	// Not owned: it points at the window's fText, so a changed text is picked up by the next
	// Draw().
	const std::string* fText;
};

}  // namespace

BRect
ToolTipWindow::FrameFor(const char* text, BPoint where)
{
	float width = std::ceil(be_plain_font->StringWidth(text))
		+ 2 * kHorizontalInset;
	float height = ControlLook::LineHeight(*be_plain_font) + 2 * kVerticalInset;
	// A BRect includes its right and bottom edges, hence the - 1: a text 50.3 wide gives 51 + 8 =
	// 59 pixels, so right is where.x + 58.
	return BRect(where.x, where.y, where.x + width - 1, where.y + height - 1);
}

ToolTipWindow::ToolTipWindow(const char* text, BPoint where)
	:
	BWindow(FrameFor(text, where), "tooltip", B_NO_BORDER_WINDOW_LOOK,
		B_NORMAL_WINDOW_FEEL, B_NOT_RESIZABLE | B_NOT_ZOOMABLE | B_NOT_MOVABLE
			| B_NOT_CLOSABLE | B_AVOID_FOCUS),
	fText(text)
{
	_SetToolTipWindow(true);
	fView = new TipView(Bounds(), &fText);
	AddChild(fView);
}

BMessenger
ToolTipWindow::Open(const char* text, BPoint where)
{
	ToolTipWindow* window = new ToolTipWindow(text, where);
	// Taken before Show(), after which the window runs in its own thread and may quit and delete
	// itself.
	BMessenger messenger(window);
	window->MoveOnScreen(B_MOVE_IF_PARTIALLY_OFFSCREEN);
	window->Show();
	return messenger;
}

void
ToolTipWindow::MessageReceived(BMessage* message)
{
	if (message->what == kMsgToolTipText) {
		_SetText(message->GetString("text", ""));
		return;
	}
	BWindow::MessageReceived(message);
}

void
ToolTipWindow::_SetText(const char* text)
{
	if (fText == text)
		return;
	fText = text;
	// The left-top corner stays where the tip stands now; only the size follows the text.
	BRect frame = FrameFor(text, Frame().LeftTop());
	ResizeTo(frame.Width(), frame.Height());
	// A new text of the same size changes no frame, so the redraw is asked for explicitly.
	fView->Invalidate();
}

}  // namespace bekit
