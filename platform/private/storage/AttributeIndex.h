// The attribute index behind queries. Each volume has one SQLite database,
// $XDG_DATA_HOME/bekit/index/vol-HASH.sqlite (HASH from the volume's root
// folder, which the database also records and checks), with one table of
// (path, attribute name, value) rows and an index on (name, value, path),
// so that finding the files whose attribute has a value costs a B-tree
// descent, whatever the number of files on the volume. The value kept is
// what queries compare: the attribute's bytes up to the first NUL; values
// longer than kMaxIndexedValue are not kept.
//
// The index is a cache of the files' own attributes, never the truth:
// WriteAttr and RemoveAttr update it at once, `bekit reindex` walks trees
// and brings it up to date with what was changed behind the layer's back,
// and every hit a query hands out is first checked against the file, stale
// rows being fixed or dropped on the way.
//
// Several processes use the same database at once: WAL journaling lets
// readers run beside a writer, and writers wait for each other (busy
// timeout). Within a process one connection per database is kept open
// and shared by all threads under a lock, so that a lookup after the
// first costs microseconds; it is reopened when the file was replaced
// (a rebuild by another process) or after a fork. The connections are
// closed when the process exits normally, so that the last one out folds
// the journal back into the database and no -wal/-shm files stay behind.
// The database and its journal files are the user's alone (mode 0600).
// All SQL takes its values through bound parameters.
//
// The index row of an attribute is written from the value the file holds
// after the write, read back inside the index's write transaction: of two
// processes setting one attribute at once, the one whose write the file
// keeps is also the one the index keeps.
//
// A damaged database is never trusted: a statement that fails on it, or
// rows that come back out of order or not matching what was asked for,
// give B_BAD_DATA (and a query says so rather than answering short);
// Check(true) runs SQLite's full integrity check, which also finds an
// index that disagrees with its table. `bekit reindex` then rebuilds the
// database from nothing: an empty one is put in its place and filled from
// a walk of the volume.
//
// The kit's files are never reached through a link: the database and its
// journals are opened without following one, and a link, a folder or
// anything else that is not a regular file standing at their names is put
// out of the way (a folder renamed aside) and a new index made there.
//
// An index can be stale: a write whose index update failed (a full disk,
// say) leaves a mark beside the database (an empty file, which a full disk
// still takes), and a database a rebuild put in place counts as stale until
// the rebuild's walk has filled it. A query does not trust a stale index:
// it brings it up to date first, or walks the volume when it cannot. A
// reindex of the whole volume clears both.
//
// An index can be lost: deleted (with its folder, say) after it had held
// rows, and made anew, empty, by the next use. A record outside the index
// folder ($XDG_DATA_HOME/bekit/indexed/vol-HASH, an empty file) tells that
// the volume's index has held rows; an index made where the record exists
// is marked lost, and a query on it fails (B_NO_INIT) rather than answer
// "none" for what it no longer holds, until a reindex of the whole volume
// fills it again. A volume never indexed before starts trusted and empty,
// as there is nothing it could have lost.
#pragma once

#include <IndexMaintenance.h>
#include <SupportDefs.h>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace bekit {

struct VolumeInfo;

static const size_t kMaxIndexedValue = 1024;

std::string IndexFolder();
// Sixteen hex digits standing for `text` (FNV-1a, 64 bits): a stable file
// name for any path.
std::string NameHash(const std::string& text);
std::string IndexPathFor(const std::string& volumeRoot);

// The mark beside the database telling that a write's index update failed.
std::string StaleMarkFor(const std::string& volumeRoot);
status_t MarkIndexStale(const std::string& volumeRoot);
// The record that the volume's index has held rows.
std::string FilledRecordFor(const std::string& volumeRoot);

// The SQLite message of the last index error in this thread.
const char* LastIndexError();

struct IndexRow {
	std::string path;
	std::string name;
	std::string value;
};

class AttributeIndex {
public:
	// The open index of the volume with canonical root `root`, from this
	// process's cache, opened (and created when missing) on first use.
	// B_BAD_DATA for a damaged database or one of another volume.
	static status_t Get(const std::string& root,
		std::shared_ptr<AttributeIndex>* index);
	// Forgets every cached connection; each closes once no longer in use.
	static void CloseAll();
	// Deletes the database of the volume (with its journal files) so that
	// the next Get starts an empty one.
	static status_t Destroy(const std::string& root);
	// How many times this process has opened an index database.
	static uint64 OpenCount();

	~AttributeIndex();

	const std::string& Root() const { return fRoot; }

