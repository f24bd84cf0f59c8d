// The program's own colours: the panel grey of the main view and the About
// text, and the colours of the message list's rows. The alpha byte plays no
// part: every view is erased and every row drawn in copy mode.
#pragma once

#include <GraphicsDefs.h>

// The view colour of the main view and of the About text.
extern const rgb_color bg_color;
// The text of an enabled entry's row.
extern const rgb_color enabled_color;
// The text of a disabled entry's row.
extern const rgb_color disabled_color;
// The background of the selected row.
extern const rgb_color selected_color;
