#include <MenuWindow.h>

#include <AppDefs.h>
#include <ControlLook.h>
#include <DisplayServer.h>
#include <Font.h>
#include <Menu.h>
#include <MenuItem.h>
#include <Message.h>
#include <WindowAccess.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace bekit {

namespace {

// The look of an open menu.
constexpr float kBorder = 2;            // outline and bevel, each side
constexpr float kEntryPadding = 2;      // above and below an entry's text
constexpr float kSeparatorHeight = 8;
constexpr float kMarkColumn = 18;       // room for the check mark
constexpr float kRightPadding = 12;
constexpr float kShortcutGap = 16;

struct OpenMenu {
	MenuWindow* window;
	BMessenger messenger;
};

std::mutex sOpenLock;
std::condition_variable sOpenChanged;
std::vector<OpenMenu> sOpen;

void
Unregister(const MenuWindow* window)
{
	std::lock_guard<std::mutex> guard(sOpenLock);
	sOpen.erase(std::remove_if(sOpen.begin(), sOpen.end(),
		[window](const OpenMenu& open) { return open.window == window; }),
		sOpen.end());
	sOpenChanged.notify_all();
}

float
LineHeight()
{
	font_height height;
	be_plain_font->GetHeight(&height);
	return std::ceil(height.ascent) + std::ceil(height.descent);
}

float
EntryHeight(const MenuEntry& entry, float lineHeight)
{
	return entry.separator ? kSeparatorHeight
		: lineHeight + 2 * kEntryPadding;
}

float
ContentWidth(const std::vector<MenuEntry>& entries, float minWidth)
{
	float label = 0;
	float shortcut = 0;
	for (const MenuEntry& entry : entries) {
		if (entry.separator)
			continue;
		label = std::max(label, be_plain_font->StringWidth(entry.label.c_str()));
		if (!entry.shortcut.empty()) {
			shortcut = std::max(shortcut,
				be_plain_font->StringWidth(entry.shortcut.c_str()));
		}
	}
	float width = 2 * kBorder + kMarkColumn + std::ceil(label) + kRightPadding;
	if (shortcut > 0)
		width += kShortcutGap + std::ceil(shortcut);
	// At least as wide as asked (the field it drops from), in whole pixels.
	return std::ceil(std::max(width, minWidth));
}

}  // namespace

// #pragma mark - entries and geometry

std::vector<MenuEntry>
MenuWindow::EntriesOf(const BMenu* menu)
{
	std::vector<MenuEntry> entries;
	if (menu == nullptr)
		return entries;
	for (int32 i = 0; i < menu->CountItems(); i++) {
		const BMenuItem* item = menu->ItemAt(i);
		MenuEntry entry;
		entry.separator = item->_IsSeparator();
		if (!entry.separator) {
			entry.label = item->Label();
			uint32 modifiers;
			char shortcut = item->Shortcut(&modifiers);
			entry.shortcut = ShortcutText(shortcut, modifiers);
			entry.marked = item->IsMarked();
			entry.enabled = item->IsEnabled();
		} else {
			entry.enabled = false;
		}
		entries.push_back(std::move(entry));
	}
	return entries;
}

std::string
MenuWindow::ShortcutText(char shortcut, uint32 modifiers)
{
	if (shortcut == 0)
		return "";
	// Menu shortcuts always take the Command key (Ctrl on a PC keyboard);
	// the modifiers add to it.
	std::string text;
	if (modifiers & B_SHIFT_KEY)
		text += "Shift+";
	if (modifiers & B_OPTION_KEY)
		text += "Alt+";
	if (modifiers & B_CONTROL_KEY)
		text += "Super+";
	text += "Ctrl+";
	text += static_cast<char>(toupper(static_cast<unsigned char>(shortcut)));
	return text;
}

BRect
MenuWindow::ContentBounds(const std::vector<MenuEntry>& entries,
	float minWidth)
{
	float lineHeight = LineHeight();
	float height = 2 * kBorder;
	for (const MenuEntry& entry : entries)
		height += EntryHeight(entry, lineHeight);
	// An empty menu still shows as a small empty box.
	if (entries.empty())
		height += lineHeight + 2 * kEntryPadding;
	return BRect(0, 0, ContentWidth(entries, minWidth) - 1, height - 1);
}

BRect
MenuWindow::EntryFrame(const std::vector<MenuEntry>& entries, float minWidth,
	int32 index)
{
	if (index < 0 || index >= static_cast<int32>(entries.size()))
		return BRect();
	float lineHeight = LineHeight();
	float top = kBorder;
	for (int32 i = 0; i < index; i++)
		top += EntryHeight(entries[i], lineHeight);
	float width = ContentWidth(entries, minWidth);
	return BRect(kBorder, top, width - 1 - kBorder,
		top + EntryHeight(entries[index], lineHeight) - 1);
}

