// The program's options: a small text file beside the startup file
// (~/.config/Pelbrook/options), which the program only reads; the user
// writes it. Each line is a name and a value, separated by blanks; blank
// lines and lines starting with '#' say nothing. Known names:
//
//   notifications on|off   whether a send pass is told in a desktop
//                          notification (on when not said)
//
// A missing or unreadable file, unknown names and values that are neither
// "on" nor "off" leave the defaults.
#pragma once

struct ProgramOptions {
	bool notifications = true;
};

// Reads the options file at `path` (a path of the platform's, mapped as
// the startup file's is).
ProgramOptions readProgramOptions(const char* path);

// The options from the file's text.
ProgramOptions parseProgramOptions(const char* text);
