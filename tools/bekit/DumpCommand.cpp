// bekit dump FILE: prints the message flattened in FILE as one line of JSON.
#include "CommandTable.h"
#include "MessageJson.h"
#include "ToolSupport.h"

#include <Message.h>

namespace tool {

static int Dump(const std::vector<std::string>& args)
{
	if (args.size() != 1 || (args[0].size() > 1 && args[0][0] == '-'))
		return Usage("dump");

	const std::string& path = args[0];
	std::string bytes;
	std::string error;
	if (!ReadWholeFile(path, &bytes, &error))
		return Fail(error);

	BMessage message;
	status_t status = message.Unflatten(bytes.data(), ssize_t(bytes.size()));
	if (status != B_OK)
		return Fail(path + " is not a valid message: " + strerror_status(status));

	std::string json;
	if (!MessageToJson(message, &json, &error))
		return Fail(path + ": " + error);
	json += '\n';
	if (!WriteStandardOutput(json))
		return Fail("cannot write to standard output");
	return 0;
}

BEKIT_COMMAND("dump", "FILE",
	"prints a flattened message file as JSON",
	Dump, 40, kJsonFormHelp);

}  // namespace tool
