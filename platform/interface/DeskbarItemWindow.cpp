#include <DeskbarItemWindow.h>

#include <DisplayServer.h>
#include <Message.h>
#include <BusModule.h>
#include <View.h>

#include <cstdlib>
#include <cstring>

namespace bekit {

namespace {

enum class TrayProtocol { kAny, kStatusNotifier, kXEmbed };

TrayProtocol
asked_protocol()
{
	const char* asked = getenv("BEKIT_TRAY");
	if (asked == nullptr)
		return TrayProtocol::kAny;
	if (strcasecmp(asked, "statusnotifier") == 0 || strcasecmp(asked, "sni") == 0)
		return TrayProtocol::kStatusNotifier;
	if (strcasecmp(asked, "xembed") == 0 || strcasecmp(asked, "x11") == 0)
		return TrayProtocol::kXEmbed;
	return TrayProtocol::kAny;
}

// A tray that is simply not there, as opposed to one that failed.
bool
is_absent(status_t status)
{
	return status == B_NAME_NOT_FOUND || status == B_NO_INIT
		|| status == B_UNSUPPORTED;
}

}  // namespace

DeskbarItemWindow::DeskbarItemWindow(BView* view)
	:
	BWindow(view->Frame().OffsetToCopy(0, 0), view->Name(),
		B_NO_BORDER_WINDOW_LOOK, B_NORMAL_WINDOW_FEEL,
		B_NOT_RESIZABLE | B_NOT_ZOOMABLE | B_AVOID_FOCUS),
	fView(view)
{
}

DeskbarItemWindow::~DeskbarItemWindow()
{
	if (fItemId > 0)
		deskbar_item_gone(fItemId);
}

status_t
DeskbarItemWindow::Dock()
{
	fView->MoveTo(0, 0);
	AddChild(fView);
	TrayProtocol protocol = asked_protocol();
	status_t status = B_NAME_NOT_FOUND;
	if (protocol != TrayProtocol::kXEmbed) {
		// The status notifier display (and the bus library) only when a
		// session bus is there.
		bekit::BusModule* bus = bekit::BusModule::Get(nullptr);
		if (bus != nullptr)
			status = _OpenTrayIcon(bus->StatusNotifier());
	}
	if (status != B_OK && protocol != TrayProtocol::kStatusNotifier
		&& (protocol == TrayProtocol::kXEmbed || is_absent(status))) {
		status_t x11 = B_NAME_NOT_FOUND;
		if (DisplayServer::IsAvailable())
			x11 = _OpenTrayIcon(nullptr);
		if (x11 == B_OK || !is_absent(x11) || protocol == TrayProtocol::kXEmbed)
			status = x11;
	}
	if (status != B_OK) {
		RemoveChild(fView);
		return is_absent(status) ? B_NAME_NOT_FOUND : status;
	}
	return B_OK;
}

void
DeskbarItemWindow::MessageReceived(BMessage* message)
{
	if (message->what == kMsgTrayGone) {
		// Gone with the tray, for good: the registry forgets it now, the
		// window and the view go.
		int32 id = fItemId;
		fItemId = -1;
		if (id > 0)
			deskbar_item_gone(id);
		Quit();
		return;
	}
	BWindow::MessageReceived(message);
}

void
DeskbarItemWindow::FrameResized(float width, float height)
{
	fView->MoveTo(0, 0);
	fView->ResizeTo(width, height);
}

}  // namespace bekit
