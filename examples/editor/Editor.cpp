// editor: a small text editor in the classic style: a window with a menu
// bar and a text view, opening files through an Open panel and saving them
// through a Save panel (which asks before it replaces a file). Written as
// a BeOS program is, with the kits' own headers alone.
//
// An argument names a file to open at once.
#include <Alert.h>
#include <Application.h>
#include <Directory.h>
#include <Entry.h>
#include <File.h>
#include <FilePanel.h>
#include <Menu.h>
#include <MenuBar.h>
#include <MenuItem.h>
#include <Path.h>
#include <ScrollView.h>
#include <TextView.h>
#include <Window.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

enum {
	MSG_OPEN = 'open',
	MSG_SAVE = 'save',
	MSG_SAVE_AS = 'svas',
};

class EditorWindow : public BWindow {
public:
	EditorWindow()
		:
		BWindow(BRect(80, 80, 600, 460), "Untitled", B_DOCUMENT_WINDOW,
			B_QUIT_ON_WINDOW_CLOSE)
	{
		BMenuBar* bar = new BMenuBar(Bounds(), "menubar");
		BMenu* file = new BMenu("File");
		file->AddItem(new BMenuItem("Open" B_UTF8_ELLIPSIS,
			new BMessage(MSG_OPEN), 'O'));
		file->AddItem(new BMenuItem("Save", new BMessage(MSG_SAVE), 'S'));
		file->AddItem(new BMenuItem("Save As" B_UTF8_ELLIPSIS,
			new BMessage(MSG_SAVE_AS), 'S', B_SHIFT_KEY));
		file->AddSeparatorItem();
		file->AddItem(new BMenuItem("Quit", new BMessage(B_QUIT_REQUESTED), 'Q'));
		bar->AddItem(file);
		BMenu* edit = new BMenu("Edit");
		edit->AddItem(new BMenuItem("Undo", new BMessage(B_UNDO), 'Z'));
		edit->AddSeparatorItem();
		edit->AddItem(new BMenuItem("Cut", new BMessage(B_CUT), 'X'));
		edit->AddItem(new BMenuItem("Copy", new BMessage(B_COPY), 'C'));
		edit->AddItem(new BMenuItem("Paste", new BMessage(B_PASTE), 'V'));
		edit->AddSeparatorItem();
		edit->AddItem(new BMenuItem("Select All", new BMessage(B_SELECT_ALL), 'A'));
		bar->AddItem(edit);
		AddChild(bar);

		BRect frame = Bounds();
		frame.top = bar->Frame().bottom + 1;
		frame.right -= B_V_SCROLL_BAR_WIDTH;
		BRect textRect = frame;
		textRect.OffsetTo(0, 0);
		textRect.InsetBy(4, 4);
		fText = new BTextView(frame, "text", textRect, B_FOLLOW_ALL,
			B_WILL_DRAW | B_NAVIGABLE);
		fText->SetDoesUndo(true);
		AddChild(new BScrollView("scroll", fText, B_FOLLOW_ALL, 0, false, true,
			B_NO_BORDER));
		fText->MakeFocus(true);
		// The edit commands go to the text view.
		edit->SetTargetForItems(fText);

		BMessenger self(this);
		fOpenPanel = new BFilePanel(B_OPEN_PANEL, &self);
		fSavePanel = new BFilePanel(B_SAVE_PANEL, &self);
	}

	~EditorWindow() override
	{
		delete fOpenPanel;
		delete fSavePanel;
	}

	void Load(const entry_ref& ref)
	{
		BFile file(&ref, B_READ_ONLY);
		off_t size = 0;
		if (file.InitCheck() != B_OK || file.GetSize(&size) != B_OK) {
			Complain("Could not open", ref.name, file.InitCheck());
			return;
		}
		std::vector<char> text(size);
		ssize_t read = file.Read(text.data(), text.size());
		if (read < 0) {
			Complain("Could not read", ref.name, read);
			return;
		}
		fText->SetText(text.data(), read);
		fRef = ref;
		fHaveRef = true;
		SetTitle(ref.name);
		printf("opened %s (%zd bytes)\n", ref.name, read);
		fflush(stdout);
	}

	void Save(const entry_ref& folder, const char* name)
	{
		BDirectory directory(&folder);
		BFile file;
		status_t status = directory.CreateFile(name, &file);
		if (status == B_OK) {
			ssize_t written = file.Write(fText->Text(), fText->TextLength());
			status = written < 0 ? status_t(written)
				: written != fText->TextLength() ? B_IO_ERROR : B_OK;
		}
		if (status != B_OK) {
			Complain("Could not save", name, status);
			return;
		}
		BEntry entry(&directory, name);
		entry.GetRef(&fRef);
		fHaveRef = true;
		SetTitle(name);
		printf("saved %s (%d bytes)\n", name, int(fText->TextLength()));
		fflush(stdout);
	}

	void MessageReceived(BMessage* message) override
	{
		switch (message->what) {
			case MSG_OPEN:
				fOpenPanel->Show();
				break;
			case MSG_SAVE:
				if (fHaveRef) {
					BEntry entry(&fRef);
					BEntry parent;
					entry_ref folder;
					if (entry.GetParent(&parent) == B_OK
						&& parent.GetRef(&folder) == B_OK) {
						Save(folder, fRef.name);
						break;
					}
				}
				// Not saved before: ask where.
				[[fallthrough]];
			case MSG_SAVE_AS:
				fSavePanel->SetSaveText(fHaveRef ? fRef.name : "Untitled");
				fSavePanel->Show();
				break;
			case B_REFS_RECEIVED:
			{
				entry_ref ref;
				if (message->FindRef("refs", &ref) == B_OK)
					Load(ref);
				break;
			}
			case B_SAVE_REQUESTED:
			{
				entry_ref folder;
				const char* name = nullptr;
				if (message->FindRef("directory", &folder) == B_OK
					&& message->FindString("name", &name) == B_OK)
					Save(folder, name);
				break;
			}
			default:
				BWindow::MessageReceived(message);
				break;
		}
	}

private:
	void Complain(const char* what, const char* name, status_t status)
	{
		std::string text = std::string(what) + " \"" + name + "\": "
			+ strerror(status);
		(new BAlert("Editor", text.c_str(), "OK"))->Go(nullptr);
	}

	BTextView* fText;
	BFilePanel* fOpenPanel;
	BFilePanel* fSavePanel;
	entry_ref fRef;
	bool fHaveRef = false;
};

class EditorApp : public BApplication {
public:
	EditorApp() : BApplication("application/x-vnd.bekit-editor") {}

	void ArgvReceived(int32 argc, char** argv) override
	{
		for (int32 i = 1; i < argc; i++) {
			entry_ref ref;
			if (get_ref_for_path(argv[i], &ref) == B_OK)
				fStart.push_back(ref);
		}
	}

	void ReadyToRun() override
	{
		EditorWindow* window = new EditorWindow();
		if (!fStart.empty() && window->Lock()) {
			window->Load(fStart[0]);
			window->Unlock();
		}
		window->Show();
	}

private:
	std::vector<entry_ref> fStart;
};

int
main()
{
	EditorApp app;
	app.Run();
	return 0;
}
