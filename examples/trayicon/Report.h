// What trayicon tells on standard output when started with --report: one
// line for each thing that happens to its icon, flushed at once, for the
// tests and the benchmark that drive it:
//   icon added ID NS       AddItem gave the icon id ID; NS is when AddItem
//                          was called (CLOCK_MONOTONIC, nanoseconds)
//   icon removed           the icon was taken away ("SQRL" false, the menu)
//   icon kept              "SQRL" true while the icon is there
//   icon absent            "SQRL" false while there is no icon
//   press BUTTONS X Y      the icon was pressed (the buttons held, where)
//   window shown
// Failures go to standard error whether reporting or not.
#pragma once

#include <cstdint>

void EnableReport();
// Writes one line (printf-style) when reporting.
void Report(const char* format, ...) __attribute__((format(printf, 1, 2)));
// CLOCK_MONOTONIC now, in nanoseconds.
int64_t MonotonicNow();
