// bekit dump FILE: prints the message flattened in FILE as one line of JSON.
#include "CommandTable.h"
#include "MessageJson.h"
#include "ToolSupport.h"


#include <Message.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace tool {

// No flattened message is larger than a frame may be.
static const size_t kMaxMessageFile = 16 * 1024 * 1024;

// Reads a message file: only a regular file (a FIFO or a device is refused
// before a byte is read, without blocking on it), or standard input; at
// most kMaxMessageFile bytes either way.
static bool ReadMessageFile(const std::string& path, std::string* contents,
	std::string* error)
{
	contents->clear();
	bool isStdin = path == "-";
	std::string shown = isStdin ? "standard input" : Escaped(path);
	int fd = isStdin ? STDIN_FILENO
		: open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
	if (fd < 0) {
		*error = "cannot open " + shown + ": " + strerror(errno);
		return false;
	}
	struct stat info;
	bool ok = true;
	if (!isStdin) {
		if (fstat(fd, &info) != 0) {
			*error = "cannot read " + shown + ": " + strerror(errno);
			ok = false;
		} else if (S_ISDIR(info.st_mode)) {
			*error = "cannot read " + shown + ": it is a folder";
			ok = false;
		} else if (!S_ISREG(info.st_mode)) {
			*error = "cannot read " + shown + ": it is not a regular file";
			ok = false;
		}
	}
	char buffer[65536];
	while (ok) {
		ssize_t got = read(fd, buffer, sizeof(buffer));
		if (got < 0 && errno == EINTR)
			continue;
		if (got < 0) {
			*error = "cannot read " + shown + ": " + strerror(errno);
			ok = false;
		} else if (got == 0)
			break;
		else if (contents->size() + size_t(got) > kMaxMessageFile) {
			*error = shown + " is not a valid message: it is larger than "
				+ std::to_string(kMaxMessageFile) + " bytes";
			ok = false;
		} else
			contents->append(buffer, size_t(got));
	}
	if (!isStdin)
		close(fd);
	return ok;
}

static int Dump(const std::vector<std::string>& args)
{
	if (args.size() != 1 || (args[0].size() > 1 && args[0][0] == '-'))
		return Usage("dump");

	const std::string& path = args[0];
	std::string bytes;
	std::string error;
	if (!ReadMessageFile(path, &bytes, &error))
		return Fail(error);

	std::string source = path == "-" ? "standard input" : Escaped(path);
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
	"of JSON and a newline. Fails with status 1 when FILE cannot be read, is\n"
	"not a regular file (a FIFO or a device), is larger than 16 MiB, or does\n"
	"not hold exactly one valid message.\n\n") + kJsonFormHelp;

BEKIT_COMMAND("dump", "FILE",
	"prints a flattened message file as JSON",
	Dump, 40, sDetails.c_str());

}  // namespace tool
