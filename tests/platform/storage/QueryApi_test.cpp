// Queries as BeOS programs make them: by name (exact and with wildcards),
// by size and time, by typed numeric attributes; built with the push
// calls; and read through the C calls of <fs_query.h>.
#include "StorageFixture.h"

#include <Entry.h>
#include <Node.h>
#include <Query.h>
#include <String.h>
#include <TypeConstants.h>
#include <Volume.h>
#include <VolumeRoster.h>
#include <fs_query.h>

#include <cerrno>
#include <sys/time.h>

namespace {

// Builds a small volume of files with known sizes, times and ratings, then checks what queries
// over it return. SetUp registers the folder as the only volume and loads it into fBVolume, which
// the tests hand to BQuery or, through Device(), to the C calls. Run() sets the volume, fetches
// and collects hits until the end is reported. Hits are compared as ordered lists, so a change in
// the order of results fails these tests as surely as a wrong match.
class QueryApiTest : public StorageTest {
protected:
	void SetUp() override
	{
		fVolume = MakeFolder("volume");
		SetVolumes({fVolume.string()});
		// name -> content (its size), rating (an int32 attribute, or none
		// when negative), a string rating for "text5".
		struct File {
			const char* name;
			size_t size;
			int32 rating;
		} files[] = {
			{"docs/notes.txt", 10, 5},
			{"docs/todo.txt", 300, 2},
			{"docs/report.pdf", 2000, 42},
			{"music/notes.txt.bak", 0, -1},
			{"music/song.ogg", 5000, 3},
		};
		for (const File& file : files) {
			fs::path path = MakeFile(fVolume / file.name,
				std::string(file.size, 'x'));
			// The file with -1 gets no rating at all, so it stays out of "rating < 0x10" although
			// -1 is below 16.
			if (file.rating >= 0) {
				BNode node(path.c_str());
				// WriteAttr returns the number of bytes written, so 4 means the whole int32 was
				// stored.
				ASSERT_EQ(4, node.WriteAttr("rating", B_INT32_TYPE, 0,
					&file.rating, 4));
			}
		}
		// A rating kept as text: compared as text, never as a number.
		BNode text(MakeFile(fVolume / "docs/text5", "y").c_str());
		// Two bytes: the digit and its terminating null.
		ASSERT_EQ(2, text.WriteAttr("rating", B_STRING_TYPE, 0, "5", 2));
		// An old time, to compare with.
		struct timeval times[2] = {{1000000000, 0}, {1000000000, 0}};
		// Set after the content is written, since writing would renew the modification time. One
		// second below the bound in the last_modified case, so that only this file matches it.
		ASSERT_EQ(0, utimes((fVolume / "music/song.ogg").c_str(), times));
		BVolumeRoster roster;
		// Needs SetVolumes() to have run; the single registered folder is then the first volume
		// returned.
		ASSERT_EQ(B_OK, roster.GetNextVolume(&fBVolume));
	}

	// The hits as paths below the volume, in the order they came.
	std::vector<std::string> Run(BQuery& query)
	{
		std::vector<std::string> found;
		// EXPECT rather than ASSERT, because GoogleTest's ASSERT macros return without a value and
		// cannot be used in a function that returns one.
		EXPECT_EQ(B_OK, query.SetVolume(&fBVolume));
		status_t status = query.Fetch();
		EXPECT_EQ(B_OK, status);
		// Stops here because there is nothing to read; the failure is already recorded, so a case
		// that expects no hits cannot pass by accident.
		if (status != B_OK)
			return found;
		BEntry entry;
		while ((status = query.GetNextEntry(&entry)) == B_OK)
			found.push_back(fs::relative(entry.HostPath(), fVolume).string());
		// The status that ended the loop tells a normal end from an error while reading.
		EXPECT_EQ(B_ENTRY_NOT_FOUND, status);
		return found;
	}

	std::vector<std::string> Run(const char* predicate)
	{
		BQuery query;
		EXPECT_EQ(B_OK, query.SetPredicate(predicate)) << predicate;
		return Run(query);
	}

