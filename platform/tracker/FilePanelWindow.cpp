/*
 * Runs the window of an open or save panel: it lays out the controls, shows the model's entries as
 * list rows and turns clicks, typing and keys into folder changes or a reply to the panel's
 * target. The controls send messages that MessageReceived hands on. A folder change made here goes
 * to the model first and then through Reload, which rebuilds rows, folder text and button states.
 * The window owns the rows and the list only points at them, so the list is emptied before rows
 * are deleted.
 */
#include "FilePanelWindow.h"

#include <Alert.h>
#include <AppDefs.h>
#include <Application.h>
#include <Button.h>
#include <ControlLook.h>
#include <FilePanel.h>
#include <FilePanelRow.h>
#include <InterfaceDefs.h>
#include <ListView.h>
#include <Message.h>
#include <ScrollView.h>
#include <TextControl.h>

#include <cmath>
#include <cstdlib>
#include <sys/stat.h>

namespace bekit {

namespace {

// BRect edges are inclusive, so this is 500 by 340 pixels.
const BRect kInitialFrame(120, 100, 120 + 499, 100 + 339);
const float kMargin = 8;
const float kGap = 6;
const float kButtonWidth = 72;

}  // namespace

FilePanelWindow::FilePanelWindow(BFilePanel* panel, bool modal, bool multiple)
	:
	BWindow(kInitialFrame, panel->PanelMode() == B_SAVE_PANEL ? "Save" : "Open",
		B_TITLED_WINDOW_LOOK,
		modal ? B_MODAL_APP_WINDOW_FEEL : B_NORMAL_WINDOW_FEEL,
		B_NOT_ZOOMABLE),
	fPanel(panel)
{
	// Needs fPanel set already, because _BuildViews asks _Saving(), which reads the panel's mode.
	// The list stays empty until Reload.
	_BuildViews(multiple);
}

FilePanelWindow::~FilePanelWindow()
{
	// The list goes with the views; the rows are ours.
	if (fList != nullptr)
		fList->MakeEmpty();
	// The list view itself is destroyed later, by BWindow's destructor, and must not find freed
	// rows then.
	for (FilePanelRow* row : fRows)
		delete row;
}

void FilePanelWindow::_BuildViews(bool multiple)
{
	BRect bounds = Bounds();
	BView* background = new BView(bounds, "background", B_FOLLOW_ALL,
		B_WILL_DRAW);
	background->SetViewColor(ControlLook::PanelBackground());
	AddChild(background);

	// The top row: Parent, Volumes, the folder field.
	fParentButton = new BButton(BRect(kMargin, kMargin,
			kMargin + kButtonWidth - 1, kMargin + 20), "parent", "Parent",
		new BMessage(kMsgParent), B_FOLLOW_LEFT | B_FOLLOW_TOP);
	background->AddChild(fParentButton);
	// The right edge belongs to the button, hence the + 1. A button from 8 to 79 puts the next one
	// at 79 + 1 + 6 = 86.
	float x = fParentButton->Frame().right + 1 + kGap;
	fVolumesButton = new BButton(BRect(x, kMargin, x + kButtonWidth - 1,
			kMargin + 20), "volumes", "Volumes", new BMessage(kMsgVolumes),
		B_FOLLOW_LEFT | B_FOLLOW_TOP);
	background->AddChild(fVolumesButton);
	x = fVolumesButton->Frame().right + 1 + kGap;
	// Read from the button rather than taken as the 20 asked for, so that the field, the bottom
	// row and the list follow the height the button really has.
	float rowHeight = fParentButton->Frame().Height();
	fFolderField = new BTextControl(BRect(x, kMargin,
			bounds.right - kMargin, kMargin + rowHeight), "folder", nullptr,
		"", new BMessage(kMsgFolderTyped), B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP);
	fFolderField->SetDivider(0);
	background->AddChild(fFolderField);
	// Centre the field on the buttons' row (it may be lower than them).
	float fieldHeight = fFolderField->Frame().Height();
	// A field taller than the buttons stays at the margin instead of moving up beyond it.
	fFolderField->MoveTo(x, kMargin + std::max(0.0f, (rowHeight - fieldHeight) / 2));

	// The bottom row: Cancel and Open at the right, Open the default.
	float buttonTop = bounds.bottom - kMargin - rowHeight;
	// With bounds ending at 499 and 339 and a row height of 20, the button spans 420 to 491 across
	// and 311 to 331 down.
	fOpenButton = new BButton(BRect(bounds.right - kMargin - kButtonWidth + 1,
			buttonTop, bounds.right - kMargin, buttonTop + rowHeight), "open",
		"Open", new BMessage(kMsgOpen), B_FOLLOW_RIGHT | B_FOLLOW_BOTTOM);
	background->AddChild(fOpenButton);
	float cancelRight = fOpenButton->Frame().left - kGap - 1;
	fCancelButton = new BButton(BRect(cancelRight - kButtonWidth + 1,
			buttonTop, cancelRight, buttonTop + rowHeight), "cancel", "Cancel",
		new BMessage(kMsgCancel), B_FOLLOW_RIGHT | B_FOLLOW_BOTTOM);
	background->AddChild(fCancelButton);
	fOpenButton->MakeDefault(true);
	// The name field is made only for saving. _Saving() asks the panel each time, and _Save uses
	// the field without a test, so the mode must not become "save" after the window was built for
	// opening.
	if (_Saving()) {
		fOpenButton->SetLabel("Save");
		float nameRight = fCancelButton->Frame().left - kGap - 1;
		fNameField = new BTextControl(BRect(kMargin, buttonTop, nameRight,
				buttonTop + rowHeight), "name", "Name:", "",
			new BMessage(kMsgNameTyped), B_FOLLOW_LEFT_RIGHT | B_FOLLOW_BOTTOM);
		// The field starts just after its label.
		fNameField->SetDivider(std::ceil(fNameField->StringWidth("Name:")) + kGap);
		background->AddChild(fNameField);
		float nameHeight = fNameField->Frame().Height();
		fNameField->MoveTo(kMargin,
			buttonTop + std::max(0.0f, (rowHeight - nameHeight) / 2));
	}

	// The list, in a scroll view between the two rows.
	float border = BScrollView::BorderSize(B_FANCY_BORDER);
	// BScrollView sizes itself around its target, so the list leaves room for the border on each
	// side and for the scroll bar at the right.
	BRect listFrame(kMargin + border, kMargin + rowHeight + 1 + kGap + border,
		bounds.right - kMargin - border - B_V_SCROLL_BAR_WIDTH,
		buttonTop - kGap - 1 - border);
	fList = new BListView(listFrame, "files",
		multiple ? B_MULTIPLE_SELECTION_LIST : B_SINGLE_SELECTION_LIST,
		B_FOLLOW_ALL);
	fList->SetSelectionMessage(new BMessage(kMsgSelected));
	fList->SetInvocationMessage(new BMessage(kMsgInvoked));
	BScrollView* scroller = new BScrollView("files_scroll", fList,
		B_FOLLOW_ALL, 0, false, true, B_FANCY_BORDER);
	background->AddChild(scroller);
	if (fNameField != nullptr)
		fNameField->MakeFocus(true);
	else
		fList->MakeFocus(true);
}

// Sees messages before the views do, so Escape and the shortcut for the parent folder work
// whichever view has the focus. What is handled here returns early and reaches no view; the rest
// goes on to BWindow.
void FilePanelWindow::DispatchMessage(BMessage* message, BHandler* handler)
{
	switch (message->what) {
		case B_QUIT_REQUESTED:
			// The close box: the panel is hidden, not ended.
			_Cancel();
			return;
		case B_KEY_DOWN: {
			// These values stand when a field is absent: no text matches no key, and 0 means no
			// modifier is held.
			const char* bytes = nullptr;
			int32 modifiers = 0;
			message->FindString("bytes", &bytes);
			message->FindInt32("modifiers", &modifiers);
			// The second byte must be the terminator, so that a longer text beginning with the
			// same byte is not taken for the key.
			if (bytes != nullptr && bytes[0] == B_ESCAPE && bytes[1] == '\0') {
				_Cancel();
				return;
			}
			if (bytes != nullptr && bytes[0] == B_UP_ARROW && bytes[1] == '\0'
				&& (modifiers & (B_OPTION_KEY | B_COMMAND_KEY)) != 0) {
				_GoUp();
				return;
			}
			break;
		}
	}
	BWindow::DispatchMessage(message, handler);
}

bool FilePanelWindow::QuitRequested()
{
	// Asked directly only by the application's quit handling: the panel's
	// window never holds that up.
	return true;
}

void FilePanelWindow::MessageReceived(BMessage* message)
{
	switch (message->what) {
		case kMsgReload:
			Reload();
			break;
		case kMsgParent:
			_GoUp();
			break;
		case kMsgVolumes:
			fPanel->fModel->SetVolumeList();
			Reload();
			break;
		// The false tells _Open that this was the button, not a double click: a selected folder
		// can then be picked itself when the flavors allow it.
		case kMsgOpen:
			if (_Saving())
				_Save();
			else
				_Open(false);
			break;
		case kMsgNameTyped:
			if (_Saving())
				_Save();
			break;
		case kMsgReplaceAnswer:
			// "Replace" is the alert's second button.
			if (message->GetInt32("which", 0) == 1) {
				// Folder and name come from the message, where _Save put them with the question.
				// Moving to another folder while the alert is open therefore doesn't change where
				// the file goes. A message without "which" counts as Cancel.
				_SendSave(message->GetString("folder", ""),
					message->GetString("name", ""));
			}
			break;
		case kMsgInvoked:
			if (_Saving()) {
				// A folder opens; a file (its name already in the field)
				// is saved over, after the question.
				std::vector<const PanelEntry*> selection = _Selection();
				if (selection.size() == 1 && selection[0]->OpensFolder())
					_GoTo(selection[0]->folder);
				else if (selection.size() == 1)
					_Save();
			} else
				_Open(true);
			break;
		case kMsgCancel:
			_Cancel();
			break;
		case kMsgSelected:
		{
			// Saving: a file picked in the list names the file to save.
			std::vector<const PanelEntry*> selection = _Selection();
			// Selecting a folder leaves a name already typed alone.
			if (_Saving() && selection.size() == 1
				&& !selection[0]->OpensFolder())
				fNameField->SetText(selection[0]->name.c_str());
			_UpdateControls();
			break;
		}
		case kMsgFolderTyped:
			_GoTo(fFolderField->Text());
			break;
		default:
			BWindow::MessageReceived(message);
			break;
	}
}

void FilePanelWindow::_ClearRows()
{
	fList->MakeEmpty();
	for (FilePanelRow* row : fRows)
		delete row;
	fRows.clear();
}

// Row i stands for model entry i. That order lets an index from IndexOf serve as a list index, and
// lets _Selection look up list indexes in fRows. An empty `select`, or one that gives a negative
// index, leaves nothing selected.
void FilePanelWindow::Reload(const std::string& select)
{
	FilePanelModel& model = *fPanel->fModel;
	model.Reload(fPanel->fFilter);

	_ClearRows();
	for (const PanelEntry& entry : model.Entries())
		fRows.push_back(new FilePanelRow(entry));
	// This list only carries the pointers into one AddList call, so the view takes all rows in a
	// single batch; fRows keeps the ownership.
	BList rows;
	for (FilePanelRow* row : fRows)
		rows.AddItem(row);
	fList->AddList(&rows);
	fList->ScrollTo(0, 0);

	int32 index = select.empty() ? -1 : model.IndexOf(select);
	if (index >= 0)
		fList->Select(index);
	fFolderField->SetText(model.LocationLabel().c_str());
	// Comes last because the button states depend on the new rows and the new selection.
	_UpdateControls();
}

void FilePanelWindow::SetButtonLabel(bool openButton, const char* label)
{
	(openButton ? fOpenButton : fCancelButton)->SetLabel(label);
}

// CurrentSelection(i) gives the index of the i-th selected row and a negative number after the
// last. The pointers returned lead into the rows and die with them, so they must not be used after
// Reload or a successful _GoTo.
std::vector<const PanelEntry*> FilePanelWindow::_Selection() const
{
	std::vector<const PanelEntry*> selection;
	for (int32 i = 0; ; i++) {
		int32 index = fList->CurrentSelection(i);
		if (index < 0)
			break;
		if (index < static_cast<int32>(fRows.size()))
			selection.push_back(&fRows[index]->Entry());
	}
	return selection;
}

// Decides what "Open" would do without doing it, so that _Open and _UpdateControls agree. A single
// folder that may not be picked is entered; otherwise the pickable entries are collected and the
// others dropped. Two files and a folder, with only files allowed, give kPick with two refs.
// `picked` may be null and is written only for kPick.
FilePanelWindow::OpenAction FilePanelWindow::ActionFor(
	const std::vector<const PanelEntry*>& selection,
	std::vector<entry_ref>* picked) const
{
	uint32 flavors = fPanel->fFlavors;
	if (selection.size() == 1 && selection[0]->OpensFolder()
		&& !FilePanelModel::IsPickable(*selection[0], flavors))
		return kEnterFolder;
	std::vector<entry_ref> refs;
	for (const PanelEntry* entry : selection) {
		if (FilePanelModel::IsPickable(*entry, flavors))
			refs.push_back(entry->ref);
	}
	if (refs.empty())
		return kNothing;
	if (picked != nullptr)
		*picked = std::move(refs);
	return kPick;
}

bool FilePanelWindow::_Saving() const
{
	return fPanel->PanelMode() == B_SAVE_PANEL;
}

void FilePanelWindow::SetSaveText(const char* text)
{
	if (fNameField != nullptr)
		fNameField->SetText(text);
	_UpdateControls();
}

// The order of the tests matters: an empty name, a name that cannot be an entry here, an existing
// folder, any other existing entry, and only then a name that is free.
void FilePanelWindow::_Save()
{
	FilePanelModel& model = *fPanel->fModel;
	std::string name = fNameField->Text();
	std::vector<const PanelEntry*> selection = _Selection();
	if (name.empty()) {
		// Without a name, "Save" opens the folder selected, if any.
		if (selection.size() == 1 && selection[0]->OpensFolder())
			_GoTo(selection[0]->folder);
		return;
	}
	// The name is one entry of the folder shown, nothing else.
	if (model.AtVolumeList() || name.find('/') != std::string::npos
		|| name == "." || name == "..")
		return;
	// The root already ends in a slash: "/" and "a" give "/a", while "/x" and "a" give "/x/a".
	std::string path = model.Folder() == "/" ? "/" + name
		: model.Folder() + "/" + name;
	struct stat st;
	// stat follows links, so a link to a folder is entered like the folder itself. The name is
	// cleared first, or it would be left as the name of a file to save inside that folder.
	if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
		fNameField->SetText("");
		_GoTo(path);
		return;
	}
	// lstat does not follow links, so a link whose target is gone still counts as existing and
	// raises the question.
	if (lstat(path.c_str(), &st) == 0) {
		BMessage* answer = new BMessage(kMsgReplaceAnswer);
		answer->AddString("folder", model.Folder().c_str());
		answer->AddString("name", name.c_str());
		std::string text = "\"" + name + "\" already exists in this folder. "
			"Do you want to replace it?";
		BAlert* alert = new BAlert("Replace", text.c_str(), "Cancel", "Replace",
			nullptr, B_WIDTH_AS_USUAL, B_WARNING_ALERT);
		alert->SetShortcut(0, B_ESCAPE);
		// With an invoker, Go returns at once; the answer arrives later as kMsgReplaceAnswer.
		alert->Go(new BInvoker(answer, this));
		return;
	}
	_SendSave(model.Folder(), name);
}

