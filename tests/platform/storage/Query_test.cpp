// Queries from the attribute index: they see what the layer writes at
// once, what was set behind its back once reindexed, and never a file that
// no longer carries the value.
#include "StorageFixture.h"

#include <AttributeIndex.h>
#include <Entry.h>
#include <EntryRef.h>
#include <Node.h>
#include <Query.h>
#include <TypeConstants.h>
#include <Volume.h>
#include <VolumeRoster.h>
#include <VolumeTable.h>

#include <csignal>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Holds no spaces or quotes, so it can be pasted into a predicate unquoted, as FindSig does.
const char kSig[] = "application/x-vnd.Test-Query";

// Runs each test with two volume roots, so that a test can show a hit stays on the volume that was
// asked. Find and FindSig go through BQuery, while IndexRows reads the index underneath. Comparing
// the two tells a row that was filtered out from one that was really removed.
class QueryTest : public StorageTest {
protected:
	void SetUp() override
	{
		fVolume = MakeFolder("volumes/one");
		fOther = MakeFolder("volumes/two");
		SetVolumes({fVolume.string(), fOther.string()});
	}

	// Walks the roster for the volume whose root path equals the given one. If none does, it
	// records a failure without stopping the test, and the caller goes on with an unset BVolume.
	BVolume Volume(const fs::path& root)
	{
		BVolumeRoster roster;
		BVolume volume;
		while (roster.GetNextVolume(&volume) == B_OK) {
			if (root == volume.RootPath())
				return volume;
		}
		ADD_FAILURE() << root << " is not a volume";
		return BVolume();
	}

	// Every path the query yields on the volume, or the Fetch error.
	std::vector<std::string> Find(const fs::path& root, const std::string& predicate,
		status_t* fetchStatus = nullptr)
	{
		BVolume volume = Volume(root);
		BQuery query;
		query.SetPredicate(predicate.c_str());
		query.SetVolume(&volume);
		status_t status = query.Fetch();
		// Without fetchStatus a refused query looks just like one with no hits, as both give an
		// empty list. Tests that must tell them apart pass it.
		if (fetchStatus != nullptr)
			*fetchStatus = status;
		std::vector<std::string> paths;
		if (status != B_OK)
			return paths;
		BEntry entry;
		while (query.GetNextEntry(&entry) == B_OK)
			paths.push_back(entry.HostPath());
		return paths;
	}

	std::vector<std::string> FindSig(const fs::path& root)
	{
		return Find(root, std::string("BEOS:APP_SIG==") + kSig);
	}

	// Writes through BNode, so the layer gets to index the value at once; SetXattr is the way
	// round it. The size written counts the closing NUL.
	static void WriteSig(const fs::path& path, const char* signature = kSig)
	{
		BNode node(path.c_str());
		// A failed ASSERT leaves only this helper, not the test that called it.
		ASSERT_EQ(ssize_t(strlen(signature) + 1), node.WriteAttr("BEOS:APP_SIG",
			B_MIME_STRING_TYPE, 0, signature, strlen(signature) + 1));
	}

	// Takes a folder anywhere inside a volume and looks up the volume that owns it in a freshly
	// read table. A tree that no volume owns gives B_ENTRY_NOT_FOUND.
	status_t Reindex(const fs::path& tree, bekit::ReindexProgress* result = nullptr)
	{
		std::vector<bekit::VolumeInfo> volumes = bekit::ReadVolumeTable();
		const bekit::VolumeInfo* volume = bekit::OwningVolume(volumes, tree);
		if (volume == nullptr)
			return B_ENTRY_NOT_FOUND;
		return bekit::ReindexTree(*volume, volumes, tree, nullptr, result);
	}

	// Rows the index holds for the value, stale or not.
	std::vector<std::string> IndexRows(const fs::path& root, const std::string& name,
		const std::string& value)
	{
		std::shared_ptr<bekit::AttributeIndex> index;
		EXPECT_EQ(B_OK, bekit::AttributeIndex::Get(root.string(), &index));
		std::vector<std::string> paths;
		// EXPECT_EQ does not stop the helper, so a failed Get still arrives here and the pointer
		// has to be tested.
		if (index) {
			EXPECT_EQ(B_OK, index->Lookup(name, value, "", 1000, &paths));
		}
		return paths;
	}

	fs::path fVolume;
	fs::path fOther;
};

