// BFilePanel: bekit's file panel, a window in which the user moves through
// folders and volumes and picks one file or several (an Open panel), or
// names the file to save in the folder shown (a Save panel).
//
// The panel's window is made by the first Show, so a program that only
// constructs a panel (a headless run) never needs a display. The window
// lists one folder at a time: the folder given at construction, else the
// user's home folder ($HOME). Each Show lists the current folder afresh.
// Listing asks the filter (when there is one) about every entry, on the
// panel's own thread, with the entry's file type (RefFilter.h); an entry the
// filter refuses is not shown. Names that begin with "." are not listed.
// Folders and the entries that lead to one come first, then the files, each
// group by name. Above "/" is the volume list: the root folder of every
// volume of the roster.
//
// Moving: a double click or Enter on a folder, a volume or a link to a
// folder opens it; "Open" with such an entry selected does the same when
// the node flavours do not allow it as a result. "Parent" (or Alt+Up,
// Ctrl+Up) goes one level up; "Volumes" goes to the volume list. The folder
// field at the top shows where the panel is; typing a folder's path there
// and pressing Enter goes to it.
//
// Picking: node flavours (B_FILE_NODE, B_DIRECTORY_NODE, B_SYMLINK_NODE in
// StorageDefs.h; 0 means B_FILE_NODE) say what may be a result. With
// B_FILE_NODE alone a folder is never a result; a link is a result when
// what it leads to is one, and is handed out as the link's own reference
// (the receiver follows it). "Open" (or a double click / Enter on a file)
// sends a copy of the panel's message (B_REFS_RECEIVED when none was set)
// with one entry_ref per picked entry under "refs" to the target (be_app
// when none was set), then hides the panel when it hides when done.
// "Cancel", Escape or the window's close box hide the panel and send
// nothing.
//
// Threads: the setters may be called from any thread; they lock the
// panel's window while it exists. The panel never owns the target, the
// filter or the messenger it is given; it keeps its own copy of the
// message. Deleting the panel closes its window.
//
// Saving (B_SAVE_PANEL): the window is titled "Save", its default button
// reads "Save" and a file-name field ("name", its text set by
// SetSaveText) stands at the left of the bottom row. Selecting a file
// puts its name in the field; folders open as in the Open panel. "Save"
// (or Enter in the name field) with a name sends a copy of the panel's
// message (B_SAVE_REQUESTED when none was set) with the shown folder's
// entry_ref under "directory" and the name under "name" to the target,
// then hides the panel when it hides when done. A name that is a folder
// of the shown folder opens that folder instead; a name that is a file
// there asks first ("Replace" or "Cancel", an alert of the panel's
// window) and is sent only when replacing. Names with a "/", "." and
// ".." are not taken (nothing is sent); neither is anything while the
// volume list is shown.
#pragma once

#include <Directory.h>
#include <Entry.h>
#include <EntryRef.h>
#include <Message.h>
#include <Messenger.h>
#include <Node.h>
#include <RefFilter.h>
#include <StorageDefs.h>
#include <SupportDefs.h>

#include <memory>
#include <string>
#include <vector>

class BDirectory;
class BEntry;
class BMessage;
class BWindow;

namespace bekit {
class FilePanelModel;
class FilePanelWindow;
}

enum file_panel_mode {
	B_OPEN_PANEL = 0,
	B_SAVE_PANEL = 1
};

enum file_panel_button {
	B_CANCEL_BUTTON = 0,
	B_DEFAULT_BUTTON = 1
};

class BFilePanel {
public:
	BFilePanel(file_panel_mode mode = B_OPEN_PANEL,
		BMessenger* target = nullptr, const entry_ref* directory = nullptr,
		uint32 nodeFlavors = 0, bool allowMultipleSelection = true,
		BMessage* message = nullptr, BRefFilter* filter = nullptr,
		bool modal = false, bool hideWhenDone = true);
	virtual ~BFilePanel();

	// Shows the panel (making its window the first time) and lists the
	// current folder afresh; brings a panel already shown to the front.
	void Show();
	void Hide();
	bool IsShowing() const;

	// The panel's window, nullptr until the first Show.
	BWindow* Window() const;

	// The message sent back (the panel keeps its own copy; nullptr: a
	// plain B_REFS_RECEIVED) and where it goes (an invalid messenger:
	// be_app).
	void SetMessage(BMessage* message);
	void SetTarget(BMessenger target);
	BMessenger Messenger() const;

	// The filter is asked from the next listing on; nullptr lists everything.
	void SetRefFilter(BRefFilter* filter);
	BRefFilter* RefFilter() const;

	// The folder to list: a folder or a link to one. Anything else leaves
	// the panel where it is. Takes effect at once when the panel is shown.
	status_t SetPanelDirectory(const entry_ref* ref);
	status_t SetPanelDirectory(const BEntry* entry);
	status_t SetPanelDirectory(const BDirectory* directory);
	status_t SetPanelDirectory(const char* path);
	// The folder being shown; B_ENTRY_NOT_FOUND while the panel shows the
	// volume list.
	status_t GetPanelDirectory(entry_ref* ref) const;

	// Lists the current folder again.
	void Refresh();

	void SetButtonLabel(file_panel_button button, const char* label);
	void SetHideWhenDone(bool hideWhenDone);
	bool HidesWhenDone() const;
	file_panel_mode PanelMode() const { return fMode; }
	// The text of a Save panel's name field.
	void SetSaveText(const char* text);

private:
	friend class bekit::FilePanelWindow;

	// Locks the window while it exists; the lock is released by the guard.
	class Guard;

	int32 _OwnerDisplayWindow() const;

	std::unique_ptr<bekit::FilePanelModel> fModel;
	bekit::FilePanelWindow* fWindow = nullptr;
	int32 fWindowToken = 0;
	BMessenger fTarget;
	BMessage* fMessage = nullptr;
	BRefFilter* fFilter = nullptr;
	file_panel_mode fMode;
	std::string fSaveText;
	uint32 fFlavors;
	bool fMultiple;
	bool fModal;
	bool fHideWhenDone;
	std::string fOpenLabel;
	std::string fCancelLabel;
};
