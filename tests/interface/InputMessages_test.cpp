// The test library's input and the screen's are the same messages: each
// case does something through the test library and lists what the SDL
// backend builds for the same user action (the SDL key and button facts
// written out), and the window must receive exactly those, field by field.
#include "InterfaceTest.h"

#include <InputBuilder.h>
#include <KeyDefs.h>
#include <TypeConstants.h>

#include <functional>
#include <memory>
#include <mutex>
#include <sstream>

namespace {

using bekit::InputBuilder;

// Every field of a message but its time, as text.
std::string
Fields(const BMessage& message)
{
	std::ostringstream out;
	char code[5] = {};
	for (int i = 0; i < 4; i++)
		code[i] = (char)(message.what >> (24 - 8 * i));
	out << code;
	char* name = nullptr;
	type_code type = 0;
	int32 count = 0;
	for (int32 i = 0; message.GetInfo(B_ANY_TYPE, i, &name, &type, &count)
			== B_OK; i++) {
		std::string field = name;
		if (field == "when")
			continue;
		out << " " << field << "=";
		switch (type) {
			case B_FLOAT_TYPE: out << message.GetFloat(name, -999); break;
			case B_INT32_TYPE: out << message.GetInt32(name, -999); break;
			case B_BOOL_TYPE: out << message.GetBool(name, false); break;
			case B_STRING_TYPE:
				for (const char* at = message.GetString(name, ""); *at != '\0'; at++)
					out << "\\x" << std::hex << (int)(uint8)*at << std::dec;
				break;
			default: out << "type " << type; break;
		}
		if (count != 1)
			out << " (" << count << " values)";
	}
	return out.str();
}

// A window that keeps the fields of every input message it dispatches.
class RecordingWindow : public BWindow {
public:
	RecordingWindow()
		: BWindow(BRect(100, 100, 299, 199), "input", B_TITLED_WINDOW, 0) {}

	void DispatchMessage(BMessage* message, BHandler* handler) override
	{
		if (bekit::is_input_event(message->what)) {
			std::lock_guard<std::mutex> guard(fLock);
			fSeen.push_back(Fields(*message));
		}
		BWindow::DispatchMessage(message, handler);
	}

