// bekit: looks inside the bekit layer: running applications, messages,
// attributes, the attribute index and the volumes.
#include "CommandTable.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace tool {

CommandTable& CommandTable::Get()
{
	static CommandTable table;
	return table;
}

void CommandTable::Add(const Command& command)
{
	fCommands.push_back(command);
}

const Command* CommandTable::Find(const std::string& name) const
{
	for (const Command& command : fCommands) {
		if (name == command.name)
			return &command;
	}
	return nullptr;
}

std::vector<Command> CommandTable::Sorted() const
{
	std::vector<Command> sorted = fCommands;
	std::sort(sorted.begin(), sorted.end(),
		[](const Command& a, const Command& b) { return a.order < b.order; });
	return sorted;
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
		std::printf("usage: bekit %s%s%s\n\n%s\n", command->name,
			command->synopsis[0] != '\0' ? " " : "", command->synopsis,
			command->summary);
		if (command->details != nullptr)
			std::printf("\n%s", command->details);
		return 0;
	}
	std::printf("usage: bekit COMMAND [ARGUMENTS]\n\ncommands:\n");
	for (const Command& command : CommandTable::Get().Sorted()) {
		std::string head = std::string(command.name) + " " + command.synopsis;
		std::printf("  %-52s %s\n", head.c_str(), command.summary);
	}
	std::printf("\n\"bekit help COMMAND\" tells more about one command.\n");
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
	const tool::Command* command = tool::CommandTable::Get().Find(argv[1]);
	if (command == nullptr) {
		std::fprintf(stderr, "bekit: unknown command \"%s\"; see \"bekit help\"\n",
			argv[1]);
		return 2;
	}
	std::vector<std::string> args(argv + 2, argv + argc);
	return command->run(args);
}
