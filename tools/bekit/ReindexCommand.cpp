// bekit reindex: brings the attribute index up to date with the files.
#include "CommandTable.h"
#include "ToolSupport.h"

#include <IndexMaintenance.h>
#include <SupportDefs.h>

#include <cerrno>
#include <cstdio>

#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tool {

namespace {

// A progress line on standard error, rewritten in place at most ten
// times a second; only when standard error is a terminal. It names the
// tree walked and the path reached, cut to the terminal's width so that
// it stays one line.
class ProgressLine {
public:
	ProgressLine() : fEnabled(isatty(STDERR_FILENO) == 1), fLast(0) {}

	// Called from within Reindex through the lambda in ReindexOne, perhaps very often; the time
	// check below keeps the drawing cheap.
	void Show(const bekit::IndexProgress& progress)
	{
		if (!fEnabled)
			return;
		bigtime_t now = system_time();
		// The limit is 100000 microseconds, a tenth of a second. A report with `done` set is never
		// held back, because it is the one that erases the line.
		if (!progress.done && now - fLast < 100000)
			return;
		fLast = now;
		std::string line = "reindexing " + Escaped(progress.tree) + ": "
			+ std::to_string(progress.files) + " files, "
			+ std::to_string(progress.attributes) + " attributes";
		if (!progress.current.empty())
			line += ", at " + Escaped(progress.current);
		struct winsize size;
		// At 80 columns a line of 80 bytes or more is cut to 76 and "..." added, 79 in all, which
		// keeps it off the last column. The test for more than 4 columns keeps the subtraction
		// above zero; when the width is unknown the line stays whole.
		if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 4
			&& line.size() >= size.ws_col)
			line = line.substr(0, size.ws_col - 4) + "...";
		// \r goes back to the first column and ESC [K erases to the end of the line, so a shorter
		// text leaves nothing of a longer one behind.
		std::fprintf(stderr, "\r\033[K%s", line.c_str());
		if (progress.done)
			std::fprintf(stderr, "\r\033[K");
		std::fflush(stderr);
	}

private:
	bool fEnabled;
	// The system_time() of the last line drawn, in microseconds; 0 before the first.
	bigtime_t fLast;
};

// Reindexes one tree of the volume with index `volume` and prints its summary line. Returns 0, or
// what Fail returns when the index or the output could not be written.
int ReindexOne(const bekit::IndexMaintenance& volumes, int32 volume,
	const std::string& tree)
{
	ProgressLine line;
	bekit::IndexProgress result;
	std::string root = volumes.VolumeRootAt(volume);
	// The lambda holds a reference to the local `line`, so it must not be called after this
	// function has returned.
	status_t status = volumes.Reindex(volume, tree,
		[&line](const bekit::IndexProgress& progress) { line.Show(progress); },
		&result);
	if (status != B_OK)
		return Fail("index of the volume " + Escaped(root) + ": "
			+ strerror_status(status) + " ("
			+ Escaped(bekit::IndexMaintenance::LastError()) + ")");
	// A rebuild walks the whole volume, so its counts are shown under the root and not under the
	// tree that was asked for.
	std::string out = Escaped(result.rebuilt ? root : tree)
		+ ": " + std::to_string(result.files) + " files, "
		+ std::to_string(result.attributes) + " attributes";
	if (result.unreadable > 0)
		out += ", " + std::to_string(result.unreadable) + " unreadable";
	if (result.rebuilt)
		out += " (the damaged index of " + Escaped(root)
			+ " was rebuilt)";
	out += "\n";
	return WriteStandardOutput(out) ? 0 : Fail("cannot write to standard output");
}

// Works through all volumes or all given paths. A failure is reported and remembered in `result`,
// and the remaining trees are still done.
int ReindexAll(const std::vector<std::string>& args)
{
	bekit::IndexMaintenance volumes;
	for (const std::string& missing : volumes.MissingRoots())
		std::fprintf(stderr, "bekit: warning: the volumes file %s names %s, "
			"which is not a folder; it is not indexed\n",
			Escaped(bekit::IndexMaintenance::VolumesFilePath()).c_str(),
			Escaped(missing).c_str());
	// A volumes file refused as a whole was reported when it was read.
	int result = volumes.VolumesFileProblem().empty() ? 0 : kFailure;
	if (args.empty()) {
		// Without arguments a volume that stores no attributes is skipped silently; further down,
		// a PATH named on such a volume is an error.
		for (int32 i = 0; i < volumes.CountVolumes(); i++) {
			if (volumes.VolumeKnowsAttributesAt(i)
				&& ReindexOne(volumes, i, volumes.VolumeRootAt(i)) != 0)
				result = kFailure;
		}
		return result;
	}
	for (const std::string& path : args) {
		std::string tree;
		status_t status = bekit::IndexMaintenance::CanonicalEntryPath(path,
			&tree);
		struct stat st;
		// lstat does not follow a link at the end of the path, so a link whose target is gone
		// still counts as existing.
		if (status == B_OK && lstat(tree.c_str(), &st) != 0)
			status = status_from_errno(errno);
		if (status != B_OK) {
			result = Fail(Escaped(path) + ": " + strerror_status(status));
			continue;
		}
		// The volume is looked up by the canonical path; a negative index means that no volume
		// holds it.
		int32 volume = volumes.VolumeOf(tree);
		if (volume < 0) {
			result = Fail(Escaped(path)
				+ ": not on any volume (see \"bekit volumes\")");
			continue;
		}
		if (!volumes.VolumeKnowsAttributesAt(volume)) {
			result = Fail(Escaped(path) + ": the volume "
				+ Escaped(volumes.VolumeRootAt(volume))
				+ " stores no attributes");
			continue;
		}
		if (ReindexOne(volumes, volume, tree) != 0)
			result = kFailure;
	}
	return result;
}

// Kept apart from ReindexAll so that the connections are closed whichever of its returns is taken,
// and after its IndexMaintenance object is gone.
int Reindex(const std::vector<std::string>& args)
{
	int result = ReindexAll(args);
	bekit::IndexMaintenance::CloseConnections();
	return result;
}

}  // namespace

BEKIT_COMMAND("reindex", "[PATH ...]",
	"brings the attribute index up to date", Reindex, 80,
	"Walks each PATH (all volumes that know attributes when none is given)\n"
	"without following links or leaving the volume's file system, and makes\n"
	"the volume's attribute index hold exactly the attributes found there;\n"
	"this is how attributes set outside bekit (by setfattr, say) become\n"
	"visible to queries. A damaged index (SQLite's integrity check finds\n"
	"fault with it, or it fails while written) is made anew from a walk of\n"
	"its whole volume. Prints one line per tree: files and attributes seen.\n"
	"On a terminal a progress line, naming the tree and the path reached,\n"
	"is kept on standard error while it runs. A line of the volumes file\n"
	"naming no folder is warned about. Status 1 when a PATH is missing or\n"
	"on no volume, the volumes file is refused, or an index cannot be\n"
	"written.\n");

}  // namespace tool
