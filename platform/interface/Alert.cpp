// BAlert. The alert is an ordinary window with a view that draws the band,
// the icon and the wrapped text, and a BButton per choice whose message
// ('_ALB', "index") comes back to the alert itself.
//
// Go and the alert's thread meet in a GoState shared between them. A press
// records the answer; if Go is already waiting, the alert quits, and its
// destructor (the last thing the alert does, on its own thread) marks the
// state done and wakes Go, which then returns without touching the alert
// again. A press that comes before Go is called (a test may click a shown
// alert from another thread) is kept, and Go then quits the alert itself.
// Go holds the alert's lock while it looks at the state and shows the
// window, so no press can slip in between.
#include <Alert.h>

#include "AlertHook.h"
#include "ControlLook.h"

#include <AppDefs.h>
#include <Button.h>
#include <DisplayServer.h>
#include <Invoker.h>
#include <LooperAccess.h>
#include <Message.h>
#include <Painter.h>
#include <TextLayout.h>
#include <View.h>
#include <WindowAccess.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>

using bekit::ControlLook;

namespace {

constexpr uint32 kMsgAlertButton = '_ALB';

// Layout, in pixels.
constexpr float kAlertWidth = 310;
constexpr float kMargin = 10;
constexpr float kStripWidth = 30;
constexpr float kIconLeft = 18;
constexpr float kIconTop = 6;
constexpr float kIconSize = 32;
constexpr float kTextLeftWithIcon = 55;
constexpr float kTextTop = 6;
constexpr float kTextButtonGap = 12;
constexpr float kButtonGap = 10;
constexpr float kUsualButtonWidth = 75;

// Where an alert appears when it is not called from a window.
constexpr float kDefaultLeft = 100;
constexpr float kDefaultTop = 100;

bool
has_text(const char* text)
{
	return text != nullptr && text[0] != '\0';
}

}  // namespace

struct BAlert::GoState {
	std::mutex mutex;
	std::condition_variable doneCondition;
	bool goCalled = false;
	bool answered = false;
	bool done = false;
	int32 result = 0;
	std::unique_ptr<BInvoker> invoker;
};

// #pragma mark - the view

class BAlert::AlertView : public BView {
public:
	AlertView(BRect frame, alert_type type, const char* text)
		:
		BView(frame, "alert", B_FOLLOW_ALL, B_WILL_DRAW),
		fType(type),
		fLayout(bekit::text_font(*be_plain_font))
	{
		SetViewColor(ControlLook::PanelBackground());
		SetLowColor(ControlLook::PanelBackground());
		if (text != nullptr)
			fLayout.SetText(text);
	}

	bool HasIcon() const { return fType != B_EMPTY_ALERT; }
	float TextLeft() const { return HasIcon() ? kTextLeftWithIcon : kMargin; }

	// Wraps the text to fit the view's width; returns the text's height.
	float LayoutText(float viewWidth)
	{
		fLayout.SetWrapWidth(std::max(1.0f, viewWidth - TextLeft() - kMargin));
		return fLayout.Height();
	}

	// Bottom of the icon and the text (pixels from the top).
	float ContentBottom() const
	{
		float bottom = kTextTop + fLayout.Height();
		if (HasIcon())
			bottom = std::max(bottom, kIconTop + kIconSize);
		return bottom;
	}

	void FrameResized(float width, float) override
	{
		LayoutText(width + 1);
		Invalidate();
	}

	void Draw(BRect) override
	{
		BRect bounds = Bounds();
		if (HasIcon()) {
			SetHighColor(ControlLook::AlertStripColor());
			FillRect(BRect(bounds.left, bounds.top,
				bounds.left + kStripWidth - 1, bounds.bottom));
			ControlLook::DrawAlertIcon(this, BRect(kIconLeft, kIconTop,
				kIconLeft + kIconSize - 1, kIconTop + kIconSize - 1), fType);
		}
		SetHighColor(ControlLook::PanelText());
		SetLowColor(ViewColor());
		SetDrawingMode(B_OP_OVER);
		if (bekit::Painter* painter = _Painter())
			painter->DrawLayout(fLayout, BPoint(TextLeft(), kTextTop));
		SetDrawingMode(B_OP_COPY);
	}

private:
	alert_type fType;
	bekit::TextLayout fLayout;
};

