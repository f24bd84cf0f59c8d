// bekit apps [--json] [--no-legend]: lists the running applications, one a
// line under a header line, or as JSON.
#include "CommandTable.h"
#include "MessageJson.h"
#include "ToolSupport.h"

#include <List.h>
#include <Roster.h>

#include <cstdio>

namespace tool {

namespace {

int Apps(const std::vector<std::string>& args)
{
	ParsedOptions options;
	std::string error;
	if (!ParseOptions(args, {{"--json", false}, {"--no-legend", false}},
			&options, &error)) {
		Fail(error);
		return Usage("apps");
	}
	if (!options.operands.empty())
		return Usage("apps");
	bool json = options.Has("--json");

	// The roster reads the runtime folder; one that is refused is said so,
	// not shown as a folder without applications.
	if (CheckRuntimeFolder() != 0)
		return kFailure;

	BList teams;
	be_roster->GetAppList(&teams);
	std::string out;
	if (json)
		out = "[";
	else if (!options.Has("--no-legend"))
		out = "SIGNATURE\tTEAM\tEXECUTABLE\n";
	int listed = 0;
	for (int32 i = 0; i < teams.CountItems(); i++) {
		team_id team = team_id(reinterpret_cast<intptr_t>(teams.ItemAt(i)));
		app_info info;
		// An application that ended since the list was made is left out.
		if (be_roster->GetRunningAppInfo(team, &info) != B_OK)
			continue;
		const char* path = info.ref.path();
		bool known = path != nullptr && path[0] != '\0';
		if (json) {
			out += listed > 0 ? "," : "";
			out += "{\"signature\":" + JsonText(info.signature) + ",\"team\":"
				+ std::to_string(info.team) + ",\"executable\":"
				+ (known ? JsonText(path) : std::string("null")) + "}";
		} else {
			out += Escaped(info.signature) + "\t" + std::to_string(info.team)
				+ "\t" + (known ? Escaped(path) : "-") + "\n";
		}
		listed++;
	}
	if (json)
		out += "]\n";
	if (!WriteStandardOutput(out))
		return Fail("cannot write to standard output");
	return 0;
}

}  // namespace

BEKIT_COMMAND("apps", "[--json] [--no-legend]", "lists the running applications",
	Apps, 10,
	"Prints a header line, then one line per running application: its\n"
	"signature, its team (the process id) and its executable's path,\n"
	"separated by tabs; \"-\" when the executable is not known. A tab,\n"
	"newline, other control character or backslash inside a signature or\n"
	"path is written as \\t, \\n, \\xHH or \\\\, so each line has exactly three\n"
	"columns.\n"
	"\n"
	"  --no-legend   leaves the header line out\n"
	"  --json        prints one JSON array instead, one object per\n"
	"                application: {\"signature\":\"...\",\"team\":N,\n"
	"                \"executable\":\"...\" or null}; a text that is not UTF-8\n"
	"                is {\"base64\":\"...\"} with its exact bytes\n"
	"\n"
	"Status 1 when the runtime folder is refused (not a folder of this\n"
	"user's, or open to others).\n");

}  // namespace tool
