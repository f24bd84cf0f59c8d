// bekit query: prints every file that matches a predicate, volume by
// volume in roster order.
#include "CommandTable.h"
#include "ToolSupport.h"

#include <Entry.h>
#include <Query.h>
#include <Volume.h>
#include <VolumeRoster.h>

#include <AttributeIndex.h>

#include <cstdio>

namespace tool {

namespace {

int Query(const std::vector<std::string>& args)
{
	if (args.size() != 1)
		return Usage("query");
	const std::string& predicate = args[0];
	{
		BQuery check;
		if (check.SetPredicate(predicate.c_str()) != B_OK) {
			std::fprintf(stderr, "bekit: \"%s\" is not a predicate of the form "
				"NAME==VALUE\n", predicate.c_str());
			return kUsage;
		}
	}

	int result = 0;
	BVolumeRoster roster;
	BVolume volume;
	while (roster.GetNextVolume(&volume) == B_OK) {
		if (!volume.KnowsQuery())
			continue;
		BQuery query;
		query.SetPredicate(predicate.c_str());
		query.SetVolume(&volume);
		status_t status = query.Fetch();
		if (status != B_OK) {
			result = Fail(std::string("index of the volume ") + volume.RootPath()
				+ ": " + strerror_status(status) + " (" + bekit::LastIndexError()
				+ "); \"bekit reindex\" rebuilds it");
			continue;
		}
		std::string out;
		BEntry entry;
		while ((status = query.GetNextEntry(&entry)) == B_OK)
			out += std::string(entry.HostPath()) + "\n";
		if (status != B_ENTRY_NOT_FOUND)
			result = Fail(std::string("index of the volume ") + volume.RootPath()
				+ ": " + strerror_status(status));
		if (!WriteStandardOutput(out))
			return Fail("cannot write to standard output");
	}
	return result;
}

}  // namespace

BEKIT_COMMAND("query", "'NAME==VALUE'",
	"prints every file whose attribute has the value", Query, 70,
	"Prints the path of every file whose attribute NAME has the value VALUE\n"
	"(compared up to the value's first NUL byte), one a line, volume by\n"
	"volume in roster order (see \"bekit volumes\"), on each volume in path\n"
	"order. The predicate is split at its first \"==\"; VALUE is taken as it\n"
	"is, without quotes or escapes. Answers come from the attribute index,\n"
	"each checked against the file before it is printed; files whose\n"
	"attributes were set outside bekit are found once \"bekit reindex\" has\n"
	"seen them. Status 2 for a predicate of another form, 1 when a volume's\n"
	"index cannot be read (the other volumes are still searched).\n");

}  // namespace tool
