/*
 * Keeps a list of font faces in a cache file of tab-separated lines, together with stamps of the
 * files and folders the list depends on. Write stamps the paths it is given, the user's own font
 * places and the face files. Read accepts the list when all stamps still match and no unstamped
 * place of the user's exists. Both refuse to work while the environment selects another fontconfig
 * setup, so a list made for one setup is not used for another.
 */
#include "PlainFontFiles.h"

#include "UserCache.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace bekit {

namespace {

const char kHeader[] = "bekit plain font files 1";
// Far more than the stamps of any font configuration.
constexpr size_t kLimit = 1 << 20;

// A missing path keeps the zeros, so absent then and absent now compare equal, while a file that
// appears or goes away makes a difference.
struct Stamp {
	std::string path;
	bool exists = false;
	long long seconds = 0;
	long long nanoseconds = 0;
	long long size = 0;

	bool operator==(const Stamp& other) const = default;
};

Stamp
StampOf(const std::string& path)
{
	Stamp stamp;
	stamp.path = path;
	struct stat st;
	// A folder's modification time changes when an entry is added to it or removed, so stamping a
	// folder notices new files directly inside it.
	if (stat(path.c_str(), &st) == 0) {
		stamp.exists = true;
		stamp.seconds = st.st_mtim.tv_sec;
		stamp.nanoseconds = st.st_mtim.tv_nsec;
		stamp.size = st.st_size;
	}
	return stamp;
}

bool
EnvironmentChoosesConfig()
{
	for (const char* name : {"FONTCONFIG_FILE", "FONTCONFIG_PATH", "FONTCONFIG_SYSROOT"}) {
		const char* value = getenv(name);
		// A variable set to nothing counts as not set.
		if (value != nullptr && value[0] != '\0')
			return true;
	}
	return false;
}

// Where the user's own configuration and fonts may be (fontconfig's
// default configuration reads them when they exist).
std::vector<std::string>
UserPlaces()
{
	std::vector<std::string> places;
	std::string config = UserCache::XdgFolder("XDG_CONFIG_HOME", ".config");
	if (!config.empty()) {
		places.push_back(config + "/fontconfig");
		places.push_back(config + "/fontconfig/fonts.conf");
		places.push_back(config + "/fontconfig/conf.d");
	}
	std::string data = UserCache::XdgFolder("XDG_DATA_HOME", ".local/share");
	if (!data.empty())
		places.push_back(data + "/fonts");
	std::string home = UserCache::Home();
	if (!home.empty()) {
		places.push_back(home + "/.fonts.conf");
		places.push_back(home + "/.fonts.conf.d");
		places.push_back(home + "/.fonts");
	}
	return places;
}

bool
Writable(const std::string& text)
{
	// Tab and newline separate fields and lines. An empty last field would vanish when the line is
	// split, and the field count would be wrong.
	return text.find_first_of("\t\n") == std::string::npos && !text.empty();
}

}  // namespace

std::string
PlainFontFiles::Path()
{
	return UserCache::Path("fonts");
}

bool
PlainFontFiles::Read(std::vector<Face>* faces, std::string* contents)
{
	// A false return can leave some faces in the list, so callers may use it only after true;
	// contents is set on success alone.
	faces->clear();
	std::string path = Path();
	std::string text;
	if (path.empty() || EnvironmentChoosesConfig() || !UserCache::Read(path, kLimit, &text))
		return false;
	std::istringstream in(text);
	std::string line;
	if (!std::getline(in, line) || line != kHeader)
		return false;
	std::set<std::string> stamped;
	while (std::getline(in, line)) {
		std::vector<std::string> fields;
		std::stringstream split(line);
		std::string field;
		while (std::getline(split, field, '\t'))
			fields.push_back(field);
		// The field count is part of the format: 4 for a face, 6 for a stamp with its path last. A
		// line of any other shape rejects the whole file.
		if (fields.size() == 4 && fields[0] == "face") {
			faces->push_back(Face{fields[1], fields[2], fields[3]});
		} else if (fields.size() == 6 && fields[0] == "stamp") {
			Stamp kept;
			kept.path = fields[5];
			kept.exists = fields[1] == "1";
			kept.seconds = atoll(fields[2].c_str());
			kept.nanoseconds = atoll(fields[3].c_str());
			kept.size = atoll(fields[4].c_str());
			if (!(StampOf(kept.path) == kept))
				return false;
			stamped.insert(kept.path);
		} else {
			return false;
		}
	}
	// A place of the user's own that was not looked at then (another
	// HOME or XDG folder) must not hold anything now.
	for (const std::string& place : UserPlaces()) {
		if (stamped.count(place) == 0 && StampOf(place).exists)
			return false;
	}
	if (faces->empty())
		return false;
	if (contents != nullptr)
		*contents = text;
	return true;
}

std::string
PlainFontFiles::Write(const std::vector<Face>& faces, const std::vector<std::string>& read)
{
	std::string path = Path();
	if (path.empty() || EnvironmentChoosesConfig() || faces.empty())
		return "";
	// The set drops duplicates, so a path that was both read and is a user place gets one stamp.
	// Places that do not exist are stamped too, so that their appearing later is noticed.
	std::set<std::string> places(read.begin(), read.end());
	for (const std::string& place : UserPlaces())
		places.insert(place);
	std::ostringstream out;
	out << kHeader << "\n";
	for (const Face& face : faces) {
		// One name that cannot be written gives up the whole list, since a list without that face
		// would look complete to Read.
		if (!Writable(face.family) || !Writable(face.style) || !Writable(face.file))
			return "";
		out << "face\t" << face.family << "\t" << face.style << "\t" << face.file << "\n";
		places.insert(face.file);
	}
	for (const std::string& place : places) {
		if (!Writable(place))
			return "";
		Stamp stamp = StampOf(place);
		out << "stamp\t" << (stamp.exists ? 1 : 0) << "\t" << stamp.seconds << "\t"
			<< stamp.nanoseconds << "\t" << stamp.size << "\t" << place << "\n";
	}
	std::string text = out.str();
	// Returns the exact text written, the same that Read hands out in contents, or an empty string
	// when nothing was stored.
	return text.size() <= kLimit && UserCache::Write(path, text) ? text : "";
}

}  // namespace bekit
