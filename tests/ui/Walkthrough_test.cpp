// The real Pelbrook in a real X server, used as a person would: rows
// clicked, fields typed into, a data type picked from its pop-up, a data
// item added and one removed, an entry disabled, moved and another removed,
// "Send All Now" pressed while a receiver runs under the signature, and the
// window closed. What the user did is then read back from the settings
// file the program wrote, and what the receiver printed.
//
// Where to click comes from the same layout built in this process (the
// frames follow from the font alone); the window's place on the screen
// from the X server. With BEKIT_SCREENSHOT_DIR set, the test writes what
// the screen showed at the About box and with an entry loaded.
#include "GalleryProcess.h"
#include "TempEnv.h"
#include "XServer.h"

#include "app/PBKWindow.h"
#include "model/DataListItem.h"
#include "model/DataTypes.h"

#include <Application.h>
#include <Box.h>
#include <Button.h>
#include <CLVContainerView.h>
#include <ColumnListView.h>
#include <File.h>
#include <ListView.h>
#include <MenuField.h>
#include <MenuWindow.h>
#include <Message.h>
#include <Node.h>
#include <PopUpMenu.h>
#include <RadioButton.h>
#include <TextControl.h>
#include <TypeConstants.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>

using namespace xtest;
namespace fs = std::filesystem;

namespace {

const char kBeAIM[] = "application/x-vnd.FifthAce-BeAIM";
const char kICBM[] = "application/x-vnd.ICBM";
const Pixel kSelectedGrey = {178, 178, 178};

// A rectangle in window coordinates, whole pixels.
struct Spot {
	int left = 0, top = 0, right = 0, bottom = 0;
	int X() const { return (left + right) / 2; }
	int Y() const { return (top + bottom) / 2; }
};

Spot
spotOf(BView* view, BRect rect)
{
	BWindow* window = view->Window();
	BRect screen = view->ConvertToScreen(rect);
	screen.OffsetBy(-window->Frame().left, -window->Frame().top);
	return {int(screen.left), int(screen.top), int(screen.right),
		int(screen.bottom)};
}

Spot
spotOf(BView* view)
{
	return spotOf(view, view->Bounds());
}

// Where the user clicks, from a window built here with the same layout.
struct Layout {
	Spot rows[3];
	Spot dataRows[2];
	Spot nameField, valueField, typeField;
	Spot typeEntries[8];
	Spot up, disabled, remove, newData, removeData, sendAll, add;
};

Layout
measure()
{
	Layout layout;
	PBKWindow* window = new PBKWindow(BRect(200, 50, 500, 250));
	window->Lock();
	for (int i = 0; i < 3; i++) {
		window->msgList->AddItem(new BListItem(), i);
		layout.rows[i] = spotOf(window->msgList,
			window->msgList->ItemFrame(i));
	}
	window->settingsBox->Show();
	for (int i = 0; i < 2; i++) {
		window->dataList->AddItem(new DataListItem(0, "n", "v", true, true));
		layout.dataRows[i] = spotOf(window->dataList,
			window->dataList->ItemFrame(i));
	}
	auto field = [](BTextControl* control) {
		// Inside the text field, right of the label.
		Spot spot = spotOf(control);
		spot.left += int(control->Divider()) + 4;
		return spot;
	};
	layout.nameField = field(window->nameControl);
	layout.valueField = field(window->dataValueControl);
	layout.typeField = spotOf(window->dataTypeField);
	layout.typeField.left += int(window->dataTypeField->Divider()) + 4;
	std::vector<bekit::MenuEntry> entries
		= bekit::MenuWindow::EntriesOf(window->dataTypeMenu);
	for (int32 i = 0; i < 8; i++) {
		BRect frame = bekit::MenuWindow::EntryFrame(entries, 0, i);
		layout.typeEntries[i] = {int(frame.left), int(frame.top),
			int(frame.right), int(frame.bottom)};
	}
	layout.up = spotOf(window->upButton);
	layout.disabled = spotOf(window->disabledRadio);
	layout.remove = spotOf(window->removeButton);
	layout.newData = spotOf(window->newDataButton);
	layout.removeData = spotOf(window->removeDataButton);
	layout.sendAll = spotOf(window->sendAllButton);
	layout.add = spotOf(window->addButton);
	// The rows made here are not the window's to destroy; the entries it
	// made itself (the presets of the fixtures) are.
	for (int i = 0; i < 3; i++)
		delete window->msgList->RemoveItem(int32(0));
	for (int i = 0; i < 2; i++)
		delete window->dataList->RemoveItem(int32(0));
	window->Quit();
	return layout;
}

// An entry of the saved list; its data items are all of `type` (Bool
// unless said).
void
addEntry(BMessage& archive, const char* signature, const char* name,
	bool enabled, std::vector<std::pair<const char*, const char*>> items,
	int32 type = DATA_TYPE_BOOL)
{
	archive.AddBool("PBK:appEnabled", enabled);
	archive.AddBool("PBK:appRemovable", true);
	archive.AddBool("PBK:appEditable", true);
	archive.AddString("PBK:appSig", signature);
	archive.AddString("PBK:msgCmd", "SQRL");
	archive.AddString("PBK:msgNam", name);
	archive.AddInt32("PBK:msgNumber", int32(items.size()));
	for (auto& [itemName, value] : items) {
		archive.AddBool("PBK:msgRemovable", true);
		archive.AddBool("PBK:msgEditable", true);
		archive.AddInt32("PBK:msgType", type);
		archive.AddString("PBK:msgName", itemName);
		archive.AddString("PBK:msgVal", value);
	}
}

class EditorOnX : public ::testing::Test {
protected:
	static void SetUpTestSuite()
	{
		sApp = new BApplication("application/x-vnd.Test-EditorWalkthrough");
	}
	static void TearDownTestSuite()
	{
		delete sApp;
		sApp = nullptr;
	}

