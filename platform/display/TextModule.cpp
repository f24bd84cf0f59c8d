// The text module: the text engine on pango, fontconfig, FreeType and
// HarfBuzz (see TextBackend.h). The engine's lock, the text metrics cache
// and the plain font files' cache come from the program, which exports its
// symbols; this module adds only what measures and lays text out.
#include "PangoTextEngine.h"

extern "C" __attribute__((visibility("default"))) bekit::TextBackend*
bekit_text_backend()
{
	static bekit::PangoTextEngine engine;
	return &engine;
}
