// bekit volumes: lists the volumes in roster order.
#include "CommandTable.h"
#include "ToolSupport.h"

#include <Volume.h>
#include <VolumeRoster.h>

namespace tool {

namespace {

const char* YesNo(bool value)
{
	return value ? "yes" : "no";
}

int Volumes(const std::vector<std::string>& args)
{
	if (!args.empty())
		return Usage("volumes");
	std::string out = "ROOT\tFILE SYSTEM\tATTR\tMIME\tQUERY\n";
	BVolumeRoster roster;
	BVolume volume;
	while (roster.GetNextVolume(&volume) == B_OK) {
		out += std::string(volume.RootPath()) + "\t" + volume.FileSystem() + "\t"
			+ YesNo(volume.KnowsAttr()) + "\t" + YesNo(volume.KnowsMime()) + "\t"
			+ YesNo(volume.KnowsQuery()) + "\n";
	}
	return WriteStandardOutput(out) ? 0 : Fail("cannot write to standard output");
}

}  // namespace

BEKIT_COMMAND("volumes", "", "lists the volumes", Volumes, 90,
	"Prints a header line, then one line per volume in roster order: its root\n"
	"folder, its file system, and whether it knows attributes, MIME types\n"
	"and queries (yes or no), separated by tabs. The volumes are the folders\n"
	"listed one a line in $XDG_CONFIG_HOME/bekit/volumes when that file\n"
	"exists, else the host's mounted file systems without the kernel's\n"
	"pseudo file systems, each once. A volume knows attributes when its file\n"
	"system stores user extended attributes (probed).\n");

}  // namespace tool
