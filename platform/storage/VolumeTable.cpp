#include "VolumeTable.h"

#include "WellKnownFolders.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/xattr.h>
#include <time.h>
#include <unistd.h>

namespace bekit {

namespace {

struct MountEntry {
	dev_t device;
	std::string fsRoot;
	std::string mountPoint;
	std::string fsType;
};

const char* const kPseudoFileSystems[] = {
	"autofs", "binfmt_misc", "bpf", "cgroup", "cgroup2", "configfs", "debugfs",
	"devpts", "devtmpfs", "efivarfs", "fusectl", "hugetlbfs", "mqueue", "nsfs",
	"nfsd", "proc", "pstore", "rpc_pipefs", "securityfs", "selinuxfs", "sysfs",
	"tracefs",
};

bool IsPseudo(const std::string& type)
{
	for (const char* pseudo : kPseudoFileSystems) {
		if (type == pseudo)
			return true;
	}
	return false;
}

// Mount points in the mount table escape space, tab, newline and backslash
// as \ooo.
std::string Unescape(const std::string& text)
{
	std::string result;
	for (size_t i = 0; i < text.size(); i++) {
		if (text[i] == '\\' && i + 3 < text.size()
			&& text[i + 1] >= '0' && text[i + 1] <= '3'
			&& text[i + 2] >= '0' && text[i + 2] <= '7'
			&& text[i + 3] >= '0' && text[i + 3] <= '7') {
			result += static_cast<char>((text[i + 1] - '0') * 64
				+ (text[i + 2] - '0') * 8 + (text[i + 3] - '0'));
			i += 3;
		} else
			result += text[i];
	}
	return result;
}

std::vector<MountEntry> ReadMountTable()
{
	std::vector<MountEntry> entries;
	std::ifstream input("/proc/self/mountinfo");
	std::string line;
	while (std::getline(input, line)) {
		// id parent major:minor root mount-point options [optional...] -
		//   type source super-options
		std::istringstream fields(line);
		std::string id, parent, device, fsRoot, mountPoint, options, word;
		if (!(fields >> id >> parent >> device >> fsRoot >> mountPoint >> options))
			continue;
		while (fields >> word && word != "-") {
		}
		std::string type;
		if (word != "-" || !(fields >> type))
			continue;
		unsigned major = 0, minor = 0;
		if (sscanf(device.c_str(), "%u:%u", &major, &minor) != 2)
			continue;
		entries.push_back({makedev(major, minor), Unescape(fsRoot),
			Unescape(mountPoint), type});
	}
	return entries;
}

bool Canonical(const std::string& path, std::string* canonical, dev_t* device)
{
	char* resolved = realpath(path.c_str(), nullptr);
	if (resolved == nullptr)
		return false;
	*canonical = resolved;
	free(resolved);
	struct stat st;
	if (stat(canonical->c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
		return false;
	*device = st.st_dev;
	return true;
}

std::string Trim(const std::string& text)
{
	size_t start = text.find_first_not_of(" \t\r\n");
	if (start == std::string::npos)
		return "";
	size_t end = text.find_last_not_of(" \t\r\n");
	return text.substr(start, end - start + 1);
}

std::vector<VolumeInfo> VolumesFromText(const std::string& text,
	std::vector<std::string>* missing)
{
	std::istringstream input(text);
	std::vector<VolumeInfo> volumes;
	std::set<std::string> seen;
	std::string line;
	while (std::getline(input, line)) {
		line = Trim(line);
		if (line.empty() || line[0] == '#' || line[0] != '/')
			continue;
		VolumeInfo volume;
		if (!Canonical(line, &volume.root, &volume.device)) {
			missing->push_back(line);
			continue;
		}
		if (!seen.insert(volume.root).second)
			continue;
		volume.knowsAttr = ProbeAttrSupport(volume.root);
		volumes.push_back(volume);
	}
	return volumes;
}

std::vector<VolumeInfo> VolumesFromMountTable()
{
	std::vector<MountEntry> entries = ReadMountTable();
	std::vector<VolumeInfo> volumes;
	std::set<std::string> seenRoots;
	std::set<dev_t> seenDevices;
	for (size_t i = 0; i < entries.size(); i++) {
		const MountEntry& entry = entries[i];
		if (IsPseudo(entry.fsType) || PathIsInside(entry.mountPoint, "/proc")
			|| PathIsInside(entry.mountPoint, "/sys"))
			continue;
		// What is visible at a mount point is what was mounted there last.
		const MountEntry* visible = &entry;
		for (size_t j = i + 1; j < entries.size(); j++) {
			if (entries[j].mountPoint == entry.mountPoint)
				visible = &entries[j];
		}
		if (IsPseudo(visible->fsType))
			continue;
		VolumeInfo volume;
		if (!Canonical(entry.mountPoint, &volume.root, &volume.device))
			continue;
		if (!seenRoots.insert(volume.root).second)
			continue;
		if (!seenDevices.insert(volume.device).second)
			continue;
		volume.fileSystem = visible->fsType;
		volume.knowsAttr = ProbeAttrSupport(volume.root);
		volumes.push_back(volume);
	}
	return volumes;
}

}  // namespace

std::string VolumesFilePath()
{
	return ConfigHome() + "/bekit/volumes";
}

namespace {

// The volumes file as last read, so that a lookup does not parse it and
// probe its volumes each time. The reading is used again while the file's
// stat data is unchanged, every root is still the folder it was, and the
// file was last changed long enough ago that a change within the file
// system's timestamp granularity cannot hide behind equal stat data (else
// the content is compared).
struct FileTableCache {
	std::mutex lock;
	bool valid = false;
	std::string path;
	struct stat identity;
	std::string text;
	std::vector<VolumeInfo> volumes;
	std::vector<std::string> missing;
	std::set<std::string> warned;

	static FileTableCache& Get()
	{
		static FileTableCache* cache = new FileTableCache;
		return *cache;
	}
};

const time_t kSettledSeconds = 2;

bool SameFile(const struct stat& a, const struct stat& b)
{
	return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size
		&& a.st_mtim.tv_sec == b.st_mtim.tv_sec
		&& a.st_mtim.tv_nsec == b.st_mtim.tv_nsec
		&& a.st_ctim.tv_sec == b.st_ctim.tv_sec
		&& a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

// Only a write changes the content, and a write sets the modification
// time (a rename over the file gives another inode).
bool Settled(const struct stat& st)
{
	struct timespec now;
	clock_gettime(CLOCK_REALTIME, &now);
	return now.tv_sec - st.st_mtim.tv_sec > kSettledSeconds;
}

bool RootsUnchanged(const std::vector<VolumeInfo>& volumes)
{
	for (const VolumeInfo& volume : volumes) {
		struct stat st;
		if (lstat(volume.root.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)
			|| st.st_dev != volume.device)
			return false;
	}
	return true;
}

// Reads the volumes file: only a regular file, opened without blocking
// (a FIFO there must not hang the caller), and at most
// kMaxVolumesFileSize bytes of it. "" on success, else why not.
std::string ReadVolumesFile(const std::string& path, std::string* text,
	struct stat* identity)
{
	int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
	if (fd < 0 && errno == ENOENT)
		return "is a link that leads nowhere";
	if (fd < 0)
		return std::string("cannot be opened: ") + strerror(errno);
	std::string problem;
	struct stat st;
	if (fstat(fd, &st) != 0)
		problem = std::string("cannot be read: ") + strerror(errno);
	else if (S_ISDIR(st.st_mode))
		problem = "is a folder, not a file";
	else if (!S_ISREG(st.st_mode))
		problem = "is not a regular file";
	else if (st.st_size > off_t(kMaxVolumesFileSize))
		problem = "is larger than " + std::to_string(kMaxVolumesFileSize)
			+ " bytes";
	text->clear();
	char buffer[8192];
	while (problem.empty()) {
		ssize_t got = read(fd, buffer, sizeof(buffer));
		if (got < 0 && errno == EINTR)
			continue;
		if (got < 0)
			problem = std::string("cannot be read: ") + strerror(errno);
		else if (got == 0)
			break;
		else if (text->size() + size_t(got) > kMaxVolumesFileSize)
			problem = "is larger than " + std::to_string(kMaxVolumesFileSize)
				+ " bytes";
		else
			text->append(buffer, size_t(got));
	}
	close(fd);
	*identity = st;
	return problem;
}

}  // namespace

std::vector<VolumeInfo> ReadVolumeTable(VolumeTableNotes* notes)
{
	if (notes != nullptr)
		*notes = VolumeTableNotes();
	std::string path = VolumesFilePath();
	struct stat st;
	if (stat(path.c_str(), &st) != 0) {
		// Only nothing at all at the path means "no volumes file": a link
		// that leads nowhere, or round in a loop, is a file that cannot be
		// read (below), never a reason to search the whole host.
		struct stat link;
		if (errno == ENOENT && lstat(path.c_str(), &link) != 0
			&& errno == ENOENT)
			return VolumesFromMountTable();
	}

	FileTableCache& cache = FileTableCache::Get();
	std::lock_guard<std::mutex> guard(cache.lock);
	bool known = cache.valid && cache.path == path;
	if (known && S_ISREG(st.st_mode) && SameFile(cache.identity, st)
		&& Settled(st) && RootsUnchanged(cache.volumes)) {
		if (notes != nullptr)
			notes->missingRoots = cache.missing;
		return cache.volumes;
	}

	std::string text;
	std::string problem = ReadVolumesFile(path, &text, &st);
	// A volumes file that exists but cannot be read lists no volumes: it is
	// not silently replaced by the whole host.
	if (!problem.empty()) {
		cache.valid = false;
		std::string message = "the volumes file " + path + " " + problem
			+ "; no volumes are listed";
		if (cache.warned.insert(message).second)
			fprintf(stderr, "%s: %s\n", program_invocation_short_name,
				message.c_str());
		if (notes != nullptr)
			notes->fileProblem = message;
		return {};
	}
	if (!known || text != cache.text || !RootsUnchanged(cache.volumes)) {
		cache.missing.clear();
		cache.volumes = VolumesFromText(text, &cache.missing);
		cache.text = text;
		cache.path = path;
	}
	cache.identity = st;
	cache.valid = true;
	if (notes != nullptr)
		notes->missingRoots = cache.missing;
	return cache.volumes;
}

const VolumeInfo* OwningVolume(const std::vector<VolumeInfo>& volumes,
	const std::string& canonicalPath)
{
	const VolumeInfo* best = nullptr;
	for (const VolumeInfo& volume : volumes) {
		if (PathIsInside(canonicalPath, volume.root)
			&& (best == nullptr || volume.root.size() > best->root.size()))
			best = &volume;
	}
	return best;
}

std::string FileSystemOf(const VolumeInfo& volume)
{
	if (!volume.fileSystem.empty())
		return volume.fileSystem;
	std::vector<MountEntry> entries = ReadMountTable();
	// The last mount of the root's device is the one in use; else the
	// mount point that is the longest prefix of the root.
	const MountEntry* match = nullptr;
	for (const MountEntry& entry : entries) {
		if (entry.device == volume.device)
			match = &entry;
	}
	if (match == nullptr) {
		for (const MountEntry& entry : entries) {
			if (PathIsInside(volume.root, entry.mountPoint)
				&& (match == nullptr
					|| entry.mountPoint.size() >= match->mountPoint.size()))
				match = &entry;
		}
	}
	return match != nullptr ? match->fsType : "unknown";
}

bool ProbeAttrSupport(const std::string& folder)
{
	char byte;
	ssize_t result = lgetxattr(folder.c_str(), "user.bekit.probe", &byte, 1);
	return result >= 0 || errno == ENODATA || errno == ERANGE;
}

}  // namespace bekit
