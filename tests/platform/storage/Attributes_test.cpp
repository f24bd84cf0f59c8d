// Attributes are the node's user extended attributes: what the layer
// writes the host sees, what the host sets the layer reads, and a link is
// never followed.
#include "StorageFixture.h"

#include <Entry.h>
#include <Node.h>
#include <NodeInfo.h>
#include <File.h>
#include <TypeConstants.h>

#include <algorithm>
#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The same arrangement for each test: a file the host helpers can reach by path, and a node opened
// on it.
class AttributeTest : public StorageTest {
protected:
	void SetUp() override
	{
		fFile = MakeFile(MakeFolder("files") / "app", "content");
		ASSERT_EQ(B_OK, fNode.SetTo(fFile.c_str()));
	}

	fs::path fFile;
	BNode fNode;
};

TEST_F(AttributeTest, WrittenValuesReadBackAndReachTheHost)
{
	const char signature[] = "application/x-vnd.Test-App";
	ASSERT_EQ(ssize_t(sizeof(signature)),
		fNode.WriteAttr("BEOS:APP_SIG", B_MIME_STRING_TYPE, 0, signature,
			sizeof(signature)));

	char buffer[255];
	// The result is the number of bytes stored, not the buffer's size: 26 characters and the NUL
	// give 27. The read passes 0 as the type and still gets the value.
	EXPECT_EQ(ssize_t(sizeof(signature)),
		fNode.ReadAttr("BEOS:APP_SIG", 0, 0, buffer, sizeof(buffer)));
	EXPECT_STREQ(signature, buffer);
	char raw[64];
	EXPECT_EQ(ssize_t(sizeof(signature)), lgetxattr(fFile.c_str(),
		"user.BEOS:APP_SIG", raw, sizeof(raw)));

	// Offsets: part of the value, and writing past the end keeps the start.
	EXPECT_EQ(4, fNode.ReadAttr("BEOS:APP_SIG", 0, 12, buffer, 4));
	EXPECT_EQ("x-vn", std::string(buffer, 4));
	// Starting beyond the end reads nothing and is not an error.
	EXPECT_EQ(0, fNode.ReadAttr("BEOS:APP_SIG", 0, 1000, buffer, 4));
	ASSERT_EQ(2, fNode.WriteAttr("pair", B_RAW_TYPE, 0, "ab", 2));
	// The value is two bytes long and this write starts at 4, so bytes 2 and 3 are filled with
	// zeros and the size becomes 4 + 2 = 6.
	ASSERT_EQ(2, fNode.WriteAttr("pair", B_RAW_TYPE, 4, "cd", 2));
	EXPECT_EQ(6, fNode.ReadAttr("pair", 0, 0, buffer, sizeof(buffer)));
	EXPECT_EQ(std::string("ab\0\0cd", 6), std::string(buffer, 6));
}

TEST_F(AttributeTest, MissingAttributesReadAsErrors)
{
	char buffer[255];
	// A caller should treat anything below 1 as no value: the test accepts both 0 and an error
	// code here. GetAttrInfo and RemoveAttr, in contrast, must name the reason.
	EXPECT_LT(fNode.ReadAttr("BEOS:APP_SIG", 0, 0, buffer, sizeof(buffer)), 1);
	attr_info info;
	EXPECT_EQ(B_ENTRY_NOT_FOUND, fNode.GetAttrInfo("BEOS:APP_SIG", &info));
	EXPECT_EQ(B_ENTRY_NOT_FOUND, fNode.RemoveAttr("BEOS:APP_SIG"));

	ASSERT_EQ(1, fNode.WriteAttr("gone", B_STRING_TYPE, 0, "x", 1));
	ASSERT_EQ(B_OK, fNode.RemoveAttr("gone"));
	// Confirms on the host that the attribute is gone, not just hidden from the node.
	EXPECT_FALSE(HasXattr(fFile, "gone"));
	EXPECT_LT(fNode.ReadAttr("gone", 0, 0, buffer, sizeof(buffer)), 1);
}

TEST_F(AttributeTest, NamesAreCheckedAndListedWithoutPrefix)
{
	EXPECT_EQ(B_BAD_VALUE, fNode.WriteAttr("", B_STRING_TYPE, 0, "x", 1));
	EXPECT_EQ(B_BAD_VALUE, fNode.WriteAttr(nullptr, B_STRING_TYPE, 0, "x", 1));
	// Linux limits the full name to 255 bytes and "user." takes 5 of them, so 250 are left and 251
	// is the first length that does not fit.
	EXPECT_EQ(B_NAME_TOO_LONG,
		fNode.WriteAttr(std::string(251, 'n').c_str(), B_STRING_TYPE, 0, "x", 1));

	SetXattr(fFile, "one", "1");
	SetXattr(fFile, "two", "2");
	std::vector<std::string> names;
	char name[B_ATTR_NAME_LENGTH];
	while (fNode.GetNextAttrName(name) == B_OK)
		names.push_back(name);
	// The host promises no order for the names, so they are sorted before the comparison.
	std::sort(names.begin(), names.end());
	EXPECT_EQ((std::vector<std::string>{"one", "two"}), names);
	// The listing stays at its end until RewindAttrs() is called; it does not wrap round to the
	// first name.
	EXPECT_EQ(B_ENTRY_NOT_FOUND, fNode.GetNextAttrName(name));
	ASSERT_EQ(B_OK, fNode.RewindAttrs());
	EXPECT_EQ(B_OK, fNode.GetNextAttrName(name));
}

