// Constants of the interface kit: window types, looks, feels and flags,
// workspaces, how views follow their parent when it is resized, view flags,
// border styles, the codes that keyboard and mouse events carry, and the
// colours of the user interface.
#pragma once

#include <GraphicsDefs.h>
#include <SupportDefs.h>
#include <UTF8.h>

// Window types: each stands for a look and a feel.
enum window_type {
	B_UNTYPED_WINDOW = 0,
	B_TITLED_WINDOW = 1,
	B_MODAL_WINDOW = 3,
	B_DOCUMENT_WINDOW = 11,
	B_BORDERED_WINDOW = 20,
	B_FLOATING_WINDOW = 21
};

enum window_look {
	B_BORDERED_WINDOW_LOOK = 20,
	B_NO_BORDER_WINDOW_LOOK = 19,
	B_TITLED_WINDOW_LOOK = 1,
	B_DOCUMENT_WINDOW_LOOK = 11,
	B_MODAL_WINDOW_LOOK = 3,
	B_FLOATING_WINDOW_LOOK = 7
};

enum window_feel {
	B_NORMAL_WINDOW_FEEL = 0,
	B_MODAL_SUBSET_WINDOW_FEEL = 2,
	B_MODAL_APP_WINDOW_FEEL = 1,
	B_MODAL_ALL_WINDOW_FEEL = 3,
	B_FLOATING_SUBSET_WINDOW_FEEL = 5,
	B_FLOATING_APP_WINDOW_FEEL = 4,
	B_FLOATING_ALL_WINDOW_FEEL = 6
};

// Window flags.
inline constexpr uint32 B_NOT_MOVABLE = 0x00000001;
inline constexpr uint32 B_NOT_CLOSABLE = 0x00000020;
inline constexpr uint32 B_NOT_ZOOMABLE = 0x00000040;
inline constexpr uint32 B_NOT_MINIMIZABLE = 0x00004000;
inline constexpr uint32 B_NOT_RESIZABLE = 0x00000002;
inline constexpr uint32 B_NOT_H_RESIZABLE = 0x00000004;
inline constexpr uint32 B_NOT_V_RESIZABLE = 0x00000008;
inline constexpr uint32 B_AVOID_FRONT = 0x00000080;
inline constexpr uint32 B_AVOID_FOCUS = 0x00002000;
inline constexpr uint32 B_WILL_ACCEPT_FIRST_CLICK = 0x00000010;
inline constexpr uint32 B_OUTLINE_RESIZE = 0x00001000;
inline constexpr uint32 B_NO_WORKSPACE_ACTIVATION = 0x00000100;
inline constexpr uint32 B_NOT_ANCHORED_ON_ACTIVATE = 0x00020000;
inline constexpr uint32 B_ASYNCHRONOUS_CONTROLS = 0x00080000;
inline constexpr uint32 B_QUIT_ON_WINDOW_CLOSE = 0x00100000;

// Workspaces: a window lives in a set of them, one bit each.
#define B_CURRENT_WORKSPACE 0
#define B_ALL_WORKSPACES 0xffffffff

// Resizing modes: for each side of a view, the side of its parent that it
// keeps its distance to when the parent is resized. A mode combines one
// horizontal and one vertical rule; B_FOLLOW_NONE behaves as
// B_FOLLOW_LEFT | B_FOLLOW_TOP.
enum {
	_VIEW_TOP_ = 1,
	_VIEW_LEFT_ = 2,
	_VIEW_BOTTOM_ = 3,
	_VIEW_RIGHT_ = 4,
	_VIEW_CENTER_ = 5
};

#define _rule_(left, top, right, bottom) \
	(((left) << 12) | ((top) << 8) | ((right) << 4) | (bottom))

#define B_FOLLOW_NONE 0
#define B_FOLLOW_ALL_SIDES \
	_rule_(_VIEW_LEFT_, _VIEW_TOP_, _VIEW_RIGHT_, _VIEW_BOTTOM_)
#define B_FOLLOW_ALL B_FOLLOW_ALL_SIDES

