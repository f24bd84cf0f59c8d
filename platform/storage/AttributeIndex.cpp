// The attribute index of a volume: one SQLite database per volume, under
// the kit's own index folder (AttributeIndex.h says what it holds and who
// calls it).
//
// In this file, in order, each part under its "#pragma mark" line: where
// the index files live and the process-wide cache of open indexes; the
// helpers of the database (statements, status codes, folders, the stale
// mark and the record that an index was once filled); opening an index
// (its schema and meta rows, links and folders at its path set aside);
// reading it (lookups, scans); writing it (rows put and removed, the write
// log, a whole tree replaced); its state (stale, lost, checked, renewed);
// the hooks the node calls when an attribute changes; and reindexing a
// volume by walking it.
#include "AttributeIndex.h"

#include "NodePath.h"
#include "VolumeTable.h"
#include "WellKnownFolders.h"
#include "Xattr.h"

#include <sqlite3.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace bekit {

// #pragma mark - index files and the cache

static const int kBusyTimeoutMs = 5000;
static const char kFormat[] = "1";

// Success does not clear this, so the text means something only right after a call that failed.
// Even a successful first open can leave "no such table" here, from the probe in _CheckMeta.
static thread_local std::string sLastError;

// The pointer is into the thread's own string and holds only until the next index error in this
// thread replaces the text.
const char* LastIndexError()
{
	return sLastError.c_str();
}

std::string IndexFolder()
{
	return DataHome() + "/bekit/index";
}

std::string NameHash(const std::string& text)
{
	// FNV-1a, 64 bits.
	uint64 hash = 14695981039346656037ULL;
	for (unsigned char c : text) {
		hash ^= c;
		hash *= 1099511628211ULL;
	}
	static const char kDigits[] = "0123456789abcdef";
	char hex[17];
	for (int i = 15; i >= 0; i--, hash >>= 4)
		hex[i] = kDigits[hash & 0xf];
	hex[16] = '\0';
	return hex;
}

std::string IndexPathFor(const std::string& volumeRoot)
{
	return IndexFolder() + "/vol-" + NameHash(volumeRoot) + ".sqlite";
}

// The per-process connection cache. It is never destroyed, so that code
// running during the process's exit can still use it.
struct IndexCache {
	// Held by Get through the whole opening of a database, so two threads asking for the same
	// volume at once cannot both open it.
	std::mutex lock;
	// Keyed by database path. Erasing an entry drops only the cache's reference; a thread still
	// using the connection keeps it alive through its own shared_ptr.
	std::map<std::string, std::shared_ptr<AttributeIndex>> open;

	static IndexCache& Get()
	{
		static IndexCache* cache = new IndexCache;
		return *cache;
	}
};

// Closes the connections when the process exits normally. A process that
// uses the index again afterwards (from a later exit handler) simply opens
// it anew.
static void CloseAtExit()
{
	AttributeIndex::CloseAll();
}

// #pragma mark - database helpers

namespace {

// Resets a statement and drops its bindings when leaving a scope.
class StatementUse {
public:
	explicit StatementUse(sqlite3_stmt* statement) : fStatement(statement) {}
	// A statement left unreset after returning a row, as when Contains stops at its first hit,
	// would hold its read transaction open. The bindings point into the caller's strings and must
	// go before those do. Methods declare the lock guard before this object, so the reset still
	// happens under fLock.
	~StatementUse()
	{
		sqlite3_reset(fStatement);
		sqlite3_clear_bindings(fStatement);
	}
	StatementUse(const StatementUse&) = delete;
	StatementUse& operator=(const StatementUse&) = delete;

private:
	sqlite3_stmt* fStatement;
};

// SQLITE_STATIC means SQLite does not copy the bytes: the string must stay alive and unchanged
// until the statement has been stepped and reset or rebound, so do not pass a temporary. Values
// are bound as blobs throughout because SQLite never finds a blob equal to a text, and because
// blobs sort bytewise, the same order std::string compares in.
int BindBytes(sqlite3_stmt* statement, int index, const std::string& bytes)
{
	// data() is never null, so an empty string binds as an empty blob.
	return sqlite3_bind_blob(statement, index, bytes.data(),
		static_cast<int>(bytes.size()), SQLITE_STATIC);
}

// Copies the bytes out, since SQLite's pointer is good only until the next step, reset or
// finalize. A NULL column and an empty one both come back as an empty string.
std::string ColumnBytes(sqlite3_stmt* statement, int column)
{
	const void* data = sqlite3_column_blob(statement, column);
	int size = sqlite3_column_bytes(statement, column);
	if (data == nullptr || size <= 0)
		return std::string();
	return std::string(static_cast<const char*>(data), size);
}

status_t StatusForSQLite(int code)
{
	// The connection reports extended codes, which keep the primary code in the low byte.
	// SQLITE_IOERR_READ is 266, and 266 & 0xff is 10, SQLITE_IOERR, so it ends as B_IO_ERROR.
	switch (code & 0xff) {
		case SQLITE_OK:
		case SQLITE_DONE:
		case SQLITE_ROW:
			return B_OK;
		case SQLITE_BUSY:
		case SQLITE_LOCKED:
			return B_BUSY;
		case SQLITE_NOMEM:
			return B_NO_MEMORY;
		case SQLITE_READONLY:
			return B_READ_ONLY_DEVICE;
		case SQLITE_FULL:
			return B_DEVICE_FULL;
		case SQLITE_PERM:
		case SQLITE_AUTH:
			return B_PERMISSION_DENIED;
		case SQLITE_CORRUPT:
		case SQLITE_NOTADB:
		case SQLITE_FORMAT:
		case SQLITE_SCHEMA:
		case SQLITE_MISMATCH:
			return B_BAD_DATA;
		case SQLITE_CANTOPEN:
		case SQLITE_IOERR:
		default:
			return B_IO_ERROR;
	}
}

// Makes each folder on the way down, then the whole path: for "/a/b" the first search finds the
// slash at 2 and makes "/a", the next finds none and substr takes all of "/a/b". Results are
// ignored, as most folders exist already; a real failure shows when the database cannot be opened.
void MakeFolders(const std::string& path)
{
	for (size_t slash = 1; slash != std::string::npos;) {
		slash = path.find('/', slash + 1);
		mkdir(path.substr(0, slash).c_str(), 0700);
	}
}

// Puts out of the way what stands at `path` when it is not a regular file:
// a link (or a fifo, a socket...) is removed, never followed; a folder is
// renamed aside, with what it holds, to a name that is free.
status_t ClearNonFile(const std::string& path)
{
	struct stat st;
	if (lstat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode))
		return B_OK;
	if (!S_ISDIR(st.st_mode)) {
		if (unlink(path.c_str()) == 0 || errno == ENOENT)
			return B_OK;
	} else {
		for (int i = 0; i < 100; i++) {
			std::string aside = path + ".aside-" + std::to_string(getpid())
				+ "-" + std::to_string(i);
			if (lstat(aside.c_str(), &st) == 0)
				continue;
			if (rename(path.c_str(), aside.c_str()) == 0 || errno == ENOENT)
				return B_OK;
			break;
		}
	}
	int error = errno;
	sLastError = "cannot clear " + path + ": " + strerror(error);
	return status_from_errno(error);
}

}  // namespace