	void SetUp() override
	{
		if (!InPath("Xvfb"))
			GTEST_SKIP() << "Xvfb is not installed (package xvfb)";
		if (!InPath("xdotool"))
			GTEST_SKIP() << "xdotool is not installed (package xdotool)";

		// The two applications, carrying their signatures, on the one
		// volume of the volumes file.
		fs::path apps = fEnv.Root() / "apps";
		fs::create_directories(apps);
		fs::create_directories(fEnv.Config() / "bekit");
		std::ofstream(fEnv.Config() / "bekit" / "volumes") << apps.string()
			<< "\n";
		for (auto [leaf, signature] : {std::pair{"BeAIM", kBeAIM},
				std::pair{"ICBM", kICBM}}) {
			std::ofstream(apps / leaf) << "\x7f" "ELF fixture";
			BNode node((apps / leaf).c_str());
			ASSERT_GT(node.WriteAttr("BEOS:APP_SIG", B_MIME_STRING_TYPE, 0,
				signature, strlen(signature) + 1), 0);
		}
		fLayout = measure();
	}

	void WriteStartupFile(const BMessage& archive)
	{
		fs::create_directories(StartupFile().parent_path());
		ssize_t size = archive.FlattenedSize();
		std::vector<char> bytes(size);
		ASSERT_EQ(archive.Flatten(bytes.data(), size), B_OK);
		std::ofstream(StartupFile(), std::ios::binary).write(bytes.data(), size);
	}
	fs::path StartupFile() const
	{
		return fEnv.Config() / "Pelbrook" / "startup";
	}

	// Starts the editor and waits for its first frame on the screen.
	void StartEditor()
	{
		ASSERT_TRUE(fServer.Start()) << fServer.Error();
		{
			ScopedEditorEnv env(fCountThreads ? ThreadsAtExitPrefix() : "");
			ASSERT_TRUE(fEditor.Start(PELBROOK_PATH, fServer.Display()));
		}
		ASSERT_TRUE(fEditor.WaitForPrefix(
			std::string(GalleryProcess::kFirstFrame) + " ", 20000))
			<< "the editor showed no first frame";
		std::optional<unsigned long> window
			= fServer.FindWindow("^Pelbrook Preferences$");
		ASSERT_TRUE(window.has_value());
		fWindow = *window;
		std::optional<Geometry> geometry = fServer.WindowGeometry(fWindow);
		ASSERT_TRUE(geometry.has_value());
		fGeometry = *geometry;
	}

	bool Click(const Spot& spot, int dx = 0)
	{
		return fServer.ClickAt(fGeometry.x + (dx > 0 ? spot.left + dx : spot.X()),
			fGeometry.y + spot.Y());
	}
	Pixel WaitFor(const Spot& spot, Pixel expected)
	{
		return fServer.WaitForPixel(fGeometry.x + spot.right - 3,
			fGeometry.y + spot.Y(), expected);
	}
	void Screenshot(const char* name)
	{
		const char* folder = getenv("BEKIT_SCREENSHOT_DIR");
		if (folder == nullptr || folder[0] == '\0')
			return;
		fs::create_directories(folder);
		EXPECT_TRUE(fServer.WritePNG(std::string(folder) + "/" + name,
			fGeometry));
	}

