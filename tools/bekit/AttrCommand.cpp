// bekit attr: reads and writes a file's attributes through the storage
// kit, so the volume's attribute index follows every change.
#include "CommandTable.h"
#include "ToolSupport.h"

#include <Node.h>
#include <TypeConstants.h>

#include <cstring>

namespace tool {

namespace {

int NodeFailure(const std::string& path, status_t status)
{
	return Fail(path + ": " + strerror_status(status));
}

int AttrFailure(const std::string& path, const std::string& name,
	status_t status)
{
	if (status == B_ENTRY_NOT_FOUND)
		return Fail(path + ": no attribute \"" + name + "\"");
	return Fail(path + ": attribute \"" + name + "\": " + strerror_status(status));
}

int List(BNode& node, const std::string& path)
{
	std::string out;
	char name[B_ATTR_NAME_LENGTH];
	status_t status;
	while ((status = node.GetNextAttrName(name)) == B_OK)
		out += std::string(name) + "\n";
	if (status != B_ENTRY_NOT_FOUND)
		return NodeFailure(path, status);
	return WriteStandardOutput(out) ? 0 : Fail("cannot write to standard output");
}

int Get(BNode& node, const std::string& path, const std::string& name)
{
	attr_info info;
	status_t status = node.GetAttrInfo(name.c_str(), &info);
	if (status != B_OK)
		return AttrFailure(path, name, status);
	std::string value(static_cast<size_t>(info.size), '\0');
	ssize_t length = node.ReadAttr(name.c_str(), 0, 0, value.data(), value.size());
	if (length < 0)
		return AttrFailure(path, name, static_cast<status_t>(length));
	value.resize(length);
	if (!value.empty() && value.back() == '\0')
		value.pop_back();
	return WriteStandardOutput(value + "\n") ? 0
		: Fail("cannot write to standard output");
}

int Set(BNode& node, const std::string& path, const std::string& name,
	const std::string& value)
{
	// A string attribute, stored with its terminating NUL.
	ssize_t written = node.WriteAttr(name.c_str(), B_STRING_TYPE, 0,
		value.c_str(), value.size() + 1);
	if (written < 0)
		return AttrFailure(path, name, static_cast<status_t>(written));
	return 0;
}

int Remove(BNode& node, const std::string& path, const std::string& name)
{
	status_t status = node.RemoveAttr(name.c_str());
	if (status != B_OK)
		return AttrFailure(path, name, status);
	return 0;
}

int Attr(const std::vector<std::string>& args)
{
	if (args.size() < 2)
		return Usage("attr");
	const std::string& action = args[0];
	const std::string& path = args[1];
	size_t wanted = action == "list" ? 2 : action == "get" || action == "rm" ? 3
		: action == "set" ? 4 : 0;
	if (wanted == 0 || args.size() != wanted)
		return Usage("attr");
	if (memchr(path.data(), '\0', path.size()) != nullptr)
		return Fail("a path cannot hold a NUL byte");

	BNode node(path.c_str());
	if (node.InitCheck() != B_OK)
		return NodeFailure(path, node.InitCheck());
	if (action == "list")
		return List(node, path);
	if (action == "get")
		return Get(node, path, args[2]);
	if (action == "set")
		return Set(node, path, args[2], args[3]);
	return Remove(node, path, args[2]);
}

}  // namespace

BEKIT_COMMAND("attr", "list|get|set|rm PATH [NAME [VALUE]]",
	"reads and writes a file's attributes", Attr, 60,
	"  list PATH              the names of the attributes, one a line\n"
	"  get PATH NAME          the value, a trailing NUL left out, then a newline\n"
	"  set PATH NAME VALUE    writes VALUE as a string attribute (with its\n"
	"                         terminating NUL)\n"
	"  rm PATH NAME           removes the attribute\n"
	"\n"
	"An attribute NAME is the file's extended attribute \"user.NAME\"; a link\n"
	"is not followed (Linux gives links no such attributes). Changes go\n"
	"through the storage kit, so the volume's attribute index follows them.\n"
	"Status 1 when the file or the attribute is missing or cannot be written.\n");

}  // namespace tool
