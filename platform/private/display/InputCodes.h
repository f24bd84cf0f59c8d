// The codes the display's input messages carry: modifier bits, mouse
// buttons and the bytes of the keys that type no character.
//
// They have the interface kit's values (B_SHIFT_KEY, B_PRIMARY_MOUSE_BUTTON,
// B_LEFT_ARROW, ... of InterfaceDefs.h and KeyDefs.h); the display keeps
// its own names for them so that it needs no interface-kit header, and the
// interface kit checks at compile time that the two agree (Window.cpp).
#pragma once

#include <SupportDefs.h>

namespace bekit::input {

// The "modifiers" field.
inline constexpr uint32 kShiftKey = 0x00000001;
inline constexpr uint32 kCommandKey = 0x00000002;
inline constexpr uint32 kControlKey = 0x00000004;
inline constexpr uint32 kCapsLock = 0x00000008;
inline constexpr uint32 kScrollLock = 0x00000010;
inline constexpr uint32 kNumLock = 0x00000020;
inline constexpr uint32 kOptionKey = 0x00000040;
inline constexpr uint32 kLeftShiftKey = 0x00000100;
inline constexpr uint32 kRightShiftKey = 0x00000200;
inline constexpr uint32 kLeftCommandKey = 0x00000400;
inline constexpr uint32 kRightCommandKey = 0x00000800;
inline constexpr uint32 kLeftControlKey = 0x00001000;
inline constexpr uint32 kRightControlKey = 0x00002000;
inline constexpr uint32 kLeftOptionKey = 0x00004000;
inline constexpr uint32 kRightOptionKey = 0x00008000;

// The "buttons" field.
inline constexpr uint32 kPrimaryButton = 0x01;
inline constexpr uint32 kSecondaryButton = 0x02;
inline constexpr uint32 kTertiaryButton = 0x04;

// The byte of B_KEY_DOWN for the keys that type no character.
inline constexpr char kBackspace = 0x08;
inline constexpr char kReturn = 0x0a;
inline constexpr char kTab = 0x09;
inline constexpr char kEscape = 0x1b;
inline constexpr char kSpace = 0x20;
inline constexpr char kLeftArrow = 0x1c;
inline constexpr char kRightArrow = 0x1d;
inline constexpr char kUpArrow = 0x1e;
inline constexpr char kDownArrow = 0x1f;
inline constexpr char kInsert = 0x05;
inline constexpr char kDelete = 0x7f;
inline constexpr char kHome = 0x01;
inline constexpr char kEnd = 0x04;
inline constexpr char kPageUp = 0x0b;
inline constexpr char kPageDown = 0x0c;
inline constexpr char kFunctionKey = 0x10;

}  // namespace bekit::input
