/*
 * Keeps a file panel's settings and drives a window that is made on demand. Setters store their
 * value in the panel, and those that affect what is displayed also pass it to a live window; Show
 * replays stored texts into each window it makes. The current folder sits in the model, and a
 * listing is requested by posting kMsgReload, never run here. The window may end before the panel
 * does, and the next Show then builds another.
 */
#include "FilePanel.h"

#include <Directory.h>
#include <Entry.h>
#include <FilePanelModel.h>
#include <FilePanelWindow.h>
#include <Looper.h>
#include <LooperAccess.h>
#include <Message.h>
#include <Window.h>
#include <WindowAccess.h>

// Every access to the settings below goes through a Guard: it locks the
// panel's window when there is one (the window's thread reads the settings
// under that lock), and finds out that the window has gone when the
// application's quit handling ended it.
class BFilePanel::Guard {
public:
	// The const is cast away because even a const getter may have to clear the pointer to a window
	// that has gone.
	explicit Guard(const BFilePanel* panel)
		:
		fPanel(const_cast<BFilePanel*>(panel))
	{
		if (fPanel->fWindow == nullptr)
			return;
		if (bekit::LooperAccess::LockIfAlive(fPanel->fWindowToken,
				fPanel->fWindow) == B_OK)
			fLocked = fPanel->fWindow;
		else {
			// With both cleared, later guards skip the lock and the next Show makes a new window.
			fPanel->fWindow = nullptr;
			fPanel->fWindowToken = 0;
		}
	}
	~Guard()
	{
		if (fLocked != nullptr)
			fLocked->Unlock();
	}
	// A copy would unlock the same window twice.
	Guard(const Guard&) = delete;
	Guard& operator=(const Guard&) = delete;

	// The window, locked; nullptr when there is none.
	bekit::FilePanelWindow* Window() const { return fLocked; }
	// Hands the lock over to the caller (who ends the window with it).
	bekit::FilePanelWindow* Release()
	{
		bekit::FilePanelWindow* window = fLocked;
		fLocked = nullptr;
		return window;
	}

private:
	BFilePanel* fPanel;
	bekit::FilePanelWindow* fLocked = nullptr;
};

// Any mode other than B_SAVE_PANEL becomes B_OPEN_PANEL. Target and message are copied, but the
// filter is kept as a bare pointer and must outlive its use here.
BFilePanel::BFilePanel(file_panel_mode mode, BMessenger* target,
	const entry_ref* directory, uint32 nodeFlavors, bool allowMultipleSelection,
	BMessage* message, BRefFilter* filter, bool modal, bool hideWhenDone)
	:
	fModel(std::make_unique<bekit::FilePanelModel>()),
	fFilter(filter),
	fMode(mode == B_SAVE_PANEL ? B_SAVE_PANEL : B_OPEN_PANEL),
	fFlavors(nodeFlavors),
	fMultiple(allowMultipleSelection),
	fModal(modal),
	fHideWhenDone(hideWhenDone)
{
	if (target != nullptr)
		fTarget = *target;
	if (message != nullptr)
		fMessage = new BMessage(*message);
	if (directory == nullptr || directory->path() == nullptr
		|| fModel->SetFolder(directory->path()) != B_OK) {
		// DefaultFolder itself falls back to "/", so the volume list is reached only when that
		// cannot be read either.
		std::string home = bekit::FilePanelModel::DefaultFolder();
		if (fModel->SetFolder(home.c_str()) != B_OK)
			fModel->SetVolumeList();
	}
}

BFilePanel::~BFilePanel()
{
	{
		Guard guard(this);
		// Release empties the guard first; otherwise its destructor would unlock a window that
		// Quit has deleted.
		if (bekit::FilePanelWindow* window = guard.Release())
			window->Quit();  // with the lock held: ends and deletes it
		fWindow = nullptr;
	}
	// Freed after the window has been ended, since the window's thread reads the settings.
	delete fMessage;
}

void BFilePanel::Show()
{
	Guard guard(this);
	bekit::FilePanelWindow* window = guard.Window();
	if (window == nullptr) {
		// Multiple selection is passed on only for an Open panel, whatever the constructor was
		// given.
		window = new bekit::FilePanelWindow(this, fModal,
			fMultiple && fMode == B_OPEN_PANEL);
		if (fMode == B_SAVE_PANEL)
			window->SetSaveText(fSaveText.c_str());
		if (!fOpenLabel.empty())
			window->SetButtonLabel(true, fOpenLabel.c_str());
		if (!fCancelLabel.empty())
			window->SetButtonLabel(false, fCancelLabel.c_str());
		fWindow = window;
		// The token must be stored with the pointer, as every later Guard needs both to find out
		// whether the window still lives.
		fWindowToken = bekit::LooperAccess::Token(*window);
	}
	// The listing runs on the window's own thread.
	window->PostMessage(bekit::FilePanelWindow::kMsgReload);
	if (window->IsHidden()) {
		// Worked out at each showing from hidden, because the target may have changed since the
		// last one.
		window->SetOwnerDisplayWindow(_OwnerDisplayWindow());
		window->Show();
	}
}

