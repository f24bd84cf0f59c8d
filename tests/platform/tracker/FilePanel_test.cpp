// BFilePanel through its real window on the offscreen display: what it
// lists and asks its filter, moving through folders, and what it sends
// back when the user opens a file.
#include "PanelWorld.h"

#include <AppDefs.h>
#include <Application.h>
#include <Button.h>
#include <Directory.h>
#include <Entry.h>
#include <FilePanel.h>
#include <FilePanelRow.h>
#include <ListView.h>
#include <Looper.h>
#include <Message.h>
#include <TestKit.h>
#include <TextControl.h>
#include <Window.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace {

namespace test = bekit::test;

// The code of the message MakePanel gives the panel. Receiving it shows that the panel replied
// with that message.
const uint32 kPicked = 'addr';
// Posted by Drain to the recorder and filtered out of its result, so no test may use this code for
// a real message.
const uint32 kMarker = 'mark';

// What reached the target: the what code, the "refs" paths and a tag.
struct Received {
	uint32 what = 0;
	std::vector<std::string> refs;
	// A field the program put into its own message. Getting it back shows that the panel sends
	// that message whole and not just its code.
	std::string tag;
	std::string directory;  // a save request's folder and name
	std::string name;
};

// The panel's target: a looper that records what it receives.
class Recorder : public BLooper {
public:
	Recorder() : BLooper("recorder") {}

	// Runs in the looper's thread while the test waits in another. Everything needed is copied
	// into plain strings, because the looper deletes the message after this returns.
	void MessageReceived(BMessage* message) override
	{
		Received received;
		received.what = message->what;
		entry_ref ref;
		// FindRef fails at the first index without a ref, which ends the loop. A ref without a
		// path is recorded as an empty string, so the number of refs stays right.
		for (int32 i = 0; message->FindRef("refs", i, &ref) == B_OK; i++)
			received.refs.push_back(ref.path() != nullptr ? ref.path() : "");
		const char* tag = nullptr;
		if (message->FindString("tag", &tag) == B_OK)
			received.tag = tag;
		if (message->FindRef("directory", &ref) == B_OK && ref.path() != nullptr)
			received.directory = ref.path();
		const char* name = nullptr;
		if (message->FindString("name", &name) == B_OK)
			received.name = name;
		// The message is unpacked before the lock is taken, so the mutex covers just the shared
		// list.
		std::lock_guard<std::mutex> lock(fMutex);
		fReceived.push_back(received);
		fChanged.notify_all();
	}

	// Everything received before a marker posted now has been handled.
	std::vector<Received> Drain()
	{
		// A looper handles its messages in the order they arrive. Once the marker is the last
		// thing recorded, whatever was queued before it has been recorded too, so an empty result
		// really means that nothing had been sent.
		PostMessage(kMarker);
		std::unique_lock<std::mutex> lock(fMutex);
		// The time limit makes a stuck looper a failed check instead of an endless wait. The
		// condition is tested before the first wait, so a marker that has already arrived isn't
		// missed.
		bool marked = fChanged.wait_for(lock, std::chrono::seconds(10), [this] {
			return !fReceived.empty() && fReceived.back().what == kMarker;
		});
		// Has to be an EXPECT, since ASSERT can't be used in a function that returns a value.
		EXPECT_TRUE(marked) << "the recorder did not get its marker";
		std::vector<Received> received;
		for (const Received& r : fReceived) {
			if (r.what != kMarker)
				received.push_back(r);
		}
		// Removes the marker as well. If it stayed, the next Drain would find it at the end of the
		// list and return before its own marker arrived.
		fReceived.clear();
		return received;
	}

private:
	// Guards fReceived, which the looper's thread fills and the test's thread empties.
	std::mutex fMutex;
	std::condition_variable fChanged;
	std::vector<Received> fReceived;
};

class PanelTest : public PanelWorld {
protected:
	void SetUp() override
	{
		// Comes before anything that opens a window, so the windows go to the offscreen display.
		test::UseOffscreen();
		// Allocated with new because a looper deletes itself in Quit; nothing else may delete it.
		fRecorder = new Recorder;
		fRecorder->Run();
		fTargetMessenger = BMessenger(fRecorder);
		// A folder to browse: two folders, files, a link.
		fFolder = MakeFolder(Home() / "Programs");
		// The listing of this folder is "empty folder", "Tools", "editor", "link-to-editor",
		// "readme.txt": folders first, then the rest, ignoring case. Tests compare with these five
		// rows, so an entry added here changes what they expect.
		MakeFolder(fFolder / "Tools");
		MakeFolder(fFolder / "empty folder");
		MakeElf(fFolder / "editor");
		MakeFile(fFolder / "readme.txt");
		MakeLink(fFolder / "link-to-editor", "editor");
		MakeFile(fFolder / "Tools" / "hammer");
	}

