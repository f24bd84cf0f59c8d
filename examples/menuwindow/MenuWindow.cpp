// menuwindow: a window with a menu bar, in the classic style: an
// application object, a window that builds its "File", "Edit" and "Help"
// menus, and a line of text that tells which command came last. Written as
// a BeOS program is, with the kits' own headers alone.
#include <Application.h>
#include <Menu.h>
#include <MenuBar.h>
#include <MenuItem.h>
#include <StringView.h>
#include <Window.h>

#include <cstdio>

// Each four-character constant packs into the 32-bit what field of a message; a new command needs
// a code here, a menu item and a case in MessageReceived.
enum {
	MSG_NEW = 'new_',
	MSG_OPEN = 'open',
	MSG_CUT = 'cut_',
	MSG_COPY = 'copy',
	MSG_PASTE = 'past',
	MSG_ABOUT = 'abou',
};

class MainWindow : public BWindow {
public:
	MainWindow()
		:
		BWindow(BRect(100, 100, 460, 260), "Menu Window", B_TITLED_WINDOW,
			B_QUIT_ON_WINDOW_CLOSE)
	{
		BMenuBar* bar = new BMenuBar(Bounds(), "menubar");
		BMenu* file = new BMenu("File");
		file->AddItem(new BMenuItem("New", new BMessage(MSG_NEW), 'N'));
		file->AddItem(new BMenuItem("Open" B_UTF8_ELLIPSIS,
			new BMessage(MSG_OPEN), 'O'));
		file->AddSeparatorItem();
		// Menu items target their window by default. This message reaches the window's
		// QuitRequested rather than MessageReceived, so the switch has no case for it, and
		// B_QUIT_ON_WINDOW_CLOSE then ends the application.
		file->AddItem(new BMenuItem("Quit", new BMessage(B_QUIT_REQUESTED), 'Q'));
		bar->AddItem(file);
		BMenu* edit = new BMenu("Edit");
		edit->AddItem(new BMenuItem("Cut", new BMessage(MSG_CUT), 'X'));
		edit->AddItem(new BMenuItem("Copy", new BMessage(MSG_COPY), 'C'));
		edit->AddItem(new BMenuItem("Paste", new BMessage(MSG_PASTE), 'V'));
		bar->AddItem(edit);
		BMenu* help = new BMenu("Help");
		help->AddItem(new BMenuItem("About Menu Window", new BMessage(MSG_ABOUT)));
		bar->AddItem(help);
		AddChild(bar);

		BRect frame = Bounds();
		// Read only after AddChild: the bar starts as tall as the window and shrinks to its items
		// once attached. Measured before that, the top would be 161 in a window whose bounds end
		// at 160.
		frame.top = bar->Frame().bottom + 1;
		BView* background = new BView(frame, "background", B_FOLLOW_ALL,
			B_WILL_DRAW);
		background->SetViewColor(ui_color(B_PANEL_BACKGROUND_COLOR));
		AddChild(background);
		// Placed in the background's coordinates, so 40 counts from below the menu bar.
		fStatus = new BStringView(BRect(20, 40, 340, 60), "status",
			"Choose a command from the menus.");
		background->AddChild(fStatus);
	}

	void MessageReceived(BMessage* message) override
	{
		const char* what = nullptr;
		switch (message->what) {
			case MSG_NEW: what = "New"; break;
			case MSG_OPEN: what = "Open"; break;
			case MSG_CUT: what = "Cut"; break;
			case MSG_COPY: what = "Copy"; break;
			case MSG_PASTE: what = "Paste"; break;
			case MSG_ABOUT: what = "About"; break;
			default:
				// Returning here means what is never null when the text is formatted.
				BWindow::MessageReceived(message);
				return;
		}
		// The longest result, "Last command: Paste", takes 19 characters and the terminator.
		char text[64];
		snprintf(text, sizeof(text), "Last command: %s", what);
		fStatus->SetText(text);
		printf("%s\n", text);
		fflush(stdout);
	}

private:
	// Borrowed: the view tree owns the string view and deletes it with the window.
	BStringView* fStatus;
};

class MenuApp : public BApplication {
public:
	MenuApp() : BApplication("application/x-vnd.bekit-menuwindow") {}

	void ReadyToRun() override
	{
		(new MainWindow())->Show();
	}
};

int
main()
{
	MenuApp app;
	app.Run();
	return 0;
}
