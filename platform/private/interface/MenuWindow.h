// bekit::MenuWindow: the pop-up window that shows an open menu.
//
// Model. Opening a menu copies its items into a list of entries (label,
// mark, enabled state, shortcut, separator) and shows them in a window of
// the display's pop-up kind: no border, placed exactly where asked, above
// the others. The pop-up never touches the BMenu: the menu may belong to
// another window's thread. It ends in exactly one call of its `done`
// function, on its own thread, with the index of the chosen entry or -1,
// and then quits; whoever opened it decides there what the choice means
// (a menu field posts it back to its own window, which marks and invokes
// the item; BPopUpMenu::Go hands it to the waiting caller).
//
// Input. The pop-up is an ordinary window: the display's grab
// (DisplayServer.h) decides what reaches it. The pointer over the pop-up
// is the pop-up's (also while a button pressed in the window it opened
// from is held), and so are the keys of that window, its opener, named to
// the display as the pop-up's parent window. The window hit-tests, its
// entries' view keeps the mouse from a press until the release, and that
// view has the focus, so the keys reach it too. The pointer highlights the
// enabled entry under it; releasing a button over an enabled entry chooses
// it, whether the press began in the pop-up or in the field that opened it
// (a press-drag-release). Keys: up and down move the highlight over the
// enabled entries, Home and End jump to the first and last, Enter or Space
// choose the highlighted entry (or close the menu when none is), Escape
// closes it. When the display dismisses the pop-up (a press outside it,
// which reaches no window, or the pop-up losing the activation it had) it
// closes without a choice. Showing the pop-up may take the activation (and
// the keyboard) from the window it opened from; a pop-up that still has it
// when it closes hands it back to that window.
//
// Thread safety: Open, CloseAll and IsOpen may be called from any thread;
// the list of open pop-ups is guarded by a lock, and pop-ups are reached
// only through messengers.
#pragma once

#include <Messenger.h>
#include <Point.h>
#include <Rect.h>
#include <View.h>
#include <Window.h>

#include <functional>
#include <string>
#include <vector>

class BMenu;
class BMessage;

namespace bekit {

enum {
	// To a pop-up: close without a choice.
	kMsgMenuClose = '_MCL',
	// From a pop-up to its menu field: the menu closed; "index" (int32)
	// the chosen entry or -1, "serial" (int32) the menu's structure serial
	// when it opened, "open" (int32) which opening of the field it was.
	kMsgMenuDone = '_MDN',
};

struct MenuEntry {
	std::string label;
	std::string shortcut;  // as shown at the right, or empty
	bool marked = false;
	bool enabled = true;
	bool separator = false;
};

class MenuView;

class MenuWindow : public BWindow {
public:
	using DoneFunction = std::function<void(int32 index)>;

	// The entries showing `menu` as it is now.
	static std::vector<MenuEntry> EntriesOf(const BMenu* menu);
	// The text shown for a shortcut: "Ctrl+S", "Shift+Ctrl+S", ...
	static std::string ShortcutText(char shortcut, uint32 modifiers);

	// Geometry of a pop-up's content, in its own coordinates: the size it
	// needs for the entries (at least minWidth wide; a BRect at 0, 0) and
	// the rectangle of one entry.
	static BRect ContentBounds(const std::vector<MenuEntry>& entries,
		float minWidth);
	static BRect EntryFrame(const std::vector<MenuEntry>& entries,
		float minWidth, int32 index);

	// Opens a pop-up with its left-top corner at `screenWhere`. `owner` is
	// the window whose keys it takes while open (nullptr for none; call
	// with the owner locked);
	// `highlight` the entry highlighted at first (-1 for none). `done` is
	// called once, on the pop-up's thread, as described above. Returns a
	// messenger for the pop-up (invalid when it could not open: then `done`
	// has been called with -1 already, on the calling thread).
	static BMessenger Open(std::vector<MenuEntry> entries, BPoint screenWhere,
		float minWidth, const BWindow* owner, int32 highlight,
		DoneFunction done);

	// Closes every open pop-up without a choice (asynchronously).
	static void CloseAll();
	// Whether any pop-up is open; for tests and for the kit's windows.
	static bool IsOpen();
	// Waits until some pop-up is open (open true) or none is (false); false
	// on timeout. A pop-up counts as closed once its report is out.
	static bool WaitUntil(bool open, bigtime_t timeout = 5000000);
	// For tests: the open pop-ups, oldest first. The pointers are valid
	// only while the pop-up is open; it deletes itself once it has closed.
	static std::vector<MenuWindow*> OpenWindows();

	~MenuWindow() override;

	void MessageReceived(BMessage* message) override;
	bool QuitRequested() override;

	// The entry highlighted now (-1 for none), and the frame of an entry in
	// window coordinates. Call with the window locked.
	int32 Highlighted() const { return fHighlighted; }
	BRect ItemFrame(int32 index) const;
	int32 CountEntries() const { return static_cast<int32>(fEntries.size()); }
	const MenuEntry& EntryAt(int32 index) const { return fEntries[index]; }

private:
	friend class MenuView;

	MenuWindow(std::vector<MenuEntry> entries, BRect frame, float minWidth,
		const BWindow* owner, int32 highlight, DoneFunction done);

	void _MouseMoved(BPoint where, bool inside);
	void _MouseDown(BPoint where);
	void _MouseUp(BPoint where, bool inside);
	void _KeyDown(const char* bytes);
	// The entry under a point of the window, -1 for none (or one that
	// cannot be chosen).
	int32 _EntryAt(BPoint where) const;
	bool _CanChoose(int32 index) const;
	void _SetHighlight(int32 index);
	// Moves the highlight to the next choosable entry from `from` in
	// `direction` (1 or -1); stays when there is none.
	void _Step(int32 from, int32 direction);
	// Ends the pop-up: reports `index` (once) and quits.
	void _Finish(int32 index);

	std::vector<MenuEntry> fEntries;
	float fMinWidth;
	int32 fOwnerDisplayId = -1;
	DoneFunction fDone;
	MenuView* fView = nullptr;
	int32 fHighlighted = -1;
	bool fFinished = false;
};

// The view that draws the entries of a MenuWindow.
class MenuView : public BView {
public:
	explicit MenuView(MenuWindow* window, BRect frame);
	void Draw(BRect updateRect) override;
	void MouseDown(BPoint where) override;
	void MouseMoved(BPoint where, uint32 transit,
		const BMessage* dragMessage) override;
	void MouseUp(BPoint where) override;
	void KeyDown(const char* bytes, int32 numBytes) override;

private:
	MenuWindow* fMenuWindow;
};

}  // namespace bekit
