/*
 * Holds registered commands in arrival order, finds one by name and returns a copy sorted by its
 * order number.
 */
#include "CommandTable.h"

#include <algorithm>

namespace tool {

CommandTable& CommandTable::Get()
{
	// Built on first call, so static registrations in other files can use it during startup.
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

}  // namespace tool
