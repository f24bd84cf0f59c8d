// The process's Deskbar items: one registry for every BDeskbar object, each
// item known by its id, its name (the view's, when it was added) and a
// messenger to its window. An item leaves the registry when it is removed,
// when its window reports that its icon left the tray, and when its window
// is deleted; so HasItem and CountItems never count an item that is not in
// the tray. Removing asks the window to quit through its messenger, never
// by its pointer: the window may be going by itself at the same moment, and
// RemoveItem may come from the window's own thread.
#include <Deskbar.h>

#include <AppDefs.h>
#include <DeskbarItemWindow.h>
#include <Errors.h>
#include <Messenger.h>
#include <View.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace {

struct DeskbarItem {
	int32 id;
	std::string name;
	BMessenger window;
};

std::mutex gItemsLock;
int32 gNextItemId = 1;  // guarded by gItemsLock

std::vector<DeskbarItem>&
items()
{
	// Never destroyed: item windows may report after static destructors
	// have begun.
	static auto* sItems = new std::vector<DeskbarItem>;
	return *sItems;
}

// The item with that id or name, under gItemsLock.
std::vector<DeskbarItem>::iterator
find_item(int32 id)
{
	return std::find_if(items().begin(), items().end(),
		[id](const DeskbarItem& item) { return item.id == id; });
}

std::vector<DeskbarItem>::iterator
find_item(const char* name)
{
	return std::find_if(items().begin(), items().end(),
		[name](const DeskbarItem& item) {
			return name != nullptr && item.name == name;
		});
}

}  // namespace

namespace bekit {

void
deskbar_item_gone(int32 id)
{
	std::lock_guard<std::mutex> guard(gItemsLock);
	auto found = find_item(id);
	if (found != items().end())
		items().erase(found);
}

}  // namespace bekit

BDeskbar::BDeskbar() = default;
BDeskbar::~BDeskbar() = default;

status_t
BDeskbar::AddItem(BView* view, int32* id)
{
	if (view == nullptr || view->Window() != nullptr || view->Parent() != nullptr)
		return B_BAD_VALUE;
	auto* window = new bekit::DeskbarItemWindow(view);
	if (!window->Lock()) {
		delete window;
		return B_ERROR;
	}
	status_t status = window->Dock();
	if (status != B_OK) {
		// Never shown: Quit deletes it at once, without the view.
		window->Quit();
		return status;
	}
	int32 itemId;
	{
		std::lock_guard<std::mutex> guard(gItemsLock);
		itemId = gNextItemId++;
		items().push_back(DeskbarItem{itemId, view->Name() != nullptr
			? view->Name() : "", BMessenger(window)});
	}
	window->SetItemId(itemId);
	window->Show();
	window->Unlock();
	if (id != nullptr)
		*id = itemId;
	return B_OK;
}

status_t
BDeskbar::RemoveItem(int32 id)
{
	BMessenger window;
	{
		std::lock_guard<std::mutex> guard(gItemsLock);
		auto found = find_item(id);
		if (found == items().end())
			return B_NAME_NOT_FOUND;
		window = found->window;
		items().erase(found);
	}
	// The window quits on its own thread; the view goes with it.
	window.SendMessage(B_QUIT_REQUESTED);
	return B_OK;
}

status_t
BDeskbar::RemoveItem(const char* name)
{
	int32 id;
	{
		std::lock_guard<std::mutex> guard(gItemsLock);
		auto found = find_item(name);
		if (found == items().end())
			return B_NAME_NOT_FOUND;
		id = found->id;
	}
	return RemoveItem(id);
}

bool
BDeskbar::HasItem(int32 id) const
{
	std::lock_guard<std::mutex> guard(gItemsLock);
	return find_item(id) != items().end();
}

bool
BDeskbar::HasItem(const char* name) const
{
	std::lock_guard<std::mutex> guard(gItemsLock);
	return find_item(name) != items().end();
}

uint32
BDeskbar::CountItems() const
{
	std::lock_guard<std::mutex> guard(gItemsLock);
	return (uint32)items().size();
}

status_t
BDeskbar::GetItemInfo(int32 id, const char** name) const
{
	if (name == nullptr)
		return B_BAD_VALUE;
	std::lock_guard<std::mutex> guard(gItemsLock);
	auto found = find_item(id);
	if (found == items().end())
		return B_NAME_NOT_FOUND;
	*name = strdup(found->name.c_str());
	return *name != nullptr ? B_OK : B_NO_MEMORY;
}

status_t
BDeskbar::GetItemInfo(const char* name, int32* id) const
{
	if (name == nullptr || id == nullptr)
		return B_BAD_VALUE;
	std::lock_guard<std::mutex> guard(gItemsLock);
	auto found = find_item(name);
	if (found == items().end())
		return B_NAME_NOT_FOUND;
	*id = found->id;
	return B_OK;
}