std::string StaleMarkFor(const std::string& volumeRoot)
{
	return IndexPathFor(volumeRoot) + ".stale";
}

// An empty file at `mark` in `folder`: it takes no block, so it can be
// made on a full disk.
static status_t MakeMark(const std::string& folder, const std::string& mark)
{
	MakeFolders(folder);
	ClearNonFile(mark);
	int fd = open(mark.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY
		| O_NOFOLLOW | O_NONBLOCK, 0600);
	if (fd < 0)
		return status_from_errno(errno);
	close(fd);
	return B_OK;
}

status_t MarkIndexStale(const std::string& volumeRoot)
{
	return MakeMark(IndexFolder(), StaleMarkFor(volumeRoot));
}

static std::string FilledRecordFolder()
{
	return DataHome() + "/bekit/indexed";
}

std::string FilledRecordFor(const std::string& volumeRoot)
{
	std::string database = IndexPathFor(volumeRoot);
	std::string leaf = database.substr(database.rfind('/') + 1);
	return FilledRecordFolder() + "/" + leaf.substr(0, leaf.rfind('.'));
}

// #pragma mark - opening an index

AttributeIndex::AttributeIndex(const std::string& root, const std::string& path)
	:
	fRoot(root),
	fPath(path)
{
}

AttributeIndex::~AttributeIndex()
{
	// A connection inherited through fork() belongs to the parent: it is
	// left alone rather than closed (closing could disturb the parent's
	// locks and journal).
	if (fDB == nullptr || fOwner != getpid())
		return;
	// sqlite3_close refuses to close a connection that still has statements, so they are finalized
	// first; finalizing a null one does nothing. A newly added cached statement has to join this
	// list.
	for (sqlite3_stmt* statement : {fLookup, fContains, fPut, fRemove,
			fRemovePath, fScan, fLogWrite})
		sqlite3_finalize(statement);
	sqlite3_close(fDB);
}

// Call this before anything else runs on the connection: the message is that of the latest SQLite
// call, and a ROLLBACK in between would replace it. Without a connection only the general text for
// the code is available.
status_t AttributeIndex::_Error(int code)
{
	sLastError = fDB != nullptr ? sqlite3_errmsg(fDB) : sqlite3_errstr(code);
	return StatusForSQLite(code);
}

bool AttributeIndex::_StillCurrent() const
{
	if (fOwner != getpid())
		return false;
	struct stat st;
	return lstat(fPath.c_str(), &st) == 0 && st.st_dev == fFileDevice
		&& st.st_ino == fFileInode;
}

// Each cached statement is compiled on first use and kept in its member, so one member must always
// be passed the same SQL: later calls return before looking at it. The caller holds fLock.
status_t AttributeIndex::_Prepare(sqlite3_stmt** statement, const char* sql)
{
	if (*statement != nullptr)
		return B_OK;
	int code = sqlite3_prepare_v3(fDB, sql, -1, SQLITE_PREPARE_PERSISTENT,
		statement, nullptr);
	if (code != SQLITE_OK) {
		*statement = nullptr;
		return _Error(code);
	}
	return B_OK;
}

// Tells three cases apart: a database still to be set up (B_OK with *missing true), one that
// belongs to this volume (B_OK), and one that is unreadable, of another format or of another root
// (an error).
status_t AttributeIndex::_CheckMeta(bool* missing)
{
	*missing = false;
	sqlite3_stmt* statement = nullptr;
	int code = sqlite3_prepare_v2(fDB,
		"SELECT key, value FROM meta WHERE key IN ('format', 'root')", -1,
		&statement, nullptr);
	// SQLITE_ERROR covers many kinds of SQL error, so only the message tells an absent table from
	// the rest. The message is read before the finalize.
	if (code != SQLITE_OK) {
		// A new, empty database has no tables yet.
		bool noTable = code == SQLITE_ERROR
			&& strstr(sqlite3_errmsg(fDB), "no such table") != nullptr;
		status_t status = _Error(code);
		sqlite3_finalize(statement);
		if (noTable) {
			*missing = true;
			return B_OK;
		}
		return status;
	}
	std::string format, root;
	bool haveFormat = false, haveRoot = false;
	while ((code = sqlite3_step(statement)) == SQLITE_ROW) {
		std::string key = ColumnBytes(statement, 0);
		if (key == "format") {
			format = ColumnBytes(statement, 1);
			haveFormat = true;
		} else if (key == "root") {
			root = ColumnBytes(statement, 1);
			haveRoot = true;
		}
	}
	status_t status = code == SQLITE_DONE ? B_OK : _Error(code);
	sqlite3_finalize(statement);
	if (status != B_OK)
		return status;
	// A meta table without either record counts as not set up, and _CreateSchema fills it in. With
	// only the root present, format stays empty, differs from "1" and gives B_BAD_DATA.
	if (!haveFormat && !haveRoot) {
		*missing = true;
		return B_OK;
	}
	if (format != kFormat) {
		sLastError = "unknown index format";
		return B_BAD_DATA;
	}
	if (root != fRoot) {
		sLastError = "index belongs to the volume " + root;
		return B_BAD_DATA;
	}
	return B_OK;
}

