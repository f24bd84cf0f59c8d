// What the gallery tells the outside world when asked to (gallery --report):
// one line on standard output for each thing it sees, flushed at once, so
// that a test driving it from another process can wait for the line. See
// GalleryWindow.h for the lines. Without --report it writes nothing there.
#pragma once

#include <Rect.h>

class BView;

// Turns the report lines on (they are off until then).
void EnableReport();

// Writes one line (printf-style, without the newline) and flushes, when the
// report is on; does nothing otherwise.
void Report(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The view's frame in its window's coordinates, whole pixels.
BRect WindowFrameOf(const BView* view);

// "frame NAME LEFT TOP RIGHT BOTTOM" for the view, in window coordinates.
void ReportFrame(const char* name, const BView* view);
