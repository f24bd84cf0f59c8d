// BRoster: what the system knows about applications: the running ones (from
// the user's runtime folder) and the installed ones (by the attribute index).
#pragma once

#include <EntryRef.h>
#include <Messenger.h>
#include <SupportDefs.h>

#include <string>

class BList;

#define B_MIME_TYPE_LENGTH 256

// app_info::flags: how an application may be launched. Several instances of
// a bekit application may run (B_MULTIPLE_LAUNCH).
#define B_SINGLE_LAUNCH 0x0
#define B_MULTIPLE_LAUNCH 0x1
#define B_EXCLUSIVE_LAUNCH 0x2
#define B_LAUNCH_MASK 0x3
#define B_BACKGROUND_APP 0x4
#define B_ARGV_ONLY 0x8

struct app_info {
	app_info();
	thread_id thread;
	team_id team;
	port_id port;
	uint32 flags;
	entry_ref ref;
	char signature[B_MIME_TYPE_LENGTH];
};

class BRoster {
public:
	BRoster();
	~BRoster();

	// B_OK when an application with the signature is running or an
	// executable carrying it is found on a volume; fills `app` with its
	// executable. B_ENTRY_NOT_FOUND when the volumes hold none; any other
	// error when the lookup itself failed (a volume's index could not be
	// read, the volumes file is a broken link, no descriptor was left),
	// which says nothing of whether the application is there.
	status_t FindApp(const char* signature, entry_ref* app) const;

	bool IsRunning(const char* signature) const;
	team_id TeamFor(const char* signature) const;
	// Fills the list with the team ids (as intptr_t) of running applications.
	void GetAppList(BList* teamIDList) const;
	void GetAppList(const char* signature, BList* teamIDList) const;
	status_t GetAppInfo(const char* signature, app_info* info) const;
	// The running application whose executable is `ref`.
	status_t GetAppInfo(const entry_ref* ref, app_info* info) const;
	status_t GetRunningAppInfo(team_id team, app_info* info) const;

	// bekit: the state of the runtime folder where running applications
	// register, which the roster reads: B_OK, B_ENTRY_NOT_FOUND when there
	// is none yet (no application has run), or B_PERMISSION_DENIED /
	// B_NOT_A_DIRECTORY for a folder refused as unsafe, with a one-line
	// reason in *why (when given). Nothing is created.
	status_t RuntimeFolderStatus(std::string* why = nullptr) const;
};

extern const BRoster* be_roster;
