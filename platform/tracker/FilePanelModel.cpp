#include "FilePanelModel.h"

#include <Directory.h>
#include <Entry.h>
#include <ListingShortcuts.h>
#include <Node.h>
#include <NodeInfo.h>
#include <RefFilter.h>
#include <StorageDefs.h>
#include <Volume.h>
#include <VolumeRoster.h>

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sys/stat.h>

namespace bekit {

namespace {

const char kVolumeListLabel[] = "Volumes";
// Where udev links each labelled block device.
const char kLabelFolder[] = "/dev/disk/by-label";

// The folder part and the last component of a canonical path.
std::string ParentOf(const std::string& canonical)
{
	size_t slash = canonical.rfind('/');
	if (slash == std::string::npos || slash == 0)
		return "/";
	return canonical.substr(0, slash);
}

std::string LeafOf(const std::string& canonical)
{
	size_t slash = canonical.rfind('/');
	return slash == std::string::npos ? canonical : canonical.substr(slash + 1);
}

// The canonical path of what `path` finally leads to, as the storage kit
// names entries (BEntry with traversal).
status_t ResolvedPath(const char* path, std::string* resolved)
{
	BEntry entry(path, true);
	if (entry.InitCheck() != B_OK)
		return entry.InitCheck();
	*resolved = entry.HostPath();
	return B_OK;
}

// The canonical folder `path` names, following links all the way; the
// error when it is not a folder that can be read.
status_t ReadableFolder(const char* path, std::string* canonical)
{
	if (path == nullptr || path[0] == '\0')
		return B_BAD_VALUE;
	std::string resolved;
	status_t status = ResolvedPath(path, &resolved);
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
	status = directory.GetNextEntry(&first);
	if (status != B_OK && status != B_ENTRY_NOT_FOUND)
		return status;
	*canonical = resolved;
	return B_OK;
}

unsigned char Folded(char c)
{
	unsigned char u = static_cast<unsigned char>(c);
	return u >= 'A' && u <= 'Z' ? u - 'A' + 'a' : u;
}

bool IsDigit(char c)
{
	return c >= '0' && c <= '9';
}

}  // namespace

int FilePanelModel::CompareNames(const std::string& a, const std::string& b)
{
	// Runs of digits compare as numbers: by their value (leading zeros
	// aside), so "file2" comes before "file10". Everything else compares by
	// byte, ignoring ASCII case. Names equal so far are ordered by the
	// longer run of leading zeros last, then byte by byte, so that distinct
	// names never compare equal.
	size_t i = 0, j = 0;
	int zeros = 0;
	while (i < a.size() && j < b.size()) {
		if (IsDigit(a[i]) && IsDigit(b[j])) {
			size_t zi = i, zj = j;
			while (zi < a.size() && a[zi] == '0')
				zi++;
			while (zj < b.size() && b[zj] == '0')
				zj++;
			size_t ei = zi, ej = zj;
			while (ei < a.size() && IsDigit(a[ei]))
				ei++;
			while (ej < b.size() && IsDigit(b[ej]))
				ej++;
			if (ei - zi != ej - zj)
				return ei - zi < ej - zj ? -1 : 1;
			int digits = a.compare(zi, ei - zi, b, zj, ej - zj);
			if (digits != 0)
				return digits < 0 ? -1 : 1;
			if (zeros == 0 && zi - i != zj - j)
				zeros = zi - i < zj - j ? -1 : 1;
			i = ei;
			j = ej;
			continue;
		}
		unsigned char ca = Folded(a[i]), cb = Folded(b[j]);
		if (ca != cb)
			return ca < cb ? -1 : 1;
		i++;
		j++;
	}
	if (i < a.size() || j < b.size())
		return i < a.size() ? 1 : -1;
	if (zeros != 0)
		return zeros;
	int bytes = a.compare(b);
	return bytes < 0 ? -1 : bytes > 0 ? 1 : 0;
}

FilePanelModel::FilePanelModel() = default;

status_t FilePanelModel::SetFolder(const char* path)
{
	std::string canonical;
	status_t status = ReadableFolder(path, &canonical);
	if (status != B_OK)
		return status;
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
			struct stat st;
			std::map<dev_t, std::string> labels
				= ReadVolumeLabels(kLabelFolder);
			auto label = stat("/", &st) == 0 ? labels.find(st.st_dev)
				: labels.end();
			*cameFrom = VolumeName("/",
				label != labels.end() ? label->second : std::string());
		}
		return B_OK;
	}
	std::string child = LeafOf(fFolder);
	std::string parent = ParentOf(fFolder);
	status_t status = SetFolder(parent.c_str());
	if (status != B_OK)
		return status;
	if (cameFrom != nullptr)
		*cameFrom = child;
	return B_OK;
}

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
	// The folder is canonical, so each entry's path is the folder's path and
	// its name; nothing needs resolving but the links. The entries are read
	// with one lstat each against the open folder.
	DIR* directory = opendir(fFolder.c_str());
	if (directory == nullptr) {
		*status = status_from_errno(errno);
		return;
	}
	std::string prefix = fFolder == "/" ? std::string("/") : fFolder + "/";
	struct stat folderStat;
	if (fstat(dirfd(directory), &folderStat) != 0) {
		*status = status_from_errno(errno);
		closedir(directory);
		return;
	}
	for (;;) {
		errno = 0;
		struct dirent* dirent = readdir(directory);
		if (dirent == nullptr) {
			if (errno != 0)
				*status = status_from_errno(errno);
			break;
		}
		const char* leaf = dirent->d_name;
		if (strcmp(leaf, ".") == 0 || strcmp(leaf, "..") == 0)
			continue;
		if (!fShowHidden && leaf[0] == '.')
			continue;
		struct stat st;
		if (fstatat(dirfd(directory), leaf, &st, AT_SYMLINK_NOFOLLOW) != 0)
			continue;
		PanelEntry listed;
		listed.name = leaf;
		if (_Describe(prefix + leaf, st, &listed, filter, nullptr, &folderStat))
			fEntries.push_back(std::move(listed));
	}
	closedir(directory);
}

