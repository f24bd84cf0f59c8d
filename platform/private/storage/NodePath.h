// How the storage kit names an entry: by an absolute host path whose
// folder part has been resolved (no ".", "..", doubled slashes or links in
// it), while the last component is kept as it is, so that a link stays the
// link unless it is asked to be followed.
#pragma once

#include <SupportDefs.h>

#include <string>

namespace bekit {

// Canonical path of the entry named by `path` (absolute, or relative to
// the working folder). The folder holding the entry must exist; the entry
// itself need not. With `traverse`, links in the last component are
// followed to what they finally name (which then need not exist either).
status_t CanonicalEntryPath(const std::string& path, bool traverse,
	std::string* canonical);

// The folder part and the last component of a canonical path.
std::string ParentOf(const std::string& canonical);
std::string LeafOf(const std::string& canonical);
// `folder` + "/" + `leaf`, without doubling the slash after "/".
std::string JoinPath(const std::string& folder, const std::string& leaf);

}  // namespace bekit
