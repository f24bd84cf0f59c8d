#include "ListItem.h"

BListItem::BListItem(uint32 outlineLevel, bool expanded)
	:
	fOutlineLevel(outlineLevel),
	fExpanded(expanded)
{
}

BListItem::~BListItem()
{
}

void
BListItem::DrawItem(BView* /*owner*/, BRect /*frame*/, bool /*complete*/)
{
}
