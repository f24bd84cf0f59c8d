/*
 * Translates SDL's keyboard, mouse button and wheel values into bekit's own input values. No state
 * is kept between calls, so a result depends on the arguments alone. KeyMessage joins the key
 * helpers: it takes the raw character from ControlByte or, failing that, PrintableCodePoint, adds
 * the bits from Modifiers and hands everything to InputBuilder::Key.
 */
#include "SdlInput.h"

#include "InputBuilder.h"
#include "InputCodes.h"

#include <SDL.h>

namespace bekit {

uint32
SdlInput::Modifiers(uint16 mod)
{
	struct Map {
		uint16 sdl;
		uint32 be;
	};
	// Left and right keys set the shared bit as well as their own, so callers can test either.
	// Ctrl acts as the command key and the GUI key as control; SDL bits without a row are dropped.
	static const Map kMap[] = {
		{KMOD_LSHIFT, input::kShiftKey | input::kLeftShiftKey},
		{KMOD_RSHIFT, input::kShiftKey | input::kRightShiftKey},
		{KMOD_LCTRL, input::kCommandKey | input::kLeftCommandKey},
		{KMOD_RCTRL, input::kCommandKey | input::kRightCommandKey},
		{KMOD_LALT, input::kOptionKey | input::kLeftOptionKey},
		{KMOD_RALT, input::kOptionKey | input::kRightOptionKey},
		{KMOD_LGUI, input::kControlKey | input::kLeftControlKey},
		{KMOD_RGUI, input::kControlKey | input::kRightControlKey},
		{KMOD_CAPS, input::kCapsLock},
		{KMOD_NUM, input::kNumLock},
		{KMOD_SCROLL, input::kScrollLock},
	};
	uint32 result = 0;
	for (const Map& entry : kMap) {
		if (mod & entry.sdl)
			result |= entry.be;
	}
	return result;
}

// Takes a mask of held buttons, whereas Button takes the number of a single one. Extra buttons add
// no bit.
uint32
SdlInput::ButtonsFromMask(uint32 state)
{
	uint32 buttons = 0;
	if (state & SDL_BUTTON_LMASK)
		buttons |= input::kPrimaryButton;
	if (state & SDL_BUTTON_RMASK)
		buttons |= input::kSecondaryButton;
	if (state & SDL_BUTTON_MMASK)
		buttons |= input::kTertiaryButton;
	return buttons;
}

uint32
SdlInput::Button(uint8 button)
{
	switch (button) {
		case SDL_BUTTON_LEFT: return input::kPrimaryButton;
		case SDL_BUTTON_RIGHT: return input::kSecondaryButton;
		case SDL_BUTTON_MIDDLE: return input::kTertiaryButton;
		default: return 0;
	}
}

// The byte of a key that types no character, or 0.
char
SdlInput::ControlByte(const SDL_Keysym& keysym)
{
	SDL_Keycode sym = keysym.sym;
	// Keypad keys act as cursor keys while Num Lock is off.
	if (!(keysym.mod & KMOD_NUM)) {
		// With Num Lock off, keypad 4 becomes SDLK_LEFT here and then kLeftArrow in the switch
		// below; with it on, it matches neither.
		switch (sym) {
			case SDLK_KP_4: sym = SDLK_LEFT; break;
			case SDLK_KP_6: sym = SDLK_RIGHT; break;
			case SDLK_KP_8: sym = SDLK_UP; break;
			case SDLK_KP_2: sym = SDLK_DOWN; break;
			case SDLK_KP_7: sym = SDLK_HOME; break;
			case SDLK_KP_1: sym = SDLK_END; break;
			case SDLK_KP_9: sym = SDLK_PAGEUP; break;
			case SDLK_KP_3: sym = SDLK_PAGEDOWN; break;
			case SDLK_KP_0: sym = SDLK_INSERT; break;
			case SDLK_KP_PERIOD: sym = SDLK_DELETE; break;
			default: break;
		}
	}
	switch (sym) {
		case SDLK_BACKSPACE: return input::kBackspace;
		case SDLK_RETURN:
		case SDLK_RETURN2:
		case SDLK_KP_ENTER: return input::kReturn;
		case SDLK_TAB: return input::kTab;
		case SDLK_ESCAPE: return input::kEscape;
		case SDLK_LEFT: return input::kLeftArrow;
		case SDLK_RIGHT: return input::kRightArrow;
		case SDLK_UP: return input::kUpArrow;
		case SDLK_DOWN: return input::kDownArrow;
		case SDLK_DELETE: return input::kDelete;
		case SDLK_HOME: return input::kHome;
		case SDLK_END: return input::kEnd;
		case SDLK_PAGEUP: return input::kPageUp;
		case SDLK_PAGEDOWN: return input::kPageDown;
		case SDLK_INSERT: return input::kInsert;
		default: break;
	}
	// These keys share one byte; the scancode that KeyMessage also passes on tells them apart.
	if (keysym.scancode >= SDL_SCANCODE_F1 && keysym.scancode <= SDL_SCANCODE_F12)
		return input::kFunctionKey;
	return 0;
}

// UTF-8 of a Unicode code point; "" for none.
std::string
SdlInput::Utf8(uint32 c)
{
	std::string out;
	// Zero, surrogates and values past the Unicode range have no encoding here and give an empty
	// string.
	if (c == 0 || c > 0x10ffff || (c >= 0xd800 && c <= 0xdfff))
		return out;
	if (c < 0x80) {
		out += (char)c;
	} else if (c < 0x800) {
		out += (char)(0xc0 | (c >> 6));
		out += (char)(0x80 | (c & 0x3f));
	} else if (c < 0x10000) {
		// U+20AC, for example, becomes the bytes e2 82 ac.
		out += (char)(0xe0 | (c >> 12));
		out += (char)(0x80 | ((c >> 6) & 0x3f));
		out += (char)(0x80 | (c & 0x3f));
	} else {
		out += (char)(0xf0 | (c >> 18));
		out += (char)(0x80 | ((c >> 12) & 0x3f));
		out += (char)(0x80 | ((c >> 6) & 0x3f));
		out += (char)(0x80 | (c & 0x3f));
	}
	return out;
}

// The unmodified character a key types, as a code point, or 0.
uint32
SdlInput::PrintableCodePoint(const SDL_Keysym& keysym)
{
	SDL_Keycode sym = keysym.sym;
	// SDL sets this bit in keycodes made from a scancode, which hold no character.
	if (sym & SDLK_SCANCODE_MASK)
		return 0;
	if (sym < 0x20 || sym == 0x7f)
		return 0;
	return (uint32)sym;
}

void
SdlInput::WheelDeltas(const SDL_MouseWheelEvent& wheel, float* deltaX,
	float* deltaY)
{
	// A normal preciseY of 1 gives a deltaY of -1, and a flipped one gives 1; X keeps its sign
	// unless flipped.
	float flip = wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
	*deltaX = flip * wheel.preciseX;
	*deltaY = -flip * wheel.preciseY;
}

BMessage*
SdlInput::KeyMessage(uint32 what, const SDL_Keysym& keysym,
	const std::string& bytes, bool repeat)
{
	char control = ControlByte(keysym);
	// The cast through uint8 keeps a byte above 0x7f from turning negative where char is signed.
	int32 raw = control != 0 ? (int32)(uint8)control
		: (int32)PrintableCodePoint(keysym);
	return InputBuilder::Key(what, (int32)keysym.scancode, raw, bytes,
		(uint32)Modifiers(keysym.mod), repeat);
}

}  // namespace bekit
