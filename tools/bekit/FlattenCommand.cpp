// bekit flatten [FILE]: reads the JSON form of a message (from FILE, or from
// standard input when FILE is left out or "-") and writes the flattened
// message to standard output.
#include "CommandTable.h"
#include "MessageJson.h"
#include "ToolSupport.h"

#include <Message.h>

#include <unistd.h>

namespace tool {

static int Flatten(const std::vector<std::string>& args)
{
	if (args.size() > 1
		|| (args.size() == 1 && args[0].size() > 1 && args[0][0] == '-'))
		return Usage("flatten");

	std::string path = args.empty() ? "-" : args[0];
	std::string text;
	std::string error;
	if (!ReadWholeFile(path, &text, &error))
		return Fail(error);

	BMessage message;
	std::string source = path == "-" ? "standard input" : path;
	if (!MessageFromJson(text, &message, &error))
		return Fail(source + " is not a message in JSON form: " + error);

	std::vector<char> flat = message.Flatten();
	if (flat.empty())
		return Fail("cannot flatten the message");
	// The flattened form is binary: it goes to files and pipes, never to a
	// terminal, where its bytes would be taken for control sequences.
	if (isatty(STDOUT_FILENO) == 1)
		return Fail("the flattened message is binary data ("
			+ Count(flat.size(), "byte") + "); it is not written to a"
			" terminal: send standard output to a file or a pipe");
	if (!WriteStandardOutput(std::string(flat.begin(), flat.end())))
		return Fail("cannot write to standard output");
	return 0;
}

BEKIT_COMMAND("flatten", "[FILE]",
	"turns the JSON form of a message back into its flattened bytes",
	Flatten, 50,
	"Reads one message in the JSON form that dump and catch print (see\n"
	"\"bekit help dump\") from FILE, or from standard input when FILE is left\n"
	"out or is \"-\", and writes the flattened message to standard output.\n"
	"Fails with status 1 for text that is not JSON or not a message: a wrong\n"
	"shape, an unknown key, a type code that is not four characters, a value\n"
	"of the wrong kind for its type or out of its type's range, bad base64,\n"
	"and for standard output on a terminal (the flattened form is binary:\n"
	"bekit flatten msg.json > msg).\n");

}  // namespace tool
