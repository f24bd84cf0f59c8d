// The test library's input and the screen's are the same messages: each
// case does something through the test library and makes what the SDL
// backend makes of the same user action (the SDL events' key, button and
// modifier facts through its own translation), and the window must
// receive exactly those, field by field.
#include "InterfaceTest.h"

#include <InputBuilder.h>
#include <KeyDefs.h>
#include <SdlInput.h>
#include <TypeConstants.h>

#include <SDL.h>

#include <functional>
#include <memory>
#include <mutex>
#include <sstream>

namespace {

using bekit::InputBuilder;
using bekit::SdlInput;

// A key as SDL reports it.
SDL_Keysym
Keysym(SDL_Scancode scancode, SDL_Keycode keycode, uint16 modifiers = 0)
{
	SDL_Keysym keysym = {};
	keysym.scancode = scancode;
	keysym.sym = keycode;
	keysym.mod = modifiers;
	return keysym;
}

// Down and up of a key that typed `bytes`, as the SDL backend sends them.
std::vector<BMessage*>
Stroke(const SDL_Keysym& keysym, const std::string& bytes)
{
	return {SdlInput::KeyMessage(B_KEY_DOWN, keysym, bytes, false),
		SdlInput::KeyMessage(B_KEY_UP, keysym, bytes, false)};
}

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
			// SDL_MOUSEBUTTONDOWN of the left button, clicks 2, with the
			// left Shift held; then its SDL_MOUSEBUTTONUP.
			uint32 shift = SdlInput::Modifiers(KMOD_LSHIFT);
			return std::vector<BMessage*>{
				InputBuilder::MouseDown(15, 15, SdlInput::Button(SDL_BUTTON_LEFT),
					shift, 2),
				InputBuilder::MouseUp(15, 15, 0, shift)};
		}},
	{"DragWithTheButtonHeld",
		[](BWindow*, BView* view) {
			bekit::test::Drag(view, BPoint(0, 0), BPoint(8, 4));
		},
		[] {
			uint32 held = SdlInput::ButtonsFromMask(SDL_BUTTON_LMASK);
			std::vector<BMessage*> all{InputBuilder::MouseDown(10, 10,
				SdlInput::Button(SDL_BUTTON_LEFT), 0, 1)};
			for (int step = 1; step <= 4; step++) {
				all.push_back(InputBuilder::MouseMoved(10 + 2 * step,
					10 + step, held, 0));
			}
			all.push_back(InputBuilder::MouseUp(18, 14, 0, 0));
			return all;
		}},
	{"WheelTwoNotchesDown",
		[](BWindow*, BView* view) {
			bekit::test::Wheel(view, BPoint(5, 5), 0, 2);
		},
		[] {
			// SDL_MOUSEWHEEL two notches towards the user.
			SDL_MouseWheelEvent wheel = {};
			wheel.preciseY = -2;
			wheel.direction = SDL_MOUSEWHEEL_NORMAL;
			float dx, dy;
			SdlInput::WheelDeltas(wheel, &dx, &dy);
			return std::vector<BMessage*>{
				InputBuilder::Wheel(15, 15, dx, dy, 0)};
		}},
	{"LeftArrow",
		[](BWindow* window, BView*) {
			bekit::test::Key(window, B_LEFT_ARROW);
		},
		[] {
			return Stroke(Keysym(SDL_SCANCODE_LEFT, SDLK_LEFT), "\x1c");
		}},
	{"ShiftDownArrow",
		[](BWindow* window, BView*) {
			bekit::test::Key(window, B_DOWN_ARROW, B_SHIFT_KEY);
		},
		[] {
			return Stroke(Keysym(SDL_SCANCODE_DOWN, SDLK_DOWN, KMOD_LSHIFT),
				"\x1f");
		}},
	{"ReturnKey",
		[](BWindow* window, BView*) { bekit::test::Key(window, B_RETURN); },
		[] { return Stroke(Keysym(SDL_SCANCODE_RETURN, SDLK_RETURN), "\n"); }},
	{"CtrlCIsCommandC",
		[](BWindow* window, BView*) {
			bekit::test::Key(window, 'c', B_COMMAND_KEY);
		},
		[] {
			// With Ctrl held no text comes: the key goes out as the
			// shortcut it is, with its unmodified character.
			return Stroke(Keysym(SDL_SCANCODE_C, SDLK_c, KMOD_LCTRL), "c");
		}},
	{"TypedCapitalHasShift",
		[](BWindow* window, BView*) { bekit::test::Type(window, "Q"); },
		[] { return Stroke(Keysym(SDL_SCANCODE_Q, SDLK_q, KMOD_LSHIFT), "Q"); }},
	{"TypedDigitAndLetter",
		[](BWindow* window, BView*) { bekit::test::Type(window, "7q"); },
		[] {
			// Each key, then SDL_TEXTINPUT with its character.
			std::vector<BMessage*> all = Stroke(Keysym(SDL_SCANCODE_7, SDLK_7),
				"7");
			for (BMessage* message : Stroke(Keysym(SDL_SCANCODE_Q, SDLK_q), "q"))
				all.push_back(message);
			return all;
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