// The log of writes: one entry per sync, numbered in the order of the
// transactions that made them.
#define WRITE_LOG_SCHEMA \
	"CREATE TABLE IF NOT EXISTS written(seq INTEGER PRIMARY KEY AUTOINCREMENT," \
	" path BLOB NOT NULL, name BLOB NOT NULL, at INTEGER NOT NULL);"

// How long the log keeps an entry: a reindex whose walk takes longer may
// undo a write made early in it (the next sync or query of that file
// mends it).
static const int64 kWriteLogSeconds = 3600;

status_t AttributeIndex::_EndTransaction(status_t status)
{
	if (status == B_OK) {
		int code = sqlite3_exec(fDB, "COMMIT", nullptr, nullptr, nullptr);
		if (code != SQLITE_OK)
			status = _Error(code);
	}
	if (status != B_OK)
		sqlite3_exec(fDB, "ROLLBACK", nullptr, nullptr, nullptr);
	else
		_RecordIfFilled();
	return status;
}

void AttributeIndex::_RecordIfFilled()
{
	if (fFilledRecorded || fPath != IndexPathFor(fRoot))
		return;
	sqlite3_stmt* statement = nullptr;
	if (sqlite3_prepare_v2(fDB, "SELECT 1 FROM attrs LIMIT 1", -1, &statement,
			nullptr) != SQLITE_OK)
		return;
	bool filled = sqlite3_step(statement) == SQLITE_ROW;
	sqlite3_finalize(statement);
	if (filled && MakeMark(FilledRecordFolder(), FilledRecordFor(fRoot)) == B_OK)
		fFilledRecorded = true;
}

status_t AttributeIndex::_CreateSchema(bool lost)
{
	// Switching to WAL is done outside a transaction; once set it stays.
	int code = sqlite3_exec(fDB, "PRAGMA journal_mode=WAL", nullptr, nullptr,
		nullptr);
	if (code != SQLITE_OK)
		return _Error(code);
	code = sqlite3_exec(fDB,
		"BEGIN IMMEDIATE;"
		"CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY NOT NULL,"
		" value BLOB NOT NULL) WITHOUT ROWID;"
		"CREATE TABLE IF NOT EXISTS attrs(path BLOB NOT NULL,"
		" name BLOB NOT NULL, value BLOB NOT NULL,"
		" PRIMARY KEY(path, name)) WITHOUT ROWID;"
		"CREATE INDEX IF NOT EXISTS attrs_by_value ON attrs(name, value, path);"
		"CREATE INDEX IF NOT EXISTS attrs_by_name ON attrs(name, path, value);"
		WRITE_LOG_SCHEMA,
		nullptr, nullptr, nullptr);
	if (code != SQLITE_OK) {
		status_t status = _Error(code);
		sqlite3_exec(fDB, "ROLLBACK", nullptr, nullptr, nullptr);
		return status;
	}
	sqlite3_stmt* statement = nullptr;
	code = sqlite3_prepare_v2(fDB,
		lost ? "INSERT OR IGNORE INTO meta(key, value) VALUES('format', ?1),"
			" ('root', ?2), ('lost', '1')"
		: "INSERT OR IGNORE INTO meta(key, value) VALUES('format', ?1),"
			" ('root', ?2)",
		-1, &statement, nullptr);
	if (code == SQLITE_OK) {
		sqlite3_bind_blob(statement, 1, kFormat, sizeof(kFormat) - 1,
			SQLITE_STATIC);
		BindBytes(statement, 2, fRoot);
		code = sqlite3_step(statement);
		if (code == SQLITE_DONE)
			code = SQLITE_OK;
	}
	status_t status = code == SQLITE_OK ? B_OK : _Error(code);
	sqlite3_finalize(statement);
	return _EndTransaction(status);
}

// Databases made before scans by name had their own index get it now.
status_t AttributeIndex::_EnsureNameIndex()
{
	sqlite3_stmt* statement = nullptr;
	int code = sqlite3_prepare_v2(fDB, "SELECT 1 FROM sqlite_schema"
		" WHERE type = 'index' AND name = 'attrs_by_name'", -1, &statement,
		nullptr);
	if (code != SQLITE_OK)
		return _Error(code);
	code = sqlite3_step(statement);
	sqlite3_finalize(statement);
	if (code == SQLITE_ROW)
		return B_OK;
	if (code != SQLITE_DONE)
		return _Error(code);
	// A database that cannot be written now (another process holding it
	// too long, a read-only folder) still answers lookups; only scans by
	// name fail until it gets its index.
	sqlite3_exec(fDB,
		"CREATE INDEX IF NOT EXISTS attrs_by_name ON attrs(name, path, value)",
		nullptr, nullptr, nullptr);
	return B_OK;
}

// Databases made before the log of writes get it now; one that cannot be
// written now works without it (syncs are then not logged).
void AttributeIndex::_EnsureWriteLog()
{
	sqlite3_exec(fDB, WRITE_LOG_SCHEMA, nullptr, nullptr, nullptr);
}

static std::atomic<uint64> sOpens{0};

uint64 AttributeIndex::OpenCount()
{
	return sOpens.load();
}