TEST_F(QueryTest, WriteAttrIsFoundAtOnceOnItsOwnVolume)
{
	fs::path app = MakeFile(fVolume / "apps" / "App", "x");
	WriteSig(app);
	EXPECT_EQ(std::vector<std::string>{app.string()}, FindSig(fVolume));
	// The same predicate on the second volume finds nothing: the volume given to the query limits
	// its hits.
	EXPECT_TRUE(FindSig(fOther).empty());
	EXPECT_TRUE(Find(fVolume, "BEOS:APP_SIG==application/x-vnd.Test").empty())
		<< "a prefix of the value must not match";
}

TEST_F(QueryTest, AttributeSetBehindTheLayerIsFoundOnceReindexed)
{
	fs::path app = MakeFile(fVolume / "deep" / "er" / "App", "x");
	// The index made and filled first (a new one is filled by the first
	// query), then the attribute set behind its back.
	EXPECT_TRUE(FindSig(fVolume).empty());
	SetXattr(app, "BEOS:APP_SIG", kSig);  // as setfattr does: no NUL
	// Still no hit: a query on an index that is already filled does not search the tree for
	// attributes it was never told of.
	EXPECT_TRUE(FindSig(fVolume).empty());
	bekit::ReindexProgress result;
	ASSERT_EQ(B_OK, Reindex(fVolume, &result));
	EXPECT_EQ(1u, result.attributes);
	// The reindex brought the existing index up to date rather than making a new one.
	EXPECT_FALSE(result.rebuilt);
	EXPECT_EQ(std::vector<std::string>{app.string()}, FindSig(fVolume));
}

TEST_F(QueryTest, ReindexOfASubtreeKeepsTheRest)
{
	fs::path inside = MakeFile(fVolume / "sub" / "A", "x");
	fs::path outside = MakeFile(fVolume / "other" / "B", "x");
	WriteSig(outside);
	SetXattr(inside, "BEOS:APP_SIG", kSig);
	// Only "sub" is walked. B lies outside it and must keep the row that WriteSig made.
	ASSERT_EQ(B_OK, Reindex(fVolume / "sub"));
	// Hits come in path order, so "other/B" stands before "sub/A".
	EXPECT_EQ((std::vector<std::string>{outside.string(), inside.string()}),
		FindSig(fVolume));
}

TEST_F(QueryTest, NeverReturnsAFileThatLostTheValue)
{
	struct {
		const char* label;
		std::function<void(const fs::path&)> change;
	} changes[] = {
		{"removed through the layer", [](const fs::path& p) {
			// ASSERT needs a function returning void, and on failure it leaves only this lambda.
			ASSERT_EQ(B_OK, BNode(p.c_str()).RemoveAttr("BEOS:APP_SIG"));
		}},
		{"removed behind the layer", [](const fs::path& p) {
			// The raw call needs the full name with its "user." prefix, which the layer's own
			// calls leave out.
			ASSERT_EQ(0, lremovexattr(p.c_str(), "user.BEOS:APP_SIG"));
		}},
		{"changed behind the layer", [](const fs::path& p) {
			SetXattr(p, "BEOS:APP_SIG", "application/x-vnd.Else");
		}},
		{"file deleted", [](const fs::path& p) { fs::remove(p); }},
		{"file renamed", [](const fs::path& p) {
			// The moved file still carries the value, but the index knows it only under the old
			// path, so the query is expected to come back empty.
			fs::rename(p, p.string() + ".moved");
		}},
	};
	for (const auto& c : changes) {
		SCOPED_TRACE(c.label);
		fs::path app = MakeFile(fVolume / "App", "x");
		WriteSig(app);
		// Proves the row exists before the change; otherwise the empty results below would show
		// nothing.
		ASSERT_EQ(std::vector<std::string>{app.string()}, FindSig(fVolume));
		c.change(app);
		// This query has to run before IndexRows: for changes made behind the layer, it is the
		// query's check of the file that drops the row.
		EXPECT_TRUE(FindSig(fVolume).empty());
		// The stale row is gone from the index, not only filtered out.
		EXPECT_TRUE(IndexRows(fVolume, "BEOS:APP_SIG", kSig).empty());
		// fs::remove just returns false for a missing path, so both calls suit every case and the
		// next round starts with neither file.
		fs::remove(app);
		fs::remove(app.string() + ".moved");
	}
}

