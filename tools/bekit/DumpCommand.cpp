// bekit dump FILE: prints the message flattened in FILE as one line of JSON.
#include "CommandTable.h"
#include "MessageJson.h"
#include "ToolSupport.h"

#include <Message.h>

#include <string>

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

	std::string source = path == "-" ? "standard input" : path;
	BMessage message;
	status_t status = message.Unflatten(bytes.data(), ssize_t(bytes.size()));
	if (status != B_OK)
		return Fail(source + " is not a valid message: " + strerror_status(status));

	std::string json;
	if (!MessageToJson(message, &json, &error))
		return Fail(source + ": " + error);
	json += '\n';
	if (!WriteStandardOutput(json))
		return Fail("cannot write to standard output");
	return 0;
}

// Built before the registration below: both are in this file, in this order.
static const std::string sDetails = std::string(
	"Prints the message flattened in FILE (\"-\": standard input) as one line\n"
	"of JSON and a newline. Fails with status 1 when FILE cannot be read or\n"
	"does not hold exactly one valid message.\n\n") + kJsonFormHelp;

BEKIT_COMMAND("dump", "FILE",
	"prints a flattened message file as JSON",
	Dump, 40, sDetails.c_str());

}  // namespace tool
