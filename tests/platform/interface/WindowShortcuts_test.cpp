// What a window does besides drawing and routing input: keyboard shortcuts
// (its own and those of the items its menu fields show) before the focus
// view, flags that change after the first Show reaching the display, and
// closing (the close box, the standard shortcuts, B_QUIT_ON_WINDOW_CLOSE
// asking the application to quit).
#include "InterfaceTest.h"

#include <TempEnv.h>

#include <Application.h>
#include <KeyDefs.h>
#include <Menu.h>
#include <MenuField.h>
#include <MenuItem.h>
#include <PopUpMenu.h>
#include <WindowAccess.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

using bekit::WindowAccess;

namespace {

using bekit::test::Key;
using bekit::test::ShowAndWait;
using bekit::test::WaitUntilIdle;

// Notes the commands of the messages that reach it.
class NotingWindow : public BWindow {
public:
	NotingWindow()
		: BWindow(BRect(100, 100, 399, 249), "keys", B_TITLED_WINDOW, 0) {}

	void MessageReceived(BMessage* message) override
	{
		std::string name;
		for (int shift = 24; shift >= 0; shift -= 8)
			name += static_cast<char>((message->what >> shift) & 0xff);
		if (message->what == 'item')
			name += " " + std::to_string(message->GetInt32("index", -1));
		std::lock_guard<std::mutex> guard(fMutex);
		fNoted.push_back(name);
	}
	std::vector<std::string> Take()
	{
		std::lock_guard<std::mutex> guard(fMutex);
		std::vector<std::string> noted;
		noted.swap(fNoted);
		return noted;
	}

private:
	std::mutex fMutex;
	std::vector<std::string> fNoted;
};

struct ShortcutCase {
	const char* name;
	char key;
	int32 modifiers;
	std::vector<std::string> window;  // what reached the window
	std::vector<std::string> focus;   // what reached the focus view
	const char* marked;               // the menu's marked item afterwards
};

void
PrintTo(const ShortcutCase& c, std::ostream* out)
{
	*out << c.name;
}

class ShortcutTest : public InterfaceTest,
	public ::testing::WithParamInterface<ShortcutCase> {};

TEST_P(ShortcutTest, WindowAndMenuShortcutsComeBeforeTheFocus)
{
	const ShortcutCase& c = GetParam();
	auto* window = new NotingWindow();
	Keep(window);
	window->AddShortcut('W', 0, new BMessage('wndw'));
	window->AddShortcut('w', B_SHIFT_KEY, new BMessage('WNDW'));
	// Replaced by the next one for the same keys.
	window->AddShortcut('r', 0, new BMessage('old!'));
	window->AddShortcut('R', 0, new BMessage('rplc'));
	window->AddShortcut('q', 0, new BMessage('gone'));
	window->RemoveShortcut('Q', 0);
	EXPECT_FALSE(window->HasShortcut('q', 0));
	EXPECT_TRUE(window->HasShortcut('W', B_SHIFT_KEY));

	auto* menu = new BPopUpMenu("Size");
	struct Item {
		const char* label;
		char key;
		uint32 modifiers;
		bool enabled;
	} const items[] = {
		{"Small", '1', 0, true},
		{"Large", '2', B_SHIFT_KEY, true},
		{"Off", '3', 0, false},
		{"Either", 'w', B_OPTION_KEY, true},
	};
	for (const Item& item : items) {
		auto* entry = new BMenuItem(item.label, new BMessage('item'), item.key,
			item.modifiers);
		entry->SetEnabled(item.enabled);
		menu->AddItem(entry);
	}
	menu->SetLabelFromMarked(true);
	menu->ItemAt(0)->SetMarked(true);
	auto* field = new BMenuField(BRect(10, 10, 200, 30), "size", "Size:", menu);
	window->AddChild(field);
	auto* focus = new InputView(BRect(10, 60, 100, 100), "focus",
		B_WILL_DRAW | B_NAVIGABLE);
	window->AddChild(focus);
	ShowAndWait(window);
	Change(window, [&] { focus->MakeFocus(); });
	focus->TakeLog();

	Key(window, c.key, c.modifiers);
	ASSERT_TRUE(WaitUntilIdle(window));
	EXPECT_EQ(c.window, window->Take());
	std::vector<std::string> reached;
	{
		ASSERT_TRUE(window->Lock());
		for (const std::string& line : focus->TakeLog()) {
			if (line.rfind("key up", 0) != 0)
				reached.push_back(line);
		}
		BMenuItem* marked = menu->FindMarked();
		EXPECT_STREQ(c.marked, marked != nullptr ? marked->Label() : "");
		window->Unlock();
	}
	EXPECT_EQ(c.focus, reached);
}

INSTANTIATE_TEST_SUITE_P(Keys, ShortcutTest, ::testing::Values(
	ShortcutCase{"window", 'w', B_COMMAND_KEY, {"wndw"}, {}, "Small"},
	ShortcutCase{"window_with_shift", 'w', B_COMMAND_KEY | B_SHIFT_KEY,
		{"WNDW"}, {}, "Small"},
	ShortcutCase{"replaced", 'r', B_COMMAND_KEY, {"rplc"}, {}, "Small"},
	ShortcutCase{"removed", 'q', B_COMMAND_KEY, {},
		{"key q modifiers " + std::to_string(B_COMMAND_KEY)}, "Small"},
	ShortcutCase{"item_marks_and_invokes", '2', B_COMMAND_KEY | B_SHIFT_KEY,
		{"item 1"}, {}, "Large"},
	ShortcutCase{"item_needs_its_modifiers", '2', B_COMMAND_KEY, {},
		{"key 2 modifiers " + std::to_string(B_COMMAND_KEY)}, "Small"},
	ShortcutCase{"item_with_option", 'w', B_COMMAND_KEY | B_OPTION_KEY,
		{"item 3"}, {}, "Either"},
	ShortcutCase{"disabled_item", '3', B_COMMAND_KEY, {},
		{"key 3 modifiers " + std::to_string(B_COMMAND_KEY)}, "Small"},
	ShortcutCase{"without_command", 'w', 0, {}, {"key w modifiers 0"},
		"Small"}),
	[](const ::testing::TestParamInfo<ShortcutCase>& info) {
		return std::string(info.param.name);
	});

TEST_F(InterfaceTest, AHeldShortcutFiresOnce)
{
	auto* window = new NotingWindow();
	Keep(window);
	window->AddShortcut('k', 0, new BMessage('once'));
	auto* focus = new InputView(BRect(10, 60, 100, 100), "focus",
		B_WILL_DRAW | B_NAVIGABLE);
	window->AddChild(focus);
	ShowAndWait(window);
	Change(window, [&] { focus->MakeFocus(); });
	for (int32 repeat : {0, 1, 1}) {
		BMessage* down = new BMessage(B_KEY_DOWN);
		down->AddString("bytes", "k");
		down->AddInt32("key", 0x0e);
		down->AddInt32("raw_char", 'k');
		down->AddInt32("modifiers", B_COMMAND_KEY | B_LEFT_COMMAND_KEY);
		if (repeat != 0)
			down->AddInt32("be:key_repeat", 1);
		ASSERT_EQ(bekit::OffscreenDisplay::Instance()->Inject(
			WindowAccess::DisplayWindowId(*window), down), B_OK);
	}
	ASSERT_TRUE(WaitUntilIdle(window));
	EXPECT_EQ(std::vector<std::string>{"once"}, window->Take());
	ASSERT_TRUE(window->Lock());
	EXPECT_TRUE(focus->TakeLog().empty()) << "the repeats are swallowed";
	window->Unlock();
}

// Flags set after the first Show reach the display window.
TEST_F(InterfaceTest, FlagsChangedAfterShowReachTheDisplay)
{
	BWindow* window = NewWindow(BRect(100, 50, 299, 149), "flags",
		B_NOT_ZOOMABLE);
	// Set before the first Show: part of what the display is first told.
	window->SetFlags(B_NOT_RESIZABLE | B_NOT_ZOOMABLE);
	ShowAndWait(window);
	EXPECT_EQ(Frame(window).spec.flags, B_NOT_RESIZABLE | B_NOT_ZOOMABLE);
	const uint32 steps[] = {B_NOT_ZOOMABLE, 0, B_NOT_RESIZABLE};
	for (uint32 flags : steps) {
		Change(window, [&] { EXPECT_EQ(B_OK, window->SetFlags(flags)); });
		EXPECT_EQ(Frame(window).spec.flags, flags);
		ASSERT_TRUE(window->Lock());
		EXPECT_EQ(window->Flags(), flags);
		window->Unlock();
	}
}

// Closing a window, by its close box or the standard shortcuts every
// window has: Command+W and Left Alt+W close it as its close box does
// (unless it is not closable), Command+Q asks the application to quit;
// Right Alt (AltGr) with W is no shortcut. With B_QUIT_ON_WINDOW_CLOSE,
// closing the window asks the application to quit too; without it the
// application runs on.
struct ClosingCase {
	const char* name;
	char key;  // 0: the close box
	int32 modifiers;
	uint32 flags;
	bool windowCloses;
	int appAsked;  // how often the application was asked to quit
};

void
PrintTo(const ClosingCase& c, std::ostream* out)
{
	*out << c.name;
}

class ClosingTest : public InterfaceTest,
	public ::testing::WithParamInterface<ClosingCase> {};

TEST_P(ClosingTest, TheWindowClosesOrTheApplicationIsAskedToQuit)
{
	const ClosingCase& c = GetParam();
	TempEnv env;
	struct State {
		std::mutex mutex;
		std::condition_variable changed;
		bool windowGone = false;
	};
	auto state = std::make_shared<State>();
	class Watched : public BWindow {
	public:
		Watched(uint32 flags, std::shared_ptr<State> state)
			: BWindow(BRect(0, 0, 99, 99), "watched", B_TITLED_WINDOW, flags),
			  fState(std::move(state)) {}
		~Watched() override
		{
			std::lock_guard<std::mutex> guard(fState->mutex);
			fState->windowGone = true;
			fState->changed.notify_all();
		}

	private:
		std::shared_ptr<State> fState;
	};
	class App : public BApplication {
	public:
		App(const ClosingCase& c, std::shared_ptr<State> state)
			: BApplication("application/x-vnd.bekit-closing-test"),
			  fCase(c), fState(std::move(state)) {}
		void ReadyToRun() override
		{
			BWindow* window = new Watched(fCase.flags, fState);
			ShowAndWait(window);
			BMessage* event;
			if (fCase.key == 0) {
				event = new BMessage(B_QUIT_REQUESTED);
			} else {
				event = new BMessage(B_KEY_DOWN);
				event->AddString("bytes", std::string(1, fCase.key).c_str());
				event->AddInt32("raw_char", fCase.key);
				event->AddInt32("modifiers", fCase.modifiers);
			}
			bekit::OffscreenDisplay::Instance()->Inject(
				WindowAccess::DisplayWindowId(*window), event);
			// Once the window is gone, whatever it posted is queued here
			// before this message.
			if (fCase.windowCloses) {
				std::unique_lock<std::mutex> guard(fState->mutex);
				fState->changed.wait_for(guard, std::chrono::seconds(20),
					[this] { return fState->windowGone; });
			} else {
				WaitUntilIdle(window);
			}
			PostMessage('chck');
		}
		bool QuitRequested() override
		{
			asked++;
			return true;
		}
		void MessageReceived(BMessage* message) override
		{
			if (message->what == 'chck') {
				askedBeforeCheck = asked;
				Quit();
				return;
			}
			BApplication::MessageReceived(message);
		}

		int asked = 0;
		int askedBeforeCheck = -1;

	private:
		ClosingCase fCase;
		std::shared_ptr<State> fState;
	} app(c, state);
	app.Run();
	{
		std::lock_guard<std::mutex> guard(state->mutex);
		if (c.windowCloses) {
			EXPECT_TRUE(state->windowGone);
		}
	}
	EXPECT_EQ(c.appAsked, app.asked);
	// Quitting on the request ends the loop before the check comes.
	EXPECT_EQ(c.appAsked > 0 ? -1 : 0, app.askedBeforeCheck);
}

INSTANTIATE_TEST_SUITE_P(Ways, ClosingTest, ::testing::Values(
	ClosingCase{"CloseBoxWithQuitOnClose", 0, 0, B_QUIT_ON_WINDOW_CLOSE, true, 1},
	ClosingCase{"CloseBoxWithoutQuitOnClose", 0, 0, 0, true, 0},
	ClosingCase{"CommandW", 'w', B_COMMAND_KEY | B_LEFT_COMMAND_KEY, 0, true, 0},
	ClosingCase{"LeftAltW", 'w', B_OPTION_KEY | B_LEFT_OPTION_KEY, 0, true, 0},
	ClosingCase{"RightAltWIsNoShortcut", 'w',
		B_OPTION_KEY | B_RIGHT_OPTION_KEY, 0, false, 0},
	ClosingCase{"CommandWOfANotClosableWindow", 'w', B_COMMAND_KEY,
		B_NOT_CLOSABLE, false, 0},
	ClosingCase{"CommandQ", 'q', B_COMMAND_KEY | B_LEFT_COMMAND_KEY, 0, false,
		1}),
	[](const ::testing::TestParamInfo<ClosingCase>& info) {
		return std::string(info.param.name);
	});

}  // namespace
