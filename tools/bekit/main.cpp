// bekit: looks inside the bekit layer: running applications, messages,
// attributes, the attribute index and the volumes.
#include "CommandTable.h"
#include "ToolSupport.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace tool {

#ifndef BEKIT_VERSION
// Stands in when the build defines no version; a definition must be a string literal, since it is
// printed with %s.
#define BEKIT_VERSION "unknown"
#endif

// The blank after the name is printed only when there is a synopsis. The details may be null, but
// the synopsis is read unchecked and must not be.
static void PrintCommandHelp(const Command& command)
{
	std::printf("usage: bekit %s%s%s\n\n%s\n", command.name,
		command.synopsis[0] != '\0' ? " " : "", command.synopsis,
		command.summary);
	if (command.details != nullptr)
		std::printf("\n%s", command.details);
}


static void PrintOverview()
{
	std::printf("usage: bekit COMMAND [ARGUMENTS]\n"
		"       bekit --help | --version\n\ncommands:\n");
	// The summaries stand in one column; a synopsis too long for it has its
	// summary on the next line, in that column.
	const int column = 54;
	for (const Command& command : CommandTable::Get().Sorted()) {
		std::string head = std::string(command.name) + " " + command.synopsis;
		if ((int)head.size() > column)
			std::printf("  %s\n  %-*s %s\n", head.c_str(), column, "",
				command.summary);
		else
			std::printf("  %-*s %s\n", column, head.c_str(), command.summary);
	}
	std::printf("\n\"bekit help COMMAND\" or \"bekit COMMAND --help\" tells more"
		" about one command.\n");
}


static int PrintHelp(const std::vector<std::string>& args)
{
	if (args.size() > 1) {
		std::fprintf(stderr, "usage: bekit help [COMMAND]\n");
		return 2;
	}
	if (args.size() == 1) {
		const Command* command = CommandTable::Get().Find(args[0]);
		if (command == nullptr) {
			std::fprintf(stderr,
				"bekit: unknown command \"%s\"; see \"bekit help\"\n",
				args[0].c_str());
			return 2;
		}
		PrintCommandHelp(*command);
		return 0;
	}
	PrintOverview();
	return 0;
}

BEKIT_COMMAND("help", "[COMMAND]", "lists the commands, or tells about one",
	PrintHelp, 0);

}  // namespace tool

int main(int argc, char** argv)
{
	if (argc < 2) {
		std::fprintf(stderr, "usage: bekit COMMAND [ARGUMENTS]; see \"bekit help\"\n");
		return 2;
	}
	std::string first = argv[1];
	// Help words and --version are handled before the table is searched, so a command registered
	// under such a name could not be reached.
	if (tool::IsHelpWord(first)) {
		tool::PrintOverview();
		return 0;
	}
	if (first == "--version") {
		std::printf("bekit %s\n", BEKIT_VERSION);
		return 0;
	}
	const tool::Command* command = tool::CommandTable::Get().Find(first);
	if (command == nullptr) {
		std::fprintf(stderr, "bekit: unknown command \"%s\"; see \"bekit help\"\n",
			tool::Escaped(first).c_str());
		return 2;
	}
	// Only the words after the command name: "bekit volumes --json" gives one, "--json", and
	// "bekit volumes" gives none.
	std::vector<std::string> args(argv + 2, argv + argc);
	// "-h" and "--help" ask for help wherever they stand before "--"; no
	// subcommand takes them as a signature, a path or a predicate.
	for (const std::string& arg : args) {
		// Words after "--" are operands, so a "-h" there reaches the command.
		if (arg == "--")
			break;
		if (tool::IsHelpWord(arg)) {
			tool::PrintCommandHelp(*command);
			return 0;
		}
	}
	// The command's result becomes the exit status.
	return command->run(args);
}
