// bekit volumes [--json] [--no-legend]: lists the volumes in roster order.
#include "CommandTable.h"
#include "MessageJson.h"
#include "ToolSupport.h"

#include <Volume.h>
#include <VolumeRoster.h>

namespace tool {

namespace {

const char* YesNo(bool value)
{
	return value ? "yes" : "no";
}

const char* TrueFalse(bool value)
{
	// JSON wants the bare words true and false, so the table's yes and no cannot serve here.
	return value ? "true" : "false";
}

// Builds the whole listing in memory and writes it once at the end, so a wrong command line leaves
// standard output empty and a failed write is reported in one place.
int Volumes(const std::vector<std::string>& args)
{
	ParsedOptions options;
	std::string error;
	if (!ParseOptions(args, {{"--json", false}, {"--no-legend", false}},
			&options, &error)) {
		// Fail's own status is dropped: the reason and then the usage line go to standard error,
		// and the exit status is kUsage.
		Fail(error);
		return Usage("volumes");
	}
	if (!options.operands.empty())
		return Usage("volumes");
	bool json = options.Has("--json");

	std::string out;
	// --json is tested first, so --no-legend changes nothing beside it.
	if (json)
		out = "[";
	else if (!options.Has("--no-legend"))
		out = "ROOT\tFILE SYSTEM\tATTR\tMIME\tQUERY\n";
	BVolumeRoster roster;
	BVolume volume;
	int listed = 0;
	// Any status but B_OK ends the listing.
	while (roster.GetNextVolume(&volume) == B_OK) {
		if (json) {
			// The comma goes before every object but the first, so none trails; with no volumes
			// the output is "[]" and a newline.
			out += listed > 0 ? "," : "";
			out += "{\"root\":" + JsonText(volume.RootPath())
				+ ",\"file_system\":" + JsonText(volume.FileSystem())
				+ ",\"attributes\":" + TrueFalse(volume.KnowsAttr())
				+ ",\"mime\":" + TrueFalse(volume.KnowsMime())
				+ ",\"queries\":" + TrueFalse(volume.KnowsQuery()) + "}";
		} else {
			// Escaping keeps a tab or newline inside a path from starting a new column or row.
			out += Escaped(volume.RootPath()) + "\t" + Escaped(volume.FileSystem())
				+ "\t" + YesNo(volume.KnowsAttr()) + "\t"
				+ YesNo(volume.KnowsMime()) + "\t" + YesNo(volume.KnowsQuery())
				+ "\n";
		}
		listed++;
	}
	if (json)
		out += "]\n";
	return WriteStandardOutput(out) ? 0 : Fail("cannot write to standard output");
}

}  // namespace

BEKIT_COMMAND("volumes", "[--json] [--no-legend]", "lists the volumes", Volumes, 90,
	"Prints a header line, then one line per volume in roster order: its root\n"
	"folder, its file system, and whether it knows attributes, MIME types\n"
	"and queries (yes or no), separated by tabs. The volumes are the folders\n"
	"listed one a line in $XDG_CONFIG_HOME/bekit/volumes when that file\n"
	"exists, else the host's mounted file systems without the kernel's\n"
	"pseudo file systems, each once. A volume knows attributes when its file\n"
	"system stores user extended attributes (probed).\n"
	"\n"
	"  --no-legend   leaves the header line out\n"
	"  --json        prints one JSON array instead, one object per volume:\n"
	"                {\"root\":\"...\",\"file_system\":\"...\",\"attributes\":true,\n"
	"                \"mime\":true,\"queries\":true}\n");

}  // namespace tool