status_t AttributeIndex::_Open()
{
	sOpens++;
	MakeFolders(IndexFolder());
	// The database and its journals are the kit's own files: whatever else
	// stands at their names (a link, a folder) is no index and is put out
	// of the way, never followed.
	for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
		status_t status = ClearNonFile(fPath + suffix);
		if (status != B_OK)
			return status;
	}
	// SQLite gives the journal files the mode of the database: creating it
	// 0600 beforehand keeps all three the user's alone. One made by an
	// older version with the umask's mode is narrowed.
	int fd = open(fPath.c_str(),
		O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK, 0600);
	if (fd < 0) {
		int error = errno;
		sLastError = "cannot open " + fPath + ": " + strerror(error);
		return status_from_errno(error);
	}
	struct stat st;
	if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid()) {
		close(fd);
		sLastError = fPath + " is not a file of this user's";
		return B_NOT_ALLOWED;
	}
	if ((st.st_mode & 077) != 0)
		fchmod(fd, st.st_mode & 0700);
	close(fd);
	int code = sqlite3_open_v2(fPath.c_str(), &fDB,
		SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX
			| SQLITE_OPEN_NOFOLLOW,
		nullptr);
	fOwner = getpid();
	if (code != SQLITE_OK)
		return _Error(code);
	sqlite3_extended_result_codes(fDB, 1);
	sqlite3_busy_timeout(fDB, kBusyTimeoutMs);
	sqlite3_db_config(fDB, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
	sqlite3_exec(fDB, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);

	// An index made anew where one had held rows lost them all (it was
	// deleted, with its folder, say): it holds only what is written from
	// now on until a walk of the whole volume fills it.
	const bool canonical = fPath == IndexPathFor(fRoot);
	fFilledRecorded = canonical
		&& lstat(FilledRecordFor(fRoot).c_str(), &st) == 0;
	bool missing = false;
	status_t status = _CheckMeta(&missing);
	const bool made = status == B_OK && missing;
	if (made) {
		status = _CreateSchema(fFilledRecorded);
		if (status == B_OK)
			status = _CheckMeta(&missing);
		if (status == B_OK && missing) {
			sLastError = "index has no volume record";
			status = B_BAD_DATA;
		}
	}
	if (status == B_OK)
		status = _EnsureNameIndex();
	if (status != B_OK)
		return status;
	_EnsureWriteLog();
	// One made before the record was kept.
	if (!made)
		_RecordIfFilled();
	if (lstat(fPath.c_str(), &st) != 0) {
		sLastError = strerror(errno);
		return status_from_errno(errno);
	}
	fFileDevice = st.st_dev;
	fFileInode = st.st_ino;
	return B_OK;
}

status_t AttributeIndex::Get(const std::string& root,
	std::shared_ptr<AttributeIndex>* index)
{
	std::string path = IndexPathFor(root);
	IndexCache& cache = IndexCache::Get();
	std::lock_guard<std::mutex> guard(cache.lock);
	auto found = cache.open.find(path);
	if (found != cache.open.end()) {
		// The root is compared as well as the path, since two roots could share a path through
		// equal hashes.
		if (found->second->fRoot == root && found->second->_StillCurrent()) {
			*index = found->second;
			return B_OK;
		}
		cache.open.erase(found);
	}
	// A plain bool is enough here, as it is read and set only under the cache's lock.
	static bool sCloseRegistered = false;
	if (!sCloseRegistered) {
		sCloseRegistered = true;
		atexit(CloseAtExit);
	}
	// The constructor is private, so std::make_shared could not reach it.
	std::shared_ptr<AttributeIndex> opened(new AttributeIndex(root, path));
	status_t status = opened->_Open();
	if (status != B_OK)
		return status;
	// Only a connection that opened fully is cached; after a failure the next Get tries again from
	// the start.
	cache.open[path] = opened;
	*index = opened;
	return B_OK;
}

void AttributeIndex::CloseAll()
{
	IndexCache& cache = IndexCache::Get();
	std::lock_guard<std::mutex> guard(cache.lock);
	cache.open.clear();
}

status_t AttributeIndex::Destroy(const std::string& root)
{
	std::string path = IndexPathFor(root);
	{
		// Dropping the cached connection first makes the next Get open a new database instead of
		// going on with the deleted one.
		IndexCache& cache = IndexCache::Get();
		std::lock_guard<std::mutex> guard(cache.lock);
		cache.open.erase(path);
	}
	for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
		std::string file = path + suffix;
		struct stat st;
		// A file that is not there is passed over, so destroying an index that was never made
		// gives B_OK. A link is removed itself, not what it points to.
		if (lstat(file.c_str(), &st) != 0)
			continue;
		if (S_ISDIR(st.st_mode) || unlink(file.c_str()) != 0) {
			sLastError = "cannot remove " + file;
			return S_ISDIR(st.st_mode) ? B_IS_A_DIRECTORY : status_from_errno(errno);
		}
	}
	return B_OK;
}

// #pragma mark - reading

status_t AttributeIndex::Lookup(const std::string& name,
	const std::string& value, const std::string& after, int limit,
	std::vector<std::string>* paths)
{
	std::lock_guard<std::mutex> guard(fLock);
	paths->clear();
	status_t status = _Prepare(&fLookup,
		"SELECT path, name, value FROM attrs WHERE name = ?1 AND value = ?2"
		" AND path > ?3 ORDER BY path LIMIT ?4");
	if (status != B_OK)
		return status;
	StatementUse use(fLookup);
	BindBytes(fLookup, 1, name);
	BindBytes(fLookup, 2, value);
	BindBytes(fLookup, 3, after);
	sqlite3_bind_int(fLookup, 4, limit);
	int code;
	while ((code = sqlite3_step(fLookup)) == SQLITE_ROW) {
		// Each path must be strictly greater than the one before, so a repeat is refused as well:
		// after "/b", a second "/b" empties the result and gives B_BAD_DATA.
		std::string path = ColumnBytes(fLookup, 0);
		// A damaged b-tree can hand back rows out of order or that are not
		// what was asked for; trusting them could loop or answer wrongly.
		if (path <= (paths->empty() ? after : paths->back())
			|| ColumnBytes(fLookup, 1) != name
			|| ColumnBytes(fLookup, 2) != value) {
			paths->clear();
			sLastError = "the index returned rows that do not match it";
			return B_BAD_DATA;
		}
		paths->push_back(std::move(path));
	}
	return code == SQLITE_DONE ? B_OK : _Error(code);
}