TEST_F(QueryTest, StaleRowIsBroughtInLineWithTheFile)
{
	fs::path app = MakeFile(fVolume / "App", "x");
	WriteSig(app);
	SetXattr(app, "BEOS:APP_SIG", "application/x-vnd.New");
	// Asking for the old value comes first on purpose: that lookup hits the stale row and so makes
	// the file be checked again.
	EXPECT_TRUE(FindSig(fVolume).empty());
	// The check found the new value and recorded it: no reindex needed.
	EXPECT_EQ(std::vector<std::string>{app.string()},
		Find(fVolume, "BEOS:APP_SIG==application/x-vnd.New"));
}

TEST_F(QueryTest, HitsComeInPathOrderAndValuesCompareUpToNul)
{
	fs::path b = MakeFile(fVolume / "b" / "App", "x");
	fs::path a = MakeFile(fVolume / "a" / "App", "x");
	fs::path c = MakeFile(fVolume / "c", "x");
	WriteSig(b);
	WriteSig(c);
	// The length 5 is needed because a plain literal would end at its leading NUL. The stored
	// bytes are kSig, a NUL and "junk", which must still compare equal to kSig.
	SetXattr(a, "BEOS:APP_SIG", std::string(kSig) + std::string("\0junk", 5));
	ASSERT_EQ(B_OK, Reindex(fVolume));
	// The signatures were set in the order b, c, a, so this order cannot come from insertion.
	EXPECT_EQ((std::vector<std::string>{a.string(), b.string(), c.string()}),
		FindSig(fVolume));

	// More hits than one batch of the index.
	for (int i = 0; i < 40; i++)
		WriteSig(MakeFile(fVolume / "many" / ("f" + std::to_string(100 + i))),
			"application/x-vnd.Many");
	// The names run from f100 to f139. The list keeps repeats, so a hit given twice or skipped
	// between batches would change the count.
	EXPECT_EQ(40u, Find(fVolume, "BEOS:APP_SIG==application/x-vnd.Many").size());
}

TEST_F(QueryTest, AnyAttributeNameAndValueBytesWork)
{
	fs::path file = MakeFile(fVolume / "doc", "x");
	BNode node(file.c_str());
	// Mixes both kinds of quote, a semicolon, a comment mark and the predicate's own "==", so the
	// value breaks if it is ever pasted into SQL or split at the wrong place.
	const std::string value = "va'lue; DROP TABLE attrs; --\"==x";
	ASSERT_GT(node.WriteAttr("Custom:Name", B_STRING_TYPE, 0, value.c_str(),
		value.size() + 1), 0);
	// Inside the quoted operand a backslash keeps the inner double quote from ending it.
	EXPECT_EQ(std::vector<std::string>{file.string()},
		Find(fVolume, "Custom:Name==\"va'lue; DROP TABLE attrs; --\\\"==x\""));
	EXPECT_TRUE(Find(fVolume, "Custom:Name==va'lue").empty());
	// The same bytes through the operators that scan rather than look up.
	EXPECT_EQ(std::vector<std::string>{file.string()},
		Find(fVolume, "Custom:Name==\"va'lue; DROP*\""));
	// The stored value begins with the operand and goes on after it, so it sorts higher and
	// satisfies >=.
	EXPECT_EQ(std::vector<std::string>{file.string()},
		Find(fVolume, "Custom:Name>=\"va'lue; DROP\""));
}

TEST_F(QueryTest, FetchNeedsPredicateAndQueryableVolume)
{
	BVolume volume = Volume(fVolume);
	BQuery query;
	BEntry entry;
	// The calls follow the query's states: nothing set, predicate only, both set, already fetched.
	// Each refusal is checked before the missing piece is added.
	EXPECT_EQ(B_NO_INIT, query.Fetch());
	EXPECT_EQ(B_NO_INIT, query.GetNextEntry(&entry));
	query.SetPredicate("a==b");
	EXPECT_EQ(B_NO_INIT, query.Fetch());
	query.SetVolume(&volume);
	EXPECT_EQ(B_OK, query.Fetch());
	EXPECT_EQ(B_NOT_ALLOWED, query.Fetch());
	// Having no more hits is B_ENTRY_NOT_FOUND, unlike the B_NO_INIT a query gives before it is
	// fetched.
	EXPECT_EQ(B_ENTRY_NOT_FOUND, query.GetNextEntry(&entry));
	EXPECT_FALSE(entry.Exists());

	SetVolumes({"/proc"});
	BVolumeRoster roster;
	BVolume proc;
	ASSERT_EQ(B_OK, roster.GetNextVolume(&proc));
	// The query has been fetched once and would answer B_NOT_ALLOWED again. Clear makes it usable,
	// after which the predicate and volume are set anew.
	ASSERT_EQ(B_OK, query.Clear());
	query.SetPredicate("a==b");
	query.SetVolume(&proc);
	EXPECT_EQ(B_UNSUPPORTED, query.Fetch());
}

