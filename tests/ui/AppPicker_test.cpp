// The application picker in the program's window: the one Open panel made
// with the window and reused by "Add Message", the real panel listing the
// fixture tree through the window's filter, a pick by double click, and
// the "addr" reply for every kind of picked file.
#include "ProgramWindow.h"
#include "PickerWorld.h"

#include "ui/PBKAppFilter.h"

#include <Button.h>
#include <Entry.h>
#include <EntryRef.h>
#include <FilePanel.h>
#include <FilePanelRow.h>
#include <InterfaceDefs.h>
#include <ListView.h>
#include <Message.h>
#include <Messenger.h>
#include <OffscreenDisplay.h>
#include <Path.h>
#include <TestKit.h>
#include <WindowAccess.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

namespace test = bekit::test;

const char kNoSignature[] = "Excecutable does not have an application signature";
const char kPickedSig[] = "application/x-vnd.Test-Picked";

class PickerTest : public ProgramWindowTest {
protected:
	void SetUp() override
	{
		ProgramWindowTest::SetUp();
		static int worlds = 0;
		fWorld = std::make_unique<PickerWorld>(Env(),
			"vol" + std::to_string(++worlds));
	}
	void TearDown() override
	{
		ProgramWindowTest::TearDown();
		fWorld.reset();
	}

	// An ELF executable on the volume with `signature` as its attribute's
	// bytes.
	fs::path MakeApp(const std::string& relative, const std::string& signature)
	{
		fs::path path = fWorld->MakeFile(relative,
			std::string("\x7f" "ELF", 4) + std::string(60, '\1'));
		PickerWorld::SetXattr(path, "BEOS:APP_SIG", signature);
		return path;
	}

	// "Add Message", then the panel moved to the tree's folder, listed.
	BWindow* OpenPanelAtTheTree()
	{
		Command(PBK_ADD_MSG);
		BWindow* panel = fWindow->filePanel->Window();
		EXPECT_NE(nullptr, panel);
		if (panel == nullptr)
			return nullptr;
		test::ShowAndWait(panel);
		EXPECT_EQ(B_OK, fWindow->filePanel->SetPanelDirectory(
			fWorld->Volume().c_str()));
		EXPECT_TRUE(test::WaitUntilIdle(panel));
		return panel;
	}

	static BListView* Files(BWindow* panel)
	{
		return dynamic_cast<BListView*>(panel->FindView("files"));
	}

	static std::vector<std::string> Rows(BWindow* panel)
	{
		std::vector<std::string> names;
		BListView* list = Files(panel);
		if (list == nullptr || !panel->Lock())
			return names;
		for (int32 i = 0; i < list->CountItems(); i++) {
			names.push_back(static_cast<bekit::FilePanelRow*>(list->ItemAt(i))
				->Entry().name);
		}
		panel->Unlock();
		return names;
	}

	// A double click on the row of that name; the panel's reply is then
	// handled by the program's window.
	void DoubleClickRow(BWindow* panel, const std::string& name)
	{
		std::vector<std::string> rows = Rows(panel);
		auto found = std::find(rows.begin(), rows.end(), name);
		ASSERT_NE(rows.end(), found) << name << " is not listed";
		BListView* list = Files(panel);
		BRect frame;
		ASSERT_TRUE(panel->Lock());
		frame = list->ItemFrame(int32(found - rows.begin()));
		panel->Unlock();
		BPoint middle((frame.left + frame.right) / 2,
			(frame.top + frame.bottom) / 2);
		test::Click(list, middle, 0, 1);
		test::Click(list, middle, 0, 2);
		ASSERT_TRUE(test::WaitUntilIdle(panel));
		ASSERT_TRUE(test::WaitUntilIdle(fWindow));
	}

	// One entry to begin with, selected and so loaded in the editor.
	void AddSelectedEntry()
	{
		AddEntry(new MsgListItem("application/x-vnd.Test-First",
			BPath("/opt/First"), "", true, true, true));
		SelectMsg(0);
	}

	// Offscreen frames for looking at, when BEKIT_SCREENSHOT_DIR is set.
	static void WriteScreenshot(BWindow* window, const char* name)
	{
		const char* folder = getenv("BEKIT_SCREENSHOT_DIR");
		if (folder == nullptr || folder[0] == '\0')
			return;
		fs::create_directories(folder);
		EXPECT_EQ(B_OK, test::WritePNG(window,
			(std::string(folder) + "/" + name).c_str()));
	}

	std::unique_ptr<PickerWorld> fWorld;
};