// The display window of the window the panel belongs to: its target's, or
// else the window whose thread shows it; -1 when neither is a window.
int32 BFilePanel::_OwnerDisplayWindow() const
{
	BLooper* looper = nullptr;
	fTarget.Target(&looper);
	// A target without a local looper leaves this null, and the cast then gives null too.
	BWindow* owner = dynamic_cast<BWindow*>(looper);
	if (owner == nullptr) {
		owner = dynamic_cast<BWindow*>(BLooper::LooperForThread(
			bekit::LooperAccess::CurrentThread()));
	}
	// The panel's window cannot own itself, as when Show is called from its own thread. Window()
	// takes a second Guard inside the one Show holds, so the lock has to nest.
	if (owner == nullptr || owner == Window())
		return -1;
	return bekit::WindowAccess::DisplayWindowId(*owner);
}

void BFilePanel::Hide()
{
	Guard guard(this);
	if (guard.Window() != nullptr && !guard.Window()->IsHidden())
		guard.Window()->Hide();
}

bool BFilePanel::IsShowing() const
{
	Guard guard(this);
	return guard.Window() != nullptr && !guard.Window()->IsHidden();
}

BWindow* BFilePanel::Window() const
{
	Guard guard(this);
	// The guard unlocks on return, so the caller gets the pointer without the lock.
	return guard.Window();
}

void BFilePanel::SetMessage(BMessage* message)
{
	// Copied before the old message is deleted, and before locking, which keeps the locked stretch
	// short.
	BMessage* copy = message != nullptr ? new BMessage(*message) : nullptr;
	Guard guard(this);
	delete fMessage;
	fMessage = copy;
}

void BFilePanel::SetTarget(BMessenger target)
{
	Guard guard(this);
	fTarget = target;
}

BMessenger BFilePanel::Messenger() const
{
	Guard guard(this);
	return fTarget;
}

void BFilePanel::SetRefFilter(BRefFilter* filter)
{
	Guard guard(this);
	fFilter = filter;
	// A hidden panel needs no reload here, since Show always posts one.
	if (guard.Window() != nullptr && !guard.Window()->IsHidden())
		guard.Window()->PostMessage(bekit::FilePanelWindow::kMsgReload);
}

BRefFilter* BFilePanel::RefFilter() const
{
	Guard guard(this);
	return fFilter;
}

status_t BFilePanel::SetPanelDirectory(const char* path)
{
	Guard guard(this);
	// On failure the model keeps its folder, so nothing is posted and the error goes back to the
	// caller.
	status_t status = fModel->SetFolder(path);
	if (status == B_OK && guard.Window() != nullptr
		&& !guard.Window()->IsHidden())
		guard.Window()->PostMessage(bekit::FilePanelWindow::kMsgReload);
	return status;
}

status_t BFilePanel::SetPanelDirectory(const entry_ref* ref)
{
	if (ref == nullptr || ref->path() == nullptr)
		return B_BAD_VALUE;
	// No Guard here: the path overload takes it, and the other overloads end there too.
	return SetPanelDirectory(ref->path());
}

status_t BFilePanel::SetPanelDirectory(const BEntry* entry)
{
	if (entry == nullptr || entry->InitCheck() != B_OK)
		return B_BAD_VALUE;
	return SetPanelDirectory(entry->HostPath());
}

status_t BFilePanel::SetPanelDirectory(const BDirectory* directory)
{
	if (directory == nullptr || directory->InitCheck() != B_OK)
		return B_BAD_VALUE;
	return SetPanelDirectory(directory->HostPath());
}

status_t BFilePanel::GetPanelDirectory(entry_ref* ref) const
{
	if (ref == nullptr)
		return B_BAD_VALUE;
	Guard guard(this);
	if (fModel->AtVolumeList())
		return B_ENTRY_NOT_FOUND;
	return ref->set_path(fModel->Folder().c_str());
}

void BFilePanel::Refresh()
{
	Guard guard(this);
	if (guard.Window() != nullptr)
		guard.Window()->PostMessage(bekit::FilePanelWindow::kMsgReload);
}

void BFilePanel::SetButtonLabel(file_panel_button button, const char* label)
{
	Guard guard(this);
	bool open = button == B_DEFAULT_BUTTON;
	std::string text = label != nullptr ? label : "";
	(open ? fOpenLabel : fCancelLabel) = text;
	// The label is stored even without a window, for Show to apply later.
	if (guard.Window() != nullptr && !text.empty())
		guard.Window()->SetButtonLabel(open, text.c_str());
}

void BFilePanel::SetHideWhenDone(bool hideWhenDone)
{
	Guard guard(this);
	fHideWhenDone = hideWhenDone;
}

bool BFilePanel::HidesWhenDone() const
{
	Guard guard(this);
	return fHideWhenDone;
}

void BFilePanel::SetSaveText(const char* text)
{
	Guard guard(this);
	fSaveText = text != nullptr ? text : "";
	if (guard.Window() != nullptr)
		guard.Window()->SetSaveText(fSaveText.c_str());
}