// Writes no file: it only tells the target which folder and name were chosen. A folder that gives
// no entry_ref sends nothing and leaves the window open.
void FilePanelWindow::_SendSave(const std::string& folder,
	const std::string& name)
{
	entry_ref directory;
	if (folder.empty() || name.empty() || directory.set_path(folder.c_str()) != B_OK)
		return;
	BMessage reply(B_SAVE_REQUESTED);
	if (fPanel->fMessage != nullptr)
		reply = *fPanel->fMessage;
	// Adding to a field appends to it, so values already in the panel's message would stay at
	// index 0, where a receiver looks first.
	reply.RemoveName("directory");
	reply.RemoveName("name");
	reply.AddRef("directory", &directory);
	reply.AddString("name", name.c_str());
	// The application stands in when the panel's target is not valid.
	BMessenger target = fPanel->fTarget;
	if (!target.IsValid() && be_app != nullptr)
		target = BMessenger(be_app);
	if (target.IsValid())
		target.SendMessage(&reply);
	if (fPanel->fHideWhenDone && !IsHidden())
		Hide();
}

void FilePanelWindow::_Open(bool invoked)
{
	std::vector<const PanelEntry*> selection = _Selection();
	// A double click or Enter on a folder always opens it.
	if (invoked && selection.size() == 1 && selection[0]->OpensFolder()) {
		_GoTo(selection[0]->folder);
		return;
	}
	std::vector<entry_ref> picked;
	switch (ActionFor(selection, &picked)) {
		case kNothing:
			break;
		case kEnterFolder:
			// kEnterFolder is returned only for a selection of exactly one, so the first element
			// exists.
			_GoTo(selection[0]->folder);
			break;
		case kPick:
			_SendRefs(picked);
			if (fPanel->fHideWhenDone && !IsHidden())
				Hide();
			break;
	}
}