	void TearDown() override
	{
		// The panel goes first, while the recorder it sends to still exists.
		fPanel.reset();
		// Quit must be called with the looper locked. It also deletes the object, so fRecorder is
		// invalid from here on.
		if (fRecorder->Lock())
			fRecorder->Quit();
		PanelWorld::TearDown();
	}

	// A panel as the program makes it: files only, one at a time, the
	// filter given, the recorder as target, starting in fFolder.
	void MakePanel(uint32 flavors = B_FILE_NODE, bool multiple = false,
		BRefFilter* filter = nullptr, bool hideWhenDone = true,
		bool withTarget = true)
	{
		entry_ref start;
		ASSERT_EQ(B_OK, start.set_path(fFolder.c_str()));
		// This message lives until the end of MakePanel, long before the panel replies, so the
		// tests rely on the panel keeping a copy.
		BMessage message(kPicked);
		fPanel = std::make_unique<BFilePanel>(B_OPEN_PANEL,
			withTarget ? &fTargetMessenger : nullptr, &start, flavors,
			multiple, &message, filter, false, hideWhenDone);
	}

	// Shows the panel and waits until its window has listed and drawn.
	BWindow* ShowPanel()
	{
		// The window comes into being with the first Show, so Window can't be asked before.
		fPanel->Show();
		BWindow* window = fPanel->Window();
		EXPECT_NE(nullptr, window);
		if (window != nullptr) {
			// Both waits matter: the first for the window to be on screen, the second for it to
			// finish its work. Without them a test could read rows that aren't there yet.
			test::ShowAndWait(window);
			EXPECT_TRUE(test::WaitUntilIdle(window));
		}
		return window;
	}

	BListView* List(BWindow* window)
	{
		// A view that is missing or of another class gives null, which callers must check.
		return dynamic_cast<BListView*>(window->FindView("files"));
	}
	BButton* Button(BWindow* window, const char* name)
	{
		return dynamic_cast<BButton*>(window->FindView(name));
	}

	// The names of the rows, top to bottom, and which are selected.
	std::vector<std::string> Rows(BWindow* window, std::vector<int32>* selected = nullptr);

	int32 RowIndex(BWindow* window, const std::string& name)
	{
		std::vector<std::string> rows = Rows(window);
		auto found = std::find(rows.begin(), rows.end(), name);
		// Returns -1 for a name that isn't listed, which ClickRow turns into a failure with the
		// name in it.
		return found == rows.end() ? -1 : static_cast<int32>(found - rows.begin());
	}

