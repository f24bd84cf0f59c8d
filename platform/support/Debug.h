// Debugging macros. With DEBUG defined to a non-zero value before this
// header is included, ASSERT checks its expression and stops in the
// debugger when it is false, PRINT writes (printf-style, arguments in
// double parentheses: PRINT(("x is %d\n", x))) on standard output, TRACE()
// writes the thread, file and line there, and PRINT_OBJECT calls an object's
// PrintToStream. Without DEBUG they compile to nothing and their arguments
// are not evaluated. DEBUGGER(message) and debugger() always stop: the
// message goes to standard error and the program gets SIGTRAP, which a
// debugger attached to it catches (and which ends it otherwise).
#pragma once

#include <OS.h>
#include <SupportDefs.h>

#include <cstdio>

// The calls behind the macros, usable on their own.
int _debugPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
int _sPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
int _debuggerAssert(const char* file, int line, const char* message);
// Whether PRINT and TRACE write (true until switched off).
bool _rtDebugFlag();
void _setDebugFlag(bool enabled);

#define DEBUGGER(message) debugger(message)
#define STATIC_ASSERT(expression) static_assert(expression, #expression)

#if DEBUG
#define SET_DEBUG_ENABLED(enabled) _setDebugFlag(enabled)
#define IS_DEBUG_ENABLED() _rtDebugFlag()
#define SERIAL_PRINT(ARGS) _sPrintf ARGS
#define PRINT(ARGS) _debugPrintf ARGS
#define SPRINT(ARGS) _sPrintf ARGS
#define PRINT_OBJECT(OBJECT) \
	do { \
		if (_rtDebugFlag()) { \
			PRINT(("%s\t", #OBJECT)); \
			(OBJECT).PrintToStream(); \
		} \
	} while (0)
#define TRACE() \
	_debugPrintf("%" B_PRId32 ": %s:%d\n", find_thread(nullptr), __FILE__, \
		__LINE__)
#define SERIAL_TRACE() \
	_sPrintf("%" B_PRId32 ": %s:%d\n", find_thread(nullptr), __FILE__, \
		__LINE__)
#define ASSERT(expression) \
	(!(expression) ? _debuggerAssert(__FILE__, __LINE__, #expression) : 0)
#define ASSERT_WITH_MESSAGE(expression, message) \
	(!(expression) ? _debuggerAssert(__FILE__, __LINE__, message) : 0)
#define TRESPASS() DEBUGGER("Should not be here")
#define DEBUG_ONLY(code) code
#else
#define SET_DEBUG_ENABLED(enabled) (void)0
#define IS_DEBUG_ENABLED() false
#define SERIAL_PRINT(ARGS) (void)0
#define PRINT(ARGS) (void)0
#define SPRINT(ARGS) (void)0
#define PRINT_OBJECT(OBJECT) (void)0
#define TRACE() (void)0
#define SERIAL_TRACE() (void)0
#define ASSERT(expression) (void)0
#define ASSERT_WITH_MESSAGE(expression, message) (void)0
#define TRESPASS() (void)0
#define DEBUG_ONLY(code)
#endif
