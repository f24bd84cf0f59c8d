// find_directory: where the platform's well-known folders are on this
// host. The user's folders are the XDG ones the storage kit maps
// /boot/home and its settings to (WellKnownFolders.h): the home folder
// ($HOME), the settings and configuration folder ($XDG_CONFIG_HOME), the
// desktop (XDG_DESKTOP_DIR of user-dirs.dirs, else ~/Desktop), the trash
// ($XDG_DATA_HOME/Trash/files), fonts and sounds ($XDG_DATA_HOME/fonts,
// /sounds), add-ons, translators and media nodes under
// $XDG_DATA_HOME/bekit/, libraries ~/.local/lib, the programs started at
// login ($XDG_CONFIG_HOME/autostart) and the Deskbar's menu
// ($XDG_DATA_HOME/applications). The system's folders are the Filesystem
// Hierarchy's: the platform's own under /usr (bin, lib, share/fonts,
// share/doc, ...), the common ones under /usr/local and /var, /etc for
// settings, $TMPDIR (else /tmp) for temporary files. Folders without a
// counterpart here (servers, the boot script folders of the system)
// answer B_UNSUPPORTED, unknown values B_BAD_VALUE.
//
// With `create`, a user folder that is missing is made (with the folders
// above it, owner-only); the system's folders are never made. The volume
// argument is accepted for the platform's sake: every folder is on the
// host's file systems, whatever the volume.
#pragma once

#include <SupportDefs.h>

class BPath;
class BVolume;

enum directory_which {
	B_DESKTOP_DIRECTORY = 0,
	B_TRASH_DIRECTORY,

	B_BEOS_DIRECTORY = 1000,
	B_BEOS_SYSTEM_DIRECTORY,
	B_BEOS_ADDONS_DIRECTORY,
	B_BEOS_BOOT_DIRECTORY,
	B_BEOS_FONTS_DIRECTORY,
	B_BEOS_LIB_DIRECTORY,
	B_BEOS_SERVERS_DIRECTORY,
	B_BEOS_APPS_DIRECTORY,
	B_BEOS_BIN_DIRECTORY,
	B_BEOS_ETC_DIRECTORY,
	B_BEOS_DOCUMENTATION_DIRECTORY,
	B_BEOS_PREFERENCES_DIRECTORY,
	B_BEOS_TRANSLATORS_DIRECTORY,
	B_BEOS_MEDIA_NODES_DIRECTORY,
	B_BEOS_SOUNDS_DIRECTORY,

	B_COMMON_DIRECTORY = 2000,
	B_COMMON_SYSTEM_DIRECTORY,
	B_COMMON_ADDONS_DIRECTORY,
	B_COMMON_BOOT_DIRECTORY,
	B_COMMON_FONTS_DIRECTORY,
	B_COMMON_LIB_DIRECTORY,
	B_COMMON_SERVERS_DIRECTORY,
	B_COMMON_BIN_DIRECTORY,
	B_COMMON_ETC_DIRECTORY,
	B_COMMON_DOCUMENTATION_DIRECTORY,
	B_COMMON_SETTINGS_DIRECTORY,
	B_COMMON_DEVELOP_DIRECTORY,
	B_COMMON_LOG_DIRECTORY,
	B_COMMON_SPOOL_DIRECTORY,
	B_COMMON_TEMP_DIRECTORY,
	B_COMMON_VAR_DIRECTORY,
	B_COMMON_TRANSLATORS_DIRECTORY,
	B_COMMON_MEDIA_NODES_DIRECTORY,
	B_COMMON_SOUNDS_DIRECTORY,

	B_USER_DIRECTORY = 3000,
	B_USER_CONFIG_DIRECTORY,
	B_USER_ADDONS_DIRECTORY,
	B_USER_BOOT_DIRECTORY,
	B_USER_FONTS_DIRECTORY,
	B_USER_LIB_DIRECTORY,
	B_USER_SETTINGS_DIRECTORY,
	B_USER_DESKBAR_DIRECTORY,
	B_USER_TRANSLATORS_DIRECTORY,
	B_USER_MEDIA_NODES_DIRECTORY,
	B_USER_SOUNDS_DIRECTORY,

	B_APPS_DIRECTORY = 4000,
	B_PREFERENCES_DIRECTORY,
	B_UTILITIES_DIRECTORY
};

status_t find_directory(directory_which which, BPath* path,
	bool create = false, BVolume* volume = nullptr);
// The same into a buffer of `length` bytes (B_NAME_TOO_LONG when the path
// does not fit).
status_t find_directory(directory_which which, dev_t volume, bool create,
	char* path, int32 length);