void FilePanelModel::_ListVolumes(BRefFilter* filter)
{
	BVolumeRoster roster;
	BVolume volume;
	std::vector<PanelEntry> volumes;
	std::map<dev_t, std::string> labels = ReadVolumeLabels(kLabelFolder);
	while (roster.GetNextVolume(&volume) == B_OK) {
		const char* root = volume.RootPath();
		if (root == nullptr)
			continue;
		const char* fileSystem = volume.FileSystem();
		if (!IsListedVolume(root, fileSystem != nullptr ? fileSystem : ""))
			continue;
		// A single file bound onto a mount point is no volume to open.
		struct stat st;
		if (stat(root, &st) != 0 || !S_ISDIR(st.st_mode))
			continue;
		PanelEntry listed;
		auto label = labels.find(volume.Device());
		listed.name = VolumeName(root,
			label != labels.end() ? label->second : std::string());
		if (lstat(root, &st) == 0
			&& _Describe(root, st, &listed, filter, B_VOLUME_MIME_TYPE))
			volumes.push_back(std::move(listed));
	}
	// Two volumes of the same name are told apart by their roots.
	std::map<std::string, int> uses;
	for (const PanelEntry& listed : volumes)
		uses[listed.name]++;
	for (PanelEntry& listed : volumes) {
		if (uses[listed.name] > 1)
			listed.name = listed.ref.path();
	}
	fEntries = std::move(volumes);
}

std::string FilePanelModel::VolumeName(const std::string& root,
	const std::string& label)
{
	if (!label.empty())
		return label;
	if (root == "/" || root.empty())
		return "/";
	return LeafOf(root);
}

bool FilePanelModel::IsListedVolume(const std::string& root,
	const std::string& fileSystem)
{
	// The system's own trees hold devices, kernel interfaces and runtime
	// state, never a user's files; removable disks mounted below /run/media
	// are the exception.
	auto inside = [&root](const char* folder) {
		size_t length = strlen(folder);
		return root.compare(0, length, folder) == 0
			&& (root.size() == length || root[length] == '/');
	};
	if (inside("/run/media"))
		return true;
	for (const char* system : {"/dev", "/proc", "/sys", "/run"}) {
		if (inside(system))
			return false;
	}
	// Read-only package images (snaps) and the desktop's virtual folders.
	for (const char* pseudo : {"squashfs", "fuse.gvfsd-fuse", "fuse.portal",
			"fuse.snapfuse", "autofs", "tracefs", "debugfs", "configfs",
			"securityfs", "pstore", "bpf", "cgroup", "cgroup2", "proc",
			"sysfs", "devtmpfs", "devpts", "mqueue", "hugetlbfs",
			"binfmt_misc", "fusectl", "efivarfs", "nsfs"}) {
		if (fileSystem == pseudo)
			return false;
	}
	return true;
}

