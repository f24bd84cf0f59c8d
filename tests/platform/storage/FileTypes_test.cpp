// BNodeInfo::GetType: the BEOS:TYPE attribute when present, otherwise the
// type that follows from what the node is.
#include "StorageFixture.h"

#include <File.h>
#include <Node.h>
#include <NodeInfo.h>

namespace {

// Says what the test has to create on disk for a case, not what type it should get.
enum Kind { kFolder, kVolumeRoot, kLink, kElfFile, kOtherFile, kEmptyFile };

// One row of the table: what to create, which type to attach to it, and what GetType must answer.
struct TypeCase {
	const char* label;
	Kind kind;
	const char* typeAttr;  // BEOS:TYPE set with setxattr, or nullptr
	const char* expected;  // nullptr: no type (an error)
};

// Found by the test framework through the argument's namespace; without it a failing case would be
// printed as raw bytes.
void PrintTo(const TypeCase& value, std::ostream* out)
{
	*out << value.label;
}

// Without the attribute, the type follows from the kind of node, and an ordinary file that is not
// an ELF program has none. With it, the attribute wins even where the content says otherwise, as
// typed_elf_file shows.
const TypeCase kTypes[] = {
	{"folder", kFolder, nullptr, "application/x-vnd.Be-directory"},
	{"volume_root", kVolumeRoot, nullptr, "application/x-vnd.Be-volume"},
	{"link", kLink, nullptr, "application/x-vnd.Be-symlink"},
	{"elf_file", kElfFile, nullptr, "application/x-vnd.Be-elfexecutable"},
	{"other_file", kOtherFile, nullptr, nullptr},
	{"empty_file", kEmptyFile, nullptr, nullptr},
	{"typed_file", kOtherFile, "text/plain", "text/plain"},
	{"typed_elf_file", kElfFile, "application/x-vnd.Custom", "application/x-vnd.Custom"},
	{"typed_folder", kFolder, "application/x-vnd.Custom-folder",
		"application/x-vnd.Custom-folder"},
};

class FileTypeTest : public StorageTest,
	public ::testing::WithParamInterface<TypeCase> {
};

TEST_P(FileTypeTest, GetType)
{
	const TypeCase& c = GetParam();
	fs::path volume = MakeFolder("volume");
	// Declared for each case, so the root and the folder inside it differ only in their place in
	// the volume.
	SetVolumes({volume.string()});
	fs::path node;
	switch (c.kind) {
		case kFolder:
			node = MakeFolder("volume/folder");
			break;
		case kVolumeRoot:
			node = volume;
			break;
		case kLink:
			node = volume / "link";
			// The target is created first, and the node under test is the link, not the file it
			// leads to.
			fs::create_symlink(MakeFile(volume / "target", "text"), node);
			break;
		case kElfFile:
			// The literal is split because E is a hex digit: written together, "\x7fE" would be
			// read as one escape. The length of 7 is the four magic bytes and three more.
			node = MakeFile(volume / "program", std::string("\x7f" "ELF\x02\x01\x01", 7));
			break;
		case kOtherFile:
			// A script can be run, but it is no ELF file, so no type follows from its content.
			node = MakeFile(volume / "text", "#!/bin/sh\n");
			break;
		case kEmptyFile:
			node = MakeFile(volume / "empty");
			break;
	}
	if (c.typeAttr != nullptr)
		SetXattr(node, "BEOS:TYPE", c.typeAttr);

	BNode bnode(node.c_str());
	BNodeInfo info(&bnode);
	ASSERT_EQ(B_OK, info.InitCheck());
	// Zeroed so that the failure message below prints an empty string if GetType left the buffer
	// untouched.
	char type[B_MIME_TYPE_LENGTH] = {};
	status_t status = info.GetType(type);
	if (c.expected == nullptr)
		EXPECT_NE(B_OK, status) << "type \"" << type << "\"";
	else {
		ASSERT_EQ(B_OK, status);
		EXPECT_STREQ(c.expected, type);
	}
}

INSTANTIATE_TEST_SUITE_P(Kinds, FileTypeTest, ::testing::ValuesIn(kTypes),
	[](const ::testing::TestParamInfo<TypeCase>& info) {
		// The label becomes part of the test's name, so it must be unique and made of letters,
		// digits and underscores.
		return std::string(info.param.label);
	});

TEST_F(StorageTest, RunningExecutableIsAnElfExecutable)
{
	// A BFile follows the link /proc/self/exe to this test program.
	BFile self("/proc/self/exe", B_READ_ONLY);
	ASSERT_EQ(B_OK, self.InitCheck());
	// A BFile is a BNode as well, so the type can be asked of an open file.
	BNodeInfo info(&self);
	char type[B_MIME_TYPE_LENGTH];
	ASSERT_EQ(B_OK, info.GetType(type));
	EXPECT_STREQ("application/x-vnd.Be-elfexecutable", type);
}

TEST_F(StorageTest, SetTypeIsReadBack)
{
	fs::path file = MakeFile(MakeFolder("v") / "doc", "text");
	BNode node(file.c_str());
	BNodeInfo info(&node);
	ASSERT_EQ(B_OK, info.SetType("text/x-custom"));
	char type[B_MIME_TYPE_LENGTH];
	ASSERT_EQ(B_OK, info.GetType(type));
	EXPECT_STREQ("text/x-custom", type);
	// A missing node is reported by InitCheck(), so constructing the object with a null pointer
	// does not fail by itself.
	EXPECT_EQ(B_BAD_VALUE, BNodeInfo(nullptr).InitCheck());
}

}  // namespace
