// The options file. See ProgramOptions.h.
#include "settings/ProgramOptions.h"

#include <File.h>

#include <sstream>
#include <string>

namespace {

// No more than this is read: the file holds a few short lines.
const off_t kMaxOptionsSize = 64 * 1024;

}  // namespace

ProgramOptions
parseProgramOptions(const char* text)
{
	ProgramOptions options;
	// A null text reads as an empty one and gives the defaults.
	std::istringstream lines(text != nullptr ? text : "");
	std::string line;
	while (std::getline(lines, line)) {
		std::istringstream words(line);
		std::string name, value, more;
		// Only lines of exactly two words count: "notifications off now" is skipped whole.
		if (!(words >> name) || name[0] == '#' || !(words >> value)
			|| (words >> more))
			continue;
		// When the name occurs more than once, the last valid line wins.
		if (name == "notifications" && (value == "on" || value == "off"))
			options.notifications = value == "on";
	}
	return options;
}

ProgramOptions
readProgramOptions(const char* path)
{
	BFile file(path, B_READ_ONLY);
	off_t size = 0;
	// A file over the limit is not cut short but ignored, as an empty one is.
	if (file.InitCheck() != B_OK || !file.IsFile()
		|| file.GetSize(&size) != B_OK || size <= 0 || size > kMaxOptionsSize)
		return ProgramOptions();
	std::string text(static_cast<size_t>(size), '\0');
	ssize_t read = file.Read(text.data(), text.size());
	if (read <= 0)
		return ProgramOptions();
	// Fewer bytes may arrive than the size promised; the unread rest is cut off.
	text.resize(static_cast<size_t>(read));
	return parseProgramOptions(text.c_str());
}
