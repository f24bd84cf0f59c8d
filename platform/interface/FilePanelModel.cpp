/*
 * Keeps a place, either a folder or the list of volumes, and the entries found there. SetFolder,
 * SetVolumeList, Enter and GoUp change the place and empty the list; Reload then reads the disk,
 * so EntryAt and IndexOf find nothing in between. What Reload finds goes through _Describe, which
 * works out type, kind and link target and lets the filter refuse it. Folder contents are sorted
 * afterwards, while volumes keep the roster's order.
 */
#include "FilePanelModel.h"

#include <Directory.h>
#include <Entry.h>
#include <Node.h>
#include <NodeInfo.h>
#include <NodePath.h>
#include <RefFilter.h>
#include <StorageDefs.h>
#include <Volume.h>
#include <VolumeRoster.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sys/stat.h>

namespace bekit {

namespace {

const char kVolumeListLabel[] = "Volumes";

// The canonical folder `path` names, following links all the way; the
// error when it is not a folder that can be read.
status_t ReadableFolder(const char* path, std::string* canonical)
{
	if (path == nullptr || path[0] == '\0')
		return B_BAD_VALUE;
	std::string resolved;
	status_t status = CanonicalEntryPath(path, true, &resolved);
	if (status != B_OK)
		return status;
	struct stat st;
	if (stat(resolved.c_str(), &st) != 0)
		return B_ENTRY_NOT_FOUND;
	if (!S_ISDIR(st.st_mode))
		return B_NOT_A_DIRECTORY;
	// BDirectory opens the folder on the first read: a folder without read
	// permission fails here rather than later.
	BDirectory directory(resolved.c_str());
	if (directory.InitCheck() != B_OK)
		return directory.InitCheck();
	BEntry first;
	// An empty folder answers B_ENTRY_NOT_FOUND, which still counts as readable. Any other error
	// is returned and leaves *canonical untouched.
	status = directory.GetNextEntry(&first);
	if (status != B_OK && status != B_ENTRY_NOT_FOUND)
		return status;
	*canonical = resolved;
	return B_OK;
}

// Ignores ASCII case, so "apple" comes before "Zoo" although 'Z' (90) is below 'a' (97). Names
// equal but for case fall through to a byte comparison, which puts "Readme" before "readme"; the
// result is 0 only for identical names.
int CompareNames(const std::string& a, const std::string& b)
{
	size_t count = std::min(a.size(), b.size());
	for (size_t i = 0; i < count; i++) {
		// Where char is signed, UTF-8 bytes above 0x7F would be negative and sort before ASCII
		// without this cast.
		unsigned char ca = static_cast<unsigned char>(a[i]);
		unsigned char cb = static_cast<unsigned char>(b[i]);
		if (ca >= 'A' && ca <= 'Z')
			ca = ca - 'A' + 'a';
		if (cb >= 'A' && cb <= 'Z')
			cb = cb - 'A' + 'a';
		if (ca != cb)
			return ca < cb ? -1 : 1;
	}
	if (a.size() != b.size())
		return a.size() < b.size() ? -1 : 1;
	return a.compare(b);
}

}  // namespace

FilePanelModel::FilePanelModel() = default;

status_t FilePanelModel::SetFolder(const char* path)
{
	std::string canonical;
	status_t status = ReadableFolder(path, &canonical);
	if (status != B_OK)
		return status;
	// Reached only once the folder has proved readable, so a failed call keeps the old place and
	// its entries. Storing the canonical path is what lets GoUp and Reload recognise the root by
	// comparing with "/".
	fFolder = canonical;
	fAtVolumes = false;
	fEntries.clear();
	return B_OK;
}

void FilePanelModel::SetVolumeList()
{
	fFolder.clear();
	fAtVolumes = true;
	fEntries.clear();
}

std::string FilePanelModel::LocationLabel() const
{
	return fAtVolumes ? std::string(kVolumeListLabel) : fFolder;
}

status_t FilePanelModel::Enter(const PanelEntry& entry)
{
	if (!entry.OpensFolder())
		return B_BAD_VALUE;
	// The entry may be an element of fEntries. SetFolder finishes with the path before it clears
	// the list, but after a success the caller's reference is dead.
	return SetFolder(entry.folder.c_str());
}

status_t FilePanelModel::GoUp(std::string* cameFrom)
{
	if (fAtVolumes)
		return B_ENTRY_NOT_FOUND;
	if (fFolder == "/") {
		SetVolumeList();
		if (cameFrom != nullptr) {
			// The volume list names the root by its volume's name.
			*cameFrom = "/";
		}
		return B_OK;
	}
	// Taken before SetFolder replaces fFolder. If the parent cannot be read, the place stays as it
	// was and *cameFrom is not written.
	std::string child = LeafOf(fFolder);
	std::string parent = ParentOf(fFolder);
	status_t status = SetFolder(parent.c_str());
	if (status != B_OK)
		return status;
	if (cameFrom != nullptr)
		*cameFrom = child;
	return B_OK;
}

// The pointer goes into fEntries, so it holds only until the next Reload or change of place.
const PanelEntry* FilePanelModel::EntryAt(int32 index) const
{
	if (index < 0 || index >= CountEntries())
		return nullptr;
	return &fEntries[index];
}

int32 FilePanelModel::IndexOf(const std::string& name) const
{
	for (size_t i = 0; i < fEntries.size(); i++) {
		if (fEntries[i].name == name)
			return static_cast<int32>(i);
	}
	return -1;
}

status_t FilePanelModel::Reload(BRefFilter* filter)
{
	fEntries.clear();
	if (fAtVolumes) {
		_ListVolumes(filter);
		return B_OK;
	}
	// A folder that has gone (or been replaced by a file) gives way to the
	// nearest folder above it that is still there.
	struct stat st;
	// With /a/b/c open and b deleted, this steps to /a/b and then to /a. The test for "/" ends the
	// climb. Only existence is checked here, so a folder that cannot be read shows up as the error
	// from _ListFolder.
	while (fFolder != "/" && (stat(fFolder.c_str(), &st) != 0
			|| !S_ISDIR(st.st_mode))) {
		fFolder = ParentOf(fFolder);
	}
	status_t status = B_OK;
	_ListFolder(filter, &status);
	_Sort();
	return status;
}

void FilePanelModel::_ListFolder(BRefFilter* filter, status_t* status)
{
	BDirectory directory(fFolder.c_str());
	if (directory.InitCheck() != B_OK) {
		*status = directory.InitCheck();
		return;
	}
	BEntry entry;
	for (;;) {
		status_t next = directory.GetNextEntry(&entry);
		if (next == B_ENTRY_NOT_FOUND)
			break;
		// A read error ends the listing but keeps the entries gathered so far; Reload sorts them
		// and returns the error with them.
		if (next != B_OK) {
			*status = next;
			break;
		}
		const char* path = entry.HostPath();
		if (path == nullptr)
			continue;
		std::string leaf = LeafOf(path);
		if (!fShowHidden && !leaf.empty() && leaf[0] == '.')
			continue;
		PanelEntry listed;
		listed.name = leaf;
		if (_Describe(path, &listed, filter, nullptr))
			fEntries.push_back(std::move(listed));
	}
}

void FilePanelModel::_ListVolumes(BRefFilter* filter)
{
	BVolumeRoster roster;
	BVolume volume;
	std::vector<PanelEntry> volumes;
	while (roster.GetNextVolume(&volume) == B_OK) {
		const char* root = volume.RootPath();
		if (root == nullptr)
			continue;
		// A single file bound onto a mount point is no volume to open.
		struct stat st;
		if (stat(root, &st) != 0 || !S_ISDIR(st.st_mode))
			continue;
		char name[B_FILE_NAME_LENGTH] = {};
		PanelEntry listed;
		listed.name = volume.GetName(name) == B_OK && name[0] != '\0'
			? name : root;
		if (_Describe(root, &listed, filter, B_VOLUME_MIME_TYPE))
			volumes.push_back(std::move(listed));
	}
	// Two volumes with the same last component are told apart by their
	// roots.
	std::map<std::string, int> uses;
	// Counting has to finish before any renaming, since the first of two equal names cannot know
	// of the second. Two volumes named "data" at /mnt/data and /media/data both count 2 and are
	// listed by those paths.
	for (const PanelEntry& listed : volumes)
		uses[listed.name]++;
	for (PanelEntry& listed : volumes) {
		if (uses[listed.name] > 1)
			listed.name = listed.ref.path();
	}
	fEntries = std::move(volumes);
}

// Fills in everything but the name, which the caller sets. False means the entry is to be left
// out: it could not be examined, or the filter refused it.
bool FilePanelModel::_Describe(const std::string& path, PanelEntry* entry,
	BRefFilter* filter, const char* fixedType)
{
	BNode node(path.c_str());
	struct stat st;
	if (node.InitCheck() != B_OK || node.GetStat(&st) != B_OK)
		return false;
	if (entry->ref.set_path(path.c_str()) != B_OK)
		return false;

	if (fixedType != nullptr) {
		entry->type = fixedType;
	} else {
		char type[B_MIME_TYPE_LENGTH] = {};
		BNodeInfo info(&node);
		if (info.InitCheck() == B_OK && info.GetType(type) == B_OK)
			entry->type = type;
		else
			entry->type.clear();
	}

	// Tested before S_ISDIR because a volume's root is a directory too and would be listed as a
	// plain folder.
	if (fixedType != nullptr && strcmp(fixedType, B_VOLUME_MIME_TYPE) == 0) {
		entry->kind = entry->leadsTo = PanelEntryKind::kVolume;
		entry->folder = path;
	} else if (S_ISDIR(st.st_mode)) {
		entry->kind = entry->leadsTo = PanelEntryKind::kFolder;
		entry->folder = path;
	} else if (S_ISLNK(st.st_mode)) {
		// The kind stays kLink while leadsTo tells what is at the end. A link to a folder stores
		// the target's path, so entering it lands in the real folder; one that cannot be followed
		// keeps leadsTo at kLink, which marks it as broken.
		entry->kind = PanelEntryKind::kLink;
		std::string target;
		struct stat targetStat;
		if (CanonicalEntryPath(path, true, &target) == B_OK
			&& stat(target.c_str(), &targetStat) == 0) {
			if (S_ISDIR(targetStat.st_mode)) {
				entry->leadsTo = PanelEntryKind::kFolder;
				entry->folder = target;
			} else
				entry->leadsTo = PanelEntryKind::kFile;
		} else
			entry->leadsTo = PanelEntryKind::kLink;
	} else {
		entry->kind = entry->leadsTo = PanelEntryKind::kFile;
	}

	if (filter == nullptr)
		return true;
	// For a link the filter gets the link's own node and stat, not its target's. Folders are put
	// to the filter as well.
	return filter->Filter(&entry->ref, &node, &st, entry->type.c_str());
}

void FilePanelModel::_Sort()
{
	std::stable_sort(fEntries.begin(), fEntries.end(),
		[](const PanelEntry& a, const PanelEntry& b) {
			if (a.OpensFolder() != b.OpensFolder())
				return a.OpensFolder();
			return CompareNames(a.name, b.name) < 0;
		});
}

bool FilePanelModel::IsPickable(const PanelEntry& entry, uint32 flavors)
{
	if (flavors == 0)
		flavors = B_FILE_NODE;
	auto allows = [flavors](PanelEntryKind kind) {
		switch (kind) {
			case PanelEntryKind::kFile:
				return (flavors & B_FILE_NODE) != 0;
			case PanelEntryKind::kFolder:
			case PanelEntryKind::kVolume:
				return (flavors & B_DIRECTORY_NODE) != 0;
			case PanelEntryKind::kLink:
				return (flavors & B_SYMLINK_NODE) != 0;
		}
		return false;
	};
	// A link may be picked as itself or as what it leads to: a link to a folder passes with
	// B_DIRECTORY_NODE or B_SYMLINK_NODE, a broken one only with the latter.
	if (entry.kind == PanelEntryKind::kLink)
		return allows(PanelEntryKind::kLink) || (entry.leadsTo != PanelEntryKind::kLink
			&& allows(entry.leadsTo));
	return allows(entry.kind);
}

std::string FilePanelModel::DefaultFolder()
{
	const char* home = getenv("HOME");
	std::string canonical;
	// A relative HOME is refused because it would depend on the working directory.
	if (home != nullptr && home[0] == '/' && ReadableFolder(home, &canonical) == B_OK)
		return canonical;
	return "/";
}

}  // namespace bekit
