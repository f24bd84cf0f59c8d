// The text of the About box: four paragraphs, one empty line between them,
// no line feed at the end.
#pragma once

extern const char kAboutText[];
