// The display's own plain types for text: a font as family, style and size,
// the measurements of a font, and a point in a layout.
//
// The interface kit's BFont and BPoint are made from and to these at its
// edge; the display itself knows no interface-kit class.
#pragma once

#include <SupportDefs.h>

#include <string>

namespace bekit {

// A family, a style and a size in pixels. The default is the plain font at
// 96 dpi: "DejaVu Sans" in its "Book" style at 10 px.
struct TextFont {
	std::string family = "DejaVu Sans";
	std::string style = "Book";
	float size = 10.0f;

	bool operator==(const TextFont& other) const = default;
};

// Ascent and descent of a font, and the leading it adds between lines.
struct TextMetrics {
	float ascent = 0;
	float descent = 0;
	float leading = 0;
};

// A point in a layout's coordinates (y downwards).
struct TextPoint {
	float x = 0;
	float y = 0;
};

}  // namespace bekit
