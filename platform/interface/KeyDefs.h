// Keyboard constants of the interface kit: the bytes that B_KEY_DOWN
// messages carry for keys that type no character, and the modifier bits
// of the "modifiers" field of keyboard and mouse messages.
//
// On a PC keyboard the display maps Ctrl to B_COMMAND_KEY (so the
// kit's Command shortcuts are the Ctrl shortcuts Linux users know), Alt to
// B_OPTION_KEY and the Super ("Windows") key to B_CONTROL_KEY.
#pragma once

#include <SupportDefs.h>

// Bytes of keys that type no character.
enum {
	B_BACKSPACE = 0x08,
	B_RETURN = 0x0a,
	B_ENTER = 0x0a,
	B_SPACE = 0x20,
	B_TAB = 0x09,
	B_ESCAPE = 0x1b,
	B_SUBSTITUTE = 0x1a,

	B_LEFT_ARROW = 0x1c,
	B_RIGHT_ARROW = 0x1d,
	B_UP_ARROW = 0x1e,
	B_DOWN_ARROW = 0x1f,

	B_INSERT = 0x05,
	B_DELETE = 0x7f,
	B_HOME = 0x01,
	B_END = 0x04,
	B_PAGE_UP = 0x0b,
	B_PAGE_DOWN = 0x0c,

	// Function keys all send this byte; "key" tells which one.
	B_FUNCTION_KEY = 0x10,
};

// The "key" field of function keys (the display's key codes of F1..F12).
enum {
	B_F1_KEY = 0x3a,
	B_F2_KEY, B_F3_KEY, B_F4_KEY, B_F5_KEY, B_F6_KEY, B_F7_KEY, B_F8_KEY,
	B_F9_KEY, B_F10_KEY, B_F11_KEY, B_F12_KEY,
};

// Bits of the "modifiers" field.
enum {
	B_SHIFT_KEY = 0x00000001,
	B_COMMAND_KEY = 0x00000002,
	B_CONTROL_KEY = 0x00000004,
	B_CAPS_LOCK = 0x00000008,
	B_SCROLL_LOCK = 0x00000010,
	B_NUM_LOCK = 0x00000020,
	B_OPTION_KEY = 0x00000040,
	B_MENU_KEY = 0x00000080,
	B_LEFT_SHIFT_KEY = 0x00000100,
	B_RIGHT_SHIFT_KEY = 0x00000200,
	B_LEFT_COMMAND_KEY = 0x00000400,
	B_RIGHT_COMMAND_KEY = 0x00000800,
	B_LEFT_CONTROL_KEY = 0x00001000,
	B_RIGHT_CONTROL_KEY = 0x00002000,
	B_LEFT_OPTION_KEY = 0x00004000,
	B_RIGHT_OPTION_KEY = 0x00008000,
};

// Bits of the "buttons" field of mouse messages.
enum {
	B_PRIMARY_MOUSE_BUTTON = 0x01,
	B_SECONDARY_MOUSE_BUTTON = 0x02,
	B_TERTIARY_MOUSE_BUTTON = 0x04,
};
