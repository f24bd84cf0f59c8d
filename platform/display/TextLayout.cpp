#include "TextLayout.h"

#include "TextEngine.h"

#include <algorithm>
#include <cmath>

namespace bekit {

TextLayout::TextLayout(const TextFont& font)
	:
	fFont(font)
{
	_Update();
}

TextLayout::~TextLayout()
{
	auto lock = TextEngine::Lock();
	if (fLayout != nullptr)
		g_object_unref(fLayout);
}

void
TextLayout::SetFont(const TextFont& font)
{
	fFont = font;
	_Update();
}

void
TextLayout::SetText(const char* text, int32 length)
{
	fText = TextEngine::Sanitize(text, length);
	_Update();
}

void
TextLayout::SetWrapWidth(float width)
{
	fWrapWidth = width;
	_Update();
}

void
TextLayout::_Update()
{
	auto lock = TextEngine::Lock();
	TextEngine::Cover(fText, fFont);
	if (fLayout != nullptr && fGeneration == TextEngine::Generation())
		_Apply();
	else
		_Layout();
}

PangoLayout*
TextLayout::_Layout() const
{
	auto lock = TextEngine::Lock();
	PangoContext* context = TextEngine::Context();
	if (fLayout == nullptr || fGeneration != TextEngine::Generation()) {
		if (fLayout != nullptr)
			g_object_unref(fLayout);
		fLayout = pango_layout_new(context);
		fGeneration = TextEngine::Generation();
		_Apply();
	}
	return fLayout;
}

void
TextLayout::_Apply() const
{
	TextMetrics height = TextEngine::Metrics(fFont);
	fAscent = std::ceil(height.ascent);
	fLineHeight = fAscent + std::ceil(height.descent) + std::ceil(height.leading);

	PangoFontDescription* description = TextEngine::Describe(fFont);
	pango_layout_set_font_description(fLayout, description);
	pango_font_description_free(description);
	pango_layout_set_text(fLayout, fText.data(), (int)fText.size());
	if (fWrapWidth >= 0) {
		pango_layout_set_width(fLayout, (int)std::floor(fWrapWidth * PANGO_SCALE));
		pango_layout_set_wrap(fLayout, PANGO_WRAP_WORD_CHAR);
	} else {
		pango_layout_set_width(fLayout, -1);
	}
}

int32
TextLayout::_Clamp(int32 offset) const
{
	return std::clamp(offset, (int32)0, (int32)fText.size());
}

int32
TextLayout::CountLines() const
{
	auto lock = TextEngine::Lock();
	return pango_layout_get_line_count(_Layout());
}

TextLayout::Line
TextLayout::LineAt(int32 index) const
{
	auto lock = TextEngine::Lock();
	Line result;
	int32 count = pango_layout_get_line_count(_Layout());
	if (index < 0 || index >= count)
		return result;
	PangoLayoutLine* line = pango_layout_get_line_readonly(_Layout(), index);
	result.start = line->start_index;
	if (index + 1 < count)
		result.end = pango_layout_get_line_readonly(_Layout(), index + 1)->start_index;
	else
		result.end = (int32)fText.size();
	result.top = index * fLineHeight;
	result.baseline = result.top + fAscent;
	PangoRectangle logical;
	pango_layout_line_get_extents(line, nullptr, &logical);
	result.width = (float)logical.width / PANGO_SCALE;
	return result;
}

int32
TextLayout::LineForOffset(int32 offset) const
{
	auto lock = TextEngine::Lock();
	int line = 0, x = 0;
	pango_layout_index_to_line_x(_Layout(), _Clamp(offset), FALSE, &line, &x);
	return line;
}

float
TextLayout::LineHeight() const
{
	auto lock = TextEngine::Lock();
	_Layout();
	return fLineHeight;
}

float
TextLayout::Ascent() const
{
	auto lock = TextEngine::Lock();
	_Layout();
	return fAscent;
}

float
TextLayout::Width() const
{
	auto lock = TextEngine::Lock();
	PangoRectangle logical;
	pango_layout_get_extents(_Layout(), nullptr, &logical);
	return (float)logical.width / PANGO_SCALE;
}

float
TextLayout::Height() const
{
	return CountLines() * fLineHeight;
}

int32
TextLayout::OffsetAt(TextPoint point) const
{
	auto lock = TextEngine::Lock();
	int32 count = pango_layout_get_line_count(_Layout());
	int32 index = fLineHeight > 0 ? (int32)std::floor(point.y / fLineHeight) : 0;
	index = std::clamp(index, (int32)0, count - 1);
	PangoLayoutLine* line = pango_layout_get_line_readonly(_Layout(), index);
	int byteIndex = 0, trailing = 0;
	pango_layout_line_x_to_index(line, (int)std::lround(point.x * PANGO_SCALE),
		&byteIndex, &trailing);
	const char* text = fText.c_str();
	const char* at = text + std::clamp(byteIndex, 0, (int)fText.size());
	for (; trailing > 0 && *at != '\0'; trailing--)
		at = g_utf8_next_char(at);
	// Never past the end of the line's own text (a wrapped line's break).
	int32 lineEnd = line->start_index + line->length;
	return std::min((int32)(at - text), std::max(lineEnd, (int32)line->start_index));
}

TextPoint
TextLayout::CaretAt(int32 offset) const
{
	auto lock = TextEngine::Lock();
	int line = 0, x = 0;
	pango_layout_index_to_line_x(_Layout(), _Clamp(offset), FALSE, &line, &x);
	return TextPoint{(float)x / PANGO_SCALE, line * fLineHeight};
}

int32
TextLayout::NextOffset(int32 offset) const
{
	auto lock = TextEngine::Lock();
	offset = _Clamp(offset);
	const char* text = fText.c_str();
	int attrCount = 0;
	const PangoLogAttr* attrs = pango_layout_get_log_attrs_readonly(_Layout(), &attrCount);
	long index = g_utf8_pointer_to_offset(text, text + offset);
	const char* at = text + offset;
	while (*at != '\0') {
		at = g_utf8_next_char(at);
		index++;
		if (index >= attrCount - 1 || attrs[index].is_cursor_position)
			break;
	}
	return (int32)(at - text);
}

int32
TextLayout::PreviousOffset(int32 offset) const
{
	auto lock = TextEngine::Lock();
	offset = _Clamp(offset);
	const char* text = fText.c_str();
	int attrCount = 0;
	const PangoLogAttr* attrs = pango_layout_get_log_attrs_readonly(_Layout(), &attrCount);
	long index = g_utf8_pointer_to_offset(text, text + offset);
	const char* at = text + offset;
	while (at > text) {
		at = g_utf8_prev_char(at);
		index--;
		if (index <= 0 || (index < attrCount && attrs[index].is_cursor_position))
			break;
	}
	return (int32)(at - text);
}

void
TextLayout::WordAt(int32 offset, int32* start, int32* end) const
{
	auto lock = TextEngine::Lock();
	offset = _Clamp(offset);
	const char* text = fText.c_str();
	int attrCount = 0;
	const PangoLogAttr* attrs = pango_layout_get_log_attrs_readonly(_Layout(), &attrCount);
	long chars = attrCount - 1;
	long index = g_utf8_pointer_to_offset(text, text + offset);
	// Character `index` is inside a word when the nearest boundary at or
	// before it starts a word rather than ending one.
	long from = index, to = std::min(index + 1, chars);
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