	// The windows shown on the screen now.
	std::set<unsigned long> VisibleWindows()
	{
		std::string ids;
		fServer.Xdotool({"search", "--onlyvisible", "--name", ""}, &ids);
		std::istringstream words(ids);
		std::set<unsigned long> visible;
		for (unsigned long id; words >> id;)
			visible.insert(id);
		return visible;
	}
	// A window shown now that is not among `before` (an alert: the server
	// has windows of its own, so it is told by being new).
	std::optional<unsigned long> NewWindow(const std::set<unsigned long>& before)
	{
		for (unsigned long id : VisibleWindows()) {
			if (before.count(id) == 0)
				return id;
		}
		return std::nullopt;
	}
	// Where such a window is, waiting at most `timeoutMs` for one.
	std::optional<Geometry> WaitForNewWindow(
		const std::set<unsigned long>& before, int timeoutMs = 10000)
	{
		auto deadline = std::chrono::steady_clock::now()
			+ std::chrono::milliseconds(timeoutMs);
		do {
			if (std::optional<unsigned long> id = NewWindow(before)) {
				if (std::optional<Geometry> where = fServer.WindowGeometry(*id))
					return where;
			}
			usleep(50 * 1000);
		} while (std::chrono::steady_clock::now() < deadline);
		return std::nullopt;
	}
	// Waits until "bekit apps" lists every signature.
	bool WaitUntilRunning(const std::vector<const char*>& signatures)
	{
		auto deadline = std::chrono::steady_clock::now()
			+ std::chrono::seconds(20);
		do {
			std::string apps;
			xtest::Run({BEKIT_TOOL_PATH, "apps"}, "", &apps);
			bool all = true;
			for (const char* signature : signatures)
				all = all && apps.find(std::string(signature) + "\t")
					!= std::string::npos;
			if (all)
				return true;
			usleep(20 * 1000);
		} while (std::chrono::steady_clock::now() < deadline);
		return false;
	}

	// The editor started next counts the threads it still has as it ends
	// (helpers/ThreadsAtExit.cpp); ThreadsAtExit reads what the process
	// `pid` counted, -1 when it wrote nothing.
	void CountThreadsAtExit() { fCountThreads = true; }
	int ThreadsAtExit(pid_t pid) const
	{
		std::ifstream in(ThreadsAtExitPrefix() + "." + std::to_string(pid));
		int count = -1;
		in >> count;
		return count;
	}
	std::string ThreadsAtExitPrefix() const
	{
		return (fEnv.Root() / "threads-at-exit").string();
	}
	// The variables that preload the counter, set for the editor's start
	// alone (every other program the test runs goes without it); the leak
	// checker's runtime then no longer comes first, which it accepts when
	// told.
	class ScopedEditorEnv {
	public:
		explicit ScopedEditorEnv(const std::string& prefix)
		{
			if (prefix.empty())
				return;
			fSet = true;
			const char* asan = getenv("ASAN_OPTIONS");
			fHadAsan = asan != nullptr;
			fAsan = asan != nullptr ? asan : "";
			setenv("ASAN_OPTIONS", (fAsan.empty() ? std::string()
				: fAsan + ":").append("verify_asan_link_order=0").c_str(), 1);
			setenv("LD_PRELOAD", THREADS_AT_EXIT_MODULE, 1);
			setenv("BEKIT_THREADS_AT_EXIT", prefix.c_str(), 1);
		}
		~ScopedEditorEnv()
		{
			if (!fSet)
				return;
			unsetenv("LD_PRELOAD");
			unsetenv("BEKIT_THREADS_AT_EXIT");
			if (fHadAsan)
				setenv("ASAN_OPTIONS", fAsan.c_str(), 1);
			else
				unsetenv("ASAN_OPTIONS");
		}

	private:
		bool fSet = false;
		bool fHadAsan = false;
		std::string fAsan;
	};

	// The settings file as the tool prints it.
	std::string Dump()
	{
		std::string output;
		xtest::Run({BEKIT_TOOL_PATH, "dump", StartupFile().string()}, "", &output);
		return output;
	}

	static BApplication* sApp;
	TempEnv fEnv;
	XServer fServer;
	GalleryProcess fEditor;
	Layout fLayout;
	unsigned long fWindow = 0;
	Geometry fGeometry;
	bool fCountThreads = false;
};

BApplication* EditorOnX::sApp = nullptr;

}  // namespace

