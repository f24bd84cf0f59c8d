// The storage kit's calls as BeOS programs use them: paths that normalise,
// folders that find entries, entries that move, links, refs, node
// statistics and their setters, volumes' sizes, preferred applications,
// the well-known folders and MIME types; and the status codes the calls
// answer on objects that are not set.
#include "StorageFixture.h"

#include <Directory.h>
#include <Entry.h>
#include <File.h>
#include <FindDirectory.h>
#include <Mime.h>
#include <Node.h>
#include <NodeInfo.h>
#include <Path.h>
#include <String.h>
#include <SymLink.h>
#include <Volume.h>

#include <set>
#include <unistd.h>

namespace {

// Gives each test a fresh tree holding one file, docs/notes.txt, with the text "hello". Tests rely
// on that text, and on other names in the tree being free.
class StorageApiTest : public StorageTest {
protected:
	void SetUp() override
	{
		fRoot = MakeFolder("tree");
		MakeFile(fRoot / "docs" / "notes.txt", "hello");
	}

	fs::path fRoot;
};

TEST_F(StorageApiTest, PathsNormaliseWhatTheyMust)
{
	const std::string root = fRoot.string();
	// Each row gives a path, an optional leaf to join to it, and the text expected back. For
	// example, root with the leaf "docs/.." goes down one folder and up again, and so ends as
	// root.
	struct {
		std::string path;
		const char* leaf;
		std::string expected;  // "" when refused
	} cases[] = {
		{"/.///.", nullptr, "/"},
		{"/", nullptr, "/"},
		{root + "/docs/./notes.txt", nullptr, root + "/docs/notes.txt"},
		{root + "/docs/../docs//notes.txt", nullptr, root + "/docs/notes.txt"},
		{root + "/docs/", nullptr, root + "/docs"},
		{root, "docs/..", root},
		{root, "docs/../docs", root + "/docs"},
		{root + "/docs", "..", root},
		// Text that needs nothing resolved is kept, even for a folder that
		// does not exist.
		{root + "/missing/leaf", nullptr, root + "/missing/leaf"},
		// A doubled slash or a dot below a missing folder cannot be.
		{root + "/missing//leaf", nullptr, ""},
		{root + "/missing/./leaf", nullptr, ""},
		// A trailing slash needs only the folder above.
		{root + "/missing/", nullptr, root + "/missing"},
	};
	for (const auto& c : cases) {
		BPath path(c.path.c_str(), c.leaf);
		if (c.expected.empty()) {
			EXPECT_EQ(B_ENTRY_NOT_FOUND, path.InitCheck()) << c.path;
			EXPECT_EQ(nullptr, path.Path()) << c.path;
		} else {
			// Has to be an ASSERT: a refused path has a null Path(), which must not reach the
			// string comparison below.
			ASSERT_EQ(B_OK, path.InitCheck()) << c.path;
			EXPECT_EQ(c.expected, path.Path()) << c.path;
		}
	}
	// The arguments may be the path's own text.
	BPath path((fRoot / "docs").c_str());
	// The argument points into the text that SetTo is about to replace, so it must be read before
	// the old text is let go. Here "docs" joined with ".." gives the root.
	ASSERT_EQ(B_OK, path.SetTo(path.Path(), ".."));
	EXPECT_EQ(root, path.Path());
	ASSERT_EQ(B_OK, path.SetTo(path.Path()));
	EXPECT_EQ(root, path.Path());
	// /boot/home is this host's home folder, so ("/boot", "home/..") is the
	// folder above it.
	BPath mapped("/boot", "home/..");
	ASSERT_EQ(B_OK, mapped.InitCheck());
	// The expected side is made canonical because going up with ".." resolves links on the way,
	// and the home folder may be reached through one.
	EXPECT_EQ(fs::canonical(fEnv.Home().parent_path()).string(), mapped.Path());
	BPath unset;
	// An unset path answers Append with B_BAD_VALUE, not with the B_NO_INIT that unset entries
	// give.
	EXPECT_EQ(B_BAD_VALUE, unset.Append("x"));
}

TEST_F(StorageApiTest, FindEntryOnSetAndUnsetFolders)
{
	BDirectory docs((fRoot / "docs").c_str());
	ASSERT_EQ(B_OK, docs.InitCheck());
	BEntry entry;
	ASSERT_EQ(B_OK, docs.FindEntry("notes.txt", &entry));
	EXPECT_EQ((fRoot / "docs" / "notes.txt").string(), entry.HostPath());
	// A missing path leaves the entry unset; no path leaves it alone.
	EXPECT_EQ(B_ENTRY_NOT_FOUND, docs.FindEntry("missing", &entry));
	EXPECT_EQ(B_NO_INIT, entry.InitCheck());
	// Sets the entry again after the miss cleared it, so the null case below can show that it
	// stays as it was.
	ASSERT_EQ(B_OK, docs.FindEntry("notes.txt", &entry));
	EXPECT_EQ(B_BAD_VALUE, docs.FindEntry(nullptr, &entry));
	EXPECT_EQ(B_OK, entry.InitCheck());

	// An unset folder takes relative paths from the working folder.
	char* cwd = getcwd(nullptr, 0);
	ASSERT_EQ(0, chdir((fRoot / "docs").c_str()));
	BDirectory unset;
	status_t status = unset.FindEntry("notes.txt", &entry);
	// The result is only stored for now. The working folder belongs to the whole process, so it is
	// put back before anything is checked.
	std::string found = status == B_OK ? entry.HostPath() : "";
	EXPECT_EQ(0, chdir(cwd));
	free(cwd);
	EXPECT_EQ(B_OK, status);
	EXPECT_EQ((fRoot / "docs" / "notes.txt").string(), found);
	// An absolute path needs no base, so it is found even though the working folder has been
	// changed back.
	EXPECT_EQ(B_OK, unset.FindEntry((fRoot / "docs").c_str(), &entry));
}

TEST_F(StorageApiTest, UnsetObjectsAnswerTheApisCodes)
{
	BNode node;
	BEntry entry;
	BDirectory dir;
	BFile file;
	BPath path;
	attr_info info;
	char buffer[B_FILE_NAME_LENGTH];
	entry_ref ref;
	struct stat st;
	// The calls run while the table is being built, and the loop below only compares. Two codes
	// appear: attribute calls and folder reading answer B_FILE_ERROR, the rest B_NO_INIT. The
	// casts narrow the calls that return a byte count.
	struct {
		const char* call;
		status_t got;
		status_t expected;
	} cases[] = {
		{"BNode::ReadAttr", status_t(node.ReadAttr("a", B_STRING_TYPE, 0, buffer, 4)),
			B_FILE_ERROR},
		{"BNode::WriteAttr", status_t(node.WriteAttr("a", B_STRING_TYPE, 0, "x", 2)),
			B_FILE_ERROR},
		{"BNode::RemoveAttr", node.RemoveAttr("a"), B_FILE_ERROR},
		{"BNode::GetAttrInfo", node.GetAttrInfo("a", &info), B_FILE_ERROR},
		{"BNode::GetNextAttrName", node.GetNextAttrName(buffer), B_FILE_ERROR},
		{"BNode::GetStat", node.GetStat(&st), B_NO_INIT},
		{"BEntry::GetRef", entry.GetRef(&ref), B_NO_INIT},
		{"BEntry::GetName", entry.GetName(buffer), B_NO_INIT},
		{"BEntry::GetStat", entry.GetStat(&st), B_NO_INIT},
		{"BEntry::Remove", entry.Remove(), B_NO_INIT},
		{"BEntry::GetPath", entry.GetPath(&path), B_NO_INIT},
		{"BDirectory::GetNextEntry", dir.GetNextEntry(&entry), B_FILE_ERROR},
		{"BDirectory::Rewind", dir.Rewind(), B_FILE_ERROR},
		{"BDirectory::CountEntries", dir.CountEntries(), B_FILE_ERROR},
		{"BFile::Read", status_t(file.Read(buffer, 4)), B_NO_INIT},
	};
	for (const auto& c : cases)
		EXPECT_EQ(c.expected, c.got) << c.call;

	// After a failed SetTo an entry still answers B_NO_INIT, though its
	// InitCheck keeps the error.
	BEntry bad("/no/such/folder/x");
	// The folder above the name is missing too, and that is what makes SetTo fail.
	EXPECT_EQ(B_ENTRY_NOT_FOUND, bad.InitCheck());
	EXPECT_EQ(B_NO_INIT, bad.GetRef(&ref));

	// A file that could not be created says why; one that could not even
	// be tried is left unset.
	BDirectory docs((fRoot / "docs").c_str());
	BFile created;
	// The last argument asks for failure when the name is taken. The file object keeps the same
	// error as its own status.
	EXPECT_EQ(B_FILE_EXISTS, docs.CreateFile("notes.txt", &created, true));
	EXPECT_EQ(B_FILE_EXISTS, created.InitCheck());
	ASSERT_EQ(B_OK, docs.CreateFile("new.txt", &created, true));
	EXPECT_EQ(B_OK, created.InitCheck());
	// The object is still set from the call before, so the check after this one shows that the
	// failed call unset it.
	EXPECT_EQ(B_NO_INIT, dir.CreateFile("relative", &created));
	EXPECT_EQ(B_NO_INIT, created.InitCheck());
}

TEST_F(StorageApiTest, EntriesRenameAndMove)
{
	BEntry entry((fRoot / "docs" / "notes.txt").c_str());
	ASSERT_EQ(B_OK, entry.Rename("renamed.txt"));
	// The entry follows its file to the new name, so it can be used on without being set again.
	EXPECT_EQ((fRoot / "docs" / "renamed.txt").string(), entry.HostPath());
	EXPECT_TRUE(fs::exists(fRoot / "docs" / "renamed.txt"));
	EXPECT_FALSE(fs::exists(fRoot / "docs" / "notes.txt"));

	MakeFile(fRoot / "docs" / "other.txt", "other");
	EXPECT_EQ(B_FILE_EXISTS, entry.Rename("other.txt"));
	// A refused rename leaves the entry pointing at its old, still valid place.
	EXPECT_EQ((fRoot / "docs" / "renamed.txt").string(), entry.HostPath());
	// With true, the file already under that name is replaced.
	ASSERT_EQ(B_OK, entry.Rename("other.txt", true));
	std::ifstream in(fRoot / "docs" / "other.txt");
	std::string content;
	in >> content;
	// "hello" is the text of the renamed file, while the replaced one held "other". This shows
	// which of the two survived.
	EXPECT_EQ("hello", content);

	BDirectory target(MakeFolder("tree/archive").c_str());
	// With no name given, the file keeps its leaf name in the new folder.
	ASSERT_EQ(B_OK, entry.MoveTo(&target));
	EXPECT_EQ((fRoot / "archive" / "other.txt").string(), entry.HostPath());
	// The entry already lies in this folder, so the move amounts to a rename.
	ASSERT_EQ(B_OK, entry.MoveTo(&target, "kept.txt"));
	EXPECT_TRUE(fs::exists(fRoot / "archive" / "kept.txt"));
	BDirectory unsetDir;
	// An unset target is a bad argument, B_BAD_VALUE; an unset entry is B_NO_INIT, as checked
	// below.
	EXPECT_EQ(B_BAD_VALUE, entry.MoveTo(&unsetDir));
	BEntry unset;
	EXPECT_EQ(B_NO_INIT, unset.Rename("x"));
}

TEST_F(StorageApiTest, LinksRefsAndTheirOrder)
{
	BDirectory docs((fRoot / "docs").c_str());
	BSymLink link;
	ASSERT_EQ(B_OK, docs.CreateSymLink("relative", "notes.txt", &link));
	ASSERT_EQ(B_OK, link.InitCheck());
	char contents[B_PATH_NAME_LENGTH];
	// The count is the length of "notes.txt" without the closing NUL.
	EXPECT_EQ(9, link.ReadLink(contents, sizeof(contents)));
	EXPECT_STREQ("notes.txt", contents);
	EXPECT_FALSE(link.IsAbsolute());
	BPath linked;
	// The link's text is relative, so it needs the folder it lies in to become a full path.
	EXPECT_GT(link.MakeLinkedPath(&docs, &linked), 0);
	EXPECT_EQ((fRoot / "docs" / "notes.txt").string(), linked.Path());
	// Cut to the buffer, the length still the whole.
	char small[4];
	// Four bytes hold three characters and the NUL, "not". A caller sees the cut because the
	// returned 9 is larger than its buffer.
	EXPECT_EQ(9, link.ReadLink(small, sizeof(small)));
	EXPECT_STREQ("not", small);

	BSymLink absolute;
	ASSERT_EQ(B_OK, docs.CreateSymLink("absolute", "/etc/hostname", &absolute));
	EXPECT_TRUE(absolute.IsAbsolute());
	// The name alone decides: it is refused although the target differs from the existing link's.
	EXPECT_EQ(B_FILE_EXISTS, docs.CreateSymLink("absolute", "/x", nullptr));
	BSymLink file((fRoot / "docs" / "notes.txt").c_str());
	// A link object can be made on a plain file, but reading it is B_BAD_VALUE. An unset one gives
	// B_FILE_ERROR instead.
	EXPECT_EQ(B_BAD_VALUE, file.ReadLink(contents, sizeof(contents)));
	BSymLink unset;
	EXPECT_EQ(B_FILE_ERROR, unset.ReadLink(contents, sizeof(contents)));

	entry_ref ref;
	ASSERT_EQ(B_OK, get_ref_for_path((fRoot / "docs" / "notes.txt").c_str(), &ref));
	EXPECT_STREQ("notes.txt", ref.name);
	EXPECT_EQ(B_ENTRY_NOT_FOUND, get_ref_for_path("/no/such/folder/x", &ref));
	EXPECT_EQ(B_BAD_VALUE, get_ref_for_path(nullptr, &ref));

	// Refs sort, and sort as == sees them.
	std::set<entry_ref> refs;
	// None of these names exists on disk; a ref holds a path whether or not there is a file. "a"
	// comes twice, so four inserts must leave three refs.
	for (const char* name : {"b", "a", "c", "a"}) {
		entry_ref one;
		one.set_path((fRoot / name).c_str());
		refs.insert(one);
	}
	ASSERT_EQ(3u, refs.size());
	EXPECT_STREQ("a", refs.begin()->name);
	entry_ref first, second;
	first.set_path((fRoot / "a").c_str());
	second.set_path((fRoot / "a").c_str());
	// Neither being less than the other is what a std::set takes as equal. The two refs were
	// filled separately, so the order must come from their text and not from where it is stored.
	EXPECT_FALSE(first < second);
	EXPECT_FALSE(second < first);
}

TEST_F(StorageApiTest, StatablesReadAndSetOwnersTimesAndVolumes)
{
	fs::path notes = fRoot / "docs" / "notes.txt";
	BNode node(notes.c_str());
	struct stat st;
	// The plain system call gives the values to compare the node's answers with.
	ASSERT_EQ(0, lstat(notes.c_str(), &st));
	node_ref nodeRef;
	ASSERT_EQ(B_OK, node.GetNodeRef(&nodeRef));
	EXPECT_EQ(node_ref(st.st_dev, st.st_ino), nodeRef);
	uid_t owner;
	gid_t group;
	ASSERT_EQ(B_OK, node.GetOwner(&owner));
	ASSERT_EQ(B_OK, node.GetGroup(&group));
	EXPECT_EQ(getuid(), owner);
	// Setting the owner and group the file already has needs no special rights, so the test can
	// run as an ordinary user.
	EXPECT_EQ(B_OK, node.SetOwner(owner));
	EXPECT_EQ(B_OK, node.SetGroup(group));

	ASSERT_EQ(B_OK, node.SetPermissions(0640));
	mode_t mode;
	ASSERT_EQ(B_OK, node.GetPermissions(&mode));
	// The mode comes back as the permission bits alone, without the file type that st_mode also
	// carries.
	EXPECT_EQ(mode_t(0640), mode);

	// The two times differ on purpose. The modification time is set first and read last, so
	// setting the access time must have left it alone.
	ASSERT_EQ(B_OK, node.SetModificationTime(1000000000));
	ASSERT_EQ(B_OK, node.SetAccessTime(1100000000));
	time_t when;
	ASSERT_EQ(B_OK, node.GetModificationTime(&when));
	EXPECT_EQ(1000000000, when);
	ASSERT_EQ(B_OK, node.GetAccessTime(&when));
	EXPECT_EQ(1100000000, when);
	ASSERT_EQ(B_OK, node.GetCreationTime(&when));
	// The file was made moments ago, so its creation time is later than both times set above. A
	// value copied from either of them would fail here.
	EXPECT_GT(when, 1100000000);
	EXPECT_EQ(B_UNSUPPORTED, node.SetCreationTime(0));

	// An entry is a statable too, and a link's own times are set.
	fs::create_symlink(notes, fRoot / "link");
	BEntry link((fRoot / "link").c_str());
	ASSERT_EQ(B_OK, link.SetModificationTime(900000000));
	ASSERT_EQ(0, lstat((fRoot / "link").c_str(), &st));
	EXPECT_EQ(900000000, st.st_mtime);
	// stat follows the link where lstat does not: the target must still have the time it was given
	// earlier.
	ASSERT_EQ(0, stat(notes.c_str(), &st));
	EXPECT_EQ(1000000000, st.st_mtime);
	// Linux keeps no permissions of their own for links, so the call is refused and not passed on
	// to the target.
	EXPECT_EQ(B_UNSUPPORTED, link.SetPermissions(0600));

	BNode unset;
	EXPECT_EQ(B_NO_INIT, unset.SetModificationTime(0));
	EXPECT_EQ(B_NO_INIT, unset.GetNodeRef(&nodeRef));

	// The volume holding a node is the nearest volume root above it.
	fs::path outer = MakeFolder("outer");
	fs::path inner = MakeFolder("outer/inner");
	MakeFile(inner / "file", "x");
	// The file lies below both roots, so a search that stopped at the first match would answer
	// outer.
	SetVolumes({outer.string(), inner.string()});
	BEntry file((inner / "file").c_str());
	BVolume volume;
	ASSERT_EQ(B_OK, file.GetVolume(&volume));
	EXPECT_EQ(inner.string(), volume.RootPath());
	// A volume's root folder counts as lying on that volume, not on one above it.
	ASSERT_EQ(B_OK, BEntry(outer.c_str()).GetVolume(&volume));
	EXPECT_EQ(outer.string(), volume.RootPath());
	EXPECT_GT(volume.Capacity(), 0);
	EXPECT_GE(volume.Capacity(), volume.FreeBytes());
	EXPECT_GE(volume.FreeBytes(), 0);
	BVolume none;
	// The error comes back in place of the size, so callers have to check for a negative number.
	EXPECT_EQ(B_NO_INIT, none.Capacity());
	EXPECT_EQ(B_NO_INIT, BEntry().GetVolume(&volume));
}

TEST_F(StorageApiTest, NodeInfoKeepsPreferredApplicationAndHint)
{
	fs::path notes = fRoot / "docs" / "notes.txt";
	BNode node(notes.c_str());
	BNodeInfo info(&node);
	char signature[B_MIME_TYPE_LENGTH];
	EXPECT_EQ(B_ENTRY_NOT_FOUND, info.GetPreferredApp(signature));
	ASSERT_EQ(B_OK, info.SetPreferredApp("application/x-vnd.Be-STEE"));
	// The application was set without naming a verb and is read here with B_OPEN, so the two have
	// to mean the same slot.
	ASSERT_EQ(B_OK, info.GetPreferredApp(signature, B_OPEN));
	EXPECT_STREQ("application/x-vnd.Be-STEE", signature);
	attr_info attr;
	ASSERT_EQ(B_OK, node.GetAttrInfo("BEOS:PREF_APP", &attr));
	EXPECT_EQ(B_MIME_STRING_TYPE, attr.type);
	// The type is reported correctly although no companion attribute records it.
	EXPECT_FALSE(HasXattr(notes, "bekit:type:BEOS:PREF_APP"));

	entry_ref app;
	app.set_path("/usr/bin/env");
	ASSERT_EQ(B_OK, info.SetAppHint(&app));
	entry_ref hint;
	ASSERT_EQ(B_OK, info.GetAppHint(&hint));
	EXPECT_STREQ("/usr/bin/env", hint.path());
	// A null ref removes the hint, after which reading it answers as if it had never been set. The
	// preferred application below is cleared the same way.
	ASSERT_EQ(B_OK, info.SetAppHint(nullptr));
	EXPECT_EQ(B_ENTRY_NOT_FOUND, info.GetAppHint(&hint));
	ASSERT_EQ(B_OK, info.SetPreferredApp(nullptr));
	EXPECT_EQ(B_ENTRY_NOT_FOUND, info.GetPreferredApp(signature));
}

TEST_F(StorageApiTest, WellKnownFoldersAreTheXdgOnes)
{
	struct {
		directory_which which;
		std::string expected;
	} cases[] = {
		{B_USER_DIRECTORY, fEnv.Home().string()},
		{B_USER_SETTINGS_DIRECTORY, fEnv.Config().string()},
		{B_USER_CONFIG_DIRECTORY, fEnv.Config().string()},
		{B_USER_BOOT_DIRECTORY, (fEnv.Config() / "autostart").string()},
		{B_USER_FONTS_DIRECTORY, (fEnv.Data() / "fonts").string()},
		{B_TRASH_DIRECTORY, (fEnv.Data() / "Trash" / "files").string()},
		{B_DESKTOP_DIRECTORY, (fEnv.Home() / "Desktop").string()},
		{B_COMMON_SETTINGS_DIRECTORY, "/etc"},
		{B_BEOS_BIN_DIRECTORY, "/usr/bin"},
	};
	// Both forms of the call are asked, the one filling a BPath and the older one filling a
	// buffer, and they must agree. The false means that the folder is only named, not made.
	for (const auto& c : cases) {
		BPath path;
		ASSERT_EQ(B_OK, find_directory(c.which, &path)) << c.which;
		EXPECT_EQ(c.expected, path.Path()) << c.which;
		char buffer[B_PATH_NAME_LENGTH];
		ASSERT_EQ(B_OK, find_directory(c.which, -1, false, buffer,
			sizeof(buffer))) << c.which;
		EXPECT_EQ(c.expected, buffer) << c.which;
	}
	// The desktop as user-dirs.dirs names it.
	MakeFile(fEnv.Config() / "user-dirs.dirs",
		"# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Bureau\"\n");
	BPath desktop;
	ASSERT_EQ(B_OK, find_directory(B_DESKTOP_DIRECTORY, &desktop));
	// The loop above got "Desktop" in this same process, so the file has to be read at each call.
	// $HOME in it stands for the fixture's home folder.
	EXPECT_EQ((fEnv.Home() / "Bureau").string(), desktop.Path());

	// Made when asked, owner-only.
	BPath fonts;
	// The loop already asked for this folder without wanting it made, so its absence shows that
	// asking alone creates nothing.
	EXPECT_FALSE(fs::exists(fEnv.Data() / "fonts"));
	ASSERT_EQ(B_OK, find_directory(B_USER_FONTS_DIRECTORY, &fonts, true));
	struct stat st;
	ASSERT_EQ(0, stat(fonts.Path(), &st));
	EXPECT_TRUE(S_ISDIR(st.st_mode));
	// The mask drops the file type, leaving the permissions to compare.
	EXPECT_EQ(mode_t(0700), st.st_mode & 0777);

	BPath path;
	// A constant the kit knows but has no folder for is B_UNSUPPORTED, while a number that is no
	// constant at all is B_BAD_VALUE.
	EXPECT_EQ(B_UNSUPPORTED, find_directory(B_BEOS_SERVERS_DIRECTORY, &path));
	EXPECT_EQ(B_BAD_VALUE, find_directory(directory_which(12345), &path));
	// Too short for the home path with its NUL; the call must fail instead of handing back a cut
	// path.
	char tiny[4];
	EXPECT_EQ(B_NAME_TOO_LONG, find_directory(B_USER_DIRECTORY, -1, false, tiny,
		sizeof(tiny)));
}

// Needs no fixture, as these checks work on text alone and touch no files.
TEST(MimeTypeApi, ValidityAndRelations)
{
	struct {
		const char* type;
		bool valid;
	} cases[] = {
		{"text/plain", true},
		{"application/x-vnd.Be-STEE", true},
		{"text", true},
		{"image/gif", true},
		{"", false},
		{"/plain", false},
		{"text/", false},
		{"text/plain/more", false},
		{"no valid MIME string", false},
		{"text/pla(in", false},
		{"text/pla\x01in", false},
	};
	for (const auto& c : cases) {
		EXPECT_EQ(c.valid, BMimeType::IsValid(c.type)) << c.type;
		// An object made from a bad string must say so itself, in agreement with the static check.
		BMimeType type(c.type);
		EXPECT_EQ(c.valid ? B_OK : B_BAD_VALUE, type.InitCheck()) << c.type;
		EXPECT_EQ(c.valid, type.IsValid()) << c.type;
	}
	// Each letter is allowed here; only the length is wrong. A string of B_MIME_TYPE_LENGTH
	// characters leaves no room for the NUL in a buffer of that size.
	EXPECT_FALSE(BMimeType::IsValid(std::string(B_MIME_TYPE_LENGTH, 'a').c_str()));

	BMimeType plain("text/plain");
	BMimeType text("text");
	EXPECT_STREQ("text/plain", plain.Type());
	EXPECT_FALSE(plain.IsSupertypeOnly());
	EXPECT_TRUE(text.IsSupertypeOnly());
	BMimeType super;
	ASSERT_EQ(B_OK, plain.GetSupertype(&super));
	EXPECT_TRUE(super == text);
	// Types compare without regard to case.
	EXPECT_TRUE(super == "TEXT");
	// "text" is already a supertype and has nothing above it.
	EXPECT_EQ(B_BAD_VALUE, text.GetSupertype(&super));
	EXPECT_TRUE(text.Contains(&plain));
	EXPECT_TRUE(plain.Contains(&plain));
	// Containment runs one way: a supertype holds its subtypes, a type holds itself, but a subtype
	// does not hold its supertype.
	EXPECT_FALSE(plain.Contains(&text));
	BMimeType image("image/gif");
	EXPECT_FALSE(text.Contains(&image));
	EXPECT_EQ(16, B_MINI_ICON);
	EXPECT_EQ(32, B_LARGE_ICON);
	// Both sides are cast so that the comparison is between values of one type; a four-character
	// literal is a plain int.
	EXPECT_EQ(type_code('MICN'), type_code(B_MINI_ICON_TYPE));
}

}  // namespace
