/*
 * Answers questions about one text laid out in a given font and wrap width, through a shaping
 * object that the text engine makes on first need. The setters only store their value and mark it
 * as not applied; the next question that needs the shaping hands over all three together.
 * Questions about size first try an answer kept by an earlier process, so a text's extent may be
 * known without loading the engine. Questions about offsets, carets and words go straight to the
 * shaping. They hold the engine's lock throughout, and give zeros or an empty value without an
 * engine.
 */
#include "TextLayout.h"

#include "TextBackend.h"
#include "TextEngine.h"
#include "TextMetricsCache.h"

#include <cstring>

namespace bekit {

TextLayout::TextLayout(const TextFont& font)
	:
	fFont(font)
{
}

TextLayout::~TextLayout()
{
	// Released by hand under the lock: left to the member's own destructor, the shaping would go
	// only after this body had ended and given up the lock.
	auto lock = TextEngine::Lock();
	fShaping.reset();
}

void
TextLayout::SetFont(const TextFont& font)
{
	fFont = font;
	// The first flag makes _Shaping() apply the values again; the second lets the new size be
	// recorded under its own key.
	fApplied = false;
	fSizeKept = false;
}

void
TextLayout::SetText(const char* text, int32 length)
{
	// This can change the length: the two bytes "a\xff" become four, as the bad byte turns into
	// U+FFFD. A negative length means the text runs to its NUL.
	fText = TextEngine::Sanitize(text, length);
	fApplied = false;
	fSizeKept = false;
}

void
TextLayout::SetWrapWidth(float width)
{
	fWrapWidth = width;
	fApplied = false;
	fSizeKept = false;
}

// The caller must hold the engine's lock, since even const methods make and update the shaping
// here.
TextShaping*
TextLayout::_Shaping() const
{
	if (fShaping == nullptr)
		fShaping = TextEngine::NewShaping();
	if (fShaping != nullptr && !fApplied) {
		fShaping->Apply(fFont, fText, fWrapWidth);
		fApplied = true;
	}
	return fShaping.get();
}

// Returns true only while the engine is not loaded and the cache has the answer. Otherwise the
// caller asks the shaping itself; on the way all four values are measured and recorded as one
// entry, so a later process finds them together whichever it asks for first.
bool
TextLayout::_KeptSize(Size* size) const
{
	bool loaded = TextEngine::Loaded();
	if (loaded && (fSizeKept || !TextEngine::Keeping()))
		return false;
	std::string key = TextMetricsCache::LayoutKey(fFont, fText, fWrapWidth);
	std::string kept;
	// The stored length must equal sizeof(Size), so the copy neither runs past the value nor
	// leaves part of the size unset.
	if (!loaded && TextEngine::Kept(key, sizeof(*size), &kept)) {
		memcpy(size, kept.data(), sizeof(*size));
		return true;
	}
	fSizeKept = true;
	if (TextShaping* shaping = _Shaping()) {
		Size measured;
		measured.lines = shaping->CountLines();
		measured.lineHeight = shaping->LineHeight();
		measured.ascent = shaping->Ascent();
		measured.width = shaping->Width();
		TextEngine::Keep(key, std::string(reinterpret_cast<const char*>(&measured),
			sizeof(measured)));
	}
	return false;
}

PangoLayout*
TextLayout::_Layout() const
{
	auto lock = TextEngine::Lock();
	TextShaping* shaping = _Shaping();
	return shaping != nullptr ? shaping->Pango() : nullptr;
}

int32
TextLayout::CountLines() const
{
	auto lock = TextEngine::Lock();
	Size size;
	if (_KeptSize(&size))
		return size.lines;
	TextShaping* shaping = _Shaping();
	return shaping != nullptr ? shaping->CountLines() : 0;
}

TextLayout::Line
TextLayout::LineAt(int32 index) const
{
	auto lock = TextEngine::Lock();
	TextShaping* shaping = _Shaping();
	return shaping != nullptr ? shaping->LineAt(index) : Line();
}

int32
TextLayout::LineForOffset(int32 offset) const
{
	auto lock = TextEngine::Lock();
	TextShaping* shaping = _Shaping();
	return shaping != nullptr ? shaping->LineForOffset(offset) : 0;
}

float
TextLayout::LineHeight() const
{
	auto lock = TextEngine::Lock();
	Size size;
	if (_KeptSize(&size))
		return size.lineHeight;
	TextShaping* shaping = _Shaping();
	return shaping != nullptr ? shaping->LineHeight() : 0;
}

float
TextLayout::Ascent() const
{
	auto lock = TextEngine::Lock();
	Size size;
	if (_KeptSize(&size))
		return size.ascent;
	TextShaping* shaping = _Shaping();
	return shaping != nullptr ? shaping->Ascent() : 0;
}

float
TextLayout::Width() const
{
	auto lock = TextEngine::Lock();
	Size size;
	if (_KeptSize(&size))
		return size.width;
	TextShaping* shaping = _Shaping();
	return shaping != nullptr ? shaping->Width() : 0;
}

float
TextLayout::Height() const
{
	auto lock = TextEngine::Lock();
	// The lock is recursive, so both calls may take it again. Lines count as equally high: 3 lines
	// of 16 give 48.
	return CountLines() * LineHeight();
}

int32
TextLayout::OffsetAt(TextPoint point) const
{
	auto lock = TextEngine::Lock();
	TextShaping* shaping = _Shaping();
	return shaping != nullptr ? shaping->OffsetAt(point) : 0;
}

TextPoint
TextLayout::CaretAt(int32 offset) const
{
	auto lock = TextEngine::Lock();
	TextShaping* shaping = _Shaping();
	return shaping != nullptr ? shaping->CaretAt(offset) : TextPoint();
}

int32
TextLayout::NextOffset(int32 offset) const
{
	auto lock = TextEngine::Lock();
	TextShaping* shaping = _Shaping();
	return shaping != nullptr ? shaping->NextOffset(offset) : 0;
}

int32
TextLayout::PreviousOffset(int32 offset) const
{
	auto lock = TextEngine::Lock();
	TextShaping* shaping = _Shaping();
	return shaping != nullptr ? shaping->PreviousOffset(offset) : 0;
}

void
TextLayout::WordAt(int32 offset, int32* start, int32* end) const
{
	auto lock = TextEngine::Lock();
	TextShaping* shaping = _Shaping();
	// Without an engine the word is the empty range from 0 to 0.
	int32 from = 0, to = 0;
	if (shaping != nullptr)
		shaping->WordAt(offset, &from, &to);
	if (start != nullptr)
		*start = from;
	if (end != nullptr)
		*end = to;
}

}  // namespace bekit