// #pragma mark - construction

BAlert::BAlert(const char* title, const char* text, const char* button0,
	const char* button1, const char* button2, button_width width,
	alert_type type)
	:
	BWindow(BRect(kDefaultLeft, kDefaultTop, kDefaultLeft + kAlertWidth - 1,
		kDefaultTop + 99), title, B_MODAL_WINDOW_LOOK,
		B_MODAL_APP_WINDOW_FEEL, B_NOT_CLOSABLE | B_NOT_RESIZABLE
			| B_NOT_ZOOMABLE | B_NOT_MINIMIZABLE),
	fState(std::make_shared<GoState>())
{
	const char* labels[3] = {button0, button1, button2};
	_Init(text, labels, width, B_EVEN_SPACING, type);
}

BAlert::BAlert(const char* title, const char* text, const char* button0,
	const char* button1, const char* button2, button_width width,
	button_spacing spacing, alert_type type)
	:
	BWindow(BRect(kDefaultLeft, kDefaultTop, kDefaultLeft + kAlertWidth - 1,
		kDefaultTop + 99), title, B_MODAL_WINDOW_LOOK,
		B_MODAL_APP_WINDOW_FEEL, B_NOT_CLOSABLE | B_NOT_RESIZABLE
			| B_NOT_ZOOMABLE | B_NOT_MINIMIZABLE),
	fState(std::make_shared<GoState>())
{
	const char* labels[3] = {button0, button1, button2};
	_Init(text, labels, width, spacing, type);
}

BAlert::~BAlert()
{
	// The alert's last act: wake Go, which may return (and its caller go
	// on) from here on.
	std::lock_guard<std::mutex> guard(fState->mutex);
	fState->done = true;
	fState->doneCondition.notify_all();
}

void
BAlert::_Init(const char* text, const char* const labels[3],
	button_width width, button_spacing spacing, alert_type type)
{
	fText = text != nullptr ? text : "";
	fType = type;
	// Without a display the alert is never drawn: Go writes its text on
	// standard error. Laying the text out for a window (wrapping it, which
	// costs more than linear time in its length) would be wasted.
	const bool drawn = bekit::DisplayServer::IsAvailable();
	fView = new AlertView(Bounds(), type, drawn ? fText.c_str() : nullptr);
	AddChild(fView);

	// Buttons without a label are left out, and so are those after them:
	// a label for button 2 without one for button 1 makes no third button.
	for (int32 i = 0; i < 3 && has_text(labels[i]); i++) {
		BMessage* message = new BMessage(kMsgAlertButton);
		message->AddInt32("index", i);
		BButton* button = new BButton(BRect(0, 0, kUsualButtonWidth - 1, 0),
			labels[i], labels[i], message, B_FOLLOW_RIGHT | B_FOLLOW_BOTTOM);
		fButtons.push_back(button);
		fShortcuts.push_back(0);
		fView->AddChild(button);
	}
	// A programming error, but the alert must still be answerable.
	if (fButtons.empty()) {
		BMessage* message = new BMessage(kMsgAlertButton);
		message->AddInt32("index", 0);
		BButton* button = new BButton(BRect(0, 0, kUsualButtonWidth - 1, 0),
			"OK", "OK", message, B_FOLLOW_RIGHT | B_FOLLOW_BOTTOM);
		fButtons.push_back(button);
		fShortcuts.push_back(0);
		fView->AddChild(button);
	}
	fButtons.back()->MakeDefault(true);
	if (drawn)
		_Layout(width, spacing);
}

