// bekit::ScreenTextDpi: the text resolution the user set for the screen,
// as X11 desktops publish it: the "Xft.dpi" X resource (xrdb, the
// RESOURCE_MANAGER property of the root window), which GNOME, KDE and Xfce
// set from their text scaling.
//
// 96 (the resolution bekit's sizes are made for) when no SDL display would
// be used (the offscreen backend is selected, or DISPLAY is not set), when
// the X server cannot be reached or sets no Xft.dpi, and for values of 96
// or less; values are capped at 480. Reading it opens a short connection
// of its own to the X server (no SDL call), once per call.
#pragma once

namespace bekit {

inline constexpr double kBaseDpi = 96.0;

double ScreenTextDpi();
// The value of "Xft.dpi" in an X resource text ("Name:\tvalue" lines), or
// 0 when it has none or a value that is no number.
double XftDpiIn(const char* resources);

}  // namespace bekit
