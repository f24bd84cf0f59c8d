// The window's frame: construction in its fixed order, the teardown, the
// command table and the quit hook. The work of each step and of each command
// is done by the member functions of the folder it belongs to (ui/ for the
// layout, the editors and the picker, delivery/ for sending, settings/ for
// the settings file, presets/ for the included presets).
#include "PBKWindow.h"

#include "Globals.h"
#include "PBKApp.h"
#include "delivery/SendReport.h"
#include "settings/ProgramOptions.h"
#include "delivery/AppLookup.h"
#include "delivery/MessageBuilder.h"
#include "delivery/MessageSender.h"
#include "model/DataListItem.h"
#include "model/DataTypes.h"
#include "model/MsgListItem.h"
#include "presets/IncludedPresets.h"
#include "settings/SettingsArchive.h"
#include "settings/StartupFile.h"
#include "ProgramAlert.h"

#include <AppDefs.h>
#include <Application.h>
#include <Errors.h>
#include <ColumnListView.h>
#include <List.h>
#include <ListView.h>
#include <Message.h>
#include <Notification.h>
#include <String.h>

#include <cstdio>
#include <malloc.h>
#include <string>
#include <vector>

namespace {

// The alert of an entry whose Bool item stopped it, and on standard error
// the entry and the item.
void
reportBoolFailure(const MsgListItem& entry)
{
	showAlert("Error adding data to message");
	// Which entry and which item: the first Bool item that says neither.
	for (int32 i = 0; i < entry.dataItems->CountItems(); i++) {
		const DataListItem* item
			= static_cast<const DataListItem*>(entry.dataItems->ItemAt(i));
		bool value;
		if (item == nullptr || item->dataType != DATA_TYPE_BOOL
			|| convertBoolText(item->dataValue.String(), &value))
			continue;
		fprintf(stderr, "Pelbrook: not sent: %s (%s): data item %d \"%s\" is "
			"a Bool but \"%s\" is neither true nor false\n",
			entry.msgName.Length() > 0 ? entry.msgName.String()
				: entry.displayText.String(), entry.appSig.String(), int(i + 1),
			item->dataName.String(), item->dataValue.String());
		break;
	}
}

// The alert for an entry that did not go out, when it has one.
void
reportSendOutcome(const MsgListItem& entry, const SendOutcome& outcome)
{
	if (outcome.result == SendResult::kBoolItemFailed) {
		reportBoolFailure(entry);
		return;
	}
	BString text = describeSendOutcome(entry, outcome);
	if (text.Length() > 0)
		showAlert(text.String());
}

}  // namespace

PBKWindow::PBKWindow(BRect frame)
	:
	BWindow(frame, "Pelbrook Preferences", B_TITLED_WINDOW,
		B_NOT_RESIZABLE | B_NOT_ZOOMABLE, B_CURRENT_WORKSPACE)
{
	currentMsg = nullptr;
	msgState = 0;
	currentItem = nullptr;
	itemState = 0;

	Lock();
	buildViews();
	// No entry is loaded yet: this disables the buttons that need one.
	recallMsgSettings();
	createFilePanel();
	loadSettings();
	// The archive just read lay below the restored entries in the heap,
	// and the window draws from another thread's heap: hand the freed pages
	// back instead of keeping them for the whole session.
	malloc_trim(0);
	Unlock();
}

PBKWindow::~PBKWindow()
{
	// While an entry is loaded the rows of the data list are its data items;
	// the save before quitting copies them into the entry, and this does the
	// same here so that a teardown without that save still destroys exactly
	// the entry's current items (rows added since, none removed since).
	if (currentMsg != nullptr && dataList != nullptr) {
		currentMsg->dataItems->MakeEmpty();
		for (int32 i = 0; i < dataList->CountItems(); i++)
			currentMsg->dataItems->AddItem(dataList->ItemAt(i));
	}

	if (msgList != nullptr) {
		// Every row leaves the list at once, first to last, and is then
		// destroyed in that order: the same as taking the first row until
		// none is left, without the list laying out the rest each time.
		BList rows;
		for (int32 i = 0; i < msgList->CountItems(); i++)
			rows.AddItem(msgList->ItemAt(i));
		msgList->MakeEmpty();
		for (int32 r = 0; r < rows.CountItems(); r++)
			destroyEntry(static_cast<MsgListItem*>(rows.ItemAt(r)));
	}
	currentMsg = nullptr;
	currentItem = nullptr;
	destroyHeldEntries(heldMsgs);

	destroyFilePanel();

	// The BWindow base destroys the view tree next. The data list may still
	// hold pointers to the loaded entry's destroyed items; it never touches
	// its rows when it is destroyed.
}