TEST_F(QueryTest, DamagedIndexIsRefusedAndRebuiltByReindex)
{
	fs::path app = MakeFile(fVolume / "App", "x");
	WriteSig(app);
	// Enough rows to carry the index file past 4096 bytes, which the second kind of damage needs:
	// it overwrites from there on, and its size subtraction is unsigned.
	for (int i = 0; i < 300; i++)
		WriteSig(MakeFile(fVolume / "fill" / std::to_string(i)),
			"application/x-vnd.Fill");
	ASSERT_EQ(1u, FindSig(fVolume).size());
	bekit::CloseIndexConnections();  // closing folds the journal into the file
	std::string indexPath = bekit::IndexPathFor(fVolume.string());
	ASSERT_TRUE(fs::exists(indexPath));
	// With no journal left beside it, the file about to be damaged is the whole index.
	ASSERT_FALSE(fs::exists(indexPath + "-wal"));

	struct {
		const char* label;
		std::function<void()> damage;
	} damages[] = {
		{"garbage over the whole file", [&] {
			std::ofstream(indexPath, std::ios::binary | std::ios::trunc)
				<< std::string(8192, '\x5a');
		}},
		{"pages after the first garbled", [&] {
			// Opening with both in and out keeps the content, so the first 4096 bytes stay as they
			// were.
			std::fstream file(indexPath, std::ios::binary | std::ios::in | std::ios::out);
			file.seekp(4096);
			file << std::string(fs::file_size(indexPath) - 4096, '\xa5');
		}},
		{"another volume's index", [&] {
			// This file is intact and would open normally; it has to be refused because it belongs
			// to another volume.
			fs::copy_file(bekit::IndexPathFor(fOther.string()), indexPath,
				fs::copy_options::overwrite_existing);
		}},
	};
	for (const auto& d : damages) {
		SCOPED_TRACE(d.label);
		FindSig(fOther);  // makes the other volume's index exist
		// Closed first, so the damage lands on a file this process has not open and the next query
		// must open it afresh.
		bekit::CloseIndexConnections();
		d.damage();
		status_t status = B_OK;
		EXPECT_TRUE(Find(fVolume, std::string("BEOS:APP_SIG==") + kSig, &status).empty());
		EXPECT_EQ(B_BAD_DATA, status) << strerror_status(status);
		// Writing an attribute still works; only its indexing fails.
		EXPECT_EQ(2, BNode(app.c_str()).WriteAttr("note", B_STRING_TYPE, 0, "x", 2));

		bekit::ReindexProgress result;
		// Only "fill" is asked for, yet App outside it must be found below: a rebuild starts from
		// nothing, so it has to cover the whole volume.
		ASSERT_EQ(B_OK, Reindex(fVolume / "fill", &result));
		EXPECT_TRUE(result.rebuilt);
		EXPECT_EQ(std::vector<std::string>{app.string()}, FindSig(fVolume));
		EXPECT_EQ(300u, Find(fVolume, "BEOS:APP_SIG==application/x-vnd.Fill").size());
		bekit::CloseIndexConnections();
	}
}

TEST_F(QueryTest, IndexReplacedByAnotherProcessIsReopened)
{
	fs::path app = MakeFile(fVolume / "App", "x");
	WriteSig(app);
	// Also leaves a connection open, which is what the rest of the test depends on.
	ASSERT_EQ(1u, FindSig(fVolume).size());
	// What a rebuild elsewhere does: the file is deleted and made anew.
	std::string indexPath = bekit::IndexPathFor(fVolume.string());
	for (const char* suffix : {"", "-wal", "-shm"})
		fs::remove(indexPath + suffix);
	// Linux keeps deleted files alive while they are open, so the old connection could still
	// answer with App. An empty result shows that it was given up.
	EXPECT_TRUE(FindSig(fVolume).empty());
	// The attribute itself is still on the file, so walking the tree brings the row back.
	ASSERT_EQ(B_OK, Reindex(fVolume));
	EXPECT_EQ(1u, FindSig(fVolume).size());
}