void
BAlert::_Layout(button_width widthMode, button_spacing spacing)
{
	BFont font(*be_plain_font);
	// Widths in pixels.
	std::vector<float> widths;
	float widest = 0;
	for (BButton* button : fButtons) {
		float label = ControlLook::ButtonPreferredWidth(font, button->Label())
			+ 1;
		widths.push_back(label);
		widest = std::max(widest, label);
	}
	for (float& width : widths) {
		switch (widthMode) {
			case B_WIDTH_FROM_WIDEST:
				width = widest;
				break;
			case B_WIDTH_FROM_LABEL:
				break;
			case B_WIDTH_FIXED:
			case B_WIDTH_AS_USUAL:
			default:
				width = std::max(width, kUsualButtonWidth);
				break;
		}
	}

	float textLeft = fView->TextLeft();
	float row = 0;
	for (float width : widths)
		row += width;
	row += kButtonGap * (float)(widths.size() - 1);
	float windowWidth = std::max(kAlertWidth, textLeft + row + kMargin);
	fView->LayoutText(windowWidth);

	float buttonHeight = ControlLook::ButtonMinHeight(font) + 1;
	float buttonTop = std::ceil(fView->ContentBottom()) + kTextButtonGap;
	float windowHeight = buttonTop + buttonHeight + kMargin;
	ResizeTo(windowWidth - 1, windowHeight - 1);

	// Right to left from the default (last) button.
	float right = windowWidth - kMargin;
	for (int32 i = (int32)fButtons.size() - 1; i >= 0; i--) {
		float left = right - widths[i];
		if (i == 0 && spacing == B_OFFSET_SPACING && fButtons.size() > 1)
			left = textLeft;
		fButtons[i]->MoveTo(left, buttonTop);
		fButtons[i]->ResizeTo(widths[i] - 1, buttonHeight - 1);
		right = left - kButtonGap;
	}
}

void
BAlert::_PlaceOnScreen()
{
	// Over the middle of the window whose thread calls Go, a third of the
	// way down; elsewhere where the constructor put it.
	BWindow* caller = dynamic_cast<BWindow*>(
		BLooper::LooperForThread(bekit::LooperAccess::CurrentThread()));
	if (caller == nullptr || caller == this)
		return;
	// The caller's thread holds its window: its display window is the
	// alert's parent for the window manager, and gets the focus back.
	_SetParentDisplayWindow(bekit::WindowAccess::DisplayWindowId(*caller));
	BRect over = caller->Frame();
	BRect frame = Frame();
	float left = std::floor(over.left + (over.Width() - frame.Width()) / 2);
	float top = std::floor(over.top + (over.Height() - frame.Height()) / 3);
	MoveTo(std::max(0.0f, left), std::max(0.0f, top));
}

// #pragma mark - shortcuts and buttons

void
BAlert::SetShortcut(int32 index, char key)
{
	if (index >= 0 && index < (int32)fShortcuts.size())
		fShortcuts[index] = key;
}

char
BAlert::Shortcut(int32 index) const
{
	if (index >= 0 && index < (int32)fShortcuts.size())
		return fShortcuts[index];
	return 0;
}

BButton*
BAlert::ButtonAt(int32 index) const
{
	if (index >= 0 && index < (int32)fButtons.size())
		return fButtons[index];
	return nullptr;
}

// #pragma mark - going

int32
BAlert::Go()
{
	int32 index = 0;
	if (_AnswerWithoutWindow(&index)) {
		if (Lock())
			Quit();
		return index;
	}

	std::shared_ptr<GoState> state = fState;
	if (!Lock())
		return -1;
	bool answered;
	{
		std::lock_guard<std::mutex> guard(state->mutex);
		state->goCalled = true;
		answered = state->answered;
		index = state->result;
	}
	if (answered) {
		Quit();
		return index;
	}
	_PlaceOnScreen();
	Show();
	Unlock();

	std::unique_lock<std::mutex> lock(state->mutex);
	state->doneCondition.wait(lock, [&state] { return state->done; });
	return state->result;
}

