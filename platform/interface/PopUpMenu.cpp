/*
 * Copies the menu's entries, shows them in a MenuWindow and turns the index its callback reports
 * into a choice through _Choose. Both modes share that set-up and differ in where _Choose runs:
 * inside the callback when asynchronous, on the calling thread when synchronous, after a wait on a
 * shared Outcome.
 */
#include <PopUpMenu.h>

#include <LooperAccess.h>
#include <MenuItem.h>
#include <MenuWindow.h>

#include <condition_variable>
#include <memory>
#include <mutex>

BPopUpMenu::BPopUpMenu(const char* name, bool radioMode, bool labelFromMarked,
	menu_layout layout)
	:
	BMenu(name, layout)
{
	SetRadioMode(radioMode);
	if (labelFromMarked)
		SetLabelFromMarked(true);
}

BPopUpMenu::~BPopUpMenu() = default;

BMenuItem*
BPopUpMenu::Go(BPoint screenPoint, bool deliversMessage, bool, bool async)
{
	if (!IsEnabled())
		return nullptr;
	// Goes to _Choose along with the index, since that index refers to the entries copied here.
	uint32 serial = _StructureSerial();
	std::vector<bekit::MenuEntry> entries = bekit::MenuWindow::EntriesOf(this);
	int32 highlight = FindMarkedIndex();
	// The window whose keys the pop-up takes: the caller's, when the caller
	// is a window's thread.
	const BWindow* owner = dynamic_cast<const BWindow*>(
		BLooper::LooperForThread(bekit::LooperAccess::CurrentThread()));

	if (async) {
		BPopUpMenu* menu = this;
		bekit::MenuWindow::Open(std::move(entries), screenPoint, 0, owner,
			highlight, [menu, serial, deliversMessage](int32 index) {
				if (index >= 0)
					menu->_Choose(index, serial, deliversMessage);
				// Comes last because _Choose still uses the menu.
				if (menu->AsyncAutoDestruct())
					delete menu;
			});
		return nullptr;
	}

	struct Outcome {
		std::mutex lock;
		std::condition_variable done;
		bool closed = false;
		int32 index = -1;
	};
	// Shared with the callback, which may still be unlocking or notifying when Go returns.
	auto outcome = std::make_shared<Outcome>();
	bekit::MenuWindow::Open(std::move(entries), screenPoint, 0, owner,
		highlight, [outcome](int32 index) {
			std::lock_guard<std::mutex> guard(outcome->lock);
			outcome->index = index;
			outcome->closed = true;
			outcome->done.notify_all();
		});
	int32 index;
	{
		std::unique_lock<std::mutex> guard(outcome->lock);
		// The predicate also covers a callback that ran before this wait began.
		outcome->done.wait(guard, [&] { return outcome->closed; });
		index = outcome->index;
	}
	if (index < 0)
		return nullptr;
	return _Choose(index, serial, deliversMessage);
}