#define B_FOLLOW_LEFT _rule_(_VIEW_LEFT_, 0, _VIEW_LEFT_, 0)
#define B_FOLLOW_RIGHT _rule_(_VIEW_RIGHT_, 0, _VIEW_RIGHT_, 0)
#define B_FOLLOW_LEFT_RIGHT _rule_(_VIEW_LEFT_, 0, _VIEW_RIGHT_, 0)
#define B_FOLLOW_H_CENTER _rule_(_VIEW_CENTER_, 0, _VIEW_CENTER_, 0)

#define B_FOLLOW_TOP _rule_(0, _VIEW_TOP_, 0, _VIEW_TOP_)
#define B_FOLLOW_BOTTOM _rule_(0, _VIEW_BOTTOM_, 0, _VIEW_BOTTOM_)
#define B_FOLLOW_TOP_BOTTOM _rule_(0, _VIEW_TOP_, 0, _VIEW_BOTTOM_)
#define B_FOLLOW_V_CENTER _rule_(0, _VIEW_CENTER_, 0, _VIEW_CENTER_)

// View flags. They live in the high bits, so a flag set and a resizing mode
// never share a bit. Flag sets are plain constants rather than enumerators,
// so combining them with other kits' bits is ordinary integer arithmetic.
inline constexpr uint32 B_FULL_UPDATE_ON_RESIZE = 0x80000000;
inline constexpr uint32 B_SUBPIXEL_PRECISE = 0x40000000;
inline constexpr uint32 B_NAVIGABLE = 0x20000000;
inline constexpr uint32 B_FRAME_EVENTS = 0x10000000;
inline constexpr uint32 B_NAVIGABLE_JUMP = 0x08000000;
inline constexpr uint32 B_PULSE_NEEDED = 0x04000000;
inline constexpr uint32 B_WILL_DRAW = 0x02000000;
inline constexpr uint32 B_INPUT_METHOD_AWARE = 0x00800000;
inline constexpr uint32 B_DRAW_ON_CHILDREN = 0x00400000;

enum border_style {
	B_PLAIN_BORDER,
	B_FANCY_BORDER,
	B_NO_BORDER
};

enum orientation {
	B_HORIZONTAL,
	B_VERTICAL
};

enum alignment {
	B_ALIGN_LEFT,
	B_ALIGN_RIGHT,
	B_ALIGN_CENTER
};

// Bytes that B_KEY_DOWN carries for the keys that have no character.
enum {
	B_BACKSPACE = 0x08,
	B_RETURN = 0x0a,
	B_ENTER = 0x0a,
	B_SPACE = 0x20,
	B_TAB = 0x09,
	B_ESCAPE = 0x1b,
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
	B_FUNCTION_KEY = 0x10
};

// Modifier keys, as the "modifiers" field of input messages holds them.
inline constexpr uint32 B_SHIFT_KEY = 0x00000001;
inline constexpr uint32 B_COMMAND_KEY = 0x00000002;
inline constexpr uint32 B_CONTROL_KEY = 0x00000004;
inline constexpr uint32 B_CAPS_LOCK = 0x00000008;
inline constexpr uint32 B_SCROLL_LOCK = 0x00000010;
inline constexpr uint32 B_NUM_LOCK = 0x00000020;
inline constexpr uint32 B_OPTION_KEY = 0x00000040;
inline constexpr uint32 B_MENU_KEY = 0x00000080;

// Mouse buttons, as the "buttons" field of mouse messages holds them.
inline constexpr uint32 B_PRIMARY_MOUSE_BUTTON = 0x01;
inline constexpr uint32 B_SECONDARY_MOUSE_BUTTON = 0x02;
inline constexpr uint32 B_TERTIARY_MOUSE_BUTTON = 0x04;

// The `transit` argument of BView::MouseMoved.
enum {
	B_ENTERED_VIEW = 0,
	B_INSIDE_VIEW,
	B_EXITED_VIEW,
	B_OUTSIDE_VIEW
};

// The colours of the user interface, as the kit's controls draw with them.
enum color_which {
	B_PANEL_BACKGROUND_COLOR = 1,
	B_KEYBOARD_NAVIGATION_COLOR = 4,
	B_PANEL_TEXT_COLOR = 10,
	B_DOCUMENT_BACKGROUND_COLOR = 11,
	B_DOCUMENT_TEXT_COLOR = 12
};

// The colour in use for `which`; black for a value not listed above.
rgb_color ui_color(color_which which);