// The values are set from the host, so no type was recorded with them and GetAttrInfo has to work
// it out. The cases cover text and MIME types both with and without a final NUL, and bytes that
// are not text.
TEST_F(AttributeTest, InfoInfersTypes)
{
	struct {
		const char* name;
		std::string value;
		type_code type;
	} cases[] = {
		{"BEOS:TYPE", std::string("text/plain", 10), B_MIME_STRING_TYPE},
		{"BEOS:APP_SIG", std::string("application/x-vnd.A\0", 20), B_MIME_STRING_TYPE},
		{"note", std::string("hello world\0", 12), B_STRING_TYPE},
		{"note2", "plain text", B_STRING_TYPE},
		{"bytes", std::string("\x01\x02\0\x03", 4), B_RAW_TYPE},
	};
	for (const auto& c : cases) {
		SetXattr(fFile, c.name, c.value);
		attr_info info;
		ASSERT_EQ(B_OK, fNode.GetAttrInfo(c.name, &info)) << c.name;
		// The size is that of the stored bytes, with any NUL counted: 12 for "hello world" and its
		// terminator.
		EXPECT_EQ(off_t(c.value.size()), info.size) << c.name;
		EXPECT_EQ(c.type, info.type) << c.name;
	}
}

TEST_F(AttributeTest, ValueSetBySetfattrReadsBack)
{
	// The tool is optional on a host, so its absence skips the test and does not fail it.
	if (access("/usr/bin/setfattr", X_OK) != 0)
		GTEST_SKIP() << "setfattr (package attr) is not installed";
	// The path is quoted because system() hands the line to a shell, which would split it at
	// spaces.
	std::string command = "/usr/bin/setfattr -n user.BEOS:APP_SIG -v "
		"application/x-vnd.Foo '" + fFile.string() + "'";
	ASSERT_EQ(0, system(command.c_str()));

	char buffer[255] = {};
	ssize_t length = fNode.ReadAttr("BEOS:APP_SIG", 0, 0, buffer, sizeof(buffer));
	// setfattr stores the 21 characters without a NUL, so the value has to be cut by its length
	// and not read as a C string.
	ASSERT_EQ(ssize_t(strlen("application/x-vnd.Foo")), length);
	EXPECT_EQ("application/x-vnd.Foo", std::string(buffer, length));
	BNodeInfo info(&fNode);
	char signature[B_MIME_TYPE_LENGTH];
	ASSERT_EQ(B_OK, info.GetAppSignature(signature));
	// The array was not initialised and the stored value has no terminator, so this match needs
	// GetAppSignature to have added one.
	EXPECT_STREQ("application/x-vnd.Foo", signature);
}

TEST_F(AttributeTest, LinksAreNeverFollowed)
{
	// Linux allows no user attributes on a symbolic link: a link cannot
	// carry an attribute of its own, and the layer does not pass reads or
	// writes on to the link's target either.
	fs::path link = fFile.parent_path() / "link";
	fs::create_symlink(fFile, link);
	SetXattr(fFile, "BEOS:APP_SIG", "application/x-vnd.Target");

	BNode linkNode(link.c_str());
	// A link is a valid node in its own right; what it lacks is attributes.
	ASSERT_EQ(B_OK, linkNode.InitCheck());
	EXPECT_TRUE(linkNode.IsSymLink());
	char buffer[255];
	EXPECT_LT(linkNode.ReadAttr("BEOS:APP_SIG", 0, 0, buffer, sizeof(buffer)), 1);
	EXPECT_EQ(B_NOT_ALLOWED,
		linkNode.WriteAttr("other", B_STRING_TYPE, 0, "x", 1));
	// The refused write must not have landed on the target instead.
	EXPECT_FALSE(HasXattr(fFile, "other"));

	// A node made from an entry that follows the link is the target.
	BEntry followed(link.c_str(), true);
	BNode target(&followed);
	EXPECT_GT(target.ReadAttr("BEOS:APP_SIG", 0, 0, buffer, sizeof(buffer)), 0);
}

// A node needs something to open, so a missing file and a missing folder above it give the same
// error.
TEST_F(StorageTest, NodeNeedsAnExistingEntry)
{
	EXPECT_EQ(B_ENTRY_NOT_FOUND,
		BNode((fEnv.Root() / "missing").c_str()).InitCheck());
	EXPECT_EQ(B_ENTRY_NOT_FOUND,
		BNode((fEnv.Root() / "missing" / "x").c_str()).InitCheck());
	BNode unset;
	char buffer[8];
	// As the platform answers: the node has no file to read from.
	EXPECT_EQ(B_FILE_ERROR, unset.ReadAttr("x", 0, 0, buffer, sizeof(buffer)));
}

}  // namespace