// Waits for a child with a watchdog: a child still running at the deadline
// is killed. Returns its exit status, or -1.
int WaitForChild(pid_t pid, int timeoutMs)
{
	// A pidfd becomes readable when its process ends, which lets poll wait with a time limit;
	// waitpid has none.
	int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
	if (pidfd >= 0) {
		struct pollfd fd = {pidfd, POLLIN, 0};
		// Zero means the time ran out and -1 an error; the child is killed in both cases.
		if (poll(&fd, 1, timeoutMs) != 1)
			kill(pid, SIGKILL);
		close(pidfd);
	}
	int status = 0;
	// Collects a killed child too, so no zombie stays behind. A child ended by a signal did not
	// exit normally and gives -1.
	if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
		return -1;
	return WEXITSTATUS(status);
}

TEST_F(QueryTest, SeveralProcessesReadAndWriteAtOnce)
{
	const int kWriters = 4;
	const int kFilesEach = 60;
	for (int w = 0; w < kWriters; w++) {
		for (int i = 0; i < kFilesEach; i++)
			MakeFile(fVolume / ("w" + std::to_string(w)) / std::to_string(i));
	}
	ASSERT_TRUE(FindSig(fVolume).empty());
	// A connection is not carried across fork(): each process opens its own.
	bekit::CloseIndexConnections();

	std::vector<pid_t> children;
	// One round more than there are writers: w from 0 to 3 writes, and w == 4 becomes the reader.
	for (int w = 0; w < kWriters + 1; w++) {
		pid_t pid = fork();
		ASSERT_GE(pid, 0);
		if (pid != 0) {
			children.push_back(pid);
			continue;
		}
		// Failures are counted, not asserted: a gtest failure recorded in the child never reaches
		// the parent, which sees only the exit status.
		int failures = 0;
		if (w < kWriters) {
			std::string sig = "application/x-vnd.Writer" + std::to_string(w);
			for (int i = 0; i < kFilesEach; i++) {
				fs::path file = fVolume / ("w" + std::to_string(w)) / std::to_string(i);
				BNode node(file.c_str());
				if (node.WriteAttr("BEOS:APP_SIG", B_MIME_STRING_TYPE, 0, sig.c_str(),
						sig.size() + 1) <= 0)
					failures++;
			}
		} else {
			// A reader querying all along.
			for (int round = 0; round < 100; round++) {
				status_t status;
				Find(fVolume, "BEOS:APP_SIG==application/x-vnd.Writer0", &status);
				// Only the status is checked, since the number of hits depends on how far writer 0
				// has come.
				if (status != B_OK)
					failures++;
			}
		}
		// Ends the child here without returning into gtest or running the fixture's teardown,
		// which belong to the parent.
		_exit(failures == 0 ? 0 : 1);
	}
	// The parent reads too while the children run.
	for (int round = 0; round < 50; round++) {
		status_t status;
		Find(fVolume, "BEOS:APP_SIG==application/x-vnd.Writer1", &status);
		EXPECT_EQ(B_OK, status);
	}
	for (pid_t pid : children)
		EXPECT_EQ(0, WaitForChild(pid, 60000));

	for (int w = 0; w < kWriters; w++) {
		std::string predicate = "BEOS:APP_SIG==application/x-vnd.Writer"
			+ std::to_string(w);
		// Each writer used a value of its own, so a row lost to a clash shows up as fewer than 60
		// for that writer.
		EXPECT_EQ(size_t(kFilesEach), Find(fVolume, predicate).size())
			<< "writer " << w;
	}
}

TEST_F(QueryTest, FindAppOnVolumesUsesTheQuery)
{
	entry_ref ref;
	EXPECT_EQ(B_ENTRY_NOT_FOUND, bekit::FindAppOnVolumes(kSig, &ref));
	// Put on the second volume, so the search must go on past the first, which has no match.
	fs::path app = MakeFile(fOther / "App", "x");
	WriteSig(app);
	ASSERT_EQ(B_OK, bekit::FindAppOnVolumes(kSig, &ref));
	EXPECT_STREQ(app.c_str(), ref.path());
	EXPECT_EQ(B_BAD_VALUE, bekit::FindAppOnVolumes(nullptr, &ref));
}

}  // namespace
