/*
 * Splits and joins path text, and makes paths canonical: absolute, with links, "." and ".."
 * resolved in the folder part. CanonicalEntryPath makes one pass through CanonicalNoTraverse and,
 * when asked to traverse, another for each link target until the last component is not a link. The
 * folder must exist, but an ordinary last component need not. Output strings are written only on
 * success.
 */
#include "NodePath.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace bekit {

static const int kMaxLinkHops = 16;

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

std::string JoinPath(const std::string& folder, const std::string& leaf)
{
	if (folder.empty())
		return leaf;
	if (folder.back() == '/')
		return folder + leaf;
	return folder + "/" + leaf;
}

static status_t RealFolder(const std::string& path, std::string* real)
{
	char* resolved = realpath(path.c_str(), nullptr);
	if (resolved == nullptr)
		return status_from_errno(errno);
	*real = resolved;
	free(resolved);
	return B_OK;
}

static status_t Absolute(const std::string& path, std::string* absolute)
{
	if (path.empty())
		return B_BAD_VALUE;
	if (path[0] == '/') {
		*absolute = path;
		return B_OK;
	}
	char* cwd = getcwd(nullptr, 0);
	if (cwd == nullptr)
		return status_from_errno(errno);
	*absolute = JoinPath(cwd, path);
	free(cwd);
	return B_OK;
}

// Canonical path without following the last component.
static status_t CanonicalNoTraverse(const std::string& path,
	std::string* canonical)
{
	std::string absolute;
	status_t status = Absolute(path, &absolute);
	if (status != B_OK)
		return status;
	while (absolute.size() > 1 && absolute.back() == '/')
		absolute.pop_back();
	while (absolute.size() > 1 && absolute.compare(0, 2, "//") == 0)
		absolute.erase(0, 1);

	// A last "." or ".." names a folder rather than an entry in one, so the whole path is
	// resolved: "/a/b/.." gives "/a" if neither is a link.
	std::string leaf = LeafOf(absolute);
	if (absolute == "/" || leaf == "." || leaf == "..")
		return RealFolder(absolute, canonical);

	std::string folder;
	status = RealFolder(ParentOf(absolute), &folder);
	if (status != B_OK)
		return status;
	// realpath also accepts a regular file as the parent, so a path such as "/a/file/x" is caught
	// here.
	struct stat st;
	if (stat(folder.c_str(), &st) != 0)
		return status_from_errno(errno);
	if (!S_ISDIR(st.st_mode))
		return B_NOT_A_DIRECTORY;
	*canonical = JoinPath(folder, leaf);
	return B_OK;
}

status_t CanonicalEntryPath(const std::string& path, bool traverse,
	std::string* canonical)
{
	std::string current;
	status_t status = CanonicalNoTraverse(path, &current);
	if (status != B_OK)
		return status;
	if (traverse) {
		for (int hop = 0;; hop++) {
			struct stat st;
			// A missing entry also ends the loop, so a dangling link yields its target's path with
			// B_OK.
			if (lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
				break;
			// Sixteen links are followed; meeting a seventeenth, as in a loop, gives B_LINK_LIMIT.
			if (hop == kMaxLinkHops)
				return B_LINK_LIMIT;
			std::vector<char> target(PATH_MAX + 1);
			ssize_t length = readlink(current.c_str(), target.data(), PATH_MAX);
			if (length < 0)
				return status_from_errno(errno);
			std::string next(target.data(), length);
			if (next.empty())
				return B_ENTRY_NOT_FOUND;
			// A relative target counts from the link's own folder: "/a/b/link" to "../c" becomes
			// "/a/b/../c", then "/a/c".
			if (next[0] != '/')
				next = JoinPath(ParentOf(current), next);
			status = CanonicalNoTraverse(next, &current);
			if (status != B_OK)
				return status;
		}
	}
	*canonical = current;
	return B_OK;
}

}  // namespace bekit
