// FilePanelModel: what the Open panel lists, without any window.
//
// The model stands at one location: a folder (held as its canonical host
// path) or the volume list, a pseudo-folder above "/" that holds the root
// folder of every volume of the roster where users keep files (see
// IsListedVolume), each named by VolumeName. Reload lists the location: for
// every entry it reads the entry's lstat data (a link stays a link) and
// what it leads to. With a filter it also reads the entry's node and its
// file type as BNodeInfo::GetType gives it ("" when the entry has none;
// each volume root of the volume list has the volume type), asks the
// filter, and keeps the entry only when the filter agrees; without one
// every entry is kept and none is typed. Names that begin with "." are
// left out unless hidden entries are shown; they are not listed, so the
// filter is not asked about them. The entries are sorted: those that open
// into a folder (folders, volumes, links that lead to a folder) first, then
// the others, each group by CompareNames.
//
// Moving (SetFolder, Enter, GoUp) checks that the new folder can be read
// and leaves the model where it was when it cannot. Reload on a folder that
// has gone moves up to the nearest folder that still exists.
//
// Picking follows node flavours (StorageDefs.h; 0 means B_FILE_NODE): a
// file needs B_FILE_NODE, a folder or volume B_DIRECTORY_NODE; a link may
// be picked with B_SYMLINK_NODE, or when what it finally leads to may be
// picked. The result is always the entry's own reference, so a picked link
// is handed out as the link.
#pragma once

#include <EntryRef.h>
#include <SupportDefs.h>

#include <map>
#include <string>
#include <sys/stat.h>
#include <vector>

class BRefFilter;

namespace bekit {

enum class PanelEntryKind : uint8 {
	kFile,
	kFolder,
	kVolume,
	kLink,
};

struct PanelEntry {
	entry_ref ref;          // the entry itself (for a link: the link)
	std::string name;       // the text the panel shows
	std::string type;       // the file type handed to the filter ("" without one)
	PanelEntryKind kind = PanelEntryKind::kFile;
	// What the entry finally leads to: the same as kind, except for a
	// link, where it is kFile or kFolder, or kLink when the link is broken.
	PanelEntryKind leadsTo = PanelEntryKind::kFile;
	// The canonical folder the entry opens into; empty when it opens none.
	std::string folder;

	bool OpensFolder() const { return !folder.empty(); }
};

class FilePanelModel {
public:
	FilePanelModel();

	// Stands at `path` (a folder, or a link to one; made canonical) with
	// an empty listing. B_NOT_A_DIRECTORY, B_ENTRY_NOT_FOUND or the error
	// of reading the folder leave the model unchanged.
	status_t SetFolder(const char* path);
	// Stands at the volume list.
	void SetVolumeList();
	bool AtVolumeList() const { return fAtVolumes; }
	// The canonical folder; empty at the volume list.
	const std::string& Folder() const { return fFolder; }
	// The text that names the location: the folder's path, or "Volumes".
	std::string LocationLabel() const;

	// Moves into the folder an entry opens into; B_BAD_VALUE for an entry
	// that opens none.
	status_t Enter(const PanelEntry& entry);
	// One level up: a folder's parent; "/" goes to the volume list, which
	// has nothing above it (B_ENTRY_NOT_FOUND). `cameFrom`, when given,
	// receives the name under which the old location is listed in the new
	// one.
	status_t GoUp(std::string* cameFrom = nullptr);
	bool CanGoUp() const { return !fAtVolumes; }

	void SetShowHidden(bool show) { fShowHidden = show; }
	bool ShowsHidden() const { return fShowHidden; }

	// Lists the location afresh (see the top of this file). Returns the
	// error of reading the folder, if any; what was read until then stays
	// listed.
	status_t Reload(BRefFilter* filter);
	const std::vector<PanelEntry>& Entries() const { return fEntries; }
	int32 CountEntries() const { return static_cast<int32>(fEntries.size()); }
	const PanelEntry* EntryAt(int32 index) const;
	// The index of the entry with that name, or -1.
	int32 IndexOf(const std::string& name) const;

	// Whether node flavours allow the entry to be a result.
	static bool IsPickable(const PanelEntry& entry, uint32 flavors);

	// The order of names in a listing: ASCII case ignored, runs of digits
	// by their value ("file2" before "file10", "a07" beside "a7"); names
	// that differ only there or in case are ordered by byte, so that only
	// equal names compare equal. Negative, 0 or positive.
	static int CompareNames(const std::string& a, const std::string& b);

	// The name of a volume in the volume list: its label when it has one,
	// else the last component of its root ("/" for the root itself).
	static std::string VolumeName(const std::string& root,
		const std::string& label);
	// Whether the volume list shows a volume: not one inside /dev, /proc,
	// /sys or /run (removable disks in /run/media excepted), nor a pseudo
	// or package-image file system (squashfs, the desktop's fuse folders).
	static bool IsListedVolume(const std::string& root,
		const std::string& fileSystem);
	// The labels of the block devices linked from `folder` (udev's
	// /dev/disk/by-label) by device number, with udev's "\xHH" decoded.
	static std::map<dev_t, std::string> ReadVolumeLabels(const char* folder);
	static std::string DecodeLabel(const std::string& encoded);

	// The folder a panel starts in when it is given none: $HOME when that
	// is a folder, else "/".
	static std::string DefaultFolder();

private:
	void _ListFolder(BRefFilter* filter, status_t* status);
	void _ListVolumes(BRefFilter* filter);
	// Reads what the entry at `path` is; false when it is gone.
	// `st` is the entry's lstat data; `folderStat`, for an entry of the
	// listed folder, that folder's.
	bool _Describe(const std::string& path, const struct stat& st,
		PanelEntry* entry, BRefFilter* filter, const char* fixedType,
		const struct stat* folderStat = nullptr);
	void _Sort();

	std::string fFolder;
	bool fAtVolumes = false;
	bool fShowHidden = false;
	std::vector<PanelEntry> fEntries;
};

}  // namespace bekit