	// Paths whose attribute `name` has `value`, in path order, after
	// `after` ("" for the first), at most `limit` of them.
	status_t Lookup(const std::string& name, const std::string& value,
		const std::string& after, int limit, std::vector<std::string>* paths);
	// Rows (path and value) of every file carrying the attribute `name`,
	// in path order, after `after`, at most `limit` of them.
	status_t Scan(const std::string& name, const std::string& after, int limit,
		std::vector<IndexRow>* rows);
	status_t Contains(const std::string& path, const std::string& name,
		const std::string& value, bool* found);
	// Sets the row of (path, name); a value too long to index removes it.
	status_t Put(const std::string& path, const std::string& name,
		const std::string& value);
	status_t Remove(const std::string& path, const std::string& name);
	status_t RemovePath(const std::string& path);
	// Makes the row of (path, name) hold what the file holds now, read
	// inside the write transaction: the value, no row when the attribute
	// is gone, no rows of the path when the file is gone.
	// Every sync is also noted in the database's log of writes (kept for
	// an hour), so that a reindex can redo the writes made while it walked.
	status_t Sync(const std::string& path, const std::string& name);
	// The newest entry of the log of writes (0 when there is none).
	status_t LastWrite(int64* mark);
	// Replaces every row of `tree` and below by `rows`, in one transaction,
	// then syncs again, in the same transaction, every (path, name) of the
	// tree whose write was logged after `since`: rows read by a walk that
	// started at `since` do not undo a write made during the walk. A
	// negative `since` syncs nothing again.
	status_t ReplaceTree(const std::string& tree,
		const std::vector<IndexRow>& rows, int64 since = -1);
	// True when the index is not to be trusted to hold every attribute of
	// the volume: it is marked stale, or a rebuild has not filled it yet.
	status_t IsStale(bool* stale);
	// True when the index was lost and not filled again since (the thread's
	// LastIndexError then says so).
	status_t IsLost(bool* lost);
	// False once the database file was replaced (by a rebuild, say).
	bool StillCurrent() const;
	// SQLite's own consistency check of the database file: the quick one
	// (structure only), or the full one, which also compares every index
	// with its table. B_BAD_DATA when it finds damage.
	status_t Check(bool full = false);

	// Makes the volume's database anew, empty and marked as not yet filled
	// (stale until a walk of the whole volume is replaced into it): makes a
	// fresh database beside it and renames it over the old one (whose
	// journal files are removed first, a folder at its name put aside),
	// whatever state the old one is in.
	static status_t Renew(const std::string& root);

private:
	AttributeIndex(const std::string& root, const std::string& path);
	status_t _Put(const std::string& path, const std::string& name,
		const std::string& value);
	status_t _Remove(const std::string& path, const std::string& name);
	status_t _RemovePath(const std::string& path);
	status_t _ReplaceTree(const std::string& tree,
		const std::vector<IndexRow>& rows, int64 since);
	// Sync's work inside a write transaction the caller holds.
	status_t _Resync(const std::string& path, const std::string& name);
	// Notes a write in the log; prunes entries over an hour old now and then.
	void _LogWrite(const std::string& path, const std::string& name);
	// Resyncs every (path, name) of the tree (`tree` itself, or a path in
	// [low, high)) logged after `since`.
	status_t _RedoWritesSince(int64 since, const std::string& tree,
		const std::string& low, const std::string& high);
	void _EnsureWriteLog();
	status_t _Open();
	status_t _CheckMeta(bool* missing);
	status_t _EnsureNameIndex();
	// With `lost`, the new database is marked lost.
	status_t _CreateSchema(bool lost);
	// Whether the meta table has a row for `key`.
	status_t _HasMeta(const char* key, bool* found);
	// Keeps the record that the index has held rows, once it holds some.
	void _RecordIfFilled();
	// Commits the transaction begun by the caller when `status` is B_OK,
	// else (or when the commit fails) rolls it back; the outcome.
	status_t _EndTransaction(status_t status);
	status_t _Prepare(sqlite3_stmt** statement, const char* sql);
	status_t _Error(int code);
	bool _StillCurrent() const;

	std::string fRoot;
	std::string fPath;
	sqlite3* fDB = nullptr;
	dev_t fFileDevice = 0;
	ino_t fFileInode = 0;
	pid_t fOwner = 0;
	std::mutex fLock;
	sqlite3_stmt* fLookup = nullptr;
	sqlite3_stmt* fContains = nullptr;
	sqlite3_stmt* fPut = nullptr;
	sqlite3_stmt* fRemove = nullptr;
	sqlite3_stmt* fRemovePath = nullptr;
	sqlite3_stmt* fScan = nullptr;
	sqlite3_stmt* fLogWrite = nullptr;
	uint32 fWritesLogged = 0;
	bool fFilledRecorded = false;

	friend struct IndexCache;
};

// Hooks of BNode: keep the index of the volume holding `canonicalPath` in
// step with an attribute just written or removed. A failure marks the
// index stale and is returned (the attribute itself is written).
status_t IndexAttrWritten(const std::string& canonicalPath, const char* name,
	const std::string& bytes);
status_t IndexAttrRemoved(const std::string& canonicalPath, const char* name);
// What became of the index update of this thread's last attribute write or
// removal (B_OK when there was none to make).
status_t LastIndexUpdate();

// How far a reindex has come (IndexMaintenance.h).
typedef IndexProgress ReindexProgress;
typedef std::function<void(const ReindexProgress&)> ReindexObserver;

// Walks `tree` (a canonical path on `volume`; not following links, not
// leaving the volume's file system nor entering the root of another volume
// of `volumes`) and makes the volume's index hold exactly the attributes
// found there. A damaged index (one SQLite's full integrity check faults,
// or that fails while it is written) is rebuilt from a walk of the whole
// volume instead, in place: an empty database is put in its place first and
// filled as an ordinary reindex fills one. The observer is told of progress now and then and at the end.
status_t ReindexTree(const VolumeInfo& volume,
	const std::vector<VolumeInfo>& volumes, const std::string& tree,
	const ReindexObserver& observer, ReindexProgress* result);

}  // namespace bekit