	// Clicks the row of that name (clicks = 2: a double click).
	void ClickRow(BWindow* window, const std::string& name, int32 modifiers = 0,
		int32 clicks = 1)
	{
		int32 index = RowIndex(window, name);
		ASSERT_GE(index, 0) << name << " is not listed";
		BListView* list = List(window);
		BRect frame;
		{
			// The window's own thread works on its views, so the frame is read under the lock. The
			// lock is given back before the click, because that same thread has to handle it.
			ASSERT_TRUE(window->Lock());
			frame = list->ItemFrame(index);
			window->Unlock();
		}
		BPoint middle((frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2);
		// A double click is sent as the user makes it: a first click that selects the row, then a
		// second one with a click count of 2.
		if (clicks == 2) {
			test::Click(list, middle, modifiers, 1);
			test::Click(list, middle, modifiers, 2);
		} else
			test::Click(list, middle, modifiers, clicks);
		// Waits for the click to take effect, so the caller can look at the rows or the folder
		// right away.
		EXPECT_TRUE(test::WaitUntilIdle(window));
	}

	void ClickButton(BWindow* window, const char* name)
	{
		BButton* button = Button(window, name);
		ASSERT_NE(nullptr, button) << name;
		test::Click(button);
		EXPECT_TRUE(test::WaitUntilIdle(window));
	}

	std::string PanelFolder()
	{
		entry_ref ref;
		// At the volume list the panel has no folder and the call fails. The text returned then
		// can't equal an absolute path, so a comparison fails with a clear message.
		if (fPanel->GetPanelDirectory(&ref) != B_OK)
			return "(none)";
		return ref.path();
	}

	fs::path fFolder;
	Recorder* fRecorder = nullptr;
	BMessenger fTargetMessenger;
	// Held by pointer so that TearDown, or a test, can destroy the panel at a chosen moment.
	std::unique_ptr<BFilePanel> fPanel;
};

// Adds the indexes of selected rows to `selected` without clearing it, so a caller that uses the
// same vector twice must empty it in between. The result is also empty when there is no list or
// the window can't be locked.
std::vector<std::string> PanelTest::Rows(BWindow* window, std::vector<int32>* selected)
{
	std::vector<std::string> names;
	BListView* list = List(window);
	if (list == nullptr || !window->Lock())
		return names;
	for (int32 i = 0; i < list->CountItems(); i++) {
		// The cast is unchecked and relies on every item in this list being a FilePanelRow.
		auto* row = static_cast<bekit::FilePanelRow*>(list->ItemAt(i));
		names.push_back(row->Entry().name);
		if (selected != nullptr && list->IsItemSelected(i))
			selected->push_back(i);
	}
	window->Unlock();
	return names;
}

TEST_F(PanelTest, ConstructingMakesNoWindowAndStartsAtHome)
{
	BFilePanel panel;
	// Constructing alone must open nothing; Show, further down, is what makes the window.
	EXPECT_EQ(nullptr, panel.Window());
	EXPECT_FALSE(panel.IsShowing());
	entry_ref ref;
	ASSERT_EQ(B_OK, panel.GetPanelDirectory(&ref));
	EXPECT_EQ(Home().string(), ref.path());

	// A start folder that is no folder gives way to the home folder too.
	entry_ref file;
	ASSERT_EQ(B_OK, file.set_path((fFolder / "readme.txt").c_str()));
	BFilePanel other(B_OPEN_PANEL, nullptr, &file);
	ASSERT_EQ(B_OK, other.GetPanelDirectory(&ref));
	EXPECT_EQ(Home().string(), ref.path());

	// Shown, it lists the home folder.
	panel.Show();
	ASSERT_NE(nullptr, panel.Window());
	test::ShowAndWait(panel.Window());
	EXPECT_TRUE(test::WaitUntilIdle(panel.Window()));
	// The test's home holds one entry, the folder made in SetUp.
	EXPECT_EQ(std::vector<std::string>{"Programs"}, Rows(panel.Window()));
}

TEST_F(PanelTest, SetPanelDirectoryTakesFoldersOnlyAndListsAtOnceWhenShown)
{
	MakePanel();
	BWindow* window = ShowPanel();
	ASSERT_NE(nullptr, window);
	BEntry tools((fFolder / "Tools").c_str());
	EXPECT_EQ(B_OK, fPanel->SetPanelDirectory(&tools));
	EXPECT_TRUE(test::WaitUntilIdle(window));
	EXPECT_EQ(std::vector<std::string>{"hammer"}, Rows(window));

	// Each refusal below has its own error, and none may move the panel: the check after them
	// still finds it in "Tools".
	EXPECT_EQ(B_NOT_A_DIRECTORY,
		fPanel->SetPanelDirectory((fFolder / "readme.txt").c_str()));
	EXPECT_EQ(B_ENTRY_NOT_FOUND,
		fPanel->SetPanelDirectory((fFolder / "missing").c_str()));
	// The cast picks one of the overloads that take a pointer; a bare nullptr would be ambiguous.
	EXPECT_EQ(B_BAD_VALUE, fPanel->SetPanelDirectory(static_cast<const entry_ref*>(nullptr)));
	EXPECT_EQ((fFolder / "Tools").string(), PanelFolder());

	BDirectory programs(fFolder.c_str());
	EXPECT_EQ(B_OK, fPanel->SetPanelDirectory(&programs));
	EXPECT_TRUE(test::WaitUntilIdle(window));
	EXPECT_EQ(fFolder.string(), PanelFolder());
	// The five entries from SetUp are back, so the list was replaced and not added to.
	EXPECT_EQ(5u, Rows(window).size());
}

TEST_F(PanelTest, ShowListsTheFolderAsksTheFilterAboutEachEntryAndHidesWhatItRefuses)
{
	// Of the entries in the folder, "readme.txt" is the one without a type. It must be missing
	// from the rows but present among the questions, since refusing it takes a question first.
	RecordingFilter filter([](const FilterCall& call) {
		return call.type != "";  // refuses files without a type
	});
	MakePanel(B_FILE_NODE, false, &filter);
	BWindow* window = ShowPanel();
	ASSERT_NE(nullptr, window);
	EXPECT_TRUE(fPanel->IsShowing());
	EXPECT_EQ((std::vector<std::string>{"empty folder", "Tools", "editor",
		"link-to-editor"}), Rows(window));

	std::map<std::string, std::string> asked;
	// Uses the last component as key, so the expected table needn't repeat the folder's path.
	for (const FilterCall& call : filter.Calls())
		asked[fs::path(call.path).filename().string()] = call.type;
	EXPECT_EQ((std::map<std::string, std::string>{
		{"Tools", "application/x-vnd.Be-directory"},
		{"empty folder", "application/x-vnd.Be-directory"},
		{"editor", "application/x-vnd.Be-elfexecutable"},
		{"readme.txt", ""},
		{"link-to-editor", "application/x-vnd.Be-symlink"}}), asked);

	// Each Show lists afresh.
	fPanel->Hide();
	EXPECT_FALSE(fPanel->IsShowing());
	MakeElf(fFolder / "viewer");
	// Starts the count afresh. The second listing then asks 6 questions: the five entries from
	// SetUp and the new "viewer".
	filter.Clear();
	ShowPanel();
	EXPECT_EQ(6u, filter.Calls().size());
	// Read through the pointer from the first Show, so hiding and showing again must keep the same
	// window.
	EXPECT_EQ((std::vector<std::string>{"empty folder", "Tools", "editor",
		"link-to-editor", "viewer"}), Rows(window));
}

// Opening what is selected: what is sent, and where the panel is after.
struct OpenCase {
	const char* label;
	// Passed to the panel unchanged; with the clicked row it decides between sending, entering and
	// doing nothing.
	uint32 flavors;
	const char* row;                 // selected with a click, then "Open"
	std::vector<std::string> refs;   // relative to the folder; empty: none sent
	const char* folderAfter;         // relative to the folder ("": itself)
	// False where something was sent, because MakePanel hides the panel when it is done. Moving
	// into a folder leaves it open.
	bool showingAfter;
};

void PrintTo(const OpenCase& c, std::ostream* os) { *os << c.label; }

class OpenTest : public PanelTest, public ::testing::WithParamInterface<OpenCase> {
};

TEST_P(OpenTest, OpenSendsPickableEntriesOrMovesIntoTheFolder)
{
	const OpenCase& c = GetParam();
	MakePanel(c.flavors);
	BWindow* window = ShowPanel();
	ASSERT_NE(nullptr, window);
	ClickRow(window, c.row);
	ClickButton(window, "open");

	std::vector<Received> received = fRecorder->Drain();
	// No refs expected means no message at all, not a message without refs.
	if (c.refs.empty()) {
		EXPECT_TRUE(received.empty());
	} else {
		ASSERT_EQ(1u, received.size());
		EXPECT_EQ(kPicked, received[0].what);
		std::vector<std::string> expected;
		for (const std::string& ref : c.refs)
			expected.push_back((fFolder / ref).string());
		EXPECT_EQ(expected, received[0].refs);
	}
	// The empty case is kept apart because joining a path with an empty one adds a slash at the
	// end, as in "Programs/", and that text would not equal the panel's folder.
	fs::path folderAfter = std::string(c.folderAfter).empty() ? fFolder
		: fFolder / c.folderAfter;
	EXPECT_EQ(folderAfter.string(), PanelFolder());
	EXPECT_EQ(c.showingAfter, fPanel->IsShowing());
}

// The same row gives different results by flavour: "Tools" is entered when files are wanted and
// sent when directories are. "editor" with directories alone can be neither sent nor entered, so
// nothing happens and the panel stays. A link to a file is sent under its own path, not its
// target's.
INSTANTIATE_TEST_SUITE_P(Rows, OpenTest, ::testing::Values(
	OpenCase{"file", B_FILE_NODE, "editor", {"editor"}, "", false},
	OpenCase{"untyped_file", B_FILE_NODE, "readme.txt", {"readme.txt"}, "", false},
	OpenCase{"link_is_sent_as_the_link", B_FILE_NODE, "link-to-editor",
		{"link-to-editor"}, "", false},
	OpenCase{"folder_is_entered_with_files_only", B_FILE_NODE, "Tools", {},
		"Tools", true},
	OpenCase{"no_flavours_means_files", 0, "Tools", {}, "Tools", true},
	OpenCase{"folder_is_sent_with_folders", B_DIRECTORY_NODE, "Tools",
		{"Tools"}, "", false},
	OpenCase{"file_is_not_sent_with_folders_only", B_DIRECTORY_NODE,
		"editor", {}, "", true}),
	[](const ::testing::TestParamInfo<OpenCase>& info) {
		return std::string(info.param.label);
	});

TEST_F(PanelTest, ADoubleClickOnAFileOpensItAndOnAFolderMovesIntoIt)
{
	MakePanel();
	BWindow* window = ShowPanel();
	ASSERT_NE(nullptr, window);
	ClickRow(window, "Tools", 0, 2);
	EXPECT_EQ((fFolder / "Tools").string(), PanelFolder());
	EXPECT_EQ(std::vector<std::string>{"hammer"}, Rows(window));
	// Moving into a folder is the panel's own business and must not reach the target.
	EXPECT_TRUE(fRecorder->Drain().empty());

	// The row is looked up in the new listing, so this also shows that rows inside a folder just
	// entered can be opened.
	ClickRow(window, "hammer", 0, 2);
	std::vector<Received> received = fRecorder->Drain();
	ASSERT_EQ(1u, received.size());
	EXPECT_EQ(std::vector<std::string>{(fFolder / "Tools" / "hammer").string()},
		received[0].refs);
	EXPECT_FALSE(fPanel->IsShowing());
}

TEST_F(PanelTest, ParentButtonAndAltUpGoUpAndSelectTheFolderLeft)
{
	MakePanel();
	BWindow* window = ShowPanel();
	ASSERT_NE(nullptr, window);
	ClickRow(window, "Tools", 0, 2);
	ASSERT_EQ((fFolder / "Tools").string(), PanelFolder());

	ClickButton(window, "parent");
	EXPECT_EQ(fFolder.string(), PanelFolder());
	std::vector<int32> selected;
	// The folder just left must be selected, so the user keeps their place on the way up.
	std::vector<std::string> rows = Rows(window, &selected);
	ASSERT_EQ(1u, selected.size());
	EXPECT_EQ("Tools", rows[selected[0]]);

	// Alt arrives as B_OPTION_KEY here. This second step leaves "Programs" for the home folder, so
	// "Programs" is what must be selected there.
	test::Key(window, B_UP_ARROW, B_OPTION_KEY);
	EXPECT_TRUE(test::WaitUntilIdle(window));
	EXPECT_EQ(Home().string(), PanelFolder());
	// Rows appends to the vector, so the index from the first step has to go before it is used
	// again.
	selected.clear();
	rows = Rows(window, &selected);
	ASSERT_EQ(1u, selected.size());
	EXPECT_EQ("Programs", rows[selected[0]]);
}

TEST_F(PanelTest, VolumesButtonListsTheVolumeRootsToMoveInto)
{
	fs::path disk = MakeFolder(fEnv.Root() / "disks" / "Disk");
	MakeFile(disk / "on-disk");
	SetVolumes({disk});
	RecordingFilter filter;
	MakePanel(B_FILE_NODE, false, &filter);
	BWindow* window = ShowPanel();
	ASSERT_NE(nullptr, window);
	// Showing the panel already asked about the entries of fFolder. Clearing them leaves the one
	// question about the volume.
	filter.Clear();
	ClickButton(window, "volumes");
	EXPECT_EQ(std::vector<std::string>{"Disk"}, Rows(window));
	std::vector<FilterCall> calls = filter.Calls();
	ASSERT_EQ(1u, calls.size());
	EXPECT_EQ("application/x-vnd.Be-volume", calls[0].type);
	entry_ref ref;
	// The volume list is no folder, so there is no directory to return, and since nothing lies
	// above it the parent button is off.
	EXPECT_EQ(B_ENTRY_NOT_FOUND, fPanel->GetPanelDirectory(&ref));
	EXPECT_FALSE(Button(window, "parent")->IsEnabled());

	ClickRow(window, "Disk", 0, 2);
	EXPECT_EQ(disk.string(), PanelFolder());
	EXPECT_EQ(std::vector<std::string>{"on-disk"}, Rows(window));
}

// Typing into the folder field, then Return, from fFolder.
struct TypedCase {
	const char* label;
	// The mark stands in for the path because fFolder is made at run time, while this table is
	// fixed beforehand.
	const char* typed;      // "@" stands for fFolder's path
	const char* expected;   // relative to fFolder ("": fFolder itself, "..": its parent)
};

void PrintTo(const TypedCase& c, std::ostream* os) { *os << c.label; }

class TypedFolderTest : public PanelTest,
	public ::testing::WithParamInterface<TypedCase> {
};

TEST_P(TypedFolderTest, TypingAFolderIntoTheFolderFieldGoesThere)
{
	const TypedCase& c = GetParam();
	MakePanel();
	BWindow* window = ShowPanel();
	ASSERT_NE(nullptr, window);
	auto* field = dynamic_cast<BTextControl*>(window->FindView("folder"));
	ASSERT_NE(nullptr, field);
	EXPECT_STREQ(fFolder.c_str(), field->Text());

	std::string typed = c.typed;
	// Looks for the mark at position 0 and nowhere else. "@/Tools" becomes the path of fFolder
	// followed by "/Tools"; text without the mark is typed as it stands.
	if (typed.rfind("@", 0) == 0)
		typed = fFolder.string() + typed.substr(1);
	test::Click(field);
	ASSERT_TRUE(window->Lock());
	// Empties the field, which already shows the current folder, so that the typed text stands
	// alone. The lock is released before typing, because the window's thread must handle the keys.
	field->SetText("");
	window->Unlock();
	// The line break at the end is the Return that sends the panel off.
	test::Type(window, (typed + "\n").c_str());
	EXPECT_TRUE(test::WaitUntilIdle(window));

	std::string expected = c.expected;
	// The parent is worked out here because joining ".." to the path would leave the dots in the
	// text being compared.
	fs::path folder = expected.empty() ? fFolder
		: expected == ".." ? fFolder.parent_path() : fFolder / expected;
	EXPECT_EQ(folder.string(), PanelFolder());
	ASSERT_TRUE(window->Lock());
	// Also holds when the input was refused: the text that led nowhere must be replaced by the
	// folder the panel is still in.
	EXPECT_EQ(folder.string(), field->Text()) << "the field shows where the panel is";
	window->Unlock();
}

// Relative names start from the folder shown, "~" from the home folder. The three cases that stay
// put name a file, nothing, and a link to a file; none of them may move the panel or send anything
// into the folder field but its path.
INSTANTIATE_TEST_SUITE_P(Typed, TypedFolderTest, ::testing::Values(
	TypedCase{"absolute", "@/Tools", "Tools"},
	TypedCase{"home", "~/Programs/Tools", "Tools"},
	TypedCase{"relative_to_the_folder_shown", "Tools", "Tools"},
	TypedCase{"dot_dot", "..", ".."},
	TypedCase{"a_file_stays", "@/readme.txt", ""},
	TypedCase{"nothing_there_stays", "@/missing", ""},
	TypedCase{"link_to_a_file_stays", "link-to-editor", ""}),
	[](const ::testing::TestParamInfo<TypedCase>& info) {
		return std::string(info.param.label);
	});

struct SelectionCase {
	bool multiple;
	// The number of refs in the one message. Several files are sent together, not in a message
	// each.
	size_t expectedRefs;
};

void PrintTo(const SelectionCase& c, std::ostream* os)
{
	*os << (c.multiple ? "multiple" : "single");
}

class SelectionTest : public PanelTest,
	public ::testing::WithParamInterface<SelectionCase> {
};

TEST_P(SelectionTest, SendsEveryPickedFileWhenSeveralMayBePicked)
{
	const SelectionCase& c = GetParam();
	MakePanel(B_FILE_NODE, c.multiple);
	BWindow* window = ShowPanel();
	ASSERT_NE(nullptr, window);
	ClickRow(window, "editor");
	// With the modifier this click adds to the selection if several may be picked. In the single
	// case it replaces the first row, so "readme.txt" is sent alone.
	ClickRow(window, "readme.txt", B_COMMAND_KEY);
	ClickButton(window, "open");
	std::vector<Received> received = fRecorder->Drain();
	ASSERT_EQ(1u, received.size());
	EXPECT_EQ(c.expectedRefs, received[0].refs.size());
	if (c.multiple)
		EXPECT_EQ((std::vector<std::string>{(fFolder / "editor").string(),
			(fFolder / "readme.txt").string()}), received[0].refs);
	else
		EXPECT_EQ(std::vector<std::string>{(fFolder / "readme.txt").string()},
			received[0].refs);
}

INSTANTIATE_TEST_SUITE_P(Lists, SelectionTest, ::testing::Values(
	SelectionCase{false, 1}, SelectionCase{true, 2}));

TEST_F(PanelTest, KeepsItsOwnCopyOfTheMessageAndFollowsANewTarget)
{
	MakePanel();
	auto message = std::make_unique<BMessage>('copy');
	message->AddString("tag", "given");
	fPanel->SetMessage(message.get());
	// Destroys the message before the panel is even shown, so a panel that kept just the pointer
	// could not pass.
	message.reset();  // the panel must not depend on it

	Recorder* second = new Recorder;
	second->Run();
	// Replaces the recorder given to the constructor. The last check makes sure that the first one
	// gets nothing, so the target is swapped and not added.
	fPanel->SetTarget(BMessenger(second));

	BWindow* window = ShowPanel();
	ASSERT_NE(nullptr, window);
	ClickRow(window, "editor");
	ClickButton(window, "open");
	std::vector<Received> received = second->Drain();
	ASSERT_EQ(1u, received.size());
	EXPECT_EQ(static_cast<uint32>('copy'), received[0].what);
	EXPECT_EQ("given", received[0].tag);
	EXPECT_EQ(std::vector<std::string>{(fFolder / "editor").string()},
		received[0].refs);
	EXPECT_TRUE(fRecorder->Drain().empty());
	// This recorder isn't known to TearDown, so it is ended here, again by a Quit that deletes it.
	if (second->Lock())
		second->Quit();
}

TEST_F(PanelTest, StaysShownWhenNotHiddenWhenDoneAndCancelSendsNothing)
{
	MakePanel(B_FILE_NODE, false, nullptr, false);
	BWindow* window = ShowPanel();
	ASSERT_NE(nullptr, window);
	ClickRow(window, "editor");
	ClickButton(window, "open");
	// Draining here also empties the recorder, so the check after "cancel" sees what came later.
	EXPECT_EQ(1u, fRecorder->Drain().size());
	EXPECT_TRUE(fPanel->IsShowing());

	ClickButton(window, "cancel");
	// Cancel hides the panel even though it was told not to hide after opening a file.
	EXPECT_FALSE(fPanel->IsShowing());
	EXPECT_TRUE(fRecorder->Drain().empty());

	// The close box hides the panel too, and it can be shown again.
	ShowPanel();
	// This message is what a close box sends. The panel must answer it by hiding and keep its
	// window, which is why the same pointer is expected afterwards.
	window->PostMessage(B_QUIT_REQUESTED);
	EXPECT_TRUE(test::WaitUntilIdle(window));
	EXPECT_FALSE(fPanel->IsShowing());
	EXPECT_EQ(window, fPanel->Window());
	ShowPanel();
	EXPECT_TRUE(fPanel->IsShowing());
}

// Without a target the reply goes to be_app; the application's quit
// handling ends the panel's window, and the panel notices.
class AppPanelTest : public PanelTest {};

class RecordingApp : public BApplication {
public:
	RecordingApp() : BApplication("application/x-vnd.bekit-filepanel-test") {}
	void MessageReceived(BMessage* message) override
	{
		// Handled here and not passed on. The quit request posted after it ends Run, which lets
		// the test go on; without the reply Run would not return.
		if (message->what == kPicked) {
			entry_ref ref;
			for (int32 i = 0; message->FindRef("refs", i, &ref) == B_OK; i++)
				refs.push_back(ref.path());
			PostMessage(B_QUIT_REQUESTED);
			return;
		}
		BApplication::MessageReceived(message);
	}
	std::vector<std::string> refs;
};

TEST_F(AppPanelTest, RepliesToTheApplicationWithoutATarget)
{
	// Constructing the application sets be_app, so it has to exist before the panel replies. It is
	// made on the stack and is gone before TearDown runs.
	RecordingApp app;
	ASSERT_EQ(B_OK, app.InitCheck());
	MakePanel(B_FILE_NODE, false, nullptr, true, false);
	BWindow* window = ShowPanel();
	ASSERT_NE(nullptr, window);
	ClickRow(window, "editor");
	ClickButton(window, "open");
	// The click was sent before this loop started, so the reply waits in the queue until Run picks
	// it up.
	app.Run();  // until the reply has arrived
	EXPECT_EQ(std::vector<std::string>{(fFolder / "editor").string()}, app.refs);
	// The quit handling ended the panel's window.
	EXPECT_EQ(nullptr, fPanel->Window());
	// The panel has to notice that its window ended without its doing, and not go on using the old
	// pointer.
	EXPECT_FALSE(fPanel->IsShowing());
	// Destroys the panel now, while the application still exists, rather than leave it to
	// TearDown.
	fPanel.reset();
}

// A Save panel as a BeOS editor makes one: a name typed (or taken from a
// file clicked), the folder's ref and the name sent as B_SAVE_REQUESTED,
// and the question before a file is replaced.
class SavePanelTest : public PanelTest {
protected:
	// Without a message the panel uses its default reply, B_SAVE_REQUESTED; with one it sends the
	// program's own.
	BWindow* ShowSavePanel(BMessage* message = nullptr)
	{
		entry_ref start;
		EXPECT_EQ(B_OK, start.set_path(fFolder.c_str()));
		fPanel = std::make_unique<BFilePanel>(B_SAVE_PANEL, &fTargetMessenger,
			&start, 0, false, message);
		// Set before the window exists, so the panel has to remember the text and put it into the
		// field when shown.
		fPanel->SetSaveText("Untitled");
		return ShowPanel();
	}

