// Entries, files and folders: what the program relies on when it reads
// and writes its settings file.
#include "StorageFixture.h"

#include <Directory.h>
#include <Entry.h>
#include <EntryRef.h>
#include <File.h>
#include <Path.h>

#include <set>

namespace {

// Checked at compile time, so changing one of the constants breaks the build and not the stored
// number. They are not the host's flags: on x86 Linux the matching ones for open() add up to
// 0x242.
static_assert((B_READ_WRITE | B_CREATE_FILE | B_ERASE_FILE) == 0x602,
	"the program stores this open mode as a number");

// One way to open a file and all that must follow from it. When afterWrite is null, nothing is
// written.
struct OpenCase {
	const char* label;
	uint32 mode;
	bool exists;           // the file exists beforehand, holding "old"
	status_t status;
	bool readable;
	bool writable;
	const char* afterWrite;  // content after writing "new", when writable
};

void PrintTo(const OpenCase& value, std::ostream* out)
{
	*out << value.label;
}

// "old" and "new" are equally long, so a write at the start replaces the whole content, whether or
// not the file was erased first. Opened at the end, the write adds to it and gives "oldnew".
const OpenCase kOpens[] = {
	{"read_only", B_READ_ONLY, true, B_OK, true, false, nullptr},
	{"read_only_missing", B_READ_ONLY, false, B_ENTRY_NOT_FOUND, false, false, nullptr},
	{"write_only", B_WRITE_ONLY, true, B_OK, false, true, "new"},
	{"read_write", B_READ_WRITE, true, B_OK, true, true, "new"},
	{"create_erase_existing", B_READ_WRITE | B_CREATE_FILE | B_ERASE_FILE, true,
		B_OK, true, true, "new"},
	{"create_erase_missing", B_READ_WRITE | B_CREATE_FILE | B_ERASE_FILE, false,
		B_OK, true, true, "new"},
	{"create_keeps_content", B_READ_WRITE | B_CREATE_FILE, true, B_OK, true, true,
		"new"},
	{"fail_if_exists", B_READ_WRITE | B_CREATE_FILE | B_FAIL_IF_EXISTS, true,
		B_FILE_EXISTS, false, false, nullptr},
	{"fail_if_exists_missing", B_READ_WRITE | B_CREATE_FILE | B_FAIL_IF_EXISTS,
		false, B_OK, true, true, "new"},
	{"open_at_end", B_WRITE_ONLY | B_OPEN_AT_END, true, B_OK, false, true, "oldnew"},
};

class FileOpenTest : public StorageTest,
	public ::testing::WithParamInterface<OpenCase> {
};

TEST_P(FileOpenTest, Modes)
{
	const OpenCase& c = GetParam();
	fs::path path = MakeFolder("files") / "file";
	if (c.exists)
		MakeFile(path, "old");
	BFile file(path.c_str(), c.mode);
	// A failure ends the test here, since the later steps depend on how the open went.
	ASSERT_EQ(c.status, file.InitCheck());
	// Checked for failed opens too: a file that did not open is neither readable nor writable.
	EXPECT_EQ(c.readable, file.IsReadable());
	EXPECT_EQ(c.writable, file.IsWritable());
	if (c.status != B_OK)
		return;
	char buffer[16];
	if (!c.readable) {
		// Reading a file opened for writing must give an error, not 0, which would look like the
		// end of the file.
		EXPECT_LT(file.Read(buffer, sizeof(buffer)), 0);
	}
	if (c.afterWrite != nullptr) {
		EXPECT_EQ(3, file.Write("new", 3));
		// Closes the file before its content is read back through the host's own stream.
		file.Unset();
		std::ifstream in(path);
		std::string content((std::istreambuf_iterator<char>(in)),
			std::istreambuf_iterator<char>());
		EXPECT_EQ(c.afterWrite, content);
	}
}

INSTANTIATE_TEST_SUITE_P(Modes, FileOpenTest, ::testing::ValuesIn(kOpens),
	[](const ::testing::TestParamInfo<OpenCase>& info) {
		return std::string(info.param.label);
	});

TEST_F(StorageTest, FileReadsWholeContentAndReportsItsSize)
{
	std::string content(100000, 'x');
	// A different last byte shows that the end of the content arrived, not just the right number
	// of bytes.
	content[99999] = 'y';
	fs::path path = MakeFile(MakeFolder("f") / "big", content);
	BEntry entry(path.c_str());
	BFile file(&entry, B_READ_ONLY);
	ASSERT_EQ(B_OK, file.InitCheck());
	off_t size = 0;
	ASSERT_EQ(B_OK, file.GetSize(&size));
	EXPECT_EQ(off_t(content.size()), size);
	std::string read(size, '\0');
	// One call must deliver all 100000 bytes; the test does not loop over partial reads.
	EXPECT_EQ(ssize_t(size), file.Read(read.data(), size));
	EXPECT_EQ(content, read);
	// At the end of the file Read returns 0, while the unset file below returns a negative error.
	EXPECT_EQ(0, file.Read(read.data(), 1));

	EXPECT_EQ(B_IS_A_DIRECTORY,
		BFile(fEnv.Root().c_str(), B_READ_ONLY).InitCheck());
	BFile unset;
	EXPECT_LT(unset.Read(read.data(), 1), 0);
}

TEST_F(StorageTest, EntriesExistOnlyWhenSetAndPresent)
{
	fs::path folder = MakeFolder("e");
	fs::path file = MakeFile(folder / "file", "x");
	fs::path link = folder / "link";
	fs::create_symlink(file, link);

	EXPECT_FALSE(BEntry().Exists());
	EXPECT_EQ(B_NO_INIT, BEntry().InitCheck());

	BEntry missing((folder / "missing").c_str());
	// An entry names a place, so a missing file in an existing folder is valid and could still be
	// created. When the folder is missing too, there is no such place and InitCheck() fails.
	EXPECT_EQ(B_OK, missing.InitCheck());
	EXPECT_FALSE(missing.Exists());
	BEntry noFolder((folder / "none" / "missing").c_str());
	EXPECT_NE(B_OK, noFolder.InitCheck());
	EXPECT_FALSE(noFolder.Exists());

	// The second argument decides which node the entry stands for: the link itself, or the file it
	// leads to.
	BEntry asLink(link.c_str(), false);
	BEntry followed(link.c_str(), true);
	EXPECT_TRUE(asLink.IsSymLink());
	EXPECT_STREQ(link.c_str(), asLink.HostPath());
	EXPECT_STREQ(file.c_str(), followed.HostPath());
	EXPECT_TRUE(followed.IsFile());

	BPath path;
	ASSERT_EQ(B_OK, asLink.GetPath(&path));
	// The path of an unfollowed entry stays the link's own and is not resolved on the way out.
	EXPECT_STREQ(link.c_str(), path.Path());
	EXPECT_STREQ("link", path.Leaf());
	BPath fromEntry(&followed);
	EXPECT_STREQ(file.c_str(), fromEntry.Path());

	entry_ref ref;
	ASSERT_EQ(B_OK, followed.GetRef(&ref));
	BEntry fromRef(&ref);
	// A ref made from an entry leads back to an equal one.
	EXPECT_TRUE(fromRef == followed);
	EXPECT_STREQ("file", ref.name);

	// A link to a link is followed to the end; a dangling one to its target.
	fs::path chain = folder / "chain";
	fs::create_symlink(link, chain);
	// Two steps are taken here: chain leads to link, and link to file.
	EXPECT_STREQ(file.c_str(), BEntry(chain.c_str(), true).HostPath());
	fs::path dangling = folder / "dangling";
	fs::create_symlink(folder / "nowhere", dangling);
	BEntry target(dangling.c_str(), true);
	// The target's folder exists, so the entry is valid, as with the missing file above; the
	// target itself does not exist.
	EXPECT_EQ(B_OK, target.InitCheck());
	EXPECT_FALSE(target.Exists());
}

TEST_F(StorageTest, DirectoriesListAndRefuseOtherNodes)
{
	fs::path folder = MakeFolder("d");
	MakeFile(folder / "a");
	MakeFile(folder / "b");
	MakeFolder("d/c");

	BDirectory dir(folder.c_str());
	ASSERT_EQ(B_OK, dir.InitCheck());
	// The two files and the folder; "." and ".." are not counted. Counting does not use up the
	// listing, as the loop below still finds all three.
	EXPECT_EQ(3, dir.CountEntries());
	std::set<std::string> names;
	BEntry entry;
	while (dir.GetNextEntry(&entry) == B_OK) {
		char name[B_FILE_NAME_LENGTH];
		ASSERT_EQ(B_OK, entry.GetName(name));
		names.insert(name);
	}
	// Compared as a set because the host returns the entries in no promised order.
	EXPECT_EQ((std::set<std::string>{"a", "b", "c"}), names);
	ASSERT_EQ(B_OK, dir.Rewind());
	// The loop ran to the end, so this succeeds only because Rewind() started the listing again.
	EXPECT_EQ(B_OK, dir.GetNextEntry(&entry));

	EXPECT_EQ(B_ENTRY_NOT_FOUND, BDirectory((folder / "none").c_str()).InitCheck());
	EXPECT_EQ(B_NOT_A_DIRECTORY, BDirectory((folder / "a").c_str()).InitCheck());
	BDirectory sub;
	// Creates the folder inside dir and sets sub to it, so it can be used without opening it by
	// path.
	ASSERT_EQ(B_OK, dir.CreateDirectory("new", &sub));
	EXPECT_TRUE(fs::is_directory(folder / "new"));
	EXPECT_EQ(B_OK, sub.InitCheck());
	// A relative name needs a folder to start from; an unset directory refuses it and does not
	// fall back on the working directory.
	EXPECT_EQ(B_NO_INIT, BDirectory().CreateDirectory("relative", nullptr));
}

}  // namespace