TEST_F(PickerTest, ThePanelIsMadeOnceHiddenAndReusedByEveryAddMessage)
{
	BFilePanel* panel = fWindow->filePanel;
	ASSERT_NE(nullptr, panel);
	ASSERT_NE(nullptr, fWindow->appFilter);
	EXPECT_EQ(fWindow->appFilter, panel->RefFilter());
	EXPECT_FALSE(panel->IsShowing());

	Command(PBK_ADD_MSG);
	BWindow* first = panel->Window();
	ASSERT_NE(nullptr, first);
	test::ShowAndWait(first);
	EXPECT_TRUE(panel->IsShowing());
	EXPECT_TRUE(panel->Messenger() == BMessenger(fWindow));

	panel->Hide();
	panel->SetTarget(BMessenger());
	Command(PBK_ADD_MSG);
	EXPECT_EQ(panel, fWindow->filePanel);
	EXPECT_EQ(first, panel->Window());
	EXPECT_TRUE(panel->IsShowing());
	EXPECT_TRUE(panel->Messenger() == BMessenger(fWindow));
}

// Escape closes the panel, and the keyboard goes back to the window the
// panel belongs to (as after an alert): without a window manager nothing
// else would give it back.
TEST_F(PickerTest, EscapeClosesThePanelAndTheWindowGetsTheKeyboardBack)
{
	BWindow* panel = OpenPanelAtTheTree();
	ASSERT_NE(nullptr, panel);
	bekit::OffscreenDisplay* display = bekit::OffscreenDisplay::Instance();
	ASSERT_NE(nullptr, display);
	EXPECT_EQ(bekit::WindowAccess::DisplayWindowId(*panel),
		display->ActiveWindow());
	test::Key(panel, B_ESCAPE);
	EXPECT_FALSE(fWindow->filePanel->IsShowing());
	EXPECT_TRUE(test::WaitUntilIdle(fWindow));
	EXPECT_EQ(bekit::WindowAccess::DisplayWindowId(*fWindow),
		display->ActiveWindow());
}

TEST_F(PickerTest, ThePanelListsOnlyWhatTheFilterAllows)
{
	BWindow* panel = OpenPanelAtTheTree();
	ASSERT_NE(nullptr, panel);
	std::set<std::string> expected;
	for (const PickerEntry& entry : kPickerEntries) {
		if (entry.listed)
			expected.insert(entry.name);
	}
	std::vector<std::string> rows = Rows(panel);
	EXPECT_EQ(expected, std::set<std::string>(rows.begin(), rows.end()));
	EXPECT_EQ(expected.size(), rows.size());
	WriteScreenshot(panel, "picker-panel.png");
}

TEST_F(PickerTest, PickingAnExecutableWithASignatureAddsItAsTheLastRow)
{
	const fs::path app = MakeApp("Apps/Picked App", std::string(kPickedSig) + '\0');
	AddSelectedEntry();
	MsgListItem* loaded = fWindow->currentMsg;
	Locked([&] { EXPECT_FALSE(fWindow->downButton->IsEnabled()); });

	BWindow* panel = OpenPanelAtTheTree();
	ASSERT_NE(nullptr, panel);
	DoubleClickRow(panel, "Apps");
	DoubleClickRow(panel, "Picked App");

	EXPECT_FALSE(fWindow->filePanel->IsShowing());
	EXPECT_TRUE(AlertTexts().empty());
	Locked([&] {
		ASSERT_EQ(2, fWindow->msgList->CountItems());
		MsgListItem* picked = Entry(1);
		EXPECT_STREQ("Picked App", picked->displayText.String());
		EXPECT_STREQ(kPickedSig, picked->appSig.String());
		EXPECT_STREQ(app.c_str(), picked->appPath.String());
		EXPECT_TRUE(picked->enabled);
		EXPECT_TRUE(picked->removable);
		EXPECT_TRUE(picked->editable);
		EXPECT_STREQ("", picked->msgCmd.String());
		EXPECT_STREQ("", picked->msgName.String());
		EXPECT_EQ(0, picked->dataItems->CountItems());
		// The selection stays; the refresh keeps the editor on its entry
		// and finds it no longer last.
		EXPECT_EQ(0, fWindow->msgList->CurrentSelection(0));
		EXPECT_EQ(-1, fWindow->msgList->CurrentSelection(1));
		EXPECT_EQ(loaded, fWindow->currentMsg);
		EXPECT_TRUE(fWindow->downButton->IsEnabled());
	});
	WriteScreenshot(fWindow, "picker-after-pick.png");
}

