/*
 * Looks user interface colours up in ControlLook at each call and stores nothing here; panel text
 * and document text come from the same function, so they match.
 */
#include <InterfaceDefs.h>

#include "ControlLook.h"

rgb_color
ui_color(color_which which)
{
	using bekit::ControlLook;
	switch (which) {
		case B_PANEL_BACKGROUND_COLOR:
			return ControlLook::PanelBackground();
		case B_KEYBOARD_NAVIGATION_COLOR:
			return ControlLook::NavigationColor();
		case B_PANEL_TEXT_COLOR:
			return ControlLook::PanelText();
		case B_DOCUMENT_BACKGROUND_COLOR:
			return ControlLook::DocumentBackground();
		case B_DOCUMENT_TEXT_COLOR:
			return ControlLook::PanelText();
	}
	return rgb_color{0, 0, 0, 255};
}