void FilePanelWindow::_SendRefs(const std::vector<entry_ref>& refs)
{
	// The panel's message, when set, replaces this one whole, its what code included. The refs go
	// into the copy, so the panel's own message can be used again unchanged.
	BMessage reply(B_REFS_RECEIVED);
	if (fPanel->fMessage != nullptr)
		reply = *fPanel->fMessage;
	for (const entry_ref& ref : refs)
		reply.AddRef("refs", &ref);
	BMessenger target = fPanel->fTarget;
	if (!target.IsValid() && be_app != nullptr)
		target = BMessenger(be_app);
	if (target.IsValid())
		target.SendMessage(&reply);
}

void FilePanelWindow::_GoUp()
{
	// Names the folder just left, so that Reload can select it in the parent.
	std::string cameFrom;
	if (fPanel->fModel->GoUp(&cameFrom) == B_OK)
		Reload(cameFrom);
}

void FilePanelWindow::_GoTo(const std::string& typed)
{
	// The copy is needed: callers pass text held by a selected row, and Reload deletes the rows.
	std::string path = typed;
	// "~" and "~/..." name the home folder, as in a shell.
	if (!path.empty() && path[0] == '~' && (path.size() == 1 || path[1] == '/')) {
		// With HOME as "/home/user", "~/docs" becomes "/home/user/docs". "~x" is not expanded, and
		// without HOME neither is "~"; both then count as relative paths.
		const char* home = getenv("HOME");
		if (home != nullptr)
			path = std::string(home) + path.substr(1);
	}
	FilePanelModel& model = *fPanel->fModel;
	// The volume list's label is no path to go to, so entering it unchanged just refreshes the
	// list.
	if (path == model.LocationLabel() && model.AtVolumeList()) {
		Reload();
		return;
	}
	// A relative path starts at the folder shown, never at the program's
	// working folder; the volume list has no such folder.
	if (!path.empty() && path[0] != '/') {
		if (model.AtVolumeList())
			path.clear();
		else
			path = model.Folder() + "/" + path;
	}
	// A path that was cleared above or that the model refuses changes nothing, and the field goes
	// back to the present location.
	if (!path.empty() && model.SetFolder(path.c_str()) == B_OK)
		Reload();
	else
		fFolderField->SetText(model.LocationLabel().c_str());
}

void FilePanelWindow::_Cancel()
{
	// BWindow counts Hide calls; a second one would need a second Show to bring the window back.
	if (!IsHidden())
		Hide();
}

void FilePanelWindow::_UpdateControls()
{
	fParentButton->SetEnabled(fPanel->fModel->CanGoUp());
	if (_Saving()) {
		// The name is typed without the window hearing of each key, so
		// "Save" stays enabled wherever a file can be saved.
		fOpenButton->SetEnabled(!fPanel->fModel->AtVolumeList());
		return;
	}
	fOpenButton->SetEnabled(ActionFor(_Selection(), nullptr) != kNothing);
}

}  // namespace bekit
