// CLVColumn: one column of a ColumnListView: its label, its width, its
// flags and the minimum width below which it never gets. The list that the
// column is added to owns it and destroys it with itself.
#pragma once

#include <SupportDefs.h>

#include <string>

class ColumnListView;

// Column flags.
enum {
	// A click on the label makes the column the list's sort key.
	CLV_SORT_KEYABLE = 0x00000001
};

class CLVColumn {
public:
	// A width below minWidth is raised to it. Null label counts as "".
	CLVColumn(const char* label, float width = 20.0f, uint32 flags = 0,
		float minWidth = 20.0f);
	virtual ~CLVColumn();

	const char* GetLabel() const { return fLabel.c_str(); }
	float Width() const { return fWidth; }
	// Sets the width, never below the minimum.
	void SetWidth(float width);
	float MinWidth() const { return fMinWidth; }
	uint32 Flags() const { return fFlags; }
	bool IsSortKeyable() const { return (fFlags & CLV_SORT_KEYABLE) != 0; }

	// The list that holds the column, or nullptr.
	ColumnListView* ColumnList() const { return fList; }

private:
	friend class ColumnListView;

	std::string fLabel;
	float fWidth;
	float fMinWidth;
	uint32 fFlags;
	ColumnListView* fList = nullptr;
};