void
PBKWindow::MessageReceived(BMessage* message)
{
	switch (message->what) {
		case PBK_ADD_MSG:
			showAppPicker();
			break;
		case PBK_ADD_PICKED:
			Lock();
			addPickedApp(message);
			Unlock();
			break;
		case PBK_ADD_ALL_INCLUDED:
			addIncludedMsgs(0);
			break;
		case PBK_ADD_BEAIM:
			addIncludedMsgs(1);
			break;
		case PBK_ADD_GIMICQ:
			addIncludedMsgs(2);
			break;
		case PBK_ADD_ICBM:
			addIncludedMsgs(3);
			break;
		case PBK_DATA_CHANGED:
			Lock();
			refreshItemEditor();
			Unlock();
			break;
		case PBK_MSG_CHANGED:
			Lock();
			refreshMsgEditor();
			Unlock();
			break;
		case PBK_MOVE_DOWN:
			moveSelectedMsg(1);
			break;
		case PBK_MOVE_UP:
			moveSelectedMsg(-1);
			break;
		case PBK_NEW_DATA:
			newDataItem();
			break;
		case PBK_REMOVE_DATA:
			removeSelectedItem();
			break;
		case PBK_REMOVE_MSG:
			removeSelectedMsg();
			break;
		case PBK_SEND_ALL:
			saveMsgSettings();
			sendAllMessages();
			break;
		case PBK_SEND_SELECTED:
			saveMsgSettings();
			sendSelectedMsg();
			break;
		case PBK_TOGGLE_ENABLED:
			toggleMsgEnabled();
			break;
		case PBK_CHECK_VALUES:
			checkTypedValues();
			break;
		default:
			// Not a command of this window: ignored, not passed on.
			break;
	}
}

bool
PBKWindow::QuitRequested()
{
	saveSettings();
	be_app->PostMessage(B_QUIT_REQUESTED);
	return true;
}

void
PBKWindow::refreshMsgEditor()
{
	// The order matters: save while the editor still shows the entry being
	// left, clear while msgState still describes it, then move to the
	// selected entry and fill the editor from it.
	saveMsgSettings();
	clearMsgSettings();
	updateSelectedMsg();
	recallMsgSettings();
}

void
PBKWindow::refreshItemEditor()
{
	saveItemSettings();
	clearItemSettings();
	updateSelectedItem();
	recallItemSettings();
}

// The members below are the program's names for the work of its parts:
// each hands the window's lists to the part that does the work.

BEntry
PBKWindow::getEntryFromSig(char* signature)
{
	return lookupEntryFromSig(signature);
}

void
PBKWindow::addIncludedMsgs(int which)
{
	BList added;
	appendIncludedPresets(which, added,
		[this](const char* signature, BEntry* found) -> status_t {
			std::string copy(signature);
			*found = getEntryFromSig(copy.data());
			return found->Exists() ? B_OK : B_ENTRY_NOT_FOUND;
		});
	msgList->AddList(&added);
	// The new rows lie below a loaded entry, which can now move down.
	refreshMoveButtons();
}

// One pass over the list: each application is looked up once, and none
// keeps the pass waiting longer than its bound. The alert of a failed Bool
// item, or of an application that did not take its message, is shown
// before the next entry goes out. Then the pass is told: in a desktop
// notification (unless the options turn it off), and in the headless run
// one line on standard error for each entry not sent that no alert named.
void
PBKWindow::sendAllMessages()
{
	SendReport report;
	sendEnabledEntries(entryList(), [&report](const MsgListItem& entry,
			const SendOutcome& outcome) {
		reportSendOutcome(entry, outcome);
		report.add(entry, passOutcomeOf(outcome.result));
	});
	tellSendPass(report);
}

void
PBKWindow::tellSendPass(const SendReport& report)
{
	const PBKApp* application = dynamic_cast<const PBKApp*>(be_app);
	if (application != nullptr && application->headless) {
		// A long list of entries whose applications are not running would
		// bury the rest of the log: the first lines, then their count.
		const size_t kMostLines = 50;
		std::vector<BString> lines = report.unsentLines();
		for (size_t i = 0; i < lines.size() && i < kMostLines; i++)
			fprintf(stderr, "Pelbrook: %s\n", lines[i].String());
		if (lines.size() > kMostLines) {
			fprintf(stderr, "Pelbrook: and %zu more entries not sent\n",
				lines.size() - kMostLines);
		}
	}
	if (!readProgramOptions(PBKoptionsFile).notifications)
		return;
	BNotification notification(report.sentCount() == report.enabledCount()
		? B_INFORMATION_NOTIFICATION : B_IMPORTANT_NOTIFICATION);
	notification.SetGroup("Pelbrook");
	notification.SetTitle("Pelbrook");
	notification.SetContent(report.summary());
	// Nothing is shown, and nothing said, where no notification service
	// runs.
	notification.Send();
}

