// Keyboard details the display adds to InterfaceDefs.h: the key codes of
// the function keys and the left/right modifier bits.
//
// The "key" field of B_KEY_DOWN and B_KEY_UP is the key's position code on
// the keyboard (the USB HID usage, as SDL's scancodes number them): F1 is
// 0x3a, F12 0x45, "A" 0x04, Return 0x28. Function keys send the byte
// B_FUNCTION_KEY; their "key" tells which one.
//
// On a PC keyboard the display maps Ctrl to B_COMMAND_KEY (so the kit's
// Command shortcuts are the Ctrl shortcuts Linux users know), Alt to
// B_OPTION_KEY and the Super ("Windows") key to B_CONTROL_KEY.
#pragma once

#include <InterfaceDefs.h>

enum {
	B_F1_KEY = 0x3a,
	B_F2_KEY, B_F3_KEY, B_F4_KEY, B_F5_KEY, B_F6_KEY, B_F7_KEY, B_F8_KEY,
	B_F9_KEY, B_F10_KEY, B_F11_KEY, B_F12_KEY,
};

// Which of the two keys of a pair is held, beside the bits above.
enum {
	B_LEFT_SHIFT_KEY = 0x00000100,
	B_RIGHT_SHIFT_KEY = 0x00000200,
	B_LEFT_COMMAND_KEY = 0x00000400,
	B_RIGHT_COMMAND_KEY = 0x00000800,
	B_LEFT_CONTROL_KEY = 0x00001000,
	B_RIGHT_CONTROL_KEY = 0x00002000,
	B_LEFT_OPTION_KEY = 0x00004000,
	B_RIGHT_OPTION_KEY = 0x00008000,
};
