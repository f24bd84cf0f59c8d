// The bekit command's subcommands. Each lives in its own file and registers
// itself with a static BEKIT_COMMAND(...) object; main() looks them up here.
#pragma once

#include <string>
#include <vector>

namespace tool {

// Runs a subcommand. `args` holds the words after the subcommand's name.
// Returns the process exit status.
typedef int (*CommandFunction)(const std::vector<std::string>& args);

struct Command {
	const char* name;
	const char* synopsis;  // arguments, as shown by "bekit help"
	const char* summary;   // one line
	CommandFunction run;
	int order;             // position in "bekit help"
	const char* details = nullptr;  // longer text for "bekit help NAME"
};

class CommandTable {
public:
	static CommandTable& Get();
	void Add(const Command& command);
	const Command* Find(const std::string& name) const;
	std::vector<Command> Sorted() const;

private:
	std::vector<Command> fCommands;
};

struct CommandRegistration {
	explicit CommandRegistration(const Command& command)
	{
		CommandTable::Get().Add(command);
	}
};

}  // namespace tool

#define BEKIT_COMMAND_CONCAT2(a, b) a##b
#define BEKIT_COMMAND_CONCAT(a, b) BEKIT_COMMAND_CONCAT2(a, b)
#define BEKIT_COMMAND(...) \
	static tool::CommandRegistration BEKIT_COMMAND_CONCAT( \
		sRegistration, __LINE__)(tool::Command{__VA_ARGS__})
