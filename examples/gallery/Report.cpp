/*
 * Prints report lines to standard output once a shared flag is switched on, and converts view
 * frames to window coordinates for the lines that carry them.
 */
#include "Report.h"

#include <View.h>

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <atomic>
#include <mutex>

namespace {

std::atomic<bool> sReportOn{false};

}  // namespace

void
EnableReport()
{
	sReportOn = true;
}

void
Report(const char* format, ...)
{
	// Windows report from their own threads; one line must never be cut
	// into by another.
	if (!sReportOn)
		return;
	static std::mutex lock;
	std::lock_guard<std::mutex> guard(lock);
	va_list args;
	va_start(args, format);
	vfprintf(stdout, format, args);
	va_end(args);
	fputc('\n', stdout);
	fflush(stdout);
}

BRect
WindowFrameOf(const BView* view)
{
	// Frame() is in the parent's coordinates, so the loop converts once per ancestor; a view
	// without a parent keeps its frame unchanged.
	BRect frame = view->Frame();
	for (const BView* parent = view->Parent(); parent != nullptr;
			parent = parent->Parent())
		frame = parent->ConvertToParent(frame);
	return frame;
}

void
ReportFrame(const char* name, const BView* view)
{
	BRect frame = WindowFrameOf(view);
	Report("frame %s %d %d %d %d", name, (int)std::lround(frame.left),
		(int)std::lround(frame.top), (int)std::lround(frame.right),
		(int)std::lround(frame.bottom));
}