status_t AttributeIndex::Scan(const std::string& name, const std::string& after,
	int limit, std::vector<IndexRow>* rows)
{
	std::lock_guard<std::mutex> guard(fLock);
	rows->clear();
	// INDEXED BY makes the prepare fail when attrs_by_name is missing, instead of quietly reading
	// the whole table, which is ordered by path and not by name.
	status_t status = _Prepare(&fScan,
		"SELECT path, name, value FROM attrs INDEXED BY attrs_by_name"
		" WHERE name = ?1 AND path > ?2 ORDER BY path LIMIT ?3");
	if (status != B_OK)
		return status;
	StatementUse use(fScan);
	BindBytes(fScan, 1, name);
	BindBytes(fScan, 2, after);
	sqlite3_bind_int(fScan, 3, limit);
	int code;
	while ((code = sqlite3_step(fScan)) == SQLITE_ROW) {
		IndexRow row{ColumnBytes(fScan, 0), ColumnBytes(fScan, 1),
			ColumnBytes(fScan, 2)};
		if (row.path <= (rows->empty() ? after : rows->back().path)
			|| row.name != name) {
			rows->clear();
			sLastError = "the index returned rows that do not match it";
			return B_BAD_DATA;
		}
		rows->push_back(std::move(row));
	}
	return code == SQLITE_DONE ? B_OK : _Error(code);
}

// Asks for the exact triple, so *found stays false when the path carries the attribute with
// another value.
status_t AttributeIndex::Contains(const std::string& path,
	const std::string& name, const std::string& value, bool* found)
{
	std::lock_guard<std::mutex> guard(fLock);
	*found = false;
	status_t status = _Prepare(&fContains,
		"SELECT 1 FROM attrs WHERE path = ?1 AND name = ?2 AND value = ?3");
	if (status != B_OK)
		return status;
	StatementUse use(fContains);
	BindBytes(fContains, 1, path);
	BindBytes(fContains, 2, name);
	BindBytes(fContains, 3, value);
	int code = sqlite3_step(fContains);
	if (code == SQLITE_ROW) {
		*found = true;
		return B_OK;
	}
	return code == SQLITE_DONE ? B_OK : _Error(code);
}

// #pragma mark - writing

status_t AttributeIndex::Put(const std::string& path, const std::string& name,
	const std::string& value)
{
	std::lock_guard<std::mutex> guard(fLock);
	return _Put(path, name, value);
}

status_t AttributeIndex::Remove(const std::string& path, const std::string& name)
{
	std::lock_guard<std::mutex> guard(fLock);
	return _Remove(path, name);
}

status_t AttributeIndex::RemovePath(const std::string& path)
{
	std::lock_guard<std::mutex> guard(fLock);
	return _RemovePath(path);
}

// A value over the limit deletes the row rather than leaving it, or the old, shorter value would
// go on being found: 1024 bytes are kept, 1025 remove the row. Like _Remove and _RemovePath it
// joins a transaction the caller has open, or else commits by itself.
status_t AttributeIndex::_Put(const std::string& path, const std::string& name,
	const std::string& value)
{
	if (value.size() > kMaxIndexedValue)
		return _Remove(path, name);
	status_t status = _Prepare(&fPut,
		"INSERT INTO attrs(path, name, value) VALUES(?1, ?2, ?3)"
		" ON CONFLICT(path, name) DO UPDATE SET value = excluded.value");
	if (status != B_OK)
		return status;
	StatementUse use(fPut);
	BindBytes(fPut, 1, path);
	BindBytes(fPut, 2, name);
	BindBytes(fPut, 3, value);
	int code = sqlite3_step(fPut);
	return code == SQLITE_DONE ? B_OK : _Error(code);
}

status_t AttributeIndex::_Remove(const std::string& path,
	const std::string& name)
{
	status_t status = _Prepare(&fRemove,
		"DELETE FROM attrs WHERE path = ?1 AND name = ?2");
	if (status != B_OK)
		return status;
	StatementUse use(fRemove);
	BindBytes(fRemove, 1, path);
	BindBytes(fRemove, 2, name);
	// A DELETE that matches nothing also ends with SQLITE_DONE, so removing an absent row is B_OK.
	int code = sqlite3_step(fRemove);
	return code == SQLITE_DONE ? B_OK : _Error(code);
}

status_t AttributeIndex::_RemovePath(const std::string& path)
{
	status_t status = _Prepare(&fRemovePath, "DELETE FROM attrs WHERE path = ?1");
	if (status != B_OK)
		return status;
	StatementUse use(fRemovePath);
	BindBytes(fRemovePath, 1, path);
	int code = sqlite3_step(fRemovePath);
	return code == SQLITE_DONE ? B_OK : _Error(code);
}

