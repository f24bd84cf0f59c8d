#include "Statable.h"

#include <Node.h>
#include <Volume.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

BStatable::~BStatable() = default;

bool BStatable::IsFile() const
{
	struct stat st;
	return GetStat(&st) == B_OK && S_ISREG(st.st_mode);
}

bool BStatable::IsDirectory() const
{
	struct stat st;
	return GetStat(&st) == B_OK && S_ISDIR(st.st_mode);
}

bool BStatable::IsSymLink() const
{
	struct stat st;
	return GetStat(&st) == B_OK && S_ISLNK(st.st_mode);
}

// Reads the stat data and hands one field of it out.
template<typename T, typename Field>
static status_t ReadField(const BStatable& statable, T* out, Field field)
{
	if (out == nullptr)
		return B_BAD_VALUE;
	struct stat st;
	status_t status = statable.GetStat(&st);
	if (status == B_OK)
		*out = field(st);
	return status;
}

status_t BStatable::GetNodeRef(node_ref* ref) const
{
	return ReadField(*this, ref, [](const struct stat& st) {
		node_ref result;
		result.device = st.st_dev;
		result.node = st.st_ino;
		return result;
	});
}

status_t BStatable::GetOwner(uid_t* owner) const
{
	return ReadField(*this, owner, [](const struct stat& st) { return st.st_uid; });
}

status_t BStatable::GetGroup(gid_t* group) const
{
	return ReadField(*this, group, [](const struct stat& st) { return st.st_gid; });
}

status_t BStatable::GetPermissions(mode_t* permissions) const
{
	return ReadField(*this, permissions,
		[](const struct stat& st) { return mode_t(st.st_mode & 07777); });
}

status_t BStatable::GetSize(off_t* size) const
{
	return ReadField(*this, size, [](const struct stat& st) { return st.st_size; });
}

status_t BStatable::GetModificationTime(time_t* mtime) const
{
	return ReadField(*this, mtime, [](const struct stat& st) { return st.st_mtime; });
}

status_t BStatable::GetAccessTime(time_t* atime) const
{
	return ReadField(*this, atime, [](const struct stat& st) { return st.st_atime; });
}

status_t BStatable::GetCreationTime(time_t* ctime) const
{
	status_t status = ReadField(*this, ctime,
		[](const struct stat& st) { return st.st_ctime; });
	const char* path = _StatPath();
	if (status != B_OK || path == nullptr)
		return status;
	struct statx birth;
	if (statx(AT_FDCWD, path, AT_SYMLINK_NOFOLLOW, STATX_BTIME, &birth) == 0
		&& (birth.stx_mask & STATX_BTIME) != 0)
		*ctime = birth.stx_btime.tv_sec;
	return B_OK;
}

static status_t Result(int result)
{
	return result == 0 ? B_OK : status_from_errno(errno);
}

status_t BStatable::SetOwner(uid_t owner)
{
	const char* path = _StatPath();
	if (path == nullptr)
		return B_NO_INIT;
	return Result(lchown(path, owner, static_cast<gid_t>(-1)));
}

status_t BStatable::SetGroup(gid_t group)
{
	const char* path = _StatPath();
	if (path == nullptr)
		return B_NO_INIT;
	return Result(lchown(path, static_cast<uid_t>(-1), group));
}

status_t BStatable::SetPermissions(mode_t permissions)
{
	const char* path = _StatPath();
	if (path == nullptr)
		return B_NO_INIT;
	if (IsSymLink())
		return B_UNSUPPORTED;
	return Result(chmod(path, permissions & 07777));
}

status_t BStatable::_SetTime(bool modification, time_t when)
{
	const char* path = _StatPath();
	if (path == nullptr)
		return B_NO_INIT;
	struct timespec times[2];
	times[0].tv_nsec = times[1].tv_nsec = UTIME_OMIT;
	struct timespec& set = times[modification ? 1 : 0];
	set.tv_sec = when;
	set.tv_nsec = 0;
	return Result(utimensat(AT_FDCWD, path, times, AT_SYMLINK_NOFOLLOW));
}

status_t BStatable::SetModificationTime(time_t mtime)
{
	return _SetTime(true, mtime);
}

status_t BStatable::SetAccessTime(time_t atime)
{
	return _SetTime(false, atime);
}

status_t BStatable::SetCreationTime(time_t)
{
	return _StatPath() == nullptr ? B_NO_INIT : B_UNSUPPORTED;
}

status_t BStatable::GetVolume(BVolume* volume) const
{
	if (volume == nullptr)
		return B_BAD_VALUE;
	const char* path = _StatPath();
	if (path == nullptr) {
		volume->Unset();
		return B_NO_INIT;
	}
	return volume->_SetToPath(path);
}