status_t
BAlert::Go(BInvoker* invoker)
{
	int32 index = 0;
	if (_AnswerWithoutWindow(&index)) {
		_Send(invoker, index);
		delete invoker;
		if (Lock())
			Quit();
		return B_OK;
	}

	if (!Lock()) {
		delete invoker;
		return B_ERROR;
	}
	bool answered;
	{
		std::lock_guard<std::mutex> guard(fState->mutex);
		fState->goCalled = true;
		fState->invoker.reset(invoker);
		answered = fState->answered;
	}
	if (answered) {
		// Pressed before Go: send now, then go.
		_Send(fState->invoker.get(), fState->result);
		Quit();
		return B_OK;
	}
	_PlaceOnScreen();
	Show();
	Unlock();
	return B_OK;
}

bool
BAlert::_AnswerWithoutWindow(int32* index)
{
	if (bekit::AlertHook hook = bekit::CurrentAlertHook()) {
		bekit::AlertRequest request;
		request.title = Title();
		request.text = fText;
		for (BButton* button : fButtons)
			request.buttons.push_back(button->Label());
		request.type = fType;
		int32 answer = 0;
		if (hook(request, &answer)) {
			*index = answer;
			return true;
		}
	}
	if (!bekit::DisplayServer::IsAvailable()
		|| bekit::DisplayServer::Get() == nullptr) {
		std::fprintf(stderr, "%s: %s\n", program_invocation_short_name,
			fText.c_str());
		std::fflush(stderr);
		*index = 0;
		return true;
	}
	return false;
}

void
BAlert::_Answer(int32 index)
{
	bool quit;
	std::unique_ptr<BInvoker> invoker;
	{
		std::lock_guard<std::mutex> guard(fState->mutex);
		// The first press counts; once Go has seen it, the alert goes.
		if (fState->answered)
			return;
		fState->answered = true;
		fState->result = index;
		quit = fState->goCalled;
		if (quit)
			invoker = std::move(fState->invoker);
	}
	_Send(invoker.get(), index);
	if (quit)
		Quit();
}

void
BAlert::_Send(BInvoker* invoker, int32 index)
{
	if (invoker == nullptr || invoker->Message() == nullptr)
		return;
	BMessage copy(*invoker->Message());
	copy.RemoveName("which");
	copy.AddInt32("which", index);
	invoker->Invoke(&copy);
}

void
BAlert::MessageReceived(BMessage* message)
{
	if (message->what == kMsgAlertButton) {
		int32 index = message->GetInt32("index", -1);
		if (index >= 0 && index < (int32)fButtons.size())
			_Answer(index);
		return;
	}
	BWindow::MessageReceived(message);
}

void
BAlert::DispatchMessage(BMessage* message, BHandler* handler)
{
	if (message->what == B_KEY_DOWN) {
		const char* bytes = message->GetString("bytes", "");
		if (bytes[0] != '\0' && bytes[1] == '\0' && bytes[0] != B_RETURN) {
			for (size_t i = 0; i < fShortcuts.size(); i++) {
				if (fShortcuts[i] == bytes[0] && fButtons[i]->IsEnabled()) {
					fButtons[i]->Invoke();
					return;
				}
			}
			// Escape without a button of its own does what the close box
			// does: the only button of a one-button alert answers.
			if (bytes[0] == B_ESCAPE && fButtons.size() == 1
				&& fButtons[0]->IsEnabled()) {
				fButtons[0]->Invoke();
				return;
			}
		}
	}
	BWindow::DispatchMessage(message, handler);
}

bool
BAlert::QuitRequested()
{
	// The close box: the cancelling button, or the only one.
	int32 index = -1;
	for (size_t i = 0; i < fShortcuts.size(); i++) {
		if (fShortcuts[i] == B_ESCAPE)
			index = (int32)i;
	}
	if (index < 0 && fButtons.size() == 1)
		index = 0;
	if (index >= 0)
		fButtons[index]->Invoke();
	return false;
}
