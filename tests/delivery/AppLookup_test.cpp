// Application lookup by signature: volumes in roster order, each that
// knows attributes, MIME types and queries; the first hit wins.
#include "StorageFixture.h"

#include "delivery/AppLookup.h"

#include <AttributeIndex.h>
#include <VolumeTable.h>
#include <Node.h>
#include <Path.h>
#include <Query.h>
#include <TypeConstants.h>
#include <Volume.h>
#include <VolumeRoster.h>

namespace {

const char kSig[] = "application/x-vnd.Test-Lookup";

struct FileSpec {
	const char* path;       // relative to the test's root
	const char* signature;  // written through the layer
};

struct LookupCase {
	const char* label;
	std::vector<const char*> roster;  // folders below the root, or "/proc"
	std::vector<FileSpec> files;
	const char* expected;  // path of the file found, or nullptr for none
};

void PrintTo(const LookupCase& value, std::ostream* out)
{
	*out << value.label;
}

const LookupCase kCases[] = {
	{"no_volumes", {}, {{"apps/App", kSig}}, nullptr},
	{"no_volume_knows_attributes", {"/proc"}, {{"apps/App", kSig}}, nullptr},
	{"file_outside_every_volume", {"a"}, {{"elsewhere/App", kSig}}, nullptr},
	{"installed_twice_first_volume_wins", {"b", "a"},
		{{"a/App", kSig}, {"b/App", kSig}}, "b/App"},
	{"installed_twice_other_order", {"a", "b"},
		{{"a/App", kSig}, {"b/App", kSig}}, "a/App"},
	{"two_files_on_one_volume", {"a"},
		{{"a/z/App", kSig}, {"a/m/App", kSig}}, "a/m/App"},
	{"only_on_a_later_volume", {"a", "b"},
		{{"a/Other", "application/x-vnd.Other"}, {"b/App", kSig}}, "b/App"},
	{"volume_without_attributes_is_skipped", {"/proc", "a"},
		{{"a/App", kSig}}, "a/App"},
	{"signature_must_match_whole", {"a"},
		{{"a/App", "application/x-vnd.Test-Lookup-Two"}}, nullptr},
};

class LookupTest : public StorageTest {
protected:
	void Install(const FileSpec& spec)
	{
		fs::path file = MakeFile(fEnv.Root() / spec.path, "\x7f" "ELF");
		BNode node(file.c_str());
		ASSERT_GT(node.WriteAttr("BEOS:APP_SIG", B_MIME_STRING_TYPE, 0,
			spec.signature, strlen(spec.signature) + 1), 0);
	}
};

class AppLookupTest : public LookupTest,
	public ::testing::WithParamInterface<LookupCase> {
};

TEST_P(AppLookupTest, FirstHitWins)
{
	const LookupCase& c = GetParam();
	std::vector<std::string> roots;
	for (const char* folder : c.roster)
		roots.push_back(folder[0] == '/' ? folder : MakeFolder(folder).string());
	SetVolumes(roots);
	for (const FileSpec& spec : c.files)
		Install(spec);

	BEntry entry = lookupEntryFromSig(kSig);
	if (c.expected == nullptr) {
		EXPECT_FALSE(entry.Exists());
		return;
	}
	ASSERT_TRUE(entry.Exists());
	BPath path;
	ASSERT_EQ(B_OK, entry.GetPath(&path));
	EXPECT_EQ((fs::canonical(fEnv.Root()) / c.expected).string(), path.Path());
}

INSTANTIATE_TEST_SUITE_P(Cases, AppLookupTest, ::testing::ValuesIn(kCases),
	[](const ::testing::TestParamInfo<LookupCase>& info) {
		return std::string(info.param.label);
	});

TEST_F(LookupTest, TheFirstFileTheQueryYieldsIsTaken)
{
	SetVolumes({MakeFolder("a").string()});
	for (const char* path : {"a/q/App", "a/c/App", "a/x/App"})
		Install({path, kSig});
	BVolumeRoster roster;
	BVolume volume;
	ASSERT_EQ(B_OK, roster.GetNextVolume(&volume));
	BQuery query;
	query.SetPredicate((std::string("BEOS:APP_SIG==") + kSig).c_str());
	query.SetVolume(&volume);
	ASSERT_EQ(B_OK, query.Fetch());
	BEntry first;
	ASSERT_EQ(B_OK, query.GetNextEntry(&first));
	EXPECT_TRUE(first == lookupEntryFromSig(kSig));
}

TEST_F(LookupTest, AVolumeWhoseQueryFailsIsPassedOver)
{
	fs::path a = MakeFolder("a");
	fs::path b = MakeFolder("b");
	SetVolumes({a.string(), b.string()});
	Install({"a/App", kSig});
	Install({"b/App", kSig});
	bekit::CloseIndexConnections();
	std::ofstream(bekit::IndexPathFor(a.string()), std::ios::trunc)
		<< std::string(4096, 'x');
	EXPECT_EQ((b / "App").string(), lookupEntryFromSig(kSig).HostPath());
}

TEST_F(LookupTest, ALinkToTheApplicationIsNotAHit)
{
	// A link that carries the attribute itself cannot arise on Linux, which
	// allows no user attributes on symbolic links (the layer refuses to
	// write one, see the attribute tests). A link that leads to the
	// executable carries nothing, so the executable is found, not the link.
	fs::path a = MakeFolder("a");
	SetVolumes({a.string()});
	Install({"a/real/App", kSig});
	fs::create_symlink(a / "real" / "App", a / "0-link");
	std::vector<bekit::VolumeInfo> volumes = bekit::ReadVolumeTable();
	ASSERT_EQ(B_OK, bekit::ReindexTree(volumes[0], volumes, a.string(), nullptr,
		nullptr));
	EXPECT_EQ((a / "real" / "App").string(), lookupEntryFromSig(kSig).HostPath());
}

TEST_F(LookupTest, ThePredicateIsTheSignatureAsItIs)
{
	fs::path a = MakeFolder("a");
	SetVolumes({a.string()});
	const char odd[] = "application/x-vnd.Odd \"quoted\" 'name'==x";
	Install({"a/Odd", odd});
	EXPECT_EQ((a / "Odd").string(), lookupEntryFromSig(odd).HostPath());
	EXPECT_FALSE(lookupEntryFromSig("application/x-vnd.Odd").Exists());
	EXPECT_FALSE(lookupEntryFromSig(nullptr).Exists());
}

TEST_F(LookupTest, SignatureSetBehindTheLayerIsFoundOnceReindexed)
{
	fs::path a = MakeFolder("a");
	SetVolumes({a.string()});
	fs::path app = MakeFile(a / "App", "x");
	// The first lookup makes and fills the index; then the attribute is
	// set behind its back.
	EXPECT_FALSE(lookupEntryFromSig(kSig).Exists());
	SetXattr(app, "BEOS:APP_SIG", kSig);
	EXPECT_FALSE(lookupEntryFromSig(kSig).Exists());
	std::vector<bekit::VolumeInfo> volumes = bekit::ReadVolumeTable();
	ASSERT_EQ(B_OK, bekit::ReindexTree(volumes[0], volumes, a.string(), nullptr,
		nullptr));
	EXPECT_EQ(app.string(), lookupEntryFromSig(kSig).HostPath());
}

}  // namespace