TEST_F(EditorOnX, AUserEditsSendsAndTheListIsKept)
{
	BMessage archive;
	archive.AddFloat("KVB:windowTop", 80);
	archive.AddFloat("KVB:windowLeft", 120);
	archive.AddInt32("PBK:appListNumber", 3);
	addEntry(archive, kBeAIM, "Remove Icon", true, {{"enabled", "false"}});
	addEntry(archive, kICBM, "Reload Icon", true, {{"enabled", "true"}});
	addEntry(archive, kBeAIM, "Extra", true, {});
	WriteStartupFile(archive);

	// A receiver under BeAIM's signature for "Send All Now".
	GalleryProcess receiver;
	ASSERT_TRUE(receiver.Start(BEKIT_TOOL_PATH, "", {"catch", kBeAIM,
		"--count", "1", "--idle", "60"}));

	StartEditor();
	// The saved place.
	EXPECT_EQ(fGeometry.x, 120);
	EXPECT_EQ(fGeometry.y, 80);
	Screenshot("editor-about.png");

	// Load ICBM's entry: its row turns grey, the settings box comes up.
	ASSERT_TRUE(Click(fLayout.rows[1]));
	EXPECT_EQ(WaitFor(fLayout.rows[1], kSelectedGrey), kSelectedGrey);
	Screenshot("editor-loaded.png");

	// Rename it, add a data item and make it an Int32 of 12.
	ASSERT_TRUE(Click(fLayout.nameField));
	ASSERT_TRUE(fServer.Keys({"End"}));
	ASSERT_TRUE(fServer.Type(" Now"));
	ASSERT_TRUE(Click(fLayout.newData));
	ASSERT_TRUE(Click(fLayout.dataRows[1]));
	ASSERT_TRUE(Click(fLayout.valueField));
	ASSERT_TRUE(fServer.Keys({"End", "BackSpace", "BackSpace", "BackSpace",
		"BackSpace", "BackSpace"}));
	ASSERT_TRUE(fServer.Type("12"));
	ASSERT_TRUE(Click(fLayout.typeField, 10));
	std::optional<unsigned long> popUp = fServer.FindWindow("^menu$");
	ASSERT_TRUE(popUp.has_value()) << "the type menu did not open";
	std::optional<Geometry> menu = fServer.WindowGeometry(*popUp);
	ASSERT_TRUE(menu.has_value());
	ASSERT_TRUE(fServer.ClickAt(menu->x + fLayout.typeEntries[3].X(),
		menu->y + fLayout.typeEntries[3].Y()));
	ASSERT_TRUE(fServer.WaitUntilGone("^menu$"));
	// Leaving the row keeps it; then the Bool item goes.
	ASSERT_TRUE(Click(fLayout.dataRows[0]));
	ASSERT_TRUE(Click(fLayout.removeData));

	// Disable it and move it to the top.
	ASSERT_TRUE(Click(fLayout.disabled));
	ASSERT_TRUE(Click(fLayout.up));
	Screenshot("editor-edited.png");

	// Remove the third entry.
	ASSERT_TRUE(Click(fLayout.rows[2]));
	EXPECT_EQ(WaitFor(fLayout.rows[2], kSelectedGrey), kSelectedGrey);
	ASSERT_TRUE(Click(fLayout.remove));

	// Send: only BeAIM's "Remove Icon" is enabled now.
	ASSERT_TRUE(Click(fLayout.sendAll));
	EXPECT_EQ(receiver.WaitForExit(20000), 0);
	ASSERT_EQ(receiver.Lines().size(), 1u);
	const std::string& sent = receiver.Lines()[0];
	EXPECT_NE(sent.find("\"what_text\":\"SQRL\""), std::string::npos) << sent;
	EXPECT_NE(sent.find("\"name\":\"enabled\",\"type\":\"BOOL\",\"values\":[false]"),
		std::string::npos) << sent;

	ASSERT_TRUE(fServer.CloseWindow(fWindow));
	EXPECT_EQ(fEditor.WaitForExit(20000), 0);

	std::string saved = Dump();
	SCOPED_TRACE(saved);
	auto has = [&](const std::string& text) {
		return saved.find(text) != std::string::npos;
	};
	EXPECT_TRUE(has("{\"name\":\"PBK:appListNumber\",\"type\":\"LONG\",\"values\":[2]}"));
	EXPECT_TRUE(has("{\"name\":\"PBK:appEnabled\",\"type\":\"BOOL\",\"values\":[false,true]}"));
	EXPECT_TRUE(has("{\"name\":\"PBK:appSig\",\"type\":\"CSTR\",\"values\":[\""
		+ std::string(kICBM) + "\",\"" + kBeAIM + "\"]}"));
	EXPECT_TRUE(has("{\"name\":\"PBK:msgNam\",\"type\":\"CSTR\",\"values\":"
		"[\"Reload Icon Now\",\"Remove Icon\"]}"));
	EXPECT_TRUE(has("{\"name\":\"PBK:msgNumber\",\"type\":\"LONG\",\"values\":[1,1]}"));
	EXPECT_TRUE(has("{\"name\":\"PBK:msgType\",\"type\":\"LONG\",\"values\":[3,0]}"));
	EXPECT_TRUE(has("{\"name\":\"PBK:msgName\",\"type\":\"CSTR\",\"values\":"
		"[\"Name\",\"enabled\"]}"));
	EXPECT_TRUE(has("{\"name\":\"PBK:msgVal\",\"type\":\"CSTR\",\"values\":"
		"[\"12\",\"false\"]}"));
}