TEST_F(PickerTest, PickingAnExecutableWithoutASignatureShowsTheAlert)
{
	BWindow* panel = OpenPanelAtTheTree();
	ASSERT_NE(nullptr, panel);
	DoubleClickRow(panel, "editor");
	EXPECT_EQ(std::vector<std::string>{kNoSignature}, AlertTexts());
	EXPECT_EQ(0, CountEntries());
}


// #pragma mark - the "addr" reply


enum class Kind { kFile, kLinkToFile, kMissing, kNoRefs };

struct PickCase {
	const char* label;
	Kind kind;
	const char* attribute;   // nullptr: none
	size_t attributeLength;  // bytes of `attribute` written
	const char* signature;   // the entry's, or nullptr for the alert
};

void PrintTo(const PickCase& c, std::ostream* out) { *out << c.label; }

const std::string kLongSignature = "application/x-vnd." + std::string(300, 'L');

const PickCase kPickCases[] = {
	{"signature_with_its_NUL", Kind::kFile, "application/x-vnd.A\0", 20,
		"application/x-vnd.A"},
	{"signature_without_a_NUL", Kind::kFile, "application/x-vnd.A", 19,
		"application/x-vnd.A"},
	{"bytes_after_the_NUL_left_out", Kind::kFile, "application/x-vnd.A\0junk",
		24, "application/x-vnd.A"},
	{"link_stands_for_its_target", Kind::kLinkToFile, "application/x-vnd.L\0",
		20, "application/x-vnd.L"},
	{"no_attribute", Kind::kFile, nullptr, 0, nullptr},
	{"empty_attribute", Kind::kFile, "", 0, nullptr},
	{"attribute_of_a_NUL_alone", Kind::kFile, "\0", 1, nullptr},
	{"file_gone", Kind::kMissing, nullptr, 0, nullptr},
	{"no_reference", Kind::kNoRefs, nullptr, 0, nullptr},
};

class PickReplyTest : public PickerTest,
	public ::testing::WithParamInterface<PickCase> {};

TEST_P(PickReplyTest, MakesAnEntryOnlyForASignature)
{
	const PickCase& c = GetParam();
	const fs::path app = fWorld->MakeFile("Programs/Target App",
		std::string("\x7f" "ELF", 4));
	if (c.attribute != nullptr) {
		PickerWorld::SetXattr(app, "BEOS:APP_SIG",
			std::string(c.attribute, c.attributeLength));
	}
	fs::path picked = app;
	if (c.kind == Kind::kLinkToFile) {
		picked = fWorld->Volume() / "link to app";
		fs::create_symlink(app, picked);
	} else if (c.kind == Kind::kMissing)
		picked = fWorld->Volume() / "Programs" / "Gone";

	BMessage reply(PBK_ADD_PICKED);
	if (c.kind != Kind::kNoRefs) {
		entry_ref ref;
		ASSERT_EQ(B_OK, ref.set_path(picked.c_str()));
		reply.AddRef("refs", &ref);
	}
	Command(&reply);

	if (c.signature == nullptr) {
		EXPECT_EQ(std::vector<std::string>{kNoSignature}, AlertTexts());
		EXPECT_EQ(0, CountEntries());
		return;
	}
	EXPECT_TRUE(AlertTexts().empty());
	Locked([&] {
		ASSERT_EQ(1, fWindow->msgList->CountItems());
		EXPECT_STREQ(c.signature, Entry(0)->appSig.String());
		EXPECT_STREQ(app.c_str(), Entry(0)->appPath.String());
		EXPECT_STREQ("Target App", Entry(0)->displayText.String());
		EXPECT_EQ(-1, fWindow->msgList->CurrentSelection(0));
	});
}

INSTANTIATE_TEST_SUITE_P(Files, PickReplyTest, ::testing::ValuesIn(kPickCases),
	[](const ::testing::TestParamInfo<PickCase>& info) {
		return std::string(info.param.label);
	});

// The attribute is read into 255 bytes: a longer one is cut there.
TEST_F(PickerTest, ALongSignatureIsCutAt255Bytes)
{
	const fs::path app = MakeApp("Long", kLongSignature);
	BMessage reply(PBK_ADD_PICKED);
	entry_ref ref;
	ASSERT_EQ(B_OK, ref.set_path(app.c_str()));
	reply.AddRef("refs", &ref);
	Command(&reply);
	Locked([&] {
		ASSERT_EQ(1, fWindow->msgList->CountItems());
		EXPECT_EQ(kLongSignature.substr(0, 255), Entry(0)->appSig.String());
	});
}

}  // namespace
