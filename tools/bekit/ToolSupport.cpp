#include "ToolSupport.h"

#include "CommandTable.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tool {

int Fail(const std::string& text)
{
	std::fprintf(stderr, "bekit: %s\n", text.c_str());
	return kFailure;
}


int Usage(const char* name)
{
	const Command* command = CommandTable::Get().Find(name);
	const char* synopsis = command != nullptr ? command->synopsis : "";
	std::fprintf(stderr, "usage: bekit %s%s%s\n", name,
		synopsis[0] != '\0' ? " " : "", synopsis);
	return kUsage;
}


bool ReadWholeFile(const std::string& path, std::string* contents,
	std::string* error)
{
	contents->clear();
	bool isStdin = path == "-";
	int fd = isStdin ? STDIN_FILENO : open(path.c_str(), O_RDONLY | O_CLOEXEC);
	if (fd < 0) {
		*error = "cannot open " + path + ": " + strerror(errno);
		return false;
	}
	struct stat info;
	if (fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
		if (!isStdin)
			close(fd);
		*error = "cannot read " + path + ": it is a folder";
		return false;
	}
	char buffer[65536];
	bool ok = true;
	for (;;) {
		ssize_t got = read(fd, buffer, sizeof(buffer));
		if (got < 0 && errno == EINTR)
			continue;
		if (got < 0) {
			*error = "cannot read " + (isStdin ? std::string("standard input")
				: path) + ": " + strerror(errno);
			ok = false;
			break;
		}
		if (got == 0)
			break;
		contents->append(buffer, size_t(got));
	}
	if (!isStdin)
		close(fd);
	return ok;
}


bool WriteStandardOutput(const std::string& bytes)
{
	if (!bytes.empty()
		&& std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size())
		return false;
	return std::fflush(stdout) == 0;
}

}  // namespace tool
