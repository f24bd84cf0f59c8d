// PBKWindow: the program's one window and its central object. It owns the
// model: the rows of msgList are the message entries, in model order, and
// each entry owns its data items. While an entry is loaded in the editor its
// data items are also the rows of dataList. List views never destroy rows;
// the teardown and the remove commands do.
//
// The window is built in full in both modes; in headless mode it is never
// shown and the application object drives it once with "sams".
//
// Its members are written in two places. app/PBKWindow.cpp holds the
// members the program is known by: construction in its fixed order, the
// teardown, the command table, and each member that is a short call into a
// part (delivery/, settings/, presets/). The files of ui/ hold the window's
// own behaviour, as members of this class: the layout (WindowLayout.cpp),
// the two editors (MsgEditor.cpp, ItemEditor.cpp) and the picker
// (AppPicker.cpp); beside them the row drawing of the entries
// (MsgListRow.cpp, MsgListItem::DrawItem), the colours, the About text and
// the picker's filter, which only ui/ uses. So the tie is one-way:
// ui/ includes this header and the parts; app/ includes no ui/ header
// (scripts/check-headers.py checks it, with the parts' own rules).
#pragma once

#include "settings/SettingsArchive.h"
#include "settings/StartupFile.h"

#include <Entry.h>
#include <List.h>
#include <Window.h>

class BBox;
class SendReport;
class BButton;
class BFilePanel;
class BListView;
class BMenuField;
class BMessage;
class BPopUpMenu;
class BRadioButton;
class BStringView;
class BTextControl;
class BTextView;
class BView;
class BetterScrollView;
class CLVContainerView;
class ColumnListView;
class DataListItem;
class MsgListItem;
class PBKAppFilter;

// The window's own command codes, and its editor state markers.
enum {
	PBK_ADD_MSG = 'addm',
	PBK_ADD_PICKED = 'addr',
	PBK_ADD_ALL_INCLUDED = 'aial',
	PBK_ADD_BEAIM = 'aiba',
	PBK_ADD_GIMICQ = 'aigi',
	PBK_ADD_ICBM = 'aiic',
	PBK_DATA_CHANGED = 'dchg',
	PBK_MSG_CHANGED = 'mchg',
	PBK_MOVE_DOWN = 'movd',
	PBK_MOVE_UP = 'movu',
	PBK_NEW_DATA = 'ndat',
	PBK_REMOVE_DATA = 'remd',
	PBK_REMOVE_MSG = 'remm',
	PBK_SEND_ALL = 'sams',
	PBK_SEND_SELECTED = 'scms',
	PBK_TOGGLE_ENABLED = 'toge',
	// The command text, the data value or the data type changed: the
	// fields are checked as typed.
	PBK_CHECK_VALUES = 'chkv',

	PBK_MSG_LOADED = 'msgt',
	PBK_ITEM_LOADED = 'datt'
};

class PBKWindow : public BWindow {
public:
	explicit PBKWindow(BRect frame);
	~PBKWindow() override;

	void MessageReceived(BMessage* message) override;
	bool QuitRequested() override;

	// The message editor.
	void saveMsgSettings();
	void clearMsgSettings();
	void updateSelectedMsg();
	void recallMsgSettings();
	// The data-item editor.
	void saveItemSettings();
	void clearItemSettings();
	void updateSelectedItem();
	void recallItemSettings();
	// Application lookup: the executable that carries a signature.
	BEntry getEntryFromSig(char* signature);
	// Included presets: 0 all, 1 BeAIM, 2 GimICQ, 3 ICBM.
	void addIncludedMsgs(int which);
	// Delivery.
	void sendAllMessages();
	void sendMessage(MsgListItem* entry);
	// The settings archive.
	void storeSettings(BMessage& archive);
	void restoreSettings(BMessage& archive);
	// The entries (the rows of msgList, in order) as the parts take them.
	BList entryList() const;

	// The two fixed call sequences that many handlers run.
	void refreshMsgEditor();   // save, clear, update, recall (message editor)
	void refreshItemEditor();  // the same for the data-item editor
	void refreshMoveButtons(); // "Move Up"/"Move Down" for the loaded entry
	// Marks the command and value fields whose text would not go out as
	// typed (delivery/ValueCheck.h); "chkv" and every recall.
	void checkTypedValues();
	// After a send-all pass: the notification and, headless, the lines of
	// the entries not sent.
	void tellSendPass(const SendReport& report);

	// What the constructor runs, in this order (with the window locked,
	// and recallMsgSettings between the first two), and the teardown's
	// counterpart of createFilePanel.
	void buildViews();         // the view tree and the window's size
	void createFilePanel();    // appFilter, then filePanel
	void loadSettings();       // settings folder, startup file or presets
	void destroyFilePanel();   // filePanel if any, then appFilter
	// A startup file that could not be read (or, with `partly`, only in
	// part): kept aside, and one alert says so and where it is kept.
	void reportDamagedStartupFile(bool partly);
	// Writes the startup file (window position, then the entries).
	void saveSettings();

	// Command handlers without a name of their own in the command table.
	void showAppPicker();                      // "addm"
	void addPickedApp(BMessage* message);      // "addr"
	void moveSelectedMsg(int32 delta);         // "movu" -1, "movd" +1
	void removeSelectedMsg();                  // "remm"
	void toggleMsgEnabled();                   // "toge"
	void newDataItem();                        // "ndat"
	void removeSelectedItem();                 // "remd"
	void sendSelectedMsg();                    // "scms"

	PBKAppFilter* appFilter = nullptr;
	BFilePanel* filePanel = nullptr;
	MsgListItem* currentMsg = nullptr;
	DataListItem* currentItem = nullptr;
	uint32 msgState = 0;
	uint32 itemState = 0;
	BView* mainView = nullptr;
	BListView* msgList = nullptr;
	BetterScrollView* msgScrollView = nullptr;
	BPopUpMenu* includedMenu = nullptr;
	BPopUpMenu* dataTypeMenu = nullptr;
	BMenuField* includedField = nullptr;
	BMenuField* dataTypeField = nullptr;
	CLVContainerView* dataContainer = nullptr;
	ColumnListView* dataList = nullptr;
	BBox* settingsBox = nullptr;
	BBox* aboutBox = nullptr;
	BButton* upButton = nullptr;
	BButton* downButton = nullptr;
	BButton* addButton = nullptr;
	BButton* removeButton = nullptr;
	BButton* newDataButton = nullptr;
	BButton* removeDataButton = nullptr;
	BButton* sendAllButton = nullptr;
	BRadioButton* enabledRadio = nullptr;
	BRadioButton* disabledRadio = nullptr;
	BTextControl* commandControl = nullptr;
	BTextControl* nameControl = nullptr;
	BTextControl* dataNameControl = nullptr;
	BTextControl* dataValueControl = nullptr;
	BStringView* sigView = nullptr;
	BStringView* pathView = nullptr;
	BTextView* aboutView = nullptr;
	// The stored entries whose application was not found at start: not in
	// msgList (not shown, not sent), written back in their places by the
	// save. Owned by the window.
	HeldEntries heldMsgs;
	// What the startup file was when it was read: the save keeps a list
	// saved meanwhile by another editor aside.
	StartupStamp startupStamp;
};
