// The startup file: the settings archive flattened into one file of the
// settings folder, read once when the window is built and written once
// when it quits. The file holds one flattened message, nothing before or
// after it. Paths are the program's own ("/boot/home/config/settings/...");
// the storage kit maps them to the user's folders.
//
// Reading refuses, without reading them into memory, what cannot be a
// startup file: a folder, a FIFO or any other node that is not a regular
// file, and a file larger than kMaxStartupFileSize.
//
// Writing never loses the previous list: the new archive goes to a
// temporary file in the same folder (startup.new-...), is flushed to the
// disk and renamed over the startup file, and the folder is flushed too.
// On any failure the temporary file is removed and the previous file stays
// as it was. A file that already holds exactly the bytes to be written (the
// user's own regular file, not replaced by another writer since it was read)
// is left as it is: the write succeeds without touching it. Temporary files left by a writer that died are removed by the
// next write (a live writer holds a lock on its own). When the startup file
// is a link, the file it leads to is replaced and the link kept, but only
// when that file is the user's own regular file holding a list; a link to
// anything else (a file of another user or another kind, a folder, nothing)
// is itself replaced, and what it leads to is never touched.
//
// A file that is there but cannot be read (its mode lets nobody read it)
// is left in place: it is neither kept aside nor written over, since the
// list in it could not be looked at.
//
// Two editors of one list: the write is told what the file was when it was
// read (StartupStamp). When another writer has changed it since, its
// version is kept aside first (startup.other, startup.other.1, ...), so
// that neither list is lost without a trace.
//
// A damaged startup file is kept: keepDamagedStartupFile gives its bytes a
// second name in the settings folder (startup.damaged, startup.damaged.1,
// ..., never one already taken; when those are all taken, a name made
// unique by the process and a random number), so that the next write,
// which replaces the name "startup" only, leaves them where the user can
// find them. A damaged link is kept as the link.
#pragma once

#include <Message.h>
#include <SupportDefs.h>

#include <sys/types.h>

#include <string>

// Larger startup files are refused as damaged. A list of 20,000 entries of
// four data items each takes some 5 MB.
extern const off_t kMaxStartupFileSize;

// Makes sure the settings folder exists: when nothing is at `folder`, it is
// made (its parent must exist, except for the user's configuration folder
// itself). False only when making it failed; anything else (the folder is
// there, something else is there, it cannot be looked at) is true.
bool makeSettingsFolder(const char* folder);

enum class StartupState {
	kMissing,     // nothing at the path
	kLoaded,      // read whole and unflattened into the archive
	kDamaged,     // something is there, but not a startup file that can be read
	kUnreadable   // a file is there that we may not read (left in place)
};

// What the startup file was when it was read, so that a write can tell
// whether another writer has replaced it since.
struct StartupStamp {
	bool read = false;     // a read was made
	bool present = false;  // a file was there
	dev_t device = 0;
	ino_t inode = 0;
	off_t size = 0;
	int64 modified = 0;    // nanoseconds
};

// Reads the startup file at `path` into `archive` (emptied first). Only a
// regular file of at most kMaxStartupFileSize bytes is read, in whole, and
// the archive must unflatten from exactly its bytes; otherwise `archive` is
// left empty and the file is damaged. `stamp` (when given) records what was
// there.
StartupState readStartupFile(const char* path, BMessage& archive,
	StartupStamp* stamp = nullptr);

// Gives what is at `path` a second name in its folder, the first of
// "<name>.damaged", "<name>.damaged.1", ... that is free, unless one of
// them already is the same file. Where the file system cannot give a node
// a second name (a folder, or no hard links), the node is moved to that
// name instead. B_OK when nothing is at `path` or it has been kept; then
// `keptAs`, when given, is the name it is kept under (the file system's
// path), left as it was when nothing was there.
status_t keepDamagedStartupFile(const char* path,
	std::string* keptAs = nullptr);

enum class StartupWrite {
	kWritten,
	kFlattenFailed,  // nothing was written
	kWriteFailed     // the previous file is as it was
};

// Writes `archive` as the startup file at `path`, safely (see above). With
// `readAs`, a file changed since that read is kept aside first. A file
// there that cannot be read is not written over (kWriteFailed).
StartupWrite writeStartupFile(const char* path, const BMessage& archive,
	const StartupStamp* readAs = nullptr);
