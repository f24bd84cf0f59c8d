/*
 * Lays out one text in one font through Pango and answers questions about its lines, sizes, carets
 * and cursor steps. Apply records the font, the wrap width and a pointer to the text; Pango()
 * makes a layout when there is none or the engine's generation has changed, and _Set loads the
 * recorded values into it. The queries reach the layout through Pango(), so they do not work on
 * one from an older generation. Offsets are bytes of UTF-8, while Pango's own lengths are divided
 * by PANGO_SCALE.
 */
#include "PangoTextShaping.h"

#include "PangoTextEngine.h"

#include <algorithm>
#include <cmath>

namespace bekit {

namespace {

const std::string kNoText;

}  // namespace

PangoTextShaping::~PangoTextShaping()
{
	if (fLayout != nullptr)
		g_object_unref(fLayout);
}

void
PangoTextShaping::Apply(const TextFont& font, const std::string& text, float wrapWidth)
{
	fFont = font;
	// Keeps the address, not a copy: the string must live as long as the queries that follow. The
	// layout has its own copy of the bytes, so a string changed in place needs another Apply.
	fText = &text;
	fWrapWidth = wrapWidth;
	// Comes before the generation test, so that a generation change made by this call leads to a
	// new layout, not a refill of the old one.
	fEngine.Cover(text, font);
	if (fLayout != nullptr && fGeneration == fEngine.Generation())
		_Set();
	else
		Pango();
}

PangoLayout*
PangoTextShaping::Pango()
{
	PangoContext* context = fEngine.Context();
	if (fLayout == nullptr || fGeneration != fEngine.Generation()) {
		if (fLayout != nullptr)
			g_object_unref(fLayout);
		// This object owns the layout's one reference, dropped on a rebuild or in the destructor.
		fLayout = pango_layout_new(context);
		fGeneration = fEngine.Generation();
		_Set();
	}
	return fLayout;
}

void
PangoTextShaping::_Set()
{
	const std::string& text = fText != nullptr ? *fText : kNoText;
	TextMetrics height = fEngine.Metrics(fFont);
	// Each part is rounded up by itself, so lines sit at whole steps: ascent 11.2, descent 2.9 and
	// leading 0 give 12 + 3 + 0 = 15.
	fAscent = std::ceil(height.ascent);
	fLineHeight = fAscent + std::ceil(height.descent) + std::ceil(height.leading);

	PangoFontDescription* description = fEngine.Describe(fFont);
	pango_layout_set_font_description(fLayout, description);
	pango_font_description_free(description);
	pango_layout_set_text(fLayout, text.data(), (int)text.size());
	// A negative width means no wrapping, which Pango knows as -1. Otherwise 100.5 becomes 102912
	// units, and a word too long for a line may break between characters.
	if (fWrapWidth >= 0) {
		pango_layout_set_width(fLayout, (int)std::floor(fWrapWidth * PANGO_SCALE));
		pango_layout_set_wrap(fLayout, PANGO_WRAP_WORD_CHAR);
	} else {
		pango_layout_set_width(fLayout, -1);
	}
}

int32
PangoTextShaping::_Clamp(int32 offset) const
{
	return std::clamp(offset, (int32)0, fText != nullptr ? (int32)fText->size() : 0);
}

int32
PangoTextShaping::CountLines()
{
	return pango_layout_get_line_count(Pango());
}

TextLayout::Line
PangoTextShaping::LineAt(int32 index)
{
	TextLayout::Line result;
	int32 count = pango_layout_get_line_count(Pango());
	if (index < 0 || index >= count)
		return result;
	PangoLayoutLine* line = pango_layout_get_line_readonly(fLayout, index);
	result.start = line->start_index;
	// A line ends where the next one starts, so a line break belongs to the line before it:
	// "ab\ncd" gives 0 to 3 and 3 to 5.
	if (index + 1 < count)
		result.end = pango_layout_get_line_readonly(fLayout, index + 1)->start_index;
	else
		result.end = _Clamp(INT32_MAX);
	result.top = index * fLineHeight;
	result.baseline = result.top + fAscent;
	PangoRectangle logical;
	pango_layout_line_get_extents(line, nullptr, &logical);
	result.width = (float)logical.width / PANGO_SCALE;
	return result;
}

int32
PangoTextShaping::LineForOffset(int32 offset)
{
	int line = 0, x = 0;
	pango_layout_index_to_line_x(Pango(), _Clamp(offset), FALSE, &line, &x);
	return line;
}

float
PangoTextShaping::LineHeight()
{
	// The value is filled in by _Set, so the layout must be up to date before it is read.
	Pango();
	return fLineHeight;
}

float
PangoTextShaping::Ascent()
{
	Pango();
	return fAscent;
}

float
PangoTextShaping::Width()
{
	PangoRectangle logical;
	pango_layout_get_extents(Pango(), nullptr, &logical);
	return (float)logical.width / PANGO_SCALE;
}

int32
PangoTextShaping::OffsetAt(TextPoint point)
{
	int32 count = pango_layout_get_line_count(Pango());
	int32 index = fLineHeight > 0 ? (int32)std::floor(point.y / fLineHeight) : 0;
	index = std::clamp(index, (int32)0, count - 1);
	PangoLayoutLine* line = pango_layout_get_line_readonly(fLayout, index);
	int byteIndex = 0, trailing = 0;
	pango_layout_line_x_to_index(line, (int)std::lround(point.x * PANGO_SCALE),
		&byteIndex, &trailing);
	const std::string& all = fText != nullptr ? *fText : kNoText;
	const char* text = all.c_str();
	const char* at = text + std::clamp(byteIndex, 0, (int)all.size());
	// Pango names the start of the cluster that was hit, and counts in trailing the characters to
	// step over when the point is nearer its far edge.
	for (; trailing > 0 && *at != '\0'; trailing--)
		at = g_utf8_next_char(at);
	// Never past the end of the line's own text (a wrapped line's break).
	int32 lineEnd = line->start_index + line->length;
	return std::min((int32)(at - text), std::max(lineEnd, (int32)line->start_index));
}

TextPoint
PangoTextShaping::CaretAt(int32 offset)
{
	int line = 0, x = 0;
	pango_layout_index_to_line_x(Pango(), _Clamp(offset), FALSE, &line, &x);
	return TextPoint{(float)x / PANGO_SCALE, line * fLineHeight};
}

int32
PangoTextShaping::NextOffset(int32 offset)
{
	offset = _Clamp(offset);
	const char* text = fText != nullptr ? fText->c_str() : "";
	int attrCount = 0;
	const PangoLogAttr* attrs = pango_layout_get_log_attrs_readonly(Pango(), &attrCount);
	long index = g_utf8_pointer_to_offset(text, text + offset);
	const char* at = text + offset;
	while (*at != '\0') {
		at = g_utf8_next_char(at);
		index++;
		// Log attributes go by character, with one more for the end of the text, hence the
		// separate byte pointer and character index. An "e" followed by a combining accent is
		// passed in one step, from byte 0 to 3.
		if (index >= attrCount - 1 || attrs[index].is_cursor_position)
			break;
	}
	return (int32)(at - text);
}

int32
PangoTextShaping::PreviousOffset(int32 offset)
{
	offset = _Clamp(offset);
	const char* text = fText != nullptr ? fText->c_str() : "";
	int attrCount = 0;
	const PangoLogAttr* attrs = pango_layout_get_log_attrs_readonly(Pango(), &attrCount);
	long index = g_utf8_pointer_to_offset(text, text + offset);
	const char* at = text + offset;
	// Offset 0 skips the loop and stays 0.
	while (at > text) {
		at = g_utf8_prev_char(at);
		index--;
		if (index <= 0 || (index < attrCount && attrs[index].is_cursor_position))
			break;
	}
	return (int32)(at - text);
}

void
PangoTextShaping::WordAt(int32 offset, int32* start, int32* end)
{
	offset = _Clamp(offset);
	const char* text = fText != nullptr ? fText->c_str() : "";
	int attrCount = 0;
	const PangoLogAttr* attrs = pango_layout_get_log_attrs_readonly(Pango(), &attrCount);
	long chars = attrCount - 1;
	long index = g_utf8_pointer_to_offset(text, text + offset);
	// Character `index` is inside a word when the nearest boundary at or
	// before it starts a word rather than ending one.
	long from = index, to = std::min(index + 1, chars);
	// In "ab cd", offset 1 finds the start at 0 and gives 0 to 2. Offset 2 meets the end of "ab"
	// first and gives the blank alone, 2 to 3. The end of the text gives an empty range.
	if (index < chars) {
		long j = index;
		for (; j >= 0; j--) {
			if (attrs[j].is_word_start || attrs[j].is_word_end)
				break;
		}
		if (j >= 0 && attrs[j].is_word_start) {
			from = j;
			to = index + 1;
			while (to < chars && !attrs[to].is_word_end)
				to++;
		}
	}
	if (start != nullptr)
		*start = (int32)(g_utf8_offset_to_pointer(text, from) - text);
	if (end != nullptr)
		*end = (int32)(g_utf8_offset_to_pointer(text, to) - text);
}

}  // namespace bekit
