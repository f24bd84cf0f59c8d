#include "CLVEasyItem.h"

CLVEasyItem::CLVEasyItem(uint32 level, bool superitem, bool expanded,
	float minHeight)
	:
	BListItem(level, expanded),
	fSuperItem(superitem),
	fMinHeight(minHeight)
{
}

CLVEasyItem::~CLVEasyItem()
{
}

void
CLVEasyItem::SetColumnContent(int column, const char* text, bool truncate,
	bool rightJustify)
{
	if (column < 0)
		return;
	if (static_cast<size_t>(column) >= fColumns.size())
		fColumns.resize(column + 1);
	Content& content = fColumns[column];
	content.text = text != nullptr ? text : "";
	content.truncate = truncate;
	content.rightJustify = rightJustify;
}

const CLVEasyItem::Content*
CLVEasyItem::_ContentAt(int column) const
{
	if (column < 0 || static_cast<size_t>(column) >= fColumns.size())
		return nullptr;
	return &fColumns[column];
}

const char*
CLVEasyItem::GetColumnContentText(int column) const
{
	const Content* content = _ContentAt(column);
	return content != nullptr ? content->text.c_str() : "";
}

bool
CLVEasyItem::ColumnTruncates(int column) const
{
	const Content* content = _ContentAt(column);
	return content != nullptr && content->truncate;
}

bool
CLVEasyItem::ColumnRightJustified(int column) const
{
	const Content* content = _ContentAt(column);
	return content != nullptr && content->rightJustify;
}
