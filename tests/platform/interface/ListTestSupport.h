// Shared by the list tests: a row that counts how it is drawn, and the
// "index" fields of the messages a recording window (RecordingWindow.h)
// got.
#pragma once

#include "Printers.h"
#include "RecordingWindow.h"

#include <ListItem.h>
#include <Message.h>
#include <Point.h>
#include <Rect.h>
#include <Window.h>

#include <vector>

namespace listtest {

// A row of a fixed height that records each DrawItem call.
class CountingRow : public BListItem {
public:
	explicit CountingRow(float height = 0) : fFixedHeight(height)
	{
		SetHeight(height);
	}
	void Update(BView* owner, const BFont* font) override
	{
		if (fFixedHeight > 0)
			SetHeight(fFixedHeight);
		else
			BListItem::Update(owner, font);
	}
	void DrawItem(BView*, BRect frame, bool complete) override
	{
		draws++;
		lastFrame = frame;
		lastComplete = complete;
	}

	int draws = 0;
	BRect lastFrame;
	bool lastComplete = false;

private:
	float fFixedHeight;
};

struct Received {
	uint32 what;
	std::vector<int32> indices;
};

// The "index" fields of each message, in order.
inline std::vector<Received>
Indices(const std::vector<BMessage>& messages)
{
	std::vector<Received> all;
	for (const BMessage& message : messages) {
		Received got{message.what, {}};
		int32 index;
		for (int32 i = 0; message.FindInt32("index", i, &index) == B_OK; i++)
			got.indices.push_back(index);
		all.push_back(got);
	}
	return all;
}

}  // namespace listtest
