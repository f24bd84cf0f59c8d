// Text from files (paths, names, values) printed for a person: escaped so
// that it stays on its line and cannot steer the terminal.
#pragma once

#include <string>

namespace tool {

// A backslash, tab, newline, any other control character and DEL are
// written as \\, \t, \n and \xHH; every other byte as it is.
std::string EscapeForOutput(const std::string& text);

}  // namespace tool
