#include <MenuField.h>

#include <AppDefs.h>
#include <ControlLook.h>
#include <Menu.h>
#include <MenuItem.h>
#include <MenuWindow.h>
#include <Message.h>
#include <PopUpMenu.h>
#include <Window.h>

#include <algorithm>
#include <cmath>

namespace {

// The control's geometry around its text.
constexpr float kDividerGap = 5;     // label to control, by default
constexpr float kTextInset = 6;      // control's left edge to its text
constexpr float kMarkerGap = 6;      // text to pop-up marker
constexpr float kMarkerWidth = 7;
constexpr float kMarkerInset = 5;    // marker to the control's right edge
constexpr float kFrameEdge = 2;      // outline and bevel
constexpr float kVerticalPadding = 1;  // above and below the text

using bekit::ControlLook;

}  // namespace

BMenuField::BMenuField(BRect frame, const char* name, const char* label,
	BMenu* menu, uint32 resizingMode, uint32 flags)
	:
	BView(frame, name, resizingMode, flags),
	fMenu(menu != nullptr ? menu : new BPopUpMenu("")),
	fShownItem(new BMenuItem("", nullptr)),
	fLabel(label != nullptr ? label : "")
{
	fMenu->_SetField(this);
	fDivider = _DefaultDivider();
	_MenuChanged();
	// The control's own minimum height, at once: the caller's frame gives
	// the position and the width.
	ResizeTo(frame.Width(), std::max(frame.Height(), _MinHeight()));
}

BMenuField::~BMenuField()
{
	_CloseMenu();
	fMenu->_SetField(nullptr);
	delete fMenu;
	delete fShownItem;
}

// #pragma mark - hooks

void
BMenuField::AttachedToWindow()
{
	// Stand on the parent's colour, as the controls do; on the panel grey
	// when added to the window itself.
	ControlLook::StandOnParent(this);
}

void
BMenuField::DetachedFromWindow()
{
	// The pop-up must not outlive the field's place in the window: its
	// report would come to a window the field is no longer in.
	_CloseMenu();
}

void
BMenuField::Draw(BRect)
{
	BRect bounds = Bounds();
	BFont font;
	GetFont(&font);
	float baseline = ControlLook::CenteredBaseline(bounds, font);
	rgb_color background = ViewColor();
	uint32 state = fEnabled ? 0 : ControlLook::kDisabled;

	if (!fLabel.empty()) {
		ControlLook::DrawLabel(this, fLabel.c_str(), BPoint(0, baseline),
			background, state);
	}

	BRect control = _ControlFrame();
	if (!control.IsValid())
		return;
	float right = control.right - kMarkerInset;
	float top = std::floor((control.top + control.bottom) / 2) - 1;
	ControlLook::DrawPopUpControl(this, control, fShownItem->Label(),
		BPoint(control.left + kTextInset, baseline),
		BRect(right - kMarkerWidth + 1, top, right, top + 3), background,
		state | (fMenuOpen ? ControlLook::kPressed : 0));

	if (fEnabled && IsFocus() && Window() != nullptr && Window()->IsActive()) {
		ControlLook::DrawFocusMark(this,
			BPoint(control.left + kTextInset, baseline),
			StringWidth(fShownItem->Label()));
	}
}

void
BMenuField::MouseDown(BPoint where)
{
	if (fMenuOpen) {
		// A second click on the field closes its menu.
		_CloseMenu();
		return;
	}
	if (!fEnabled || !Bounds().Contains(where)
		|| where.x > _ControlFrame().right)
		return;
	_OpenMenu(false);
}

void
BMenuField::KeyDown(const char* bytes, int32 numBytes)
{
	if (fMenuOpen) {
		// Keys that reach the field while its menu is open belong to the
		// menu (the display usually hands them to it before they get here).
		BMessage key(B_KEY_DOWN);
		key.AddString("bytes", bytes);
		fPopUp.SendMessage(&key, nullptr, 0);
		return;
	}
	if (numBytes == 1 && (bytes[0] == B_SPACE || bytes[0] == B_RETURN)) {
		if (fEnabled)
			_OpenMenu(true);
		return;
	}
	BView::KeyDown(bytes, numBytes);
}

void
BMenuField::MakeFocus(bool focus)
{
	bool changed = focus != IsFocus();
	BView::MakeFocus(focus);
	if (changed)
		Invalidate();
}

void
BMenuField::WindowActivated(bool)
{
	if (IsFocus())
		Invalidate();
}

void
BMenuField::MessageReceived(BMessage* message)
{
	if (message->what != bekit::kMsgMenuDone) {
		BView::MessageReceived(message);
		return;
	}
	// A report of an older opening (closed by the field since) is stale.
	if (message->GetInt32("open", -1) != fOpenCount || !fMenuOpen)
		return;
	fMenuOpen = false;
	fPopUp = BMessenger();
	Invalidate();
	int32 index = message->GetInt32("index", -1);
	if (index >= 0) {
		fMenu->_Choose(index,
			static_cast<uint32>(message->GetInt32("serial", -1)));
	}
}