status_t AttributeIndex::Sync(const std::string& path, const std::string& name)
{
	std::lock_guard<std::mutex> guard(fLock);
	// BEGIN IMMEDIATE takes the database's write lock, which orders this
	// process's reading of the file after every other writer's reading
	// that committed before it.
	int code = sqlite3_exec(fDB, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
	if (code != SQLITE_OK)
		return _Error(code);
	// The row and its log entry are committed together. A ReplaceTree in another process therefore
	// sees both or neither, and cannot miss a write whose row it has just overwritten.
	status_t status = _Resync(path, name);
	if (status == B_OK)
		_LogWrite(path, name);
	return _EndTransaction(status);
}

status_t AttributeIndex::_Resync(const std::string& path,
	const std::string& name)
{
	std::string xattrName;
	if (XattrName(name.c_str(), &xattrName) != B_OK)
		return B_BAD_VALUE;
	std::string bytes;
	status_t status = ReadXattr(path, xattrName, &bytes);
	if (status == B_OK)
		status = _Put(path, name, QueryValueOf(bytes));
	else if (status == B_ENTRY_NOT_FOUND) {
		// "Not found" may mean the attribute or the whole file, and lstat decides. ENOTDIR covers
		// a path whose folder has since become a file. A link whose target is gone still exists to
		// lstat, so only this one attribute's row goes.
		struct stat st;
		if (lstat(path.c_str(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR))
			status = _RemovePath(path);
		else
			status = _Remove(path, name);
	} else {
		// The file cannot be read now (no permission, say): its row is left
		// as it is.
		status = B_OK;
	}
	return status;
}

// Returns nothing because a sync without a log entry is still a good sync; it only cannot be
// redone by a reindex running at the same time.
void AttributeIndex::_LogWrite(const std::string& path, const std::string& name)
{
	int64 now = time(nullptr);
	if (_Prepare(&fLogWrite,
			"INSERT INTO written(path, name, at) VALUES(?1, ?2, ?3)") != B_OK)
		return;
	{
		// The inner scope resets the insert before the pruning statement runs.
		StatementUse use(fLogWrite);
		BindBytes(fLogWrite, 1, path);
		BindBytes(fLogWrite, 2, name);
		sqlite3_bind_int64(fLogWrite, 3, now);
		sqlite3_step(fLogWrite);
	}
	// The counter is tested before it grows, so a connection prunes on its 1st logged write, its
	// 257th, its 513th and so on.
	if (fWritesLogged++ % 256 != 0)
		return;
	sqlite3_stmt* prune = nullptr;
	if (sqlite3_prepare_v2(fDB, "DELETE FROM written WHERE at < ?1", -1, &prune,
			nullptr) == SQLITE_OK) {
		// With now at 10000 the limit is 6400: an entry made at 6399 goes, one made at 6400 stays.
		sqlite3_bind_int64(prune, 1, now - kWriteLogSeconds);
		sqlite3_step(prune);
	}
	sqlite3_finalize(prune);
}

// Entries with a number above `since` are redone: after a mark of 7, number 8 is the first.
// AUTOINCREMENT never gives a number out again, even once old entries are pruned, so a mark stays
// comparable. The caller holds the write transaction.
status_t AttributeIndex::_RedoWritesSince(int64 since, const std::string& tree,
	const std::string& low, const std::string& high)
{
	sqlite3_stmt* statement = nullptr;
	int code = sqlite3_prepare_v2(fDB, "SELECT DISTINCT path, name FROM written"
		" WHERE seq > ?1 AND (path = ?2 OR (path >= ?3 AND path < ?4))", -1,
		&statement, nullptr);
	if (code != SQLITE_OK) {
		// After a failed prepare the statement is null and finalizing it does nothing, so the
		// message read below is still that of the prepare.
		sqlite3_finalize(statement);
		// A database without the log (it could not be given one) has no
		// writes to redo.
		return strstr(sqlite3_errmsg(fDB), "no such table") != nullptr
			? B_OK : _Error(code);
	}
	sqlite3_bind_int64(statement, 1, since);
	BindBytes(statement, 2, tree);
	BindBytes(statement, 3, low);
	BindBytes(statement, 4, high);
	// The pairs are gathered and the SELECT finalized before _Resync starts running its own
	// statements. DISTINCT has a file written many times reread only once for each attribute.
	std::vector<std::pair<std::string, std::string>> written;
	while ((code = sqlite3_step(statement)) == SQLITE_ROW)
		written.emplace_back(ColumnBytes(statement, 0), ColumnBytes(statement, 1));
	status_t status = code == SQLITE_DONE ? B_OK : _Error(code);
	sqlite3_finalize(statement);
	for (size_t i = 0; status == B_OK && i < written.size(); i++)
		status = _Resync(written[i].first, written[i].second);
	return status;
}

status_t AttributeIndex::LastWrite(int64* mark)
{
	std::lock_guard<std::mutex> guard(fLock);
	*mark = 0;
	sqlite3_stmt* statement = nullptr;
	// max() over an empty log is NULL, which coalesce turns into 0, a mark below any number the
	// log gives out.
	int code = sqlite3_prepare_v2(fDB, "SELECT coalesce(max(seq), 0) FROM written",
		-1, &statement, nullptr);
	if (code == SQLITE_OK) {
		code = sqlite3_step(statement);
		if (code == SQLITE_ROW) {
			*mark = sqlite3_column_int64(statement, 0);
			code = SQLITE_OK;
		}
	}
	status_t status = code == SQLITE_OK ? B_OK : _Error(code);
	sqlite3_finalize(statement);
	return status;
}

status_t AttributeIndex::ReplaceTree(const std::string& tree,
	const std::vector<IndexRow>& rows, int64 since)
{
	std::lock_guard<std::mutex> guard(fLock);
	return _ReplaceTree(tree, rows, since);
}

status_t AttributeIndex::_ReplaceTree(const std::string& tree,
	const std::vector<IndexRow>& rows, int64 since)
{
	int code = sqlite3_exec(fDB, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
	if (code != SQLITE_OK)
		return _Error(code);

	// Every path below `tree` sorts between tree + "/" and tree + "0"
	// ('0' follows '/').
	std::string low = tree == "/" ? "/" : tree + "/";
	std::string high = tree == "/" ? "0" : tree + "0";
	sqlite3_stmt* remove = nullptr;
	sqlite3_stmt* insert = nullptr;
	code = sqlite3_prepare_v2(fDB,
		"DELETE FROM attrs WHERE path = ?1 OR (path >= ?2 AND path < ?3)", -1,
		&remove, nullptr);
	if (code == SQLITE_OK) {
		BindBytes(remove, 1, tree);
		BindBytes(remove, 2, low);
		BindBytes(remove, 3, high);
		code = sqlite3_step(remove);
		if (code == SQLITE_DONE)
			code = sqlite3_prepare_v2(fDB,
				"INSERT OR REPLACE INTO attrs(path, name, value) VALUES(?1, ?2, ?3)",
				-1, &insert, nullptr);
	}
	for (size_t i = 0; code == SQLITE_OK && i < rows.size(); i++) {
		if (rows[i].value.size() > kMaxIndexedValue)
			continue;
		BindBytes(insert, 1, rows[i].path);
		BindBytes(insert, 2, rows[i].name);
		BindBytes(insert, 3, rows[i].value);
		code = sqlite3_step(insert);
		if (code == SQLITE_DONE)
			code = SQLITE_OK;
		sqlite3_reset(insert);
	}
	status_t status = code == SQLITE_OK ? B_OK : _Error(code);
	sqlite3_finalize(remove);
	sqlite3_finalize(insert);
	if (status == B_OK && since >= 0)
		status = _RedoWritesSince(since, tree, low, high);
	if (status == B_OK && tree == fRoot) {
		// The whole volume was walked: the database now holds all of it.
		code = sqlite3_exec(fDB,
			"DELETE FROM meta WHERE key IN ('filling', 'lost')", nullptr,
			nullptr, nullptr);
		if (code != SQLITE_OK)
			status = _Error(code);
	}
	return _EndTransaction(status);
}

// #pragma mark - the index's state

status_t AttributeIndex::_HasMeta(const char* key, bool* found)
{
	*found = false;
	sqlite3_stmt* statement = nullptr;
	int code = sqlite3_prepare_v2(fDB, "SELECT 1 FROM meta WHERE key = ?1", -1,
		&statement, nullptr);
	if (code == SQLITE_OK) {
		sqlite3_bind_text(statement, 1, key, -1, SQLITE_STATIC);
		code = sqlite3_step(statement);
		*found = code == SQLITE_ROW;
		if (code == SQLITE_ROW || code == SQLITE_DONE)
			code = SQLITE_OK;
	}
	status_t status = code == SQLITE_OK ? B_OK : _Error(code);
	sqlite3_finalize(statement);
	return status;
}

status_t AttributeIndex::IsStale(bool* stale)
{
	std::lock_guard<std::mutex> guard(fLock);
	*stale = false;
	struct stat st;
	if (lstat(StaleMarkFor(fRoot).c_str(), &st) == 0) {
		*stale = true;
		return B_OK;
	}
	return _HasMeta("filling", stale);
}

status_t AttributeIndex::IsLost(bool* lost)
{
	std::lock_guard<std::mutex> guard(fLock);
	status_t status = _HasMeta("lost", lost);
	if (status == B_OK && *lost) {
		sLastError = "the index was lost and holds only what was written "
			"since; a reindex of the whole volume fills it again";
	}
	return status;
}

bool AttributeIndex::StillCurrent() const
{
	return _StillCurrent();
}

// The argument 1 stops SQLite at the first fault. The check answers with a row reading "ok", or
// with a description of the damage, which becomes the error text.
status_t AttributeIndex::Check(bool full)
{
	std::lock_guard<std::mutex> guard(fLock);
	sqlite3_stmt* statement = nullptr;
	int code = sqlite3_prepare_v2(fDB,
		full ? "PRAGMA integrity_check(1)" : "PRAGMA quick_check(1)", -1,
		&statement, nullptr);
	status_t status = B_OK;
	if (code != SQLITE_OK)
		status = _Error(code);
	else {
		code = sqlite3_step(statement);
		if (code != SQLITE_ROW)
			status = _Error(code);
		else if (ColumnBytes(statement, 0) != "ok") {
			sLastError = ColumnBytes(statement, 0);
			status = B_BAD_DATA;
		}
	}
	sqlite3_finalize(statement);
	return status;
}

status_t AttributeIndex::Renew(const std::string& root)
{
	std::string path = IndexPathFor(root);
	std::string fresh = path + ".rebuild-" + std::to_string(getpid());
	for (const char* suffix : {"", "-wal", "-shm", "-journal"})
		unlink((fresh + suffix).c_str());
	status_t status;
	{
		AttributeIndex building(root, fresh);
		status = building._Open();
		// Not to be trusted until the walk that fills it is done.
		if (status == B_OK) {
			int code = sqlite3_exec(building.fDB, "INSERT OR REPLACE INTO"
				" meta(key, value) VALUES('filling', '1')", nullptr, nullptr,
				nullptr);
			if (code != SQLITE_OK)
				status = building._Error(code);
		}
	}
	// Closing the only connection folded its journal into the file.
	struct stat st;
	if (status == B_OK && lstat((fresh + "-wal").c_str(), &st) == 0) {
		sLastError = "the new index kept its journal";
		status = B_IO_ERROR;
	}
	if (status != B_OK) {
		std::string error = sLastError;
		for (const char* suffix : {"", "-wal", "-shm", "-journal"})
			unlink((fresh + suffix).c_str());
		sLastError = error;
		return status;
	}
	{
		IndexCache& cache = IndexCache::Get();
		std::lock_guard<std::mutex> guard(cache.lock);
		cache.open.erase(path);
	}
	// The old journal files belong to the old database: left beside the new
	// one they would be replayed into it. A folder at the database's name
	// is put aside (rename cannot replace it).
	for (const char* suffix : {"-wal", "-shm", "-journal"})
		unlink((path + suffix).c_str());
	status = ClearNonFile(path);
	if (status != B_OK) {
		unlink(fresh.c_str());
		return status;
	}
	if (rename(fresh.c_str(), path.c_str()) != 0) {
		int error = errno;
		sLastError = "cannot rename " + fresh + ": " + strerror(error);
		unlink(fresh.c_str());
		return status_from_errno(error);
	}
	return B_OK;
}

// #pragma mark - hooks of the node

// Both hooks index what the file holds once the write is done, not what
// this process wrote: another process may have written after it. A sync
// that lands in a database replaced meanwhile (a rebuild put a new one in
// its place) is made again in the new one. When the index cannot be
// updated, it is marked stale, so that queries do not trust it until a
// walk of the volume has brought it up to date.
static thread_local status_t sLastUpdate = B_OK;

status_t LastIndexUpdate()
{
	return sLastUpdate;
}

static status_t SyncIndexOf(const std::string& path, const char* name)
{
	sLastUpdate = B_OK;
	std::vector<VolumeInfo> volumes = ReadVolumeTable();
	const VolumeInfo* volume = OwningVolume(volumes, path);
	if (volume == nullptr || !volume->knowsAttr)
		return B_OK;
	status_t status = B_OK;
	for (int attempt = 0; attempt < 3; attempt++) {
		std::shared_ptr<AttributeIndex> index;
		status = AttributeIndex::Get(volume->root, &index);
		if (status == B_OK)
			status = index->Sync(path, name);
		if (status != B_OK || index->StillCurrent())
			break;
	}
	if (status != B_OK) {
		std::string error = sLastError;
		MarkIndexStale(volume->root);
		sLastError = error;
	}
	sLastUpdate = status;
	return status;
}

status_t IndexAttrWritten(const std::string& canonicalPath, const char* name,
	const std::string&)
{
	return SyncIndexOf(canonicalPath, name);
}

status_t IndexAttrRemoved(const std::string& canonicalPath, const char* name)
{
	return SyncIndexOf(canonicalPath, name);
}

// #pragma mark - reindexing

static const uint64 kProgressEvery = 1024;

namespace {

// Collects rows in memory without touching the database, so no lock is held during a long walk. It
// refers to the progress of ReindexTree rather than copying it, so a reset there shows here.
// ReindexTree fills the members by position, which makes their order matter.
struct Walker {
	const VolumeInfo& volume;
	std::set<std::string> otherRoots;
	const ReindexObserver& observer;
	ReindexProgress& progress;
	std::vector<IndexRow> rows;

	void IndexNode(const std::string& path)
	{
		progress.files++;
		std::vector<std::string> names;
		if (ListAttrNames(path, &names) != B_OK) {
			progress.unreadable++;
			return;
		}
		for (const std::string& name : names) {
			std::string value;
			// An attribute may vanish between the listing and this read; it is then left out and
			// the walk goes on.
			if (ReadXattr(path, "user." + name, &value) != B_OK)
				continue;
			value = QueryValueOf(value);
			if (value.size() > kMaxIndexedValue)
				continue;
			rows.push_back({path, name, value});
			progress.attributes++;
		}
		// Reports at the 1024th file, the 2048th and so on.
		if (observer && progress.files % kProgressEvery == 0) {
			progress.current = path;
			observer(progress);
		}
	}

	// True when the walk goes into the folder at `path`.
	bool Enters(const std::string& path)
	{
		// lstat makes a link to a folder count as a link, so it is not entered. The device test
		// stops at other mounted file systems, and the set of roots stops at a volume whose root
		// is a plain folder on the same device.
		struct stat st;
		if (lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
			return false;
		return st.st_dev == volume.device && otherRoots.count(path) == 0;
	}

	void Walk(const std::string& tree)
	{
		struct stat st;
		if (lstat(tree.c_str(), &st) != 0)
			return;
		// The node is indexed before it is decided whether to go in, so a folder that is not
		// entered still has its own attributes recorded.
		IndexNode(tree);
		if (!S_ISDIR(st.st_mode) || !Enters(tree))
			return;
		// A list of folders to visit replaces recursion, so deep trees do not use up the stack,
		// and only one folder is open at a time.
		std::vector<std::string> folders{tree};
		while (!folders.empty()) {
			std::string folder = folders.back();
			folders.pop_back();
			DIR* dir = opendir(folder.c_str());
			if (dir == nullptr) {
				progress.unreadable++;
				continue;
			}
			while (struct dirent* item = readdir(dir)) {
				if (strcmp(item->d_name, ".") == 0
					|| strcmp(item->d_name, "..") == 0)
					continue;
				std::string path = JoinPath(folder, item->d_name);
				IndexNode(path);
				// Some file systems do not tell the type and report DT_UNKNOWN; the lstat in
				// Enters settles those. Entries known to be something else are spared that call.
				if ((item->d_type == DT_DIR || item->d_type == DT_UNKNOWN)
					&& Enters(path))
					folders.push_back(path);
			}
			closedir(dir);
		}
	}
};

// A busy database or a lack of memory says nothing about the contents, so these two are passed to
// the caller. Any other failure to open or check the index leads to a rebuild.
bool WorthRebuilding(status_t status)
{
	return status != B_OK && status != B_BUSY && status != B_NO_MEMORY;
}

}  // namespace

status_t ReindexTree(const VolumeInfo& volume,
	const std::vector<VolumeInfo>& volumes, const std::string& tree,
	const ReindexObserver& observer, ReindexProgress* result)
{
	ReindexProgress progress;
	progress.volumeRoot = volume.root;
	progress.tree = tree;

	// A walk of the whole volume answers for every write whose index
	// update failed before it began: their mark is taken now (a write
	// failing from here on marks the index again).
	bool wholeVolume = tree == volume.root;
	if (wholeVolume)
		unlink(StaleMarkFor(volume.root).c_str());
	std::shared_ptr<AttributeIndex> index;
	status_t status = AttributeIndex::Get(volume.root, &index);
	if (status == B_OK)
		status = index->Check(true);
	bool damaged = WorthRebuilding(status);
	if (status != B_OK && !damaged) {
		if (wholeVolume)
			MarkIndexStale(volume.root);
		return status;
	}

	Walker walker{volume, {}, observer, progress, {}};
	for (const VolumeInfo& other : volumes) {
		if (other.root != volume.root && PathIsInside(other.root, volume.root))
			walker.otherRoots.insert(other.root);
	}
	if (!damaged) {
		// Writes logged from here on are redone after the walk's rows.
		int64 mark = -1;
		if (index->LastWrite(&mark) != B_OK)
			mark = -1;
		walker.Walk(tree);
		status = index->ReplaceTree(tree, walker.rows, mark);
		// A database that fails while it is written is damaged too.
		damaged = status == B_BAD_DATA;
		if (damaged) {
			walker.rows.clear();
			progress = ReindexProgress();
			progress.volumeRoot = volume.root;
		}
	}
	index.reset();
	if (damaged) {
		// Anything the damaged database held may be wrong: an empty one is
		// put in its place (stale until filled, so no query trusts it), then
		// the whole volume is walked into it as an ordinary reindex does,
		// keeping the writes made into it meanwhile.
		progress.rebuilt = true;
		progress.tree = volume.root;
		unlink(StaleMarkFor(volume.root).c_str());
		status = AttributeIndex::Renew(volume.root);
		if (status == B_OK)
			status = AttributeIndex::Get(volume.root, &index);
		int64 mark = -1;
		if (status == B_OK && index->LastWrite(&mark) != B_OK)
			mark = 0;
		if (status == B_OK) {
			walker.Walk(volume.root);
			status = index->ReplaceTree(volume.root, walker.rows, mark);
		}
		index.reset();
	}
	if (status != B_OK && (wholeVolume || progress.rebuilt))
		MarkIndexStale(volume.root);
	progress.done = true;
	progress.current.clear();
	if (observer)
		observer(progress);
	if (result != nullptr)
		*result = progress;
	return status;
}

}  // namespace bekit
