// What the debugging macros call. PRINT's output goes to standard output,
// flushed at once, so that it interleaves with the program's own; the
// "serial" forms, which wrote to a serial port, go to standard error.
#include <Debug.h>

#include <atomic>
#include <cstdarg>

namespace {

std::atomic<bool> sDebugEnabled{true};

// Writes when printing is on; stdout is flushed at once.
int
Write(std::FILE* stream, const char* format, va_list arguments)
{
	if (!sDebugEnabled.load(std::memory_order_relaxed))
		return 0;
	int written = std::vfprintf(stream, format, arguments);
	if (stream == stdout)
		std::fflush(stdout);
	return written;
}

}  // namespace

int
_debugPrintf(const char* format, ...)
{
	va_list arguments;
	va_start(arguments, format);
	int written = Write(stdout, format, arguments);
	va_end(arguments);
	return written;
}

int
_sPrintf(const char* format, ...)
{
	va_list arguments;
	va_start(arguments, format);
	int written = Write(stderr, format, arguments);
	va_end(arguments);
	return written;
}

int
_debuggerAssert(const char* file, int line, const char* message)
{
	char text[1024];
	std::snprintf(text, sizeof(text), "Assert failed: %s:%d: %s", file, line,
		message);
	debugger(text);
	return 0;
}

bool
_rtDebugFlag()
{
	return sDebugEnabled.load(std::memory_order_relaxed);
}

void
_setDebugFlag(bool enabled)
{
	sDebugEnabled.store(enabled, std::memory_order_relaxed);
}
