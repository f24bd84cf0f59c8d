/*
 * Copies text byte by byte with control bytes spelled out, so ESC becomes \x1b; bytes from 0x80 up
 * pass unchanged, which keeps UTF-8 text readable.
 */
#include "OutputEscape.h"

#include <cstdio>

namespace tool {

std::string EscapeForOutput(const std::string& text)
{
	std::string out;
	out.reserve(text.size());
	for (unsigned char c : text) {
		switch (c) {
			case '\\': out += "\\\\"; break;
			case '\t': out += "\\t"; break;
			case '\n': out += "\\n"; break;
			default:
				if (c < 0x20 || c == 0x7f) {
					char buffer[8];
					std::snprintf(buffer, sizeof(buffer), "\\x%02x", c);
					out += buffer;
				} else
					out += char(c);
		}
	}
	return out;
}

}  // namespace tool