// #pragma mark - state

void
BMenuField::SetLabel(const char* label)
{
	std::string text = label != nullptr ? label : "";
	if (text == fLabel)
		return;
	fLabel = text;
	if (!fDividerSet)
		fDivider = _DefaultDivider();
	Invalidate();
}

void
BMenuField::SetEnabled(bool enabled)
{
	if (enabled == fEnabled)
		return;
	fEnabled = enabled;
	if (!enabled)
		_CloseMenu();
	Invalidate();
}

void
BMenuField::SetDivider(float divider)
{
	fDividerSet = true;
	if (divider == fDivider)
		return;
	fDivider = divider;
	Invalidate();
}

void
BMenuField::GetPreferredSize(float* width, float* height)
{
	if (width != nullptr)
		*width = std::ceil(fDivider + _ControlWidth() - 1);
	if (height != nullptr)
		*height = _MinHeight();
}

void
BMenuField::ResizeToPreferred()
{
	float width, height;
	GetPreferredSize(&width, &height);
	ResizeTo(width, height);
}

void
BMenuField::_MenuChanged()
{
	BMenuItem* marked = fMenu->IsLabelFromMarked() ? fMenu->FindMarked()
		: nullptr;
	fShownItem->SetLabel(marked != nullptr ? marked->Label() : fMenu->Name());
	Invalidate();
}

// #pragma mark - geometry

float
BMenuField::_MinHeight()
{
	// Pixels: frame, padding, the line, padding, frame; the BRect height is
	// one less. As tall as a text control, which shares its rows.
	return ControlLook::LineHeight(*be_plain_font)
		+ 2 * (kFrameEdge + kVerticalPadding) - 1;
}

float
BMenuField::_DefaultDivider() const
{
	if (fLabel.empty())
		return 0;
	return std::ceil(StringWidth(fLabel.c_str()) + kDividerGap);
}

float
BMenuField::_ControlWidth() const
{
	// The widest text the control can come to show, so that it keeps its
	// size as the marked item changes.
	float text = StringWidth(fMenu->Name());
	if (fMenu->IsLabelFromMarked()) {
		for (int32 i = 0; i < fMenu->CountItems(); i++) {
			BMenuItem* item = fMenu->ItemAt(i);
			if (!item->_IsSeparator())
				text = std::max(text, StringWidth(item->Label()));
		}
	}
	return std::ceil(kTextInset + text + kMarkerGap + kMarkerWidth
		+ kMarkerInset);
}

BRect
BMenuField::_ControlFrame() const
{
	BRect bounds = Bounds();
	BRect control(bounds.left + fDivider, bounds.top,
		bounds.left + fDivider + _ControlWidth() - 1, bounds.bottom);
	control.right = std::min(control.right, bounds.right);
	return control;
}

// #pragma mark - the pop-up

status_t
BMenuField::_OpenMenu(bool byKeyboard)
{
	if (!fEnabled || !fMenu->IsEnabled() || Window() == nullptr)
		return B_NOT_ALLOWED;
	if (fMenuOpen)
		return B_OK;
	BRect control = _ControlFrame();
	if (!control.IsValid())
		return B_NOT_ALLOWED;

	std::vector<bekit::MenuEntry> entries = bekit::MenuWindow::EntriesOf(fMenu);
	int32 highlight = fMenu->FindMarkedIndex();
	if (highlight < 0 && byKeyboard) {
		for (int32 i = 0; i < static_cast<int32>(entries.size()); i++) {
			if (entries[i].enabled && !entries[i].separator) {
				highlight = i;
				break;
			}
		}
	}
	BPoint where = ConvertToScreen(BPoint(control.left, control.bottom + 1));

	fMenuOpen = true;
	int32 open = ++fOpenCount;
	int32 serial = static_cast<int32>(fMenu->_StructureSerial());
	Invalidate();
	BMessenger field(this, Window());
	fPopUp = bekit::MenuWindow::Open(std::move(entries), where,
		control.Width() + 1, Window(), highlight,
		[field, open, serial](int32 index) {
			BMessage done(bekit::kMsgMenuDone);
			done.AddInt32("index", index);
			done.AddInt32("serial", serial);
			done.AddInt32("open", open);
			field.SendMessage(&done);
		});
	return B_OK;
}

void
BMenuField::_CloseMenu()
{
	if (!fMenuOpen)
		return;
	fPopUp.SendMessage(bekit::kMsgMenuClose, nullptr);
	fPopUp = BMessenger();
	fMenuOpen = false;
	// Whatever the closed pop-up reports now is stale.
	fOpenCount++;
	Invalidate();
}