std::map<dev_t, std::string> FilePanelModel::ReadVolumeLabels(
	const char* folder)
{
	// Each entry of the folder is named by a label (with udev's \xHH for
	// bytes such as "/" and space) and leads to the block device.
	std::map<dev_t, std::string> labels;
	DIR* directory = folder != nullptr ? opendir(folder) : nullptr;
	if (directory == nullptr)
		return labels;
	while (struct dirent* dirent = readdir(directory)) {
		if (dirent->d_name[0] == '.')
			continue;
		struct stat st;
		if (fstatat(dirfd(directory), dirent->d_name, &st, 0) != 0
			|| !S_ISBLK(st.st_mode))
			continue;
		std::string label = DecodeLabel(dirent->d_name);
		if (!label.empty())
			labels.emplace(st.st_rdev, label);
	}
	closedir(directory);
	return labels;
}

std::string FilePanelModel::DecodeLabel(const std::string& encoded)
{
	auto hex = [](char c) {
		if (c >= '0' && c <= '9')
			return c - '0';
		if (c >= 'a' && c <= 'f')
			return c - 'a' + 10;
		if (c >= 'A' && c <= 'F')
			return c - 'A' + 10;
		return -1;
	};
	std::string label;
	for (size_t i = 0; i < encoded.size(); i++) {
		if (encoded[i] == '\\' && i + 3 < encoded.size()
			&& encoded[i + 1] == 'x' && hex(encoded[i + 2]) >= 0
			&& hex(encoded[i + 3]) >= 0) {
			label += static_cast<char>(hex(encoded[i + 2]) * 16
				+ hex(encoded[i + 3]));
			i += 3;
		} else
			label += encoded[i];
	}
	return label;
}

bool FilePanelModel::_Describe(const std::string& path, const struct stat& st,
	PanelEntry* entry, BRefFilter* filter, const char* fixedType,
	const struct stat* folderStat)
{
	// An entry of the listed folder: that folder is canonical and was
	// stat-ed once, so neither its path nor its stat is looked up again.
	status_t made = folderStat != nullptr
		? bekit::ListingShortcuts::SetRef(&entry->ref, fFolder.c_str(),
			*folderStat, entry->name.c_str())
		: entry->ref.set_path(path.c_str());
	if (made != B_OK)
		return false;

	if (fixedType != nullptr && strcmp(fixedType, B_VOLUME_MIME_TYPE) == 0) {
		entry->kind = entry->leadsTo = PanelEntryKind::kVolume;
		entry->folder = path;
	} else if (S_ISDIR(st.st_mode)) {
		entry->kind = entry->leadsTo = PanelEntryKind::kFolder;
		entry->folder = path;
	} else if (S_ISLNK(st.st_mode)) {
		entry->kind = PanelEntryKind::kLink;
		std::string target;
		struct stat targetStat;
		if (stat(path.c_str(), &targetStat) == 0) {
			if (S_ISDIR(targetStat.st_mode)
				&& ResolvedPath(path.c_str(), &target) == B_OK) {
				entry->leadsTo = PanelEntryKind::kFolder;
				entry->folder = target;
			} else
				entry->leadsTo = PanelEntryKind::kFile;
		} else
			entry->leadsTo = PanelEntryKind::kLink;
	} else {
		entry->kind = entry->leadsTo = PanelEntryKind::kFile;
	}

	// Only a filter needs the node and the file type; reading the type
	// (an attribute, and for some files their first bytes) is most of what
	// listing would cost otherwise.
	if (filter == nullptr)
		return true;
	BNode node;
	if (folderStat != nullptr)
		bekit::ListingShortcuts::SetNode(&node, path.c_str());
	else
		node.SetTo(path.c_str());
	if (node.InitCheck() != B_OK)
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
	struct stat handed = st;
	return filter->Filter(&entry->ref, &node, &handed, entry->type.c_str());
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
	if (entry.kind == PanelEntryKind::kLink)
		return allows(PanelEntryKind::kLink) || (entry.leadsTo != PanelEntryKind::kLink
			&& allows(entry.leadsTo));
	return allows(entry.kind);
}

std::string FilePanelModel::DefaultFolder()
{
	const char* home = getenv("HOME");
	std::string canonical;
	if (home != nullptr && home[0] == '/' && ReadableFolder(home, &canonical) == B_OK)
		return canonical;
	return "/";
}

}  // namespace bekit
