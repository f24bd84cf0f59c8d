// The application picker: the Open panel behind "Add Message", its filter,
// and turning a picked executable into a message entry.
//
// The panel is made once, hidden, while the window is built, and reused:
// each "Add Message" gives it a fresh "addr" reply and the window as its
// target, then shows it. The window destroys the panel first and the
// filter after it, so the filter outlives every call from the panel.
#include "app/PBKWindow.h"

#include "app/ProgramAlert.h"
#include "model/MsgListItem.h"
#include "ui/PBKAppFilter.h"

#include <Entry.h>
#include <EntryRef.h>
#include <FilePanel.h>
#include <ListView.h>
#include <Message.h>
#include <Messenger.h>
#include <Node.h>
#include <Path.h>
#include <String.h>
#include <StorageDefs.h>

#include <cstring>

namespace {

// The most bytes of "BEOS:APP_SIG" that are read.
const size_t kSignatureBytes = 255;

}  // namespace

void
PBKWindow::createFilePanel()
{
	appFilter = new PBKAppFilter;
	// Open mode, no target or start folder yet, files only, one at a time,
	// no message yet, not modal, hidden when done.
	filePanel = new BFilePanel(B_OPEN_PANEL, nullptr, nullptr, B_FILE_NODE,
		false, nullptr, appFilter, false, true);
}

void
PBKWindow::destroyFilePanel()
{
	delete filePanel;
	filePanel = nullptr;
	delete appFilter;
	appFilter = nullptr;
}

// "addm": the panel answers later with "addr"; nothing waits for it.
void
PBKWindow::showAppPicker()
{
	BMessage reply(PBK_ADD_PICKED);
	filePanel->SetMessage(&reply);
	filePanel->SetTarget(BMessenger(this));
	filePanel->Show();
}

// "addr", called with the window locked: the picked file (a link stands for
// its target) becomes the last entry when it carries an application
// signature; otherwise the user is told and nothing changes.
void
PBKWindow::addPickedApp(BMessage* message)
{
	// A missing reference leaves the entry unset, so the read below fails.
	entry_ref ref;
	message->FindRef("refs", &ref);
	BEntry entry(&ref, true);
	BPath path(&entry);
	BNode node(&entry);

	// The signature is the bytes read, up to the first NUL. None read (no
	// attribute, an empty one, a file that cannot be reached) or a NUL first
	// (an empty text) is no signature.
	char buffer[kSignatureBytes];
	const ssize_t read = node.ReadAttr("BEOS:APP_SIG", 0, 0, buffer,
		sizeof(buffer));
	size_t length = 0;
	if (read > 0) {
		const void* nul = memchr(buffer, '\0', static_cast<size_t>(read));
		length = nul != nullptr
			? static_cast<size_t>(static_cast<const char*>(nul) - buffer)
			: static_cast<size_t>(read);
	}
	if (length == 0) {
		showAlert("Excecutable does not have an application signature");
		return;
	}
	BString signature(buffer, static_cast<int32>(length));

	MsgListItem* picked = new MsgListItem(signature.String(), path, "", true,
		true, true);
	msgList->AddItem(picked);
	refreshMsgEditor();
}
