/*
 * Draws the icon in proportion to its current bounds and turns presses into messages for the
 * application. It changes neither the icon's presence nor the window itself: both direct presses
 * and menu choices end in TrayIconApp::MessageReceived or its quit handling.
 */
#include "TrayIconView.h"

#include "Report.h"

#include <AppDefs.h>
#include <Application.h>
#include <Message.h>
#include <MenuItem.h>
#include <PopUpMenu.h>
#include <Window.h>

const rgb_color TrayIconView::kBackground = {32, 96, 192, 255};
const rgb_color TrayIconView::kDisc = {255, 140, 0, 255};

TrayIconView::TrayIconView()
	:
	BView(BRect(0, 0, 21, 21), "trayicon", B_FOLLOW_ALL,
		B_WILL_DRAW | B_FRAME_EVENTS)
{
	SetViewColor(kBackground);
}

void
TrayIconView::Draw(BRect)
{
	BRect bounds = Bounds();
	// At the initial size Width() is 21, so the inset is 3.5 and the disc spans 3.5 to 17.5.
	float inset = bounds.Width() / 6;
	BRect disc = bounds.InsetByCopy(inset, inset);
	SetHighColor(kDisc);
	FillEllipse(disc);
	// This colour serves both the outline and the cap filled below.
	SetHighColor(96, 48, 0);
	StrokeEllipse(disc);
	// The cap of the acorn.
	BRect cap(disc.left, disc.top, disc.right, disc.top + disc.Height() / 3);
	FillRect(cap);
}

void
TrayIconView::MouseDown(BPoint where)
{
	// Primary is assumed when there is no current message or it lacks "buttons".
	int32 buttons = B_PRIMARY_MOUSE_BUTTON;
	if (BMessage* current = Window()->CurrentMessage())
		buttons = current->GetInt32("buttons", B_PRIMARY_MOUSE_BUTTON);
	Report("press %d %d %d", (int)buttons, (int)where.x, (int)where.y);
	// A bit test, so holding both buttons opens the menu.
	if ((buttons & B_SECONDARY_MOUSE_BUTTON) == 0) {
		be_app->PostMessage(kMsgShowWindow);
		return;
	}
	// Asynchronous: the menu's choice goes to the application while the
	// icon keeps drawing.
	BPopUpMenu* menu = new BPopUpMenu("trayicon", false, false);
	BMenuItem* show = new BMenuItem("Show window", new BMessage(kMsgShowWindow));
	BMenuItem* remove = new BMenuItem("Remove icon", new BMessage(kMsgRemoveIcon));
	BMenuItem* quit = new BMenuItem("Quit", new BMessage(B_QUIT_REQUESTED));
	for (BMenuItem* item : {show, remove, quit}) {
		// Without this the items would not be aimed at the application, which handles their
		// commands.
		item->SetTarget(be_app);
		menu->AddItem(item);
	}
	// The menu deletes itself after closing, so nothing here may keep or delete it.
	menu->SetAsyncAutoDestruct(true);
	menu->Go(ConvertToScreen(where), true, true, true);
}

void
TrayIconView::FrameResized(float, float)
{
	// The whole drawing scales with the bounds, so repainting only the newly exposed part would
	// leave old shapes behind.
	Invalidate();
}
