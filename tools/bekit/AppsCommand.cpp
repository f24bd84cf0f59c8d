// bekit apps: lists the running applications, one a line.
#include "CommandTable.h"
#include "ToolSupport.h"

#include <List.h>
#include <Roster.h>

#include <cstdio>

namespace tool {

namespace {

// Signatures and paths may hold any byte; tabs, newlines, other control
// characters and backslashes are escaped so every application stays on its
// own line with its three columns.
std::string Escaped(const char* text)
{
	std::string out;
	for (const unsigned char* c = reinterpret_cast<const unsigned char*>(text);
			*c != '\0'; c++) {
		switch (*c) {
			case '\\': out += "\\\\"; break;
			case '\t': out += "\\t"; break;
			case '\n': out += "\\n"; break;
			default:
				if (*c < 0x20 || *c == 0x7F) {
					char buffer[8];
					std::snprintf(buffer, sizeof(buffer), "\\x%02x", *c);
					out += buffer;
				} else
					out += char(*c);
		}
	}
	return out;
}


int Apps(const std::vector<std::string>& args)
{
	if (!args.empty())
		return Usage("apps");

	BList teams;
	be_roster->GetAppList(&teams);
	std::string out;
	for (int32 i = 0; i < teams.CountItems(); i++) {
		team_id team = team_id(reinterpret_cast<intptr_t>(teams.ItemAt(i)));
		app_info info;
		// An application that ended since the list was made is left out.
		if (be_roster->GetRunningAppInfo(team, &info) != B_OK)
			continue;
		const char* path = info.ref.path();
		out += Escaped(info.signature) + "\t" + std::to_string(info.team) + "\t"
			+ (path != nullptr && path[0] != '\0' ? Escaped(path) : "-") + "\n";
	}
	if (!WriteStandardOutput(out))
		return Fail("cannot write to standard output");
	return 0;
}

}  // namespace

BEKIT_COMMAND("apps", "", "lists the running applications", Apps, 10,
	"Prints one line per running application: its signature, its team (the\n"
	"process id) and its executable's path, separated by tabs; \"-\" when\n"
	"the executable is not known. No header line. A tab, newline, other\n"
	"control character or backslash inside a signature or path is written\n"
	"as \\t, \\n, \\xHH or \\\\, so each line has exactly three columns.\n");

}  // namespace tool
