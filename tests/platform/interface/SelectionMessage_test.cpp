// The selection message reaches the window the list is in, once per change
// of the selection, carrying the selected indices.
#include "ListTestSupport.h"

#include <DisplayServer.h>
#include <ListItem.h>
#include <ListView.h>
#include <Message.h>
#include <Window.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

using listtest::Received;

TEST(SelectionMessageTest, PostedToTheWindowOnEveryChange)
{
	ASSERT_TRUE(bekit::DisplayServer::UseOffscreen());
	RecordingWindow* window = new RecordingWindow(BRect(10, 10, 200, 200), "lists");
	BListView* list = new BListView(BRect(0, 0, 100, 100), "list");
	BListItem rows[3];
	for (BListItem& row : rows)
		list->AddItem(&row);
	list->SetSelectionMessage(new BMessage('mchg'));
	window->AddChild(list);
	window->Show();

	ASSERT_TRUE(window->Lock());
	list->Select(1);
	list->Select(1);  // no change: nothing sent
	list->Select(2);
	list->MoveItem(2, 0);  // the selection stays on the same row: nothing
	list->DeselectAll();
	// The marker shows that nothing else was queued before it.
	window->PostMessage('done');
	window->Unlock();

	ASSERT_TRUE(window->WaitFor(4));
	std::vector<Received> got = listtest::Indices(window->Received());
	ASSERT_EQ(got.size(), 4u);
	EXPECT_EQ(got[0].what, uint32('mchg'));
	EXPECT_EQ(got[0].indices, std::vector<int32>{1});
	EXPECT_EQ(got[1].what, uint32('mchg'));
	EXPECT_EQ(got[1].indices, std::vector<int32>{2});
	EXPECT_EQ(got[2].what, uint32('mchg'));
	EXPECT_TRUE(got[2].indices.empty());
	EXPECT_EQ(got[3].what, uint32('done'));

	ASSERT_TRUE(window->Lock());
	// The rows are the test's: take them out before the window goes.
	list->MakeEmpty();
	window->Quit();
}

}  // namespace