	fs::path fVolume;
	BVolume fBVolume;
};

// The hits are paths relative to the volume folder, in the order the query must give them.
struct Case {
	const char* predicate;
	std::vector<std::string> hits;
};

TEST_F(QueryApiTest, NamesSizesTimesAndNumbers)
{
	// Number forms are covered too: 0x10 is 16, so ratings 5, 2 and 3 pass and 42 does not, while
	// the text "5" sorts after "0x10" and stays out. With 2.5 as the bound, 3 passes and 2 does
	// not. Folders can be hits as well, as "docs" and "music" are for names without a dot.
	const Case cases[] = {
		{"name == \"notes.txt\"", {"docs/notes.txt"}},
		{"name = notes.txt", {"docs/notes.txt"}},
		{"name == \"*.txt\"", {"docs/notes.txt", "docs/todo.txt"}},
		{"name == \"notes*\"", {"docs/notes.txt", "music/notes.txt.bak"}},
		{"name == \"?????.ogg\"", {}},
		{"name == \"????.ogg\"", {"music/song.ogg"}},
		{"name == docs", {"docs"}},
		{"name != \"*.*\"", {"docs", "docs/text5", "music"}},
		// Folders have sizes of their own, which depend on the file system.
		{"size > 1000 && name == \"*.*\"", {"docs/report.pdf", "music/song.ogg"}},
		{"size == 0", {"music/notes.txt.bak"}},
		{"size >= 300 && size < 2000", {"docs/todo.txt"}},
		{"last_modified < 1000000001", {"music/song.ogg"}},
		{"name == \"*.txt\" && size > 100", {"docs/todo.txt"}},
		// Typed numbers compare as numbers (5 < 42, though "5" > "42");
		// the string "5" only as text ("5" > "4", "5" > "42").
		{"rating > 4", {"docs/notes.txt", "docs/report.pdf", "docs/text5"}},
		{"rating > 10", {"docs/report.pdf", "docs/text5"}},
		{"rating == 42", {"docs/report.pdf"}},
		{"rating = 5", {"docs/notes.txt", "docs/text5"}},
		{"rating < 0x10", {"docs/notes.txt", "docs/todo.txt", "music/song.ogg"}},
		{"rating >= 3 && rating <= 5", {"docs/notes.txt", "docs/text5",
			"music/song.ogg"}},
		{"rating != 2 && name == \"*.txt\"", {"docs/notes.txt"}},
		{"rating == five", {}},
		{"rating > 2.5", {"docs/notes.txt", "docs/report.pdf", "docs/text5",
			"music/song.ogg"}},
		// An attribute term and a name term joined by "or": every file of
		// either.
		{"rating == 2 || name == \"*.ogg\"", {"docs/todo.txt", "music/song.ogg"}},
	};
	for (const Case& c : cases)
		EXPECT_EQ(c.hits, Run(c.predicate)) << c.predicate;
}

TEST_F(QueryApiTest, NameQueriesStayOnTheirVolume)
{
	// A volume inside this one is not walked into, and a link is not
	// followed.
	fs::path inner = MakeFolder("volume/inner");
	// Would be a second hit for the same name if the walk entered the inner volume.
	MakeFile(inner / "notes.txt", "z");
	fs::create_directory_symlink(fVolume / "docs", fVolume / "link");
	// Listing the inner folder is what makes it a volume of its own. fBVolume was loaded in SetUp
	// and still stands for the outer one.
	SetVolumes({fVolume.string(), inner.string()});
	EXPECT_EQ(std::vector<std::string>{"docs/notes.txt"},
		Run("name == notes.txt"));
}

// The push function fills an empty query; predicate is the exact text GetPredicate() must then
// give, and hits is what running it must find.
struct PushCase {
	const char* label;
	std::function<void(BQuery&)> push;
	const char* predicate;
	std::vector<std::string> hits;
};

// Operands are pushed before their operator, and each operator replaces them with one expression
// in parentheses.
TEST_F(QueryApiTest, PushedPredicatesReadAndRunAsWritten)
{
	const PushCase cases[] = {
		{"Equal", [](BQuery& q) {
			q.PushAttr("name"); q.PushString("notes.txt"); q.PushOp(B_EQ);
		}, "(name==\"notes.txt\")", {"docs/notes.txt"}},
		{"EndsWith", [](BQuery& q) {
			// The operator adds the wildcard to the pushed string: ".txt" becomes "*.txt".
			q.PushAttr("name"); q.PushString(".txt"); q.PushOp(B_ENDS_WITH);
		}, "(name==\"*.txt\")", {"docs/notes.txt", "docs/todo.txt"}},
		{"BeginsWith", [](BQuery& q) {
			q.PushAttr("name"); q.PushString("so"); q.PushOp(B_BEGINS_WITH);
		}, "(name==\"so*\")", {"music/song.ogg"}},
		{"Contains", [](BQuery& q) {
			q.PushAttr("name"); q.PushString("port"); q.PushOp(B_CONTAINS);
		}, "(name==\"*port*\")", {"docs/report.pdf"}},
		{"Numbers", [](BQuery& q) {
			q.PushAttr("rating"); q.PushInt32(3); q.PushOp(B_GT);
			q.PushAttr("rating"); q.PushInt64(42); q.PushOp(B_LT);
			// Joins the two comparisons pushed before it. Rating 5 passes both; 3 fails the first
			// and 42 the second. The text "5" is above "3" but not below "42", so text5 is left
			// out.
			q.PushOp(B_AND);
		}, "((rating>3)&&(rating<42))", {"docs/notes.txt"}},
		{"OrAndNot", [](BQuery& q) {
			q.PushAttr("rating"); q.PushInt32(2); q.PushOp(B_EQ);
			q.PushAttr("rating"); q.PushInt32(3); q.PushOp(B_EQ);
			q.PushOp(B_OR);
			// Takes one operand, the whole "or". Ratings 2 and 3 drop out, and files without a
			// rating are not hits either, although neither comparison holds for them.
			q.PushOp(B_NOT);
		}, "(!((rating==2)||(rating==3)))", {"docs/notes.txt", "docs/report.pdf",
			"docs/text5"}},
		{"NotEqual", [](BQuery& q) {
			// Takes out the empty notes.txt.bak, which the name pattern alone would match.
			q.PushAttr("size"); q.PushUInt64(0); q.PushOp(B_NE);
			q.PushAttr("name"); q.PushString("*.txt*"); q.PushOp(B_EQ);
			q.PushOp(B_AND);
		}, "((size!=0)&&(name==\"*.txt*\"))", {"docs/notes.txt", "docs/todo.txt"}},
		{"QuotesInAString", [](BQuery& q) {
			q.PushAttr("name"); q.PushString("say \"hi\""); q.PushOp(B_EQ);
		}, "(name==\"say \\\"hi\\\"\")", {}},
	};
	for (const PushCase& c : cases) {
		BQuery query;
		c.push(query);
		BString predicate;
		ASSERT_EQ(B_OK, query.GetPredicate(&predicate)) << c.label;
		EXPECT_STREQ(c.predicate, predicate.String()) << c.label;
		// The length counts the terminating null, so it is the buffer size a caller needs.
		EXPECT_EQ(strlen(c.predicate) + 1, query.PredicateLength()) << c.label;
		// Runs the same query object, which shows that reading the predicate does not use up what
		// was pushed.
		EXPECT_EQ(c.hits, Run(query)) << c.label;
	}
}

TEST_F(QueryApiTest, PushedPredicatesThatAreNotOneAreRefused)
{
	BQuery nothing;
	BString predicate;
	// A query never given a predicate has a status of its own, apart from a malformed one.
	EXPECT_EQ(B_NO_INIT, nothing.GetPredicate(&predicate));

	BQuery two;  // two expressions, never joined
	two.PushAttr("a"); two.PushString("x"); two.PushOp(B_EQ);
	two.PushAttr("b");
	EXPECT_EQ(B_BAD_VALUE, two.GetPredicate(&predicate));
	// With the volume set, the refusal by Fetch() can only come from the predicate.
	two.SetVolume(&fBVolume);
	EXPECT_EQ(B_BAD_VALUE, two.Fetch());

	BQuery tooFew;
	tooFew.PushAttr("a");
	// B_EQ needs a name and a value, and only the name is there.
	EXPECT_EQ(B_BAD_VALUE, tooFew.PushOp(B_EQ));
	EXPECT_EQ(B_BAD_VALUE, tooFew.GetPredicate(&predicate));

	// Setting a predicate forgets what was pushed; pushing replaces it.
	BQuery both;
	both.PushAttr("a");
	ASSERT_EQ(B_OK, both.SetPredicate("name==x"));
	ASSERT_EQ(B_OK, both.GetPredicate(&predicate));
	EXPECT_STREQ("name==x", predicate.String());
	// If the "a" pushed earlier were still held, two expressions would remain and GetPredicate()
	// would give B_BAD_VALUE.
	both.PushAttr("name"); both.PushString("y"); both.PushOp(B_EQ);
	ASSERT_EQ(B_OK, both.GetPredicate(&predicate));
	EXPECT_STREQ("(name==\"y\")", predicate.String());
	char buffer[64];
	ASSERT_EQ(B_OK, both.GetPredicate(buffer, sizeof(buffer)));
	EXPECT_STREQ("(name==\"y\")", buffer);
}

TEST_F(QueryApiTest, TargetDeviceIsTheVolumes)
{
	BQuery query;
	// The error comes back in the device number's own type, hence the cast.
	EXPECT_EQ(dev_t(B_NO_INIT), query.TargetDevice());
	ASSERT_EQ(B_OK, query.SetVolume(&fBVolume));
	EXPECT_EQ(fBVolume.Device(), query.TargetDevice());
}

TEST_F(QueryApiTest, TheCCallsReadHitsLikeAFolder)
{
	DIR* dir = fs_open_query(fBVolume.Device(), "name == \"*.txt\"", 0);
	ASSERT_NE(nullptr, dir) << strerror(errno);
	std::vector<std::string> names;
	std::vector<std::string> paths;
	// A null entry ends the loop whether or not there was an error, so errno is cleared here and
	// checked afterwards.
	errno = 0;
	while (struct dirent* entry = fs_read_query(dir)) {
		names.push_back(entry->d_name);
		char path[B_PATH_NAME_LENGTH];
		// d_name holds the leaf name alone; the folder has to be asked for while the query is
		// still open.
		ASSERT_EQ(B_OK, get_path_for_dirent(entry, path, sizeof(path)));
		paths.push_back(path);
		struct stat st;
		ASSERT_EQ(0, lstat(path, &st));
		EXPECT_EQ(st.st_ino, entry->d_ino);
	}
	EXPECT_EQ(0, errno);
	EXPECT_EQ((std::vector<std::string>{"notes.txt", "todo.txt"}), names);
	EXPECT_EQ((std::vector<std::string>{(fVolume / "docs/notes.txt").string(),
		(fVolume / "docs/todo.txt").string()}), paths);
	EXPECT_EQ(0, fs_close_query(dir));

	// An entry that no query returned has no path to give.
	struct dirent foreign = {};
	char path[64];
	EXPECT_EQ(B_BAD_VALUE, get_path_for_dirent(&foreign, path, sizeof(path)));
	errno = 0;
	EXPECT_EQ(nullptr, fs_open_query(fBVolume.Device(), "a==b &&", 0));
	EXPECT_EQ(EINVAL, errno);
	errno = 0;
	// The predicate is well formed, so EINVAL here comes from the live query flag.
	EXPECT_EQ(nullptr, fs_open_query(fBVolume.Device(), "a==b", B_LIVE_QUERY));
	EXPECT_EQ(EINVAL, errno);
}

}  // namespace