TEST_F(EditorOnX, AnApplicationPickedInThePanelIsAddedAndReceivesTheSend)
{
	// The panel opens in the home folder: two executables, one carrying a
	// signature, and a text file and a script that it must not list.
	const char kPicked[] = "application/x-vnd.Test-Picked";
	fs::path home = fEnv.Home();
	std::ofstream(home / "Signed") << "\x7f" "ELF signed";
	std::ofstream(home / "Unsigned") << "\x7f" "ELF unsigned";
	std::ofstream(home / "notes.txt") << "notes\n";
	std::ofstream(home / "run.sh") << "#!/bin/sh\n";
	BNode signedNode((home / "Signed").c_str());
	ASSERT_GT(signedNode.WriteAttr("BEOS:APP_SIG", B_MIME_STRING_TYPE, 0,
		kPicked, sizeof(kPicked)), 0);
	// The list starts empty: a saved list without entries.
	BMessage archive;
	archive.AddInt32("PBK:appListNumber", 0);
	WriteStartupFile(archive);

	GalleryProcess receiver;
	ASSERT_TRUE(receiver.Start(BEKIT_TOOL_PATH, "", {"catch", kPicked,
		"--count", "1", "--idle", "60"}));
	StartEditor();

	// "Add Message": the panel lists the two executables only, sorted, so
	// the first row is "Signed".
	ASSERT_TRUE(Click(fLayout.add));
	std::optional<unsigned long> panel = fServer.FindWindow("^Open$");
	ASSERT_TRUE(panel.has_value()) << "no Open panel on the screen";
	std::optional<Geometry> where = fServer.WindowGeometry(*panel);
	ASSERT_TRUE(where.has_value());
	EXPECT_EQ(fServer.WaitForPixel(where->x + 2, where->y + 2, {216, 216, 216}),
		(Pixel{216, 216, 216}));
	if (const char* folder = getenv("BEKIT_SCREENSHOT_DIR"); folder && *folder) {
		EXPECT_TRUE(fServer.WritePNG(std::string(folder) + "/picker-panel.png",
			*where));
	}
	ASSERT_TRUE(fServer.MoveTo(where->x + where->width / 2,
		where->y + where->height / 2));
	ASSERT_TRUE(fServer.Keys({"Down", "Return"}));
	ASSERT_TRUE(fServer.WaitUntilGone("^Open$")) << "the panel stayed up";

	// The new last row goes out with "Send All Now": an empty command.
	ASSERT_TRUE(Click(fLayout.sendAll));
	EXPECT_EQ(receiver.WaitForExit(20000), 0);
	ASSERT_EQ(receiver.Lines().size(), 1u);
	EXPECT_NE(receiver.Lines()[0].find("\"what\":0"), std::string::npos)
		<< receiver.Lines()[0];
	Screenshot("picker-list.png");

	// "Unsigned" has no signature: the alert, and nothing is added. Return
	// answers the alert. The alert is the window that is new on the screen
	// once the panel has gone (the server has windows of its own there).
	const std::set<unsigned long> before = VisibleWindows();
	ASSERT_TRUE(Click(fLayout.add));
	panel = fServer.FindWindow("^Open$");
	ASSERT_TRUE(panel.has_value());
	where = fServer.WindowGeometry(*panel);
	ASSERT_TRUE(where.has_value());
	ASSERT_TRUE(fServer.MoveTo(where->x + where->width / 2,
		where->y + where->height / 2));
	ASSERT_TRUE(fServer.Keys({"Down", "Down", "Return"}));
	ASSERT_TRUE(fServer.WaitUntilGone("^Open$"));
	std::optional<Geometry> alert = WaitForNewWindow(before);
	ASSERT_TRUE(alert.has_value()) << "no alert for the unsigned executable";
	Screenshot("picker-alert.png");
	ASSERT_TRUE(fServer.MoveTo(alert->x + alert->width / 2,
		alert->y + alert->height / 2));
	ASSERT_TRUE(fServer.Keys({"Return"}));
	// While the alert is up the window refuses to close (a close request
	// raises the alert instead), so the request waits for it to go.
	bool alertGone = false;
	for (int tries = 0; tries < 200 && !alertGone; tries++) {
		alertGone = !NewWindow(before).has_value();
		if (!alertGone)
			usleep(50 * 1000);
	}
	ASSERT_TRUE(alertGone) << "Return did not answer the alert";
	ASSERT_TRUE(fServer.CloseWindow(fWindow));
	EXPECT_EQ(fEditor.WaitForExit(20000), 0);

	std::string saved = Dump();
	EXPECT_NE(saved.find("{\"name\":\"PBK:appListNumber\",\"type\":\"LONG\","
		"\"values\":[1]}"), std::string::npos) << saved;
	EXPECT_NE(saved.find(kPicked), std::string::npos) << saved;
}

