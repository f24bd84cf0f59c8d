// FilePanelWindow: the window of a BFilePanel.
//
// It shows the panel's model (FilePanelModel.h) as a list of rows, with
// "Parent" and "Volumes" buttons and the folder field above the list and
// "Cancel" and "Open" below it. Everything runs on the window's thread with
// the window locked; the panel's settings (message, target, filter, node
// flavours) live in the BFilePanel and are read here under that lock, which
// BFilePanel's setters take too.
//
// The window's close box and Escape hide it (the panel is reused); only the
// application's quit handling, which calls QuitRequested directly, or the
// panel's destructor end the window. The panel notices a window that the
// application ended by its looper token.
//
// Views, by name: "parent", "volumes", "folder" (a text control), "files"
// (the list, in a scroll view), "cancel", "open" (labelled "Save" in a Save
// panel) and, in a Save panel, "name" (a text control).
#pragma once

#include <FilePanelModel.h>
#include <Window.h>

#include <string>
#include <vector>

class BButton;
class BFilePanel;
class BListView;
class BTextControl;

namespace bekit {

class FilePanelRow;

class FilePanelWindow : public BWindow {
public:
	FilePanelWindow(BFilePanel* panel, bool modal, bool multiple);
	~FilePanelWindow() override;

	void DispatchMessage(BMessage* message, BHandler* handler) override;
	void MessageReceived(BMessage* message) override;
	bool QuitRequested() override;

	// The list shows the panel's model afresh, listing its location again
	// and selecting the row of that name, if any. Called with the window
	// locked.
	void Reload(const std::string& select = std::string());
	void SetButtonLabel(bool openButton, const char* label);
	void SetSaveText(const char* text);
	// The window the panel belongs to (its target's): the window manager
	// keeps the panel above it, and it gets the keyboard back when the
	// panel goes. -1 for none.
	void SetOwnerDisplayWindow(int32 id) { _SetParentDisplayWindow(id); }

	// What "Open" does now with the selected rows. Exposed for the tests of
	// the panel's rules.
	enum OpenAction { kNothing, kEnterFolder, kPick };
	OpenAction ActionFor(const std::vector<const PanelEntry*>& selection,
		std::vector<entry_ref>* picked) const;

	// Internal messages.
	enum {
		kMsgReload = 'fpRL',
		kMsgParent = 'fpUP',
		kMsgVolumes = 'fpVL',
		kMsgOpen = 'fpOK',
		kMsgCancel = 'fpCN',
		kMsgInvoked = 'fpIV',
		kMsgSelected = 'fpSL',
		kMsgFolderTyped = 'fpFT',
		kMsgNameTyped = 'fpNT',
		kMsgReplaceAnswer = 'fpRA',
	};

private:
	void _BuildViews(bool multiple);
	std::vector<const PanelEntry*> _Selection() const;
	void _Open(bool invoked);
	void _GoUp();
	void _GoTo(const std::string& path);
	void _Cancel();
	void _SendRefs(const std::vector<entry_ref>& refs);
	bool _Saving() const;
	void _Save();
	void _SendSave(const std::string& folder, const std::string& name);
	void _UpdateControls();
	void _ClearRows();

	BFilePanel* fPanel;
	BButton* fParentButton = nullptr;
	BButton* fVolumesButton = nullptr;
	BTextControl* fFolderField = nullptr;
	BListView* fList = nullptr;
	BButton* fCancelButton = nullptr;
	BButton* fOpenButton = nullptr;
	BTextControl* fNameField = nullptr;
	// The rows shown; the list never destroys them, the window does.
	std::vector<FilePanelRow*> fRows;
};

}  // namespace bekit
