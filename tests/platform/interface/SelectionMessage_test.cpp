// The selection message reaches the window the list is in, once per change
// of the selection, carrying the selected indices.
#include <DisplayServer.h>
#include <ListItem.h>
#include <ListView.h>
#include <Message.h>
#include <Window.h>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace {

struct Received {
	uint32 what;
	std::vector<int32> indices;
};

// A window that records every message that reaches its MessageReceived.
class RecordingWindow : public BWindow {
public:
	RecordingWindow()
		: BWindow(BRect(10, 10, 200, 200), "lists", B_TITLED_WINDOW, 0) {}

	void MessageReceived(BMessage* message) override
	{
		Received got{message->what, {}};
		int32 index;
		for (int32 i = 0; message->FindInt32("index", i, &index) == B_OK; i++)
			got.indices.push_back(index);
		std::lock_guard<std::mutex> lock(fMutex);
		fReceived.push_back(got);
		fChanged.notify_all();
	}

	// Waits (with a watchdog) until `count` messages have arrived.
	std::vector<Received> WaitFor(size_t count)
	{
		std::unique_lock<std::mutex> lock(fMutex);
		fChanged.wait_for(lock, std::chrono::seconds(30),
			[&] { return fReceived.size() >= count; });
		return fReceived;
	}

private:
	std::mutex fMutex;
	std::condition_variable fChanged;
	std::vector<Received> fReceived;
};

TEST(SelectionMessageTest, PostedToTheWindowOnEveryChange)
{
	ASSERT_TRUE(bekit::DisplayServer::UseOffscreen());
	RecordingWindow* window = new RecordingWindow;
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

	std::vector<Received> got = window->WaitFor(4);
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
