#include "CLVColumn.h"

#include <algorithm>

CLVColumn::CLVColumn(const char* label, float width, uint32 flags,
	float minWidth)
	:
	fLabel(label != nullptr ? label : ""),
	fWidth(std::max(width, minWidth)),
	fMinWidth(minWidth),
	fFlags(flags)
{
}

CLVColumn::~CLVColumn()
{
}

void
CLVColumn::SetWidth(float width)
{
	fWidth = std::max(width, fMinWidth);
}
