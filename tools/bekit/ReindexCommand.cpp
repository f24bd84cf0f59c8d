// bekit reindex: brings the attribute index up to date with the files.
#include "CommandTable.h"
#include "ToolSupport.h"

#include <AttributeIndex.h>
#include <NodePath.h>
#include <VolumeTable.h>

#include <SupportDefs.h>

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace tool {

namespace {

// A progress line on standard error, rewritten in place at most ten
// times a second; only when standard error is a terminal.
class ProgressLine {
public:
	ProgressLine() : fEnabled(isatty(STDERR_FILENO) == 1), fLast(0) {}

	void Show(const bekit::ReindexProgress& progress)
	{
		if (!fEnabled)
			return;
		bigtime_t now = system_time();
		if (!progress.done && now - fLast < 100000)
			return;
		fLast = now;
		std::fprintf(stderr, "\r\033[Kreindexing %s: %llu files, %llu attributes",
			progress.volumeRoot.c_str(),
			static_cast<unsigned long long>(progress.files),
			static_cast<unsigned long long>(progress.attributes));
		if (progress.done)
			std::fprintf(stderr, "\r\033[K");
		std::fflush(stderr);
	}

private:
	bool fEnabled;
	bigtime_t fLast;
};

int ReindexOne(const bekit::VolumeInfo& volume,
	const std::vector<bekit::VolumeInfo>& volumes, const std::string& tree)
{
	ProgressLine line;
	bekit::ReindexProgress result;
	status_t status = bekit::ReindexTree(volume, volumes, tree,
		[&line](const bekit::ReindexProgress& progress) { line.Show(progress); },
		&result);
	if (status != B_OK)
		return Fail("index of the volume " + volume.root + ": "
			+ strerror_status(status) + " (" + bekit::LastIndexError() + ")");
	std::string out = tree + ": " + std::to_string(result.files) + " files, "
		+ std::to_string(result.attributes) + " attributes";
	if (result.unreadable > 0)
		out += ", " + std::to_string(result.unreadable) + " unreadable";
	if (result.rebuilt)
		out += " (the damaged index of " + volume.root + " was rebuilt)";
	out += "\n";
	return WriteStandardOutput(out) ? 0 : Fail("cannot write to standard output");
}

int Reindex(const std::vector<std::string>& args)
{
	std::vector<bekit::VolumeInfo> volumes = bekit::ReadVolumeTable();
	int result = 0;
	if (args.empty()) {
		for (const bekit::VolumeInfo& volume : volumes) {
			if (volume.knowsAttr && ReindexOne(volume, volumes, volume.root) != 0)
				result = kFailure;
		}
		return result;
	}
	for (const std::string& path : args) {
		std::string tree;
		status_t status = bekit::CanonicalEntryPath(path, false, &tree);
		struct stat st;
		if (status == B_OK && lstat(tree.c_str(), &st) != 0)
			status = status_from_errno(errno);
		if (status != B_OK) {
			result = Fail(path + ": " + strerror_status(status));
			continue;
		}
		const bekit::VolumeInfo* volume = bekit::OwningVolume(volumes, tree);
		if (volume == nullptr) {
			result = Fail(path + ": not on any volume (see \"bekit volumes\")");
			continue;
		}
		if (!volume->knowsAttr) {
			result = Fail(path + ": the volume " + volume->root
				+ " stores no attributes");
			continue;
		}
		if (ReindexOne(*volume, volumes, tree) != 0)
			result = kFailure;
	}
	return result;
}

}  // namespace

BEKIT_COMMAND("reindex", "[PATH ...]",
	"brings the attribute index up to date", Reindex, 80,
	"Walks each PATH (all volumes that know attributes when none is given)\n"
	"without following links or leaving the volume's file system, and makes\n"
	"the volume's attribute index hold exactly the attributes found there;\n"
	"this is how attributes set outside bekit (by setfattr, say) become\n"
	"visible to queries. A damaged index is deleted and its whole volume\n"
	"indexed anew. Prints one line per tree: files and attributes seen. On\n"
	"a terminal a progress line is kept on standard error while it runs.\n"
	"Status 1 when a PATH is missing or on no volume, or an index cannot be\n"
	"written.\n");

}  // namespace tool