// #pragma mark - opening and closing

BMessenger
MenuWindow::Open(std::vector<MenuEntry> entries, BPoint screenWhere,
	float minWidth, const BWindow* owner, int32 highlight, DoneFunction done)
{
	BRect frame = ContentBounds(entries, minWidth);
	frame.OffsetTo(std::floor(screenWhere.x), std::floor(screenWhere.y));
	MenuWindow* window = new MenuWindow(std::move(entries), frame, minWidth,
		owner, highlight, std::move(done));
	BMessenger messenger(window);
	// Shown before it counts as open, and under its lock until then: its
	// thread can neither close nor delete it before it is on the list, and
	// whoever finds it there finds it shown (and does not show it again
	// while this thread still uses it).
	window->Lock();
	window->Show();
	{
		std::lock_guard<std::mutex> guard(sOpenLock);
		sOpen.push_back(OpenMenu{window, messenger});
		sOpenChanged.notify_all();
	}
	window->Unlock();
	return messenger;
}

void
MenuWindow::CloseAll()
{
	std::vector<BMessenger> open;
	{
		std::lock_guard<std::mutex> guard(sOpenLock);
		for (const OpenMenu& menu : sOpen)
			open.push_back(menu.messenger);
	}
	for (const BMessenger& messenger : open)
		messenger.SendMessage(kMsgMenuClose, nullptr);
}

bool
MenuWindow::IsOpen()
{
	std::lock_guard<std::mutex> guard(sOpenLock);
	return !sOpen.empty();
}

bool
MenuWindow::WaitUntil(bool open, bigtime_t timeout)
{
	std::unique_lock<std::mutex> guard(sOpenLock);
	return sOpenChanged.wait_for(guard, std::chrono::microseconds(timeout),
		[open] { return sOpen.empty() != open; });
}

std::vector<MenuWindow*>
MenuWindow::OpenWindows()
{
	std::lock_guard<std::mutex> guard(sOpenLock);
	std::vector<MenuWindow*> windows;
	for (const OpenMenu& menu : sOpen)
		windows.push_back(menu.window);
	return windows;
}

// #pragma mark - the window

MenuWindow::MenuWindow(std::vector<MenuEntry> entries, BRect frame,
	float minWidth, const BWindow* owner, int32 highlight, DoneFunction done)
	:
	BWindow(frame, "menu", B_NO_BORDER_WINDOW_LOOK,
		B_FLOATING_ALL_WINDOW_FEEL,
		B_NOT_RESIZABLE | B_NOT_ZOOMABLE | B_NOT_MOVABLE | B_AVOID_FOCUS),
	fEntries(std::move(entries)),
	fMinWidth(minWidth),
	fDone(std::move(done))
{
	if (owner != nullptr)
		fOwnerDisplayId = bekit::WindowAccess::DisplayWindowId(*owner);
	_SetPopup(true);
	// The display hands the pop-up its opener's keys.
	_SetParentDisplayWindow(fOwnerDisplayId);
	fView = new MenuView(this, Bounds());
	AddChild(fView);
	fView->MakeFocus(true);
	if (_CanChoose(highlight))
		fHighlighted = highlight;
}

MenuWindow::~MenuWindow()
{
	// Deleted without having closed (the application's teardown): the
	// opener still hears of it.
	if (!fFinished) {
		fFinished = true;
		if (fDone)
			fDone(-1);
	}
	Unregister(this);
}

bool
MenuWindow::QuitRequested()
{
	// Asked by the application as it quits: close without a choice.
	if (!fFinished) {
		fFinished = true;
		DoneFunction done = std::move(fDone);
		if (done)
			done(-1);
		Unregister(this);
	}
	return true;
}

void
MenuWindow::MessageReceived(BMessage* message)
{
	switch (message->what) {
		case kMsgMenuClose:
		case kMsgDismissPopUp:
			_Finish(-1);
			return;
		default:
			BWindow::MessageReceived(message);
			return;
	}
}

BRect
MenuWindow::ItemFrame(int32 index) const
{
	return EntryFrame(fEntries, fMinWidth, index);
}

// #pragma mark - input

void
MenuWindow::_MouseMoved(BPoint where, bool inside)
{
	_SetHighlight(inside ? _EntryAt(where) : -1);
}

void
MenuWindow::_MouseDown(BPoint where)
{
	_SetHighlight(_EntryAt(where));
}

void
MenuWindow::_MouseUp(BPoint where, bool inside)
{
	if (!inside)
		return;
	int32 index = _EntryAt(where);
	if (_CanChoose(index))
		_Finish(index);
}

