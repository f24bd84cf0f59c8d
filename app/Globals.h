// The program's global constants: its own application signature and the
// places of its settings.
#pragma once

// The program's application signature.
extern const char* app_sig;
// The settings folder.
extern const char* PBKsettingsDir;
// The startup file inside the settings folder: one flattened message that
// holds the window position and the list of message entries.
extern const char* PBKstartupFile;
// The options file inside the settings folder (settings/ProgramOptions.h).
extern const char* PBKoptionsFile;
