/*
 * Turns mouse, key and window changes into heap-allocated BMessages in the form that Be API code
 * expects. The mouse builders stack up fields through two file-local helpers: one adds time and
 * position, the next buttons and modifiers. Text input goes through a translation step that
 * derives key code, raw character and modifiers before the general key builder runs. No state is
 * kept between calls, and whoever receives a message owns it.
 */
#include "InputBuilder.h"

#include "InputCodes.h"

#include <AppDefs.h>
#include <Message.h>

#include <cctype>

namespace bekit {

namespace {

BMessage*
at_point(uint32 what, float x, float y)
{
	BMessage* message = new BMessage(what);
	message->AddInt64("when", system_time());
	message->AddFloat("where_x", x);
	message->AddFloat("where_y", y);
	return message;
}

// Shares the point fields with the wheel and window-move messages, which carry no buttons. The
// casts to int32 keep the bit pattern, as BMessage stores signed integers.
BMessage*
mouse(uint32 what, float x, float y, uint32 buttons, uint32 modifiers)
{
	BMessage* message = at_point(what, x, y);
	message->AddInt32("buttons", (int32)buttons);
	message->AddInt32("modifiers", (int32)modifiers);
	return message;
}

}  // namespace

BMessage*
InputBuilder::MouseDown(float x, float y, uint32 buttons, uint32 modifiers,
	int32 clicks)
{
	BMessage* message = mouse(B_MOUSE_DOWN, x, y, buttons, modifiers);
	message->AddInt32("clicks", clicks);
	return message;
}

BMessage*
InputBuilder::MouseUp(float x, float y, uint32 buttons, uint32 modifiers)
{
	return mouse(B_MOUSE_UP, x, y, buttons, modifiers);
}

BMessage*
InputBuilder::MouseMoved(float x, float y, uint32 buttons, uint32 modifiers)
{
	return mouse(B_MOUSE_MOVED, x, y, buttons, modifiers);
}

BMessage*
InputBuilder::MouseExited(float x, float y, uint32 buttons, uint32 modifiers)
{
	// Leaving a window is an ordinary move with one extra flag, so a receiver has to look for
	// be:exited to tell the two apart.
	BMessage* message = mouse(B_MOUSE_MOVED, x, y, buttons, modifiers);
	message->AddBool("be:exited", true);
	return message;
}

BMessage*
InputBuilder::Wheel(float x, float y, float deltaX, float deltaY,
	uint32 modifiers)
{
	BMessage* message = at_point(B_MOUSE_WHEEL_CHANGED, x, y);
	message->AddFloat("be:wheel_delta_x", deltaX);
	message->AddFloat("be:wheel_delta_y", deltaY);
	message->AddInt32("modifiers", (int32)modifiers);
	return message;
}

BMessage*
InputBuilder::Key(uint32 what, int32 key, int32 rawChar,
	const std::string& bytes, uint32 modifiers, bool repeat)
{
	BMessage* message = new BMessage(what);
	message->AddInt64("when", system_time());
	message->AddInt32("modifiers", (int32)modifiers);
	message->AddInt32("key", key);
	message->AddInt32("raw_char", rawChar);
	message->AddString("bytes", bytes.c_str());
	// The field is left out for a first press, so its presence alone marks a repeat.
	if (repeat)
		message->AddInt32("be:key_repeat", 1);
	return message;
}

BMessage*
InputBuilder::KeyForText(uint32 what, const std::string& bytes,
	uint32 modifiers)
{
	// Only the first byte decides key and raw character. "A" gives raw 'a', key 0x04 and Shift; a
	// multi-byte UTF-8 character starts at 0x80 or above and gives 0 for both, with its bytes
	// still passed on whole.
	unsigned char first = bytes.empty() ? 0 : (unsigned char)bytes[0];
	bool ascii = first != 0 && first < 0x80;
	int32 raw = ascii ? (int32)std::tolower(first) : 0;
	int32 key = ascii ? KeyCodeFor((char)first) : 0;
	// A capital letter is typed with Shift held.
	if (first >= 'A' && first <= 'Z' && bytes.size() == 1)
		modifiers = WithSides(modifiers | input::kShiftKey);
	return Key(what, key, raw, bytes, modifiers);
}

BMessage*
InputBuilder::Activated(bool active)
{
	BMessage* message = new BMessage(B_WINDOW_ACTIVATED);
	message->AddBool("active", active);
	return message;
}

BMessage*
InputBuilder::Moved(int32 left, int32 top)
{
	return at_point(B_WINDOW_MOVED, (float)left, (float)top);
}

BMessage*
InputBuilder::Resized(int32 width, int32 height)
{
	BMessage* message = new BMessage(B_WINDOW_RESIZED);
	message->AddInt64("when", system_time());
	// As BRect widths: one less than the pixel counts.
	message->AddFloat("width", (float)(width - 1));
	message->AddFloat("height", (float)(height - 1));
	return message;
}

BMessage*
InputBuilder::CloseRequested()
{
	return new BMessage(B_QUIT_REQUESTED);
}

// Adds the left-side bit to each general modifier that names no side. Shift alone becomes Shift
// plus left Shift, while Shift with right Shift stays as it is.
uint32
InputBuilder::WithSides(uint32 modifiers)
{
	using namespace input;
	struct Side {
		uint32 key, left, right;
	};
	static const Side kSides[] = {
		{kShiftKey, kLeftShiftKey, kRightShiftKey},
		{kCommandKey, kLeftCommandKey, kRightCommandKey},
		{kControlKey, kLeftControlKey, kRightControlKey},
		{kOptionKey, kLeftOptionKey, kRightOptionKey},
	};
	for (const Side& side : kSides) {
		if ((modifiers & side.key) != 0
			&& (modifiers & (side.left | side.right)) == 0)
			modifiers |= side.left;
	}
	return modifiers;
}

// Letters ignore case and count up from 0x04, so 'c' and 'C' both give 0x06. Digits count from '1'
// at 0x1e, so '5' gives 0x22, and '0' follows '9' at 0x27. Other bytes give 0.
int32
InputBuilder::KeyCodeFor(char byte)
{
	using namespace input;
	switch (byte) {
		case kReturn: return 0x28;
		case kEscape: return 0x29;
		case kBackspace: return 0x2a;
		case kTab: return 0x2b;
		case kSpace: return 0x2c;
		case kInsert: return 0x49;
		case kHome: return 0x4a;
		case kPageUp: return 0x4b;
		case kDelete: return 0x4c;
		case kEnd: return 0x4d;
		case kPageDown: return 0x4e;
		case kRightArrow: return 0x4f;
		case kLeftArrow: return 0x50;
		case kDownArrow: return 0x51;
		case kUpArrow: return 0x52;
		default:
			break;
	}
	unsigned char c = (unsigned char)std::tolower((unsigned char)byte);
	if (c >= 'a' && c <= 'z')
		return 0x04 + (c - 'a');
	if (c >= '1' && c <= '9')
		return 0x1e + (c - '1');
	if (c == '0')
		return 0x27;
	return 0;
}

}  // namespace bekit