// Under a window manager (openbox, which puts a title bar and borders
// around the window), the window comes back where the user left it: three
// starts in a row, each closed by the window manager's close request, keep
// its content's top left at the saved point instead of walking by the
// frame's size; and a place saved on a screen larger than this one (mostly
// or wholly off it now) is brought back onto the screen.
TEST_F(EditorOnX, TheWindowKeepsItsPlaceUnderAWindowManager)
{
	if (!InPath("openbox"))
		GTEST_SKIP() << "openbox is not installed (package openbox)";
	fServer.SetScreenSize(1280, 1024);
	ASSERT_TRUE(fServer.Start()) << fServer.Error();
	ASSERT_TRUE(fServer.StartWindowManager("openbox"));

	auto savedPlace = [&]() {
		std::ifstream in(StartupFile(), std::ios::binary);
		std::string bytes((std::istreambuf_iterator<char>(in)), {});
		BMessage archive;
		float left = -1, top = -1;
		if (archive.Unflatten(bytes.data(), bytes.size()) == B_OK) {
			archive.FindFloat("KVB:windowLeft", &left);
			archive.FindFloat("KVB:windowTop", &top);
		}
		return std::pair<float, float>(left, top);
	};
	// One start: the window's content on the screen, then closed.
	auto startAndClose = [&]() -> std::optional<Geometry> {
		GalleryProcess editor;
		if (!editor.Start(PELBROOK_PATH, fServer.Display()))
			return std::nullopt;
		if (!editor.WaitForPrefix(std::string(GalleryProcess::kFirstFrame)
				+ " ", 20000))
			return std::nullopt;
		std::optional<unsigned long> window
			= fServer.FindWindow("^Pelbrook Preferences$");
		if (!window)
			return std::nullopt;
		// The window manager has framed it once it says where its frame
		// is; the content is where it stays from then on.
		std::optional<Geometry> content;
		for (int i = 0; i < 100; i++) {
			content = fServer.ContentGeometry(*window);
			if (content && fServer.HasFrameExtents(*window))
				break;
		}
		fServer.CloseWindow(*window);
		if (editor.WaitForExit(20000) != 0)
			return std::nullopt;
		return content;
	};

	BMessage archive;
	archive.AddFloat("KVB:windowTop", 80);
	archive.AddFloat("KVB:windowLeft", 120);
	archive.AddInt32("PBK:appListNumber", 0);
	WriteStartupFile(archive);
	for (int start = 1; start <= 3; start++) {
		SCOPED_TRACE("start " + std::to_string(start));
		std::optional<Geometry> content = startAndClose();
		ASSERT_TRUE(content.has_value());
		EXPECT_EQ(content->x, 120);
		EXPECT_EQ(content->y, 80);
		EXPECT_EQ(savedPlace(), (std::pair<float, float>(120, 80)));
	}

	for (auto [left, top] : {std::pair{1200.0f, 1000.0f},
			std::pair{3000.0f, 2000.0f}}) {
		SCOPED_TRACE(std::to_string(left) + "," + std::to_string(top));
		BMessage offScreen;
		offScreen.AddFloat("KVB:windowTop", top);
		offScreen.AddFloat("KVB:windowLeft", left);
		offScreen.AddInt32("PBK:appListNumber", 0);
		WriteStartupFile(offScreen);
		std::optional<Geometry> content = startAndClose();
		ASSERT_TRUE(content.has_value());
		EXPECT_GE(content->x, 0);
		EXPECT_GE(content->y, 0);
		EXPECT_LE(content->x + content->width, 1280);
		EXPECT_LE(content->y + content->height, 1024);
		auto [savedLeft, savedTop] = savedPlace();
		EXPECT_EQ(savedLeft, content->x);
		EXPECT_EQ(savedTop, content->y);
	}
}

// The keyboard after the Open panel: once it closes (Escape), the editor's
// window has the X keyboard focus again, with no window manager to give it
// back and under one (openbox), and Ctrl+W then closes the window, which
// ends the program as its close box does.
class EditorFocusOnX : public EditorOnX,
	public ::testing::WithParamInterface<bool> {};

