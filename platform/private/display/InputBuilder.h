// InputBuilder: the one place where input becomes messages.
//
// The SDL backend reads events from the screen, the test library makes
// them up; both describe each event in the display's plain terms (a point
// in the window, the buttons and modifiers held, a key's position code and
// the text it types) and have it built here, so that a test's click or key
// reaches a window as exactly the message a real one would. The fields are
// those written down in docs/display.md:
//   mouse     "when", "where_x"/"where_y" (window coordinates), "buttons",
//             "modifiers"; B_MOUSE_DOWN adds "clicks"; the pointer leaving
//             the window adds "be:exited"
//   wheel     "when", "where_x"/"where_y", "be:wheel_delta_x"/"_y" (notches,
//             positive to the right and downwards), "modifiers"
//   keys      "when", "modifiers", "key" (the USB HID position code),
//             "raw_char" (the unmodified character, or the key's byte),
//             "bytes" (UTF-8 of what the key typed), "be:key_repeat" when
//             the key repeats
// Modifier bits name both the kind (kShiftKey) and the side (kLeftShiftKey);
// WithSides adds the left side where only the kind is given.
//
// The builders allocate; the caller owns the message. No state, any thread.
#pragma once

#include <SupportDefs.h>

#include <string>

class BMessage;

namespace bekit {

class InputBuilder {
public:
	// The mouse, at (x, y) in the window's coordinates. `buttons` are the
	// buttons held after the event (none after the last release).
	static BMessage* MouseDown(float x, float y, uint32 buttons,
		uint32 modifiers, int32 clicks);
	static BMessage* MouseUp(float x, float y, uint32 buttons,
		uint32 modifiers);
	static BMessage* MouseMoved(float x, float y, uint32 buttons,
		uint32 modifiers);
	// The pointer left the window (last seen at x, y).
	static BMessage* MouseExited(float x, float y, uint32 buttons,
		uint32 modifiers);
	static BMessage* Wheel(float x, float y, float deltaX, float deltaY,
		uint32 modifiers);

	// A key (B_KEY_DOWN or B_KEY_UP) with everything known about it.
	static BMessage* Key(uint32 what, int32 key, int32 rawChar,
		const std::string& bytes, uint32 modifiers, bool repeat = false);
	// A key known by the text it types only (one character): its position
	// code and raw character are those of the key of a US keyboard that
	// types it unshifted, 0 for none; a capital letter has Shift held.
	static BMessage* KeyForText(uint32 what, const std::string& bytes,
		uint32 modifiers);

	// The window: activated or not, moved (left, top on the screen),
	// resized (to width x height pixels), its close box.
	static BMessage* Activated(bool active);
	static BMessage* Moved(int32 left, int32 top);
	static BMessage* Resized(int32 width, int32 height);
	static BMessage* CloseRequested();

	static uint32 WithSides(uint32 modifiers);
	// The position code of the key that types `byte` on a US keyboard
	// (letters either case, digits, the keys without a character), or 0.
	static int32 KeyCodeFor(char byte);
};

}  // namespace bekit
