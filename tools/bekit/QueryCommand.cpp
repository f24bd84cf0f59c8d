// bekit query: prints every file that matches a predicate, volume by
// volume in roster order.
#include "CommandTable.h"
#include "ToolSupport.h"

#include <Entry.h>
#include <IndexMaintenance.h>
#include <Query.h>
#include <Volume.h>
#include <VolumeRoster.h>

#include <cstdio>

namespace tool {

namespace {

// Words the failure of one volume's index, both for CheckIndex and for a query that broke off.
// B_BAD_DATA is told apart as damage; for any other status the text of the status is given.
std::string DamageMessage(const std::string& root, status_t status)
{
	std::string text = "the index of the volume " + Escaped(root) + " ";
	if (status == B_BAD_DATA)
		text += "is damaged";
	else
		text += "cannot be read: " + std::string(strerror_status(status));
	// The detail is added only when there is one, so that the message never shows empty
	// parentheses.
	const char* detail = bekit::IndexMaintenance::LastError();
	if (detail[0] != '\0')
		text += " (" + Escaped(detail) + ")";
	return text + "; \"bekit reindex " + Escaped(root) + "\" rebuilds it";
}

int Query(const std::vector<std::string>& args)
{
	bool nulSeparated = false;
	size_t next = 0;
	for (; next < args.size(); next++) {
		if (args[next] == "-0" || args[next] == "--null")
			nulSeparated = true;
		else if (args[next] == "--") {
			next++;
			break;
		} else
			break;
	}
	if (args.size() - next != 1)
		return Usage("query");
	const std::string& predicate = args[next];
	{
		std::string error;
		if (BQuery::CheckPredicate(predicate.c_str(), &error) != B_OK) {
			std::fprintf(stderr, "bekit: \"%s\" is not a predicate: %s\n",
				Escaped(predicate).c_str(), error.c_str());
			return kUsage;
		}
	}

	// A volumes file refused as a whole (reported as it was read) leaves
	// nothing to search: that is a failure, not an empty answer.
	int result = bekit::IndexMaintenance().VolumesFileProblem().empty()
		? 0 : kFailure;
	bool found = false;
	BVolumeRoster roster;
	BVolume volume;
	while (roster.GetNextVolume(&volume) == B_OK) {
		if (!volume.KnowsQuery())
			continue;
		std::string root = volume.RootPath();
		// The full check is what finds an index whose rows disagree with its
		// table, which would otherwise answer short without any error.
		status_t status = bekit::IndexMaintenance::CheckIndex(root);
		if (status != B_OK) {
			result = Fail(DamageMessage(root, status));
			continue;
		}
		BQuery query;
		query.SetPredicate(predicate.c_str());
		query.SetVolume(&volume);
		status = query.Fetch();
		BEntry entry;
		while (status == B_OK && (status = query.GetNextEntry(&entry)) == B_OK) {
			// Results are written as they come, not gathered.
			std::string line = nulSeparated
				? std::string(entry.HostPath()) + '\0'
				: Escaped(entry.HostPath()) + '\n';
			if (std::fwrite(line.data(), 1, line.size(), stdout) != line.size())
				return Fail("cannot write to standard output");
			found = true;
		}
		if (status != B_ENTRY_NOT_FOUND) {
			std::fflush(stdout);
			result = Fail(DamageMessage(root, status));
		}
	}
	if (std::fflush(stdout) != 0)
		return Fail("cannot write to standard output");
	bekit::IndexMaintenance::CloseConnections();
	// As grep does: no file matched is status 1, so that a script can ask
	// `if bekit query ...`. Nothing is written for it; a failure, with the
	// same status, is told on standard error.
	return found ? result : kFailure;
}

}  // namespace

BEKIT_COMMAND("query", "[-0] PREDICATE",
	"prints every file whose attributes satisfy the predicate", Query, 70,
	"Prints the path of every file whose attributes satisfy PREDICATE, one a\n"
	"line, volume by volume in roster order (see \"bekit volumes\"), on each\n"
	"volume in path order. A tab, newline, other control character or\n"
	"backslash in a path is written as \\t, \\n, \\xHH or \\\\; with -0 (or\n"
	"--null) paths are written as they are, each ended by a NUL byte, for\n"
	"xargs -0 and the like.\n"
	"\n"
	"PREDICATE is in the classic query language: terms NAME==VALUE (or\n"
	"NAME=VALUE), and NAME!=VALUE, <, >, <=, >= (values compare byte by byte\n"
	"with the attribute up to its first NUL byte; an attribute written as a\n"
	"number compares as a number with a VALUE that is one), joined by && and\n"
	"||, negated by !,\n"
	"grouped by parentheses; ! binds tightest, then &&, then ||. With == and\n"
	"!=, * in VALUE stands for any run of characters and ? for one. VALUE is\n"
	"quoted (\"a value\") or runs up to a space, \")\", \"&&\" or \"||\"; a\n"
	"backslash takes the next character as it is (\\*, \\\"). Text that is not\n"
	"in this language but reads NAME==VALUE compares with VALUE as it is,\n"
	"everything after the first \"==\" (so 'k==dark red' works). A file lacking\n"
	"an attribute satisfies no term of it, negated or not. The names name,\n"
	"size and last_modified stand for every entry's name, size and time\n"
	"(seconds since 1970); a query of them alone walks the volume. Quote the\n"
	"predicate for the shell: bekit query 'BEOS:TYPE==text/* && !(Status==done)'.\n"
	"\n"
	"Answers come from the attribute index, each checked against the file\n"
	"before it is printed; files whose attributes were set outside bekit\n"
	"are found once \"bekit reindex\" has seen them. Each volume's index is\n"
	"checked first; a damaged one is reported and not trusted.\n"
	"\n"
	"Status 0 when at least one file matched and every volume could be\n"
	"searched; 1 when no file matched (as grep does, so that a script can\n"
	"write \"if bekit query ...\"; nothing is written then), and also when\n"
	"the volumes file is refused or a volume's index is damaged or cannot be\n"
	"read (said on standard error; the other volumes are still searched); 2\n"
	"for a predicate that is not one.\n");

}  // namespace tool