TEST_P(EditorFocusOnX, ThePanelGivesTheKeyboardBackAndCtrlWCloses)
{
	const bool withWindowManager = GetParam();
	if (withWindowManager && !InPath("openbox"))
		GTEST_SKIP() << "openbox is not installed (package openbox)";
	BMessage archive;
	archive.AddFloat("KVB:windowTop", 80);
	archive.AddFloat("KVB:windowLeft", 120);
	archive.AddInt32("PBK:appListNumber", 0);
	WriteStartupFile(archive);
	ASSERT_TRUE(fServer.Start()) << fServer.Error();
	if (withWindowManager) {
		ASSERT_TRUE(fServer.StartWindowManager("openbox"));
	}
	ASSERT_TRUE(fEditor.Start(PELBROOK_PATH, fServer.Display()));
	ASSERT_TRUE(fEditor.WaitForPrefix(
		std::string(GalleryProcess::kFirstFrame) + " ", 20000));
	std::optional<unsigned long> window
		= fServer.FindWindow("^Pelbrook Preferences$");
	ASSERT_TRUE(window.has_value());
	fWindow = *window;
	std::optional<Geometry> content = fServer.ContentGeometry(fWindow);
	ASSERT_TRUE(content.has_value());
	fGeometry = *content;

	ASSERT_TRUE(Click(fLayout.add));
	std::optional<unsigned long> panel = fServer.FindWindow("^Open$");
	ASSERT_TRUE(panel.has_value()) << "no Open panel on the screen";
	EXPECT_EQ(fServer.FocusWindow(*panel), *panel);
	// The pointer stays over the panel's place: without a window manager
	// the focus would otherwise follow it to whatever lies below.
	ASSERT_TRUE(fServer.Keys({"Escape"}));
	ASSERT_TRUE(fServer.WaitUntilGone("^Open$")) << "the panel stayed up";
	EXPECT_EQ(fServer.FocusWindow(fWindow), fWindow);

	ASSERT_TRUE(fServer.Keys({"ctrl+w"}));
	EXPECT_EQ(fEditor.WaitForExit(20000), 0);
}

INSTANTIATE_TEST_SUITE_P(WindowManager, EditorFocusOnX, ::testing::Bool(),
	[](const ::testing::TestParamInfo<bool>& info) {
		return std::string(info.param ? "openbox" : "none");
	});

namespace {

// The session ending takes the path of the close box: the list and the
// window's place are saved first, then the program ends. At logout the
// program is sent SIGTERM or SIGHUP, or its X server goes away under it
// (Xlib's own handler would end the program on the spot). A first start
// adds the presets of the two installed applications, which only a save
// puts into the file. Every thread but the main one has ended by the time
// the process exits (the leak checker stops whatever still runs then),
// but for the display thread that a lost server leaves parked for good.
struct SessionEnd {
	const char* name;
	int signal;  // sent to the editor; 0: the X server ends; -1: close box
	bool panelOpen = false;  // the Open panel is up when it happens
	int threadsAtExit = 1;
};

void
PrintTo(const SessionEnd& end, std::ostream* out)
{
	*out << end.name;
}

class SessionEndOnX : public EditorOnX,
	public ::testing::WithParamInterface<SessionEnd> {};

TEST_P(SessionEndOnX, TheListAndThePlaceAreSavedBeforeTheProgramEnds)
{
	ASSERT_FALSE(fs::exists(StartupFile()));
	CountThreadsAtExit();
	StartEditor();
	const pid_t editor = fEditor.Pid();
	ASSERT_GT(editor, 0);
	std::optional<Geometry> content = fServer.ContentGeometry(fWindow);
	ASSERT_TRUE(content.has_value());
	if (GetParam().panelOpen) {
		ASSERT_TRUE(Click(fLayout.add));
		ASSERT_TRUE(fServer.FindWindow("^Open$").has_value())
			<< "no Open panel on the screen";
	}
	if (GetParam().signal > 0)
		ASSERT_EQ(kill(fEditor.Pid(), GetParam().signal), 0);
	else if (GetParam().signal < 0)
		ASSERT_TRUE(fServer.CloseWindow(fWindow));
	else
		fServer.StopServer();
	EXPECT_EQ(fEditor.WaitForExit(20000), 0);
	EXPECT_EQ(ThreadsAtExit(editor), GetParam().threadsAtExit);
	ASSERT_TRUE(fs::exists(StartupFile())) << "ended without saving";
	const std::string dump = Dump();
	EXPECT_NE(dump.find("\"Remove Icon\""), std::string::npos) << dump;
	EXPECT_NE(dump.find("\"Reload Icon\""), std::string::npos) << dump;

	std::ifstream in(StartupFile(), std::ios::binary);
	std::string bytes((std::istreambuf_iterator<char>(in)), {});
	BMessage archive;
	ASSERT_EQ(archive.Unflatten(bytes.data(), bytes.size()), B_OK);
	EXPECT_EQ(archive.GetFloat("KVB:windowLeft", -1), content->x) << dump;
	EXPECT_EQ(archive.GetFloat("KVB:windowTop", -1), content->y) << dump;
}

INSTANTIATE_TEST_SUITE_P(Editor, SessionEndOnX,
	::testing::Values(SessionEnd{"CloseBox", -1},
		SessionEnd{"SIGTERM", SIGTERM}, SessionEnd{"SIGHUP", SIGHUP},
		SessionEnd{"DisplayLost", 0, false, 2},
		SessionEnd{"SIGTERMWithThePanelOpen", SIGTERM, true},
		SessionEnd{"DisplayLostWithThePanelOpen", 0, true, 2}),
	[](const ::testing::TestParamInfo<SessionEnd>& info) {
		return std::string(info.param.name);
	});

}  // namespace