void
MenuWindow::_KeyDown(const char* bytes)
{
	if (bytes == nullptr || bytes[0] == '\0' || bytes[1] != '\0')
		return;
	int32 count = CountEntries();
	switch (bytes[0]) {
		case B_UP_ARROW:
			_Step(fHighlighted < 0 ? count : fHighlighted, -1);
			break;
		case B_DOWN_ARROW:
			_Step(fHighlighted, 1);
			break;
		case B_HOME:
			_Step(-1, 1);
			break;
		case B_END:
			_Step(count, -1);
			break;
		case B_RETURN:
		case B_SPACE:
			_Finish(_CanChoose(fHighlighted) ? fHighlighted : -1);
			break;
		case B_ESCAPE:
			_Finish(-1);
			break;
		default:
			break;
	}
}

int32
MenuWindow::_EntryAt(BPoint where) const
{
	for (int32 i = 0; i < CountEntries(); i++) {
		if (ItemFrame(i).Contains(where))
			return _CanChoose(i) ? i : -1;
	}
	return -1;
}

bool
MenuWindow::_CanChoose(int32 index) const
{
	return index >= 0 && index < CountEntries() && fEntries[index].enabled
		&& !fEntries[index].separator;
}

void
MenuWindow::_SetHighlight(int32 index)
{
	if (index == fHighlighted)
		return;
	if (fHighlighted >= 0)
		fView->Invalidate(ItemFrame(fHighlighted));
	fHighlighted = index;
	if (fHighlighted >= 0)
		fView->Invalidate(ItemFrame(fHighlighted));
}

void
MenuWindow::_Step(int32 from, int32 direction)
{
	for (int32 i = from + direction; i >= 0 && i < CountEntries();
			i += direction) {
		if (_CanChoose(i)) {
			_SetHighlight(i);
			return;
		}
	}
}

void
MenuWindow::_Finish(int32 index)
{
	if (fFinished)
		return;
	fFinished = true;
	// The report (and the activation handed back) go out before the pop-up
	// leaves the list of open ones, so whoever sees it closed finds them
	// queued.
	DoneFunction done = std::move(fDone);
	if (done)
		done(index);
	// Closed by the user in the pop-up: the window it came from gets the
	// keyboard back. (Closed because the user went to another window, it
	// is no longer active and leaves the focus where it went.)
	if (IsActive() && fOwnerDisplayId > 0) {
		if (DisplayServer* display = DisplayServer::Running())
			display->ActivateWindow(fOwnerDisplayId);
	}
	Unregister(this);
	Quit();
}

// #pragma mark - MenuView

MenuView::MenuView(MenuWindow* window, BRect frame)
	:
	BView(frame, "menu items", B_FOLLOW_ALL, B_WILL_DRAW),
	fMenuWindow(window)
{
	SetViewColor(ControlLook::MenuBackground());
}

// The entries' view has the pop-up's mouse as any view has its window's:
// the window hit-tests, gives local coordinates (the view fills the window,
// so they are the window's) and keeps the mouse here from a press until
// the release.
void
MenuView::MouseDown(BPoint where)
{
	fMenuWindow->_MouseDown(where);
}

void
MenuView::MouseMoved(BPoint where, uint32 transit, const BMessage*)
{
	bool inside = transit == B_ENTERED_VIEW || transit == B_INSIDE_VIEW;
	fMenuWindow->_MouseMoved(where, inside && Bounds().Contains(where));
}

void
MenuView::MouseUp(BPoint where)
{
	fMenuWindow->_MouseUp(where, Bounds().Contains(where));
}

void
MenuView::KeyDown(const char* bytes, int32)
{
	fMenuWindow->_KeyDown(bytes);
}

void
MenuView::Draw(BRect updateRect)
{
	BRect bounds = Bounds();
	font_height height;
	GetFontHeight(&height);
	float ascent = std::ceil(height.ascent);

	ControlLook::DrawMenuFrame(this, bounds, updateRect);
	for (int32 i = 0; i < fMenuWindow->CountEntries(); i++) {
		BRect frame = fMenuWindow->ItemFrame(i);
		if (!frame.Intersects(updateRect))
			continue;
		const MenuEntry& entry = fMenuWindow->EntryAt(i);
		if (entry.separator) {
			ControlLook::DrawMenuSeparator(this, frame);
			continue;
		}
		uint32 flags = (i == fMenuWindow->Highlighted() ? ControlLook::kPressed : 0)
			| (entry.marked ? ControlLook::kOn : 0)
			| (entry.enabled ? 0 : ControlLook::kDisabled);
		ControlLook::DrawMenuEntry(this, frame, entry.label.c_str(),
			entry.shortcut.c_str(), kMarkColumn,
			frame.top + kEntryPadding + ascent,
			frame.right - kRightPadding + kBorder, flags);
	}
}

}  // namespace bekit