	BTextControl* NameField(BWindow* window)
	{
		return dynamic_cast<BTextControl*>(window->FindView("name"));
	}

	void SetName(BWindow* window, const char* name)
	{
		// Changes the text directly under the lock, with no key events, so it tests the name
		// itself and not the typing.
		ASSERT_TRUE(window->Lock());
		NameField(window)->SetText(name);
		window->Unlock();
	}
};

TEST_F(SavePanelTest, IsTitledSaveWithANameFieldAndSendsTheFolderAndName)
{
	BWindow* window = ShowSavePanel();
	ASSERT_NE(nullptr, window);
	EXPECT_EQ(B_SAVE_PANEL, fPanel->PanelMode());
	ASSERT_TRUE(window->Lock());
	EXPECT_STREQ("Save", window->Title());
	ASSERT_NE(nullptr, NameField(window));
	EXPECT_STREQ("Untitled", NameField(window)->Text());
	// The button has the same view name in both modes; its label is what differs.
	EXPECT_STREQ("Save", Button(window, "open")->Label());
	window->Unlock();

	SetName(window, "letter.txt");
	ClickButton(window, "open");
	std::vector<Received> received = fRecorder->Drain();
	ASSERT_EQ(1u, received.size());
	EXPECT_EQ(uint32(B_SAVE_REQUESTED), received[0].what);
	// The reply names a file that need not exist yet, so it carries the folder as a ref and the
	// name as text, and no "refs".
	EXPECT_EQ(fFolder.string(), received[0].directory);
	EXPECT_EQ("letter.txt", received[0].name);
	EXPECT_TRUE(received[0].refs.empty());
	EXPECT_FALSE(fPanel->IsShowing());
	// Nothing was written: saving is the program's job.
	EXPECT_FALSE(fs::exists(fFolder / "letter.txt"));
}

TEST_F(SavePanelTest, AFileClickedNamesItAndReplacingItIsAskedFirst)
{
	BMessage save('svas');
	save.AddString("tag", "mine");
	BWindow* window = ShowSavePanel(&save);
	ASSERT_NE(nullptr, window);
	ClickRow(window, "readme.txt");
	ASSERT_TRUE(window->Lock());
	// One click on a file copies its name into the field without sending anything.
	EXPECT_STREQ("readme.txt", NameField(window)->Text());
	window->Unlock();

	// "Cancel" in the question: nothing is sent, the panel stays.
	test::QueueAlertAnswer(0);
	// The answer is queued before the click because the question waits for one; otherwise nobody
	// would be there to give it.
	ClickButton(window, "open");
	std::vector<test::AlertRecord> alerts = test::TakeAlerts();
	ASSERT_EQ(1u, alerts.size());
	EXPECT_EQ("\"readme.txt\" already exists in this folder. Do you want to "
		"replace it?", alerts[0].text);
	// The order fixes what the queued numbers mean: 0 is "Cancel" and 1 is "Replace".
	EXPECT_EQ((std::vector<std::string>{"Cancel", "Replace"}), alerts[0].buttons);
	ASSERT_TRUE(test::WaitUntilIdle(window));
	EXPECT_TRUE(fRecorder->Drain().empty());
	EXPECT_TRUE(fPanel->IsShowing());

	// "Replace": the program's own message, with the folder and the name.
	test::QueueAlertAnswer(1);
	ClickButton(window, "open");
	// TakeAlerts emptied the record after the first question, so exactly one new question is
	// expected here.
	ASSERT_EQ(1u, test::TakeAlerts().size());
	ASSERT_TRUE(test::WaitUntilIdle(window));
	std::vector<Received> received = fRecorder->Drain();
	ASSERT_EQ(1u, received.size());
	// The program's code and its tag must both survive, with the folder and the name added to
	// them.
	EXPECT_EQ(uint32('svas'), received[0].what);
	EXPECT_EQ("mine", received[0].tag);
	EXPECT_EQ(fFolder.string(), received[0].directory);
	EXPECT_EQ("readme.txt", received[0].name);
}

TEST_F(SavePanelTest, FolderNamesOpenAndNamesThatLeaveTheFolderAreRefused)
{
	BWindow* window = ShowSavePanel();
	ASSERT_NE(nullptr, window);
	// A folder's name opens it.
	SetName(window, "Tools");
	// A name that belongs to a folder moves the panel there: nothing is sent to the target.
	ClickButton(window, "open");
	EXPECT_EQ((fFolder / "Tools").string(), PanelFolder());
	EXPECT_TRUE(fRecorder->Drain().empty());
	// A double click on a folder opens it too.
	ClickButton(window, "parent");
	// Goes back up first, as "empty folder" lies beside "Tools" and not inside it.
	ClickRow(window, "empty folder", 0, 2);
	EXPECT_EQ((fFolder / "empty folder").string(), PanelFolder());

	// These are a path out of the folder, a path below it, the two dot names and no name. Each
	// must be refused without a message, a question or the panel closing, so a later round isn't
	// disturbed by an earlier one.
	for (const char* name : {"../escape.txt", "a/b", ".", "..", ""}) {
		SetName(window, name);
		ClickButton(window, "open");
		EXPECT_TRUE(fRecorder->Drain().empty()) << name;
		EXPECT_TRUE(test::TakeAlerts().empty()) << name;
		EXPECT_TRUE(fPanel->IsShowing()) << name;
	}
	// Enter in the name field saves.
	SetName(window, "new.txt");
	ASSERT_TRUE(window->Lock());
	// Return must reach the name field, so it gets the focus before the key is sent.
	NameField(window)->MakeFocus(true);
	window->Unlock();
	test::Key(window, B_RETURN);
	std::vector<Received> received = fRecorder->Drain();
	ASSERT_EQ(1u, received.size());
	// Still the folder entered by the double click, so none of the refused names, ".." included,
	// moved the panel.
	EXPECT_EQ((fFolder / "empty folder").string(), received[0].directory);
	EXPECT_EQ("new.txt", received[0].name);
}

}  // namespace