namespace {

// A receiver that stopped before it took the editor's connection, so that
// a large message fills its socket: "Send All Now" no longer freezes the
// window for good. A close request made while the pass waits on it is
// answered within the bound: by then the pass has given up on it and the
// one alert about it is up; once the alert is answered (or the X server
// ends under it, as at logout) the entries after it are sent, the window
// closes as asked and the list is saved.
struct StalledEnd {
	const char* name;
	bool displayLost;  // the X server ends instead of the alert's answer
};

void
PrintTo(const StalledEnd& end, std::ostream* out)
{
	*out << end.name;
}

class StalledSendOnX : public EditorOnX,
	public ::testing::WithParamInterface<StalledEnd> {};

TEST_P(StalledSendOnX, TheCloseBoxAnswersWithinTheBound)
{
	using Clock = std::chrono::steady_clock;
	const std::string blob(1 << 20, 'x');
	BMessage archive;
	archive.AddFloat("KVB:windowTop", 80);
	archive.AddFloat("KVB:windowLeft", 120);
	archive.AddInt32("PBK:appListNumber", 4);
	addEntry(archive, kBeAIM, "One", true, {{"enabled", "false"}});
	addEntry(archive, kICBM, "Big", true, {{"blob", blob.c_str()}},
		DATA_TYPE_STRING);
	addEntry(archive, kICBM, "After", true, {});
	addEntry(archive, kBeAIM, "Two", true, {{"enabled", "true"}});
	WriteStartupFile(archive);

	GalleryProcess receiver, stopped;
	ASSERT_TRUE(receiver.Start(BEKIT_TOOL_PATH, "", {"catch", kBeAIM,
		"--count", "2", "--idle", "60"}));
	ASSERT_TRUE(stopped.Start(BEKIT_TOOL_PATH, "", {"catch", kICBM,
		"--idle", "60"}));
	ASSERT_TRUE(WaitUntilRunning({kBeAIM, kICBM}));
	ASSERT_EQ(kill(stopped.Pid(), SIGSTOP), 0);

	StartEditor();
	const std::set<unsigned long> before = VisibleWindows();
	ASSERT_TRUE(Click(fLayout.sendAll));
	// The pass is under way once the first entry is in: the close request
	// comes while it waits on the stopped receiver.
	ASSERT_TRUE(receiver.WaitForLine([](const std::string&) { return true; },
		20000).has_value()) << "the first entry was not sent";
	const Clock::time_point closed = Clock::now();
	ASSERT_TRUE(fServer.CloseWindow(fWindow));
	std::optional<Geometry> alert = WaitForNewWindow(before, 4 * 3000);
	const double waited = std::chrono::duration<double>(Clock::now()
		- closed).count();
	ASSERT_TRUE(alert.has_value()) << "the window did not answer within "
		"four times the bound";
	EXPECT_LT(waited, 4 * 3.0);
	if (const char* folder = getenv("BEKIT_SCREENSHOT_DIR"); folder && *folder) {
		fs::create_directories(folder);
		EXPECT_TRUE(fServer.WritePNG(std::string(folder)
			+ "/stalled-send-alert.png", {0, 0, 1024, 768}));
	}

	// The pass goes on once the alert is answered.
	if (GetParam().displayLost) {
		fServer.StopServer();
	} else {
		ASSERT_TRUE(fServer.MoveTo(alert->x + alert->width / 2,
			alert->y + alert->height / 2));
		ASSERT_TRUE(fServer.Keys({"Return"}));
	}
	EXPECT_EQ(receiver.WaitForExit(20000), 0);
	ASSERT_EQ(receiver.Lines().size(), 2u);
	EXPECT_NE(receiver.Lines()[0].find("\"values\":[false]"), std::string::npos)
		<< receiver.Lines()[0];
	EXPECT_NE(receiver.Lines()[1].find("\"values\":[true]"), std::string::npos)
		<< receiver.Lines()[1];
	EXPECT_EQ(fEditor.WaitForExit(20000), 0) << "the close request was lost";
	kill(stopped.Pid(), SIGKILL);
	const std::string saved = Dump();
	EXPECT_NE(saved.find("{\"name\":\"PBK:appListNumber\",\"type\":\"LONG\","
		"\"values\":[4]}"), std::string::npos) << saved;
	EXPECT_NE(saved.find("\"PBK:msgNam\",\"type\":\"CSTR\",\"values\":"
		"[\"One\",\"Big\",\"After\",\"Two\"]"), std::string::npos) << saved;
}

INSTANTIATE_TEST_SUITE_P(Editor, StalledSendOnX,
	::testing::Values(StalledEnd{"AlertAnswered", false},
		StalledEnd{"DisplayLost", true}),
	[](const ::testing::TestParamInfo<StalledEnd>& info) {
		return std::string(info.param.name);
	});

}  // namespace