void
PBKWindow::sendMessage(MsgListItem* entry)
{
	if (entry == nullptr)
		return;
	SendOutcome outcome;
	outcome.result = sendOneEntry(*entry, &outcome.status);
	reportSendOutcome(*entry, outcome);
}

// "scms", after the editor has been saved: the selected entry, whatever its
// enabled flag; nothing without a selection.
void
PBKWindow::sendSelectedMsg()
{
	const int32 index = msgList->CurrentSelection(0);
	if (index < 0)
		return;
	sendMessage(static_cast<MsgListItem*>(msgList->ItemAt(index)));
}

void
PBKWindow::storeSettings(BMessage& archive)
{
	storeMsgList(archive, entryList(), &heldMsgs);
}

BList
PBKWindow::entryList() const
{
	BList entries(msgList->CountItems());
	for (int32 i = 0; i < msgList->CountItems(); i++)
		entries.AddItem(msgList->ItemAt(i));
	return entries;
}

void
PBKWindow::restoreSettings(BMessage& archive)
{
	Lock();
	BList restored;
	// An entry whose application is not found now is held, not dropped: it
	// returns once its application is found again. A lookup that failed is
	// told as such, not as an application that is not there.
	restoreMsgList(archive, findAppEntry,
		[](const char* signature, status_t why) {
			BString text("Application ");
			if (why == B_ENTRY_NOT_FOUND)
				text << signature << " not found.";
			else {
				text << signature << " could not be looked up: "
					<< strerror_status(why) << ".";
			}
			showAlert(text.String());
		},
		restored, &heldMsgs);
	msgList->AddList(&restored);
	Unlock();
}

// The constructor's last step, with the window locked: makes sure the
// settings folder exists, then restores the startup file or adds the
// presets.
void
PBKWindow::loadSettings()
{
	if (!makeSettingsFolder(PBKsettingsDir)) {
		showAlert("Error creating settings folder");
	}

	BMessage archive;
	switch (readStartupFile(PBKstartupFile, archive, &startupStamp)) {
		case StartupState::kMissing:
			addIncludedMsgs(0);
			break;
		case StartupState::kUnreadable:
			// Its list could not be looked at: it is neither set aside nor
			// written over (the save refuses to), so it is there as it was
			// once the file can be read again.
			showAlert("The saved list cannot be read, so the list starts "
				"empty. Its file is left as it is and is not written over.");
			break;
		case StartupState::kDamaged:
			// Nothing restored and no presets; the file's bytes are kept
			// aside before the quit writes the list over it, and the user
			// is told where.
			reportDamagedStartupFile(false);
			break;
		case StartupState::kLoaded: {
			if (!isStoredList(archive))
				reportDamagedStartupFile(true);
			float top, left;
			if (archive.FindFloat("KVB:windowTop", &top) == B_OK
				&& archive.FindFloat("KVB:windowLeft", &left) == B_OK) {
				MoveTo(left, top);
				// A place saved on a screen that is no longer there (or
				// smaller now) would leave the window out of reach.
				MoveOnScreen(B_MOVE_IF_PARTIALLY_OFFSCREEN);
			}
			restoreSettings(archive);
			break;
		}
	}
}

// Keeps a startup file that could not be read (or only in part) aside and
// says so in one alert, naming where it is now.
void
PBKWindow::reportDamagedStartupFile(bool partly)
{
	std::string keptAs;
	status_t kept = keepDamagedStartupFile(PBKstartupFile, &keptAs);
	BString text(partly ? "Part of the saved list could not be read."
		: "The saved list could not be read, so the list starts empty.");
	if (kept == B_OK && !keptAs.empty())
		text << " The file was kept as " << keptAs.c_str() << ".";
	else
		text << " It could not be kept aside, and is replaced when the list is saved.";
	showAlert(text.String());
}

// Called by QuitRequested, which then posts the quit request to the
// application: writes the window position and the entries.
void
PBKWindow::saveSettings()
{
	BMessage archive;
	archive.AddFloat("KVB:windowTop", Frame().top);
	archive.AddFloat("KVB:windowLeft", Frame().left);
	saveMsgSettings();
	storeSettings(archive);

	// A list another editor saved since ours was read is kept aside.
	switch (writeStartupFile(PBKstartupFile, archive, &startupStamp)) {
		case StartupWrite::kWritten:
			break;
		case StartupWrite::kFlattenFailed:
			showAlert("Error flattening data archive.", B_STOP_ALERT);
			break;
		case StartupWrite::kWriteFailed:
			showAlert("Error writing archive file.", B_STOP_ALERT);
			break;
	}
}
