// Attributes as a BeOS program uses them: typed values written through
// BNode or the fs_attr calls read back with their type, strings through
// the string calls, renamed, listed through an attribute directory; and
// the companion that keeps the type stays out of sight and yields to a
// value rewritten behind the kit's back.
#include "StorageFixture.h"

#include <Entry.h>
#include <File.h>
#include <Node.h>
#include <String.h>
#include <TypeConstants.h>
#include <fs_attr.h>

#include <cerrno>
#include <fcntl.h>
#include <set>
#include <unistd.h>

namespace {

// Gives each test a new file with no attributes set by the test yet, and a node already opened on
// it. The path is for looking at the file from the host's side, the node for going through the
// kit.
class AttrApiTest : public StorageTest {
protected:
	void SetUp() override
	{
		fFile = MakeFile(MakeFolder("files") / "notes.txt", "content");
		ASSERT_EQ(B_OK, fNode.SetTo(fFile.c_str()));
	}

	fs::path fFile;
	BNode fNode;
};

// The expected bytes are kept in a std::string because values may contain NULs; its size, not a
// terminator, says how long the value is.
struct TypedValue {
	const char* name;
	type_code type;
	std::string bytes;
};

// Copies the value's memory in the machine's own byte order, which is how WriteAttr receives it.
// It suits plain numbers, not types that hold pointers.
template<typename T>
std::string BytesOf(T value)
{
	return std::string(reinterpret_cast<const char*>(&value), sizeof(value));
}

TEST_F(AttrApiTest, WrittenTypesReadBackThroughGetAttrInfo)
{
	// Supplies a real path for the B_REF_TYPE case below.
	entry_ref ref;
	ref.set_path(fFile.c_str());
	const TypedValue cases[] = {
		{"rating", B_INT32_TYPE, BytesOf(int32(42))},
		{"count", B_UINT64_TYPE, BytesOf(uint64(1) << 40)},
		{"score", B_DOUBLE_TYPE, BytesOf(2.5)},
		{"ratio", B_FLOAT_TYPE, BytesOf(0.5f)},
		{"small", B_INT8_TYPE, BytesOf(int8(-3))},
		{"flag", B_BOOL_TYPE, BytesOf(true)},
		// Bytes that look like text but are not, and text typed as raw.
		{"digits", B_INT32_TYPE, std::string("4242", 4)},
		{"blob", B_RAW_TYPE, "plain words"},
		{"where", B_REF_TYPE, std::string(ref.path()) + '\0'},
		{"META:email", B_STRING_TYPE, std::string("a@b.c\0", 6)},
		{"BEOS:TYPE", B_MIME_STRING_TYPE, std::string("text/plain\0", 11)},
	};
	// All values are written before any is read, so a write that disturbed another attribute or
	// its type would be noticed in the second loop.
	for (const TypedValue& c : cases) {
		ASSERT_EQ(ssize_t(c.bytes.size()), fNode.WriteAttr(c.name, c.type, 0,
			c.bytes.data(), c.bytes.size())) << c.name;
	}
	for (const TypedValue& c : cases) {
		attr_info info;
		ASSERT_EQ(B_OK, fNode.GetAttrInfo(c.name, &info)) << c.name;
		EXPECT_EQ(c.type, info.type) << c.name;
		EXPECT_EQ(off_t(c.bytes.size()), info.size) << c.name;
		std::string back(c.bytes.size(), '\0');
		EXPECT_EQ(ssize_t(c.bytes.size()), fNode.ReadAttr(c.name, c.type, 0,
			back.data(), back.size())) << c.name;
		EXPECT_EQ(c.bytes, back) << c.name;
		// The value is stored as it is, for getfattr and setfattr users.
		char raw[256];
		// Reads past the kit, under the host's name for the attribute: "rating" is "user.rating"
		// there.
		ssize_t length = lgetxattr(fFile.c_str(), (std::string("user.")
			+ c.name).c_str(), raw, sizeof(raw));
		// A failed call returns -1; taken as length 0 it gives an empty string and an ordinary
		// mismatch, where the bare -1 would become a huge size.
		EXPECT_EQ(c.bytes, std::string(raw, std::max<ssize_t>(length, 0)))
			<< c.name;
	}
	// Another node on the same file (another program) sees the same types.
	BNode other(fFile.c_str());
	attr_info info;
	ASSERT_EQ(B_OK, other.GetAttrInfo("rating", &info));
	EXPECT_EQ(B_INT32_TYPE, info.type);
}

TEST_F(AttrApiTest, TextWrittenAsTextCarriesNoCompanion)
{
	// So what programs stored before, and what setfattr stores, stays as
	// it is: BEOS:APP_SIG and strings have no second attribute.
	const char signature[] = "application/x-vnd.Test-App";
	fNode.WriteAttr("BEOS:APP_SIG", B_MIME_STRING_TYPE, 0, signature,
		sizeof(signature));
	BString note("hello");
	ASSERT_EQ(B_OK, fNode.WriteAttrString("note", &note));
	char names[1024];
	// Lists the names as the host has them, so a companion the kit hides would show up here.
	ssize_t length = llistxattr(fFile.c_str(), names, sizeof(names));
	ASSERT_GT(length, 0);
	std::set<std::string> listed;
	// The list is a run of NUL-terminated names. Each step skips a name and its NUL: "user.note"
	// takes 9 + 1 = 10 bytes.
	for (ssize_t at = 0; at < length; at += strlen(names + at) + 1)
		listed.insert(names + at);
	EXPECT_EQ((std::set<std::string>{"user.BEOS:APP_SIG", "user.note"}), listed);
}

TEST_F(AttrApiTest, CompanionsAreHiddenRefusedAndYieldToOutsideWrites)
{
	int32 rating = 42;
	ASSERT_EQ(4, fNode.WriteAttr("rating", B_INT32_TYPE, 0, &rating, 4));
	// Asks the host, where the companion is an attribute like any other. The listing that follows
	// goes through the kit and must leave it out.
	ASSERT_TRUE(HasXattr(fFile, "bekit:type:rating"));
	char name[B_ATTR_NAME_LENGTH];
	std::vector<std::string> names;
	while (fNode.GetNextAttrName(name) == B_OK)
		names.push_back(name);
	EXPECT_EQ(std::vector<std::string>{"rating"}, names);
	// The companion's name is reserved, so a program cannot forge or overwrite a kept type by
	// writing to it.
	EXPECT_EQ(B_BAD_VALUE, fNode.WriteAttr("bekit:type:rating", B_STRING_TYPE,
		0, "x", 2));

	// setfattr rewrites the value: the kept type no longer describes it.
	SetXattr(fFile, "rating", "five");
	attr_info info;
	ASSERT_EQ(B_OK, fNode.GetAttrInfo("rating", &info));
	// "five" is four bytes, the same as the int32 it replaces, so the size alone would not give
	// the change away. With the kept type set aside, the type is inferred from the bytes, which
	// are text.
	EXPECT_EQ(B_STRING_TYPE, info.type);
	// Same size, other bytes: the checksum tells.
	SetXattr(fFile, "rating", std::string("\x07\0\0\0", 4));
	ASSERT_EQ(B_OK, fNode.GetAttrInfo("rating", &info));
	// These bytes could well be the int32 7, but nothing vouches for that any more; they are not
	// text, so they count as raw.
	EXPECT_EQ(B_RAW_TYPE, info.type);

	// Removing the attribute removes its companion too.
	ASSERT_EQ(4, fNode.WriteAttr("rating", B_INT32_TYPE, 0, &rating, 4));
	ASSERT_EQ(B_OK, fNode.RemoveAttr("rating"));
	EXPECT_FALSE(HasXattr(fFile, "bekit:type:rating"));
	// Rewriting as text drops the companion.
	ASSERT_EQ(4, fNode.WriteAttr("rating", B_INT32_TYPE, 0, &rating, 4));
	// Three bytes are "ok" and its NUL. A companion left behind would still say int32 for a value
	// that is now a string.
	ASSERT_EQ(3, fNode.WriteAttr("rating", B_STRING_TYPE, 0, "ok", 3));
	EXPECT_FALSE(HasXattr(fFile, "bekit:type:rating"));
}

TEST_F(AttrApiTest, StringCallsRenameSyncAndLock)
{
	BString written("Quarterly report");
	ASSERT_EQ(B_OK, fNode.WriteAttrString("META:title", &written));
	BString read;
	ASSERT_EQ(B_OK, fNode.ReadAttrString("META:title", &read));
	EXPECT_STREQ("Quarterly report", read.String());
	attr_info info;
	ASSERT_EQ(B_OK, fNode.GetAttrInfo("META:title", &info));
	EXPECT_EQ(B_STRING_TYPE, info.type);
	// The string call stores the terminator as well: 16 characters make a value of 17 bytes.
	EXPECT_EQ(off_t(written.Length() + 1), info.size);
	EXPECT_EQ(B_ENTRY_NOT_FOUND, fNode.ReadAttrString("missing", &read));

	int64 when = 1234567890123LL;
	ASSERT_EQ(8, fNode.WriteAttr("stamp", B_INT64_TYPE, 0, &when, 8));
	ASSERT_EQ(B_OK, fNode.RenameAttr("stamp", "META:stamp"));
	EXPECT_EQ(B_ENTRY_NOT_FOUND, fNode.GetAttrInfo("stamp", &info));
	ASSERT_EQ(B_OK, fNode.GetAttrInfo("META:stamp", &info));
	// Eight bytes do not say by themselves that they are an int64, so the kept type must have
	// moved to the new name together with the value.
	EXPECT_EQ(B_INT64_TYPE, info.type);
	int64 back = 0;
	EXPECT_EQ(8, fNode.ReadAttr("META:stamp", B_INT64_TYPE, 0, &back, 8));
	EXPECT_EQ(when, back);
	// The first rename took the old name away, so there is nothing left to rename.
	EXPECT_EQ(B_ENTRY_NOT_FOUND, fNode.RenameAttr("stamp", "other"));

	EXPECT_EQ(B_OK, fNode.Sync());

	ASSERT_EQ(B_OK, fNode.Lock());
	BNode second(fFile.c_str());
	// The lock is held per node object, not per program: a second node on the same file is
	// refused. It does not nest either, so the holder's own second Lock() also gets B_BUSY.
	EXPECT_EQ(B_BUSY, second.Lock());
	EXPECT_EQ(B_BUSY, fNode.Lock());
	EXPECT_EQ(B_OK, fNode.Unlock());
	// One Unlock() released it; another has nothing to release and is an error.
	EXPECT_EQ(B_BAD_VALUE, fNode.Unlock());
	EXPECT_EQ(B_OK, second.Lock());
	BNode unset;
	EXPECT_EQ(B_NO_INIT, unset.Lock());
}

// Unlike BNode, which returns the error itself, these calls return -1 or a null pointer and leave
// the reason in errno. It is cleared before each failing call so that a value left by an earlier
// one cannot pass the check.
TEST_F(AttrApiTest, DescriptorCallsAnswerAsPosixDoes)
{
	int fd = open(fFile.c_str(), O_RDWR);
	ASSERT_GE(fd, 0);
	int32 rating = 42;
	EXPECT_EQ(4, fs_write_attr(fd, "rating", B_INT32_TYPE, 0, &rating, 4));
	attr_info info;
	ASSERT_EQ(0, fs_stat_attr(fd, "rating", &info));
	EXPECT_EQ(B_INT32_TYPE, info.type);
	EXPECT_EQ(4, info.size);
	int32 back = 0;
	EXPECT_EQ(4, fs_read_attr(fd, "rating", B_INT32_TYPE, 0, &back, 4));
	EXPECT_EQ(42, back);

	errno = 0;
	EXPECT_EQ(-1, fs_stat_attr(fd, "missing", &info));
	EXPECT_EQ(ENOENT, errno);
	errno = 0;
	EXPECT_EQ(-1, fs_read_attr(fd, "missing", B_INT32_TYPE, 0, &back, 4));
	EXPECT_EQ(ENOENT, errno);

	DIR* dir = fs_fopen_attr_dir(fd);
	ASSERT_NE(nullptr, dir);
	std::vector<std::string> names;
	while (struct dirent* entry = fs_read_attr_dir(dir))
		names.push_back(entry->d_name);
	// The int32 written above has a companion, which the directory must not list.
	EXPECT_EQ(std::vector<std::string>{"rating"}, names);
	// Reading starts over from the first attribute after this, although the loop had reached the
	// end.
	fs_rewind_attr_dir(dir);
	struct dirent* again = fs_read_attr_dir(dir);
	ASSERT_NE(nullptr, again);
	EXPECT_STREQ("rating", again->d_name);
	EXPECT_EQ(0, fs_close_attr_dir(dir));

	EXPECT_EQ(0, fs_remove_attr(fd, "rating"));
	errno = 0;
	EXPECT_EQ(-1, fs_remove_attr(fd, "rating"));
	EXPECT_EQ(ENOENT, errno);
	close(fd);

	errno = 0;
	// Works because nothing opens a file between close() and this call; otherwise the number could
	// have been given out again and would be valid.
	EXPECT_EQ(-1, fs_stat_attr(fd, "rating", &info));
	EXPECT_EQ(EBADF, errno);
	errno = 0;
	EXPECT_EQ(nullptr, fs_open_attr_dir((fEnv.Root() / "nothing").c_str()));
	EXPECT_EQ(ENOENT, errno);
}

TEST_F(AttrApiTest, AttributeDirectoriesFollowLinksUnlessAskedNotTo)
{
	SetXattr(fFile, "note", "x");
	fs::path link = fFile.parent_path() / "link";
	fs::create_symlink(fFile, link);
	DIR* followed = fs_open_attr_dir(link.c_str());
	ASSERT_NE(nullptr, followed);
	struct dirent* entry = fs_read_attr_dir(followed);
	ASSERT_NE(nullptr, entry);
	EXPECT_STREQ("note", entry->d_name);
	// A null entry marks the end: the target has just the one attribute.
	EXPECT_EQ(nullptr, fs_read_attr_dir(followed));
	fs_close_attr_dir(followed);

	// Opens the link itself. That succeeds and lists nothing, so a caller can tell a node without
	// attributes from one that cannot be opened.
	DIR* own = fs_lopen_attr_dir(link.c_str());
	ASSERT_NE(nullptr, own);
	EXPECT_EQ(nullptr, fs_read_attr_dir(own));
	fs_close_attr_dir(own);
}

}  // namespace
