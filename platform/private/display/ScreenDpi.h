// bekit::ScreenTextDpi: the text resolution the user set for the screen,
// as X11 desktops publish it: the "Xft.dpi" X resource (xrdb, the
// RESOURCE_MANAGER property of the root window), which GNOME, KDE and Xfce
// set from their text scaling.
//
// 96 (the resolution bekit's sizes are made for) when no SDL display would
// be used (the offscreen backend is selected, or DISPLAY is not set), when
// the X server cannot be reached or sets no Xft.dpi, and for values of 96
// or less; values are capped at 480. Reading it opens a connection of its
// own to the X server (no SDL call), once per call. The connection stays
// open until ReleaseScreenProbe: an X server whose last client leaves
// resets itself, and a display opened during that reset waits for it
// (about 50 ms on Xvfb), so the display server releases the probe only
// once SDL holds its own connection; a probe made while a display server
// runs is closed at once.
#pragma once

namespace bekit {

inline constexpr double kBaseDpi = 96.0;

double ScreenTextDpi();
// Closes the connection the last ScreenTextDpi left open, if any.
void ReleaseScreenProbe();
// The value of "Xft.dpi" in an X resource text ("Name:\tvalue" lines), or
// 0 when it has none or a value that is no number.
double XftDpiIn(const char* resources);

}  // namespace bekit
