// SdlInput: what SDL says about a key, a button or the modifiers, in the
// display's terms (InputCodes.h), and the key messages made of it through
// the InputBuilder.
//
// SDL numbers keys by their position (scancodes, the USB HID usage) and by
// what they mean on the layout (keycodes). The "key" field is the scancode;
// "raw_char" the key's byte for keys that type no character, else the
// unmodified character of the layout; on a PC keyboard Ctrl is
// kCommandKey, Alt kOptionKey and the Super key kControlKey.
//
// Used by the SDL backend on its display thread; the functions keep no
// state and may be called from anywhere (they call no SDL function).
#pragma once

#include <SupportDefs.h>

#include <SDL_events.h>
#include <SDL_keyboard.h>

#include <string>

class BMessage;

namespace bekit {

class SdlInput {
public:
	// The "modifiers" bits for SDL's modifier state.
	static uint32 Modifiers(uint16 sdlModifiers);
	// The "buttons" bits for SDL's button mask, and for one button (0 for
	// a button the kit has no bit for).
	static uint32 ButtonsFromMask(uint32 sdlMask);
	static uint32 Button(uint8 sdlButton);
	// The byte of a key that types no character (cursor keys, Return, ...,
	// the keypad's cursor keys while Num Lock is off), or 0.
	static char ControlByte(const SDL_Keysym& keysym);
	// The unmodified character a key types, as a code point, or 0.
	static uint32 PrintableCodePoint(const SDL_Keysym& keysym);
	// UTF-8 of a code point; "" for none or an invalid one.
	static std::string Utf8(uint32 codePoint);
	// The wheel's turn in notches, positive to the right and downwards
	// (SDL counts upwards as positive, and may report a flipped wheel).
	static void WheelDeltas(const SDL_MouseWheelEvent& wheel, float* deltaX,
		float* deltaY);
	// B_KEY_DOWN or B_KEY_UP of the key, having typed `bytes`.
	static BMessage* KeyMessage(uint32 what, const SDL_Keysym& keysym,
		const std::string& bytes, bool repeat);
};

}  // namespace bekit
