// A note beside a volume's attribute index that the index held one row, so
// that a process can know the row is still there without opening the
// database. It names the row (the volume's root, the file's path, the
// attribute and its value) and records the identity of every file whose
// change could have removed the row or meant it should hold something
// else: the file itself (device, inode, size, modification and change
// times; the change time moves with its attributes) and the index's own
// files (the database's device, inode, size, modification and change
// times; whether its -wal and -journal files are there, with their device,
// inode, size and modification time). Any write to the index touches one of
// those, and a rebuild or a new database after a lost one is another inode.
//
// The stamp is taken before the index is read, so a write that lands
// after the reading found the row also lands after the identities were
// taken. It is kept only when the index's files were last changed well
// before it was taken (their modification times kSettledSeconds or more
// before the clock read at the start of Take): a file system keeps times with a
// coarse clock (a jiffy, or a second or two on some), and a later write
// within the same tick could otherwise leave every time as it was. An
// index marked stale (the mark beside it) gives no stamp at all.
//
// The stamp lives in the index folder, one file per (volume, file path):
// vol-HASH.own-HASH. It is the user's alone (0600), written to a new file
// and renamed into place, never through a link. Reading it follows no
// link, and takes only a regular file of this user's; its whole text must
// equal the text of the identities now (every string in it is length
// prefixed, so two different stamps never read the same). A missing,
// damaged or foreign stamp, a folder or a link at its name, simply does
// not match.
#pragma once

#include <SupportDefs.h>

#include <string>

namespace bekit {

class IndexRowStamp {
public:
	// How long before the stamp the index's files must have last changed.
	static const int kSettledSeconds = 2;

	// Takes the identities now of the file at `path` and of the index of
	// the volume whose canonical root is `root`, for the row (path, `name`,
	// `value`). Fails when one cannot be read, when something other than a
	// regular file stands at an index file's name, or when the index is
	// marked stale: such a stamp matches nothing and is never kept.
	status_t Take(const std::string& root, const std::string& path,
		const std::string& name, const std::string& value);

	// Whether the stamp kept beside the index is this one.
	bool MatchesKept() const;

	// Keeps this stamp beside the index, in place of the one there.
	// B_BUSY, keeping nothing, when the index's files changed less than
	// kSettledSeconds before the stamp was taken (or later).
	status_t Keep() const;

	// The stamp's file for the row of `path` in the index of `root`.
	static std::string PathFor(const std::string& root, const std::string& path);

	// The stamp as it is written.
	const std::string& Text() const { return fText; }

private:
	std::string fRoot;
	std::string fPath;
	std::string fText;
	bool fSettled = false;
};

}  // namespace bekit
