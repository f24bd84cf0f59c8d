// Message codes that the system itself sends.
#pragma once

#include <SupportDefs.h>

// Names the codes of application, window, input and editing messages as four-character constants,
// whose integer values C++ leaves to the compiler, so programs that exchange them must be built
// with the same packing.
enum {
	B_QUIT_REQUESTED = '_QRQ',
	B_READY_TO_RUN = '_RTR',
	B_ARGV_RECEIVED = '_ARG',
	B_REFS_RECEIVED = '_RRC',
	B_APP_ACTIVATED = '_ACT',
	B_ABOUT_REQUESTED = '_ABR',
	B_CANCEL = '_CNL',
	// Equal to B_APP_ACTIVATED, so the code alone cannot tell the two apart, and one switch cannot
	// have a case for both.
	B_WINDOW_ACTIVATED = '_ACT',
	B_WINDOW_MOVED = '_WMV',
	B_WINDOW_RESIZED = '_WRS',
	B_MOUSE_DOWN = '_MDN',
	B_MOUSE_UP = '_MUP',
	B_MOUSE_MOVED = '_MMV',
	B_MOUSE_WHEEL_CHANGED = '_MWC',
	B_KEY_DOWN = '_KYD',
	B_KEY_UP = '_KYU',
	B_MODIFIERS_CHANGED = '_MCH',
	B_PULSE = '_PUL',
	B_NO_REPLY = '_NRP',
	B_REPLY = '_RPY',
	B_SIMPLE_DATA = 'DATA',
	B_MESSAGE_NOT_UNDERSTOOD = '_NUN',
	B_CUT = 'CCUT',
	B_COPY = 'COPY',
	B_PASTE = 'PSTE',
	B_SELECT_ALL = 'SALL',
};
