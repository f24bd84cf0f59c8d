#include "PaintBackend.h"

#include "ModuleLoader.h"
#include "Painter.h"
#include "TextEngine.h"

#include <mutex>

namespace bekit {

namespace {

// The module's painter is a Painter: keep the base's code in every program
// that may load the module, even one that paints nothing itself.
[[gnu::used]] auto* const kPainterKept = &Painter::Make;

}  // namespace

PaintBackend*
PaintBackend::Get(std::string* error)
{
	static std::once_flag loaded;
	static PaintBackend* backend = nullptr;
	static std::string loadError;
	std::call_once(loaded, [] {
		// Painting draws text with the text engine.
		TextBackend* text = TextEngine::Backend(&loadError);
		if (text == nullptr)
			return;
		backend = ModuleLoader::Make<PaintBackend>("bekit_paint.so", "bekit_paint_backend",
			"painting", &loadError);
		if (backend != nullptr) {
			auto lock = TextEngine::Lock();
			text->UsePaintingFonts(backend->NewFontMap(),
				[](PangoContext* context) { backend->SetUpContext(context); });
		}
	});
	if (backend == nullptr && error != nullptr)
		*error = loadError;
	return backend;
}

}  // namespace bekit