	std::vector<std::string> Take()
	{
		std::lock_guard<std::mutex> guard(fLock);
		std::vector<std::string> seen;
		seen.swap(fSeen);
		return seen;
	}

private:
	std::mutex fLock;
	std::vector<std::string> fSeen;
};

constexpr uint32 kLeftShift = B_SHIFT_KEY | B_LEFT_SHIFT_KEY;
constexpr uint32 kLeftCtrl = B_COMMAND_KEY | B_LEFT_COMMAND_KEY;

struct Case {
	const char* name;
	// Through the test library, at the view (local 5, 5 is window 15, 15).
	std::function<void(BWindow*, BView*)> act;
	// What the SDL backend builds for the same action.
	std::function<std::vector<BMessage*>()> screen;
};

void
PrintTo(const Case& value, std::ostream* out)
{
	*out << value.name;
}

const Case kCases[] = {
	{"ShiftDoubleClick",
		[](BWindow*, BView* view) {
			bekit::test::Click(view, BPoint(5, 5), B_SHIFT_KEY, 2);
		},
		[] {
			// SDL_MOUSEBUTTONDOWN left, clicks 2, KMOD_LSHIFT; then up.
			return std::vector<BMessage*>{
				InputBuilder::MouseDown(15, 15, B_PRIMARY_MOUSE_BUTTON,
					kLeftShift, 2),
				InputBuilder::MouseUp(15, 15, 0, kLeftShift)};
		}},
	{"DragWithTheButtonHeld",
		[](BWindow*, BView* view) {
			bekit::test::Drag(view, BPoint(0, 0), BPoint(8, 4));
		},
		[] {
			std::vector<BMessage*> all{InputBuilder::MouseDown(10, 10,
				B_PRIMARY_MOUSE_BUTTON, 0, 1)};
			for (int step = 1; step <= 4; step++) {
				all.push_back(InputBuilder::MouseMoved(10 + 2 * step,
					10 + step, B_PRIMARY_MOUSE_BUTTON, 0));
			}
			all.push_back(InputBuilder::MouseUp(18, 14, 0, 0));
			return all;
		}},
	{"WheelTwoNotchesDown",
		[](BWindow*, BView* view) {
			bekit::test::Wheel(view, BPoint(5, 5), 0, 2);
		},
		[] {
			return std::vector<BMessage*>{
				InputBuilder::Wheel(15, 15, 0, 2, 0)};
		}},
	{"LeftArrow",
		[](BWindow* window, BView*) {
			bekit::test::Key(window, B_LEFT_ARROW);
		},
		[] {
			// SDLK_LEFT, scancode 0x50: a key that types no character.
			return std::vector<BMessage*>{
				InputBuilder::Key(B_KEY_DOWN, 0x50, B_LEFT_ARROW, "\x1c", 0),
				InputBuilder::Key(B_KEY_UP, 0x50, B_LEFT_ARROW, "\x1c", 0)};
		}},
	{"ReturnKey",
		[](BWindow* window, BView*) { bekit::test::Key(window, B_RETURN); },
		[] {
			return std::vector<BMessage*>{
				InputBuilder::Key(B_KEY_DOWN, 0x28, B_RETURN, "\n", 0),
				InputBuilder::Key(B_KEY_UP, 0x28, B_RETURN, "\n", 0)};
		}},
	{"CtrlCIsCommandC",
		[](BWindow* window, BView*) {
			bekit::test::Key(window, 'c', B_COMMAND_KEY);
		},
		[] {
			// SDLK_c, scancode 0x06, KMOD_LCTRL: no text comes, the key
			// goes out as the shortcut it is.
			return std::vector<BMessage*>{
				InputBuilder::Key(B_KEY_DOWN, 0x06, 'c', "c", kLeftCtrl),
				InputBuilder::Key(B_KEY_UP, 0x06, 'c', "c", kLeftCtrl)};
		}},
	{"TypedDigitAndLetter",
		[](BWindow* window, BView*) { bekit::test::Type(window, "7q"); },
		[] {
			// SDLK_7 (0x24) then SDL_TEXTINPUT "7"; the same for q (0x14).
			return std::vector<BMessage*>{
				InputBuilder::Key(B_KEY_DOWN, 0x24, '7', "7", 0),
				InputBuilder::Key(B_KEY_UP, 0x24, '7', "7", 0),
				InputBuilder::Key(B_KEY_DOWN, 0x14, 'q', "q", 0),
				InputBuilder::Key(B_KEY_UP, 0x14, 'q', "q", 0)};
		}},
};

class InputMessages : public InterfaceTest,
	public testing::WithParamInterface<Case> {};

TEST_P(InputMessages, TheTestLibrarySendsWhatTheScreenSends)
{
	auto* window = new RecordingWindow();
	Keep(window);
	auto* view = new InputView(BRect(10, 10, 59, 59), "view");
	window->AddChild(view);
	bekit::test::ShowAndWait(window);
	ASSERT_TRUE(window->Lock());
	view->MakeFocus(true);
	window->Unlock();
	window->Take();

	GetParam().act(window, view);
	ASSERT_TRUE(bekit::test::WaitUntilIdle(window));
	std::vector<std::string> expected;
	for (BMessage* message : GetParam().screen()) {
		expected.push_back(Fields(*message));
		delete message;
	}
	EXPECT_EQ(window->Take(), expected);
}

INSTANTIATE_TEST_SUITE_P(Actions, InputMessages, testing::ValuesIn(kCases),
	[](const testing::TestParamInfo<Case>& info) { return info.param.name; });

// The position codes are the keyboard's (USB HID usage), as SDL's scancodes
// number them.
TEST(InputBuilder, KeyCodesAreTheKeyboardPositions)
{
	struct Key {
		char byte;
		int32 code;
	} const kKeys[] = {
		{'a', 0x04}, {'Z', 0x1d}, {'1', 0x1e}, {'9', 0x26}, {'0', 0x27},
		{B_RETURN, 0x28}, {B_ESCAPE, 0x29}, {B_BACKSPACE, 0x2a},
		{B_TAB, 0x2b}, {B_SPACE, 0x2c}, {B_INSERT, 0x49}, {B_HOME, 0x4a},
		{B_PAGE_UP, 0x4b}, {B_DELETE, 0x4c}, {B_END, 0x4d},
		{B_PAGE_DOWN, 0x4e}, {B_RIGHT_ARROW, 0x4f}, {B_LEFT_ARROW, 0x50},
		{B_DOWN_ARROW, 0x51}, {B_UP_ARROW, 0x52}, {'-', 0},
	};
	for (const Key& key : kKeys)
		EXPECT_EQ(InputBuilder::KeyCodeFor(key.byte), key.code) << (int)key.byte;
}

TEST(InputBuilder, ModifiersNameTheirSide)
{
	EXPECT_EQ(InputBuilder::WithSides(0), 0u);
	EXPECT_EQ(InputBuilder::WithSides(B_SHIFT_KEY | B_OPTION_KEY),
		B_SHIFT_KEY | B_LEFT_SHIFT_KEY | B_OPTION_KEY | B_LEFT_OPTION_KEY);
	// A side already given stays the only one.
	EXPECT_EQ(InputBuilder::WithSides(B_COMMAND_KEY | B_RIGHT_COMMAND_KEY),
		B_COMMAND_KEY | B_RIGHT_COMMAND_KEY);
	EXPECT_EQ(InputBuilder::WithSides(B_CONTROL_KEY | B_CAPS_LOCK),
		B_CONTROL_KEY | B_LEFT_CONTROL_KEY | B_CAPS_LOCK);
}

}  // namespace
