// The end of a session: SIGTERM and SIGHUP (sent at logout, by `kill`, by a
// terminal that closes) do not end the program on the spot. They ask the
// application to quit, which asks the window as closing it does: the list
// and the window's place are saved first, then the program ends. A signal
// that comes while a quit is under way changes nothing; one that comes
// before the application exists is kept for it.
#pragma once

class BLooper;

// Blocks SIGTERM and SIGHUP in the calling thread (and so in every thread
// started after it) and starts the thread that waits for them. Call it
// first in main, before anything starts a thread.
void watchSessionEnd();

// The looper that is asked to quit (the application), or nullptr while
// there is none; a signal that came before is handed on at once.
void setSessionEndTarget(BLooper* target);

// Ends the thread that waits for the signals, once the application has
// gone: the process then ends on its main thread alone (the leak checker
// stops every thread still running as the process exits). SIGTERM and
// SIGHUP stay blocked, so one that comes after this changes nothing.
void endSessionWatch();
