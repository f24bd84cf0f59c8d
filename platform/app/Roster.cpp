// BRoster: the running applications are the live registrations in the
// user's runtime folder (see Registration.h); the installed ones are found
// by the storage kit's query over the volumes.
#include <Roster.h>

#include <sys/stat.h>

#include "Registration.h"
#include "RuntimeFolder.h"

#include <List.h>
#include <StorageInternal.h>

#include <algorithm>
#include <cstring>

static const BRoster sRoster;
const BRoster* be_roster = &sRoster;

app_info::app_info()
	:
	thread(-1),
	team(-1),
	port(-1),
	flags(0)
{
	signature[0] = '\0';
}

namespace {

// The live instances, or an empty list when the runtime folder is missing
// or unsafe (nothing trustworthy runs there then).
std::vector<bekit::Instance>
RunningInstances(const char* signature, team_id team,
	status_t* error = nullptr)
{
	std::string folder;
	if (bekit::OpenRuntimeFolder(false, &folder) != B_OK)
		return {};
	return bekit::FindInstances(folder, signature, team, error);
}

void
FillInfo(const bekit::Instance& instance, app_info* info)
{
	const bekit::Registration& registration = instance.registration;
	*info = app_info();
	info->team = registration.pid;
	info->ref.set_path(registration.executable.c_str());
	size_t length = std::min(registration.signature.size(),
		sizeof(info->signature) - 1);
	memcpy(info->signature, registration.signature.data(), length);
	info->signature[length] = '\0';
}

// Finds an executable that carries the signature on the volumes, through
// the storage kit's query. This is the one place that does so.
status_t
_FindInstalled(const char* signature, entry_ref* ref)
{
	return bekit::FindAppOnVolumes(signature, ref);
}

}  // namespace

BRoster::BRoster()
{
}

BRoster::~BRoster()
{
}

status_t
BRoster::FindApp(const char* signature, entry_ref* app) const
{
	if (!bekit::IsValidSignature(signature) || app == nullptr)
		return B_BAD_VALUE;
	status_t unread = B_OK;
	for (const bekit::Instance& instance
			: RunningInstances(signature, -1, &unread)) {
		if (!instance.registration.executable.empty()
			&& app->set_path(instance.registration.executable.c_str()) == B_OK)
			return B_OK;
	}
	status_t status = _FindInstalled(signature, app);
	// Running instances that could not be read are no answer that none
	// runs: a lookup that found nothing installed either failed.
	if (status == B_ENTRY_NOT_FOUND && unread != B_OK)
		return unread;
	return status;
}

bool
BRoster::IsRunning(const char* signature) const
{
	return bekit::IsValidSignature(signature)
		&& !RunningInstances(signature, -1).empty();
}

team_id
BRoster::TeamFor(const char* signature) const
{
	if (!bekit::IsValidSignature(signature))
		return B_BAD_VALUE;
	std::vector<bekit::Instance> found = RunningInstances(signature, -1);
	if (found.empty())
		return B_ERROR;
	return found.front().registration.pid;
}

static void
AddTeams(const std::vector<bekit::Instance>& instances, BList* list)
{
	std::vector<team_id> teams;
	for (const bekit::Instance& instance : instances) {
		team_id team = instance.registration.pid;
		// A process with two listeners (tests do that) is one team.
		if (std::find(teams.begin(), teams.end(), team) == teams.end())
			teams.push_back(team);
	}
	for (team_id team : teams)
		list->AddItem(reinterpret_cast<void*>(static_cast<intptr_t>(team)));
}

void
BRoster::GetAppList(BList* teamIDList) const
{
	if (teamIDList != nullptr)
		AddTeams(RunningInstances(nullptr, -1), teamIDList);
}

void
BRoster::GetAppList(const char* signature, BList* teamIDList) const
{
	if (teamIDList != nullptr && bekit::IsValidSignature(signature))
		AddTeams(RunningInstances(signature, -1), teamIDList);
}

status_t
BRoster::GetAppInfo(const char* signature, app_info* info) const
{
	if (!bekit::IsValidSignature(signature) || info == nullptr)
		return B_BAD_VALUE;
	std::vector<bekit::Instance> found = RunningInstances(signature, -1);
	if (found.empty())
		return B_ERROR;
	FillInfo(found.front(), info);
	return B_OK;
}

status_t
BRoster::GetAppInfo(const entry_ref* ref, app_info* info) const
{
	if (ref == nullptr || ref->path() == nullptr || info == nullptr)
		return B_BAD_VALUE;
	// Executables are compared as files, whatever path names them.
	struct stat wanted;
	if (stat(ref->path(), &wanted) != 0)
		return B_ERROR;
	for (const bekit::Instance& instance : RunningInstances(nullptr, -1)) {
		struct stat running;
		if (stat(instance.registration.executable.c_str(), &running) == 0
			&& running.st_dev == wanted.st_dev
			&& running.st_ino == wanted.st_ino) {
			FillInfo(instance, info);
			return B_OK;
		}
	}
	return B_ERROR;
}

status_t
BRoster::GetRunningAppInfo(team_id team, app_info* info) const
{
	if (team < 0 || info == nullptr)
		return B_BAD_VALUE;
	std::vector<bekit::Instance> found = RunningInstances(nullptr, team);
	if (found.empty())
		return B_BAD_TEAM_ID;
	FillInfo(found.front(), info);
	return B_OK;
}

status_t
BRoster::RuntimeFolderStatus(std::string* why) const
{
	std::string folder;
	return bekit::OpenRuntimeFolder(false, &folder, why);
}
