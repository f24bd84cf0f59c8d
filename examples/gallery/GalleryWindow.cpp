#include "GalleryWindow.h"

#include "Report.h"

#include <Alert.h>
#include <AppDefs.h>
#include <Application.h>
#include <Box.h>
#include <Button.h>
#include <CLVColumn.h>
#include <CLVContainerView.h>
#include <CLVEasyItem.h>
#include <CheckBox.h>
#include <ColumnListView.h>
#include <EntryRef.h>
#include <Font.h>
#include <FilePanel.h>
#include <InterfaceDefs.h>
#include <Invoker.h>
#include <Menu.h>
#include <MenuField.h>
#include <MenuItem.h>
#include <Message.h>
#include <Messenger.h>
#include <Path.h>
#include <PopUpMenu.h>
#include <RadioButton.h>
#include <ScrollView.h>
#include <StringItem.h>
#include <StringView.h>
#include <TextControl.h>
#include <TextView.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <string>

namespace {

enum {
	kMsgButton = 'gBtn',
	kMsgRadio = 'gRad',
	kMsgWrap = 'gWrp',
	kMsgNameChanged = 'gNmC',
	kMsgNameEntered = 'gNmE',
	kMsgCodeChanged = 'gCdC',
	kMsgListSelected = 'gLst',
	kMsgColumnSelected = 'gCol',
	kMsgChoice = 'gChc',
	kMsgAction = 'gAct',
	kMsgOpen = 'gOpn',
	kMsgAlert = 'gAlt',
	kMsgAlertDone = 'gAlD',
	kMsgRefs = 'gRef',
};

// The window's layout, in window coordinates (each box's children in the
// box's own coordinates).
const float kWindowWidth = 620;
const float kWindowHeight = 400;
const float kMargin = 10;
const float kSpacing = 8;
const float kColumnGap = 10;
const float kLeftWidth = 290;
const float kBoxTop = 8;
const float kStatusHeight = 16;
// The box of long lines, across the window below the other two.
const float kLongLinesHeight = 100;

const char* kText =
	"This text view is read-only and wraps its words at the edge of its "
	"text rectangle. The check box above turns word wrap off and on; "
	"without it the long lines run on to the right. Scroll with the bar or "
	"the mouse wheel to read the rest.\n\n"
	"Everything in this window reports what it sees in the status line "
	"below and on standard output.";

// Lines longer than the view is wide, for the view without word wrap.
const char* kLongLines =
	"Word wrap is off in this view: every line runs on past its right edge. "
	"Click into a line and press End, and the text slides sideways to keep "
	"the caret in sight; Home brings it back.\n"
	"/home/user/projects/long/path/to/a/folder/with/many/levels/that/does/not/"
	"fit/into/the/view/at/all/and/still/goes/on/README.txt\n"
	"1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 27 "
	"28 29 30 31 32 33 34 35 36 37 38 39 40 41 42 43 44 45 46 47 48 49 50 END\n"
	"A short line.";

// An editable text view that reports where its caret is after each key and
// click (see GalleryWindow.h: "caret").
class CaretReportingView : public BTextView {
public:
	using BTextView::BTextView;

	void KeyDown(const char* bytes, int32 numBytes) override
	{
		BTextView::KeyDown(bytes, numBytes);
		_ReportCaret();
	}
	void MouseDown(BPoint where) override
	{
		BTextView::MouseDown(where);
		_ReportCaret();
	}

private:
	void _ReportCaret()
	{
		int32 start = 0, end = 0;
		GetSelection(&start, &end);
		float height = 0;
		BPoint caret = PointAt(end, &height);
		// Where the caret's line begins: the offset after the line break
		// before the caret.
		int32 lineStart = end;
		while (lineStart > 0 && ByteAt(lineStart - 1) != '\n')
			lineStart--;
		BPoint lineLeft = PointAt(lineStart);
		BPoint offset = WindowFrameOf(this).LeftTop() - Bounds().LeftTop();
		Report("caret %s %d %d %d %d", Name(),
			(int)std::floor(offset.x + caret.x), (int)std::lround(offset.y + caret.y),
			(int)std::lround(offset.y + caret.y + height - 1),
			(int)std::floor(offset.x + lineLeft.x));
	}
};

struct Row {
	const char* name;
	const char* kind;
	const char* size;
	int64 bytes;
};

const Row kRows[] = {
	{"notes.txt", "Text", "12 KB", 12 * 1024},
	{"Photo.png", "Image", "340 KB", 340 * 1024},
	{"build.sh", "Script", "2 KB", 2 * 1024},
	{"README", "Text", "5 KB", 5 * 1024},
	{"archive.zip", "Archive", "1.2 MB", 1258291},
	{"budget.ods", "Spreadsheet", "48 KB", 48 * 1024},
};

// A row of the column list that knows the size its Size text stands for,
// so that the column sorts by the size.
class SizedRow : public CLVEasyItem {
public:
	explicit SizedRow(int64 bytes) : fBytes(bytes) {}
	int64 Bytes() const { return fBytes; }

	static int CompareBytes(const BListItem* a, const BListItem* b, int32)
	{
		const SizedRow* left = dynamic_cast<const SizedRow*>(a);
		const SizedRow* right = dynamic_cast<const SizedRow*>(b);
		int64 x = left != nullptr ? left->fBytes : 0;
		int64 y = right != nullptr ? right->fBytes : 0;
		return x < y ? -1 : x > y ? 1 : 0;
	}

private:
	int64 fBytes;
};

const char* const kListRows[] = {
	"Mercury", "Venus", "Earth", "Mars", "Jupiter", "Saturn", "Uranus",
	"Neptune", "Ceres", "Pluto", "Eris", "Haumea",
};

BMessage*
ButtonMessage(const char* label)
{
	BMessage* message = new BMessage(kMsgButton);
	message->AddString("label", label);
	return message;
}

// A length of the layout for the screen's text scale (1 at 96 dpi, where
// the lengths stay as written): the fonts grow with the scale, and the
// boxes, columns and the window with them.
float
S(float length)
{
	return std::round(length * bekit::TextScale());
}

// Where the window goes, as large as the text scale asks. The scale is
// decided here, before the window and its views are made.
BRect
WindowFrame()
{
	bekit::ApplyScreenTextScale();
	return BRect(60, 60, 60 + S(kWindowWidth) - 1,
		60 + S(kWindowHeight) + S(kLongLinesHeight) + S(kSpacing) - 1);
}

// A button as wide as its label needs, but at least `minWidth`.
BButton*
MakeButton(BPoint leftTop, const char* name, const char* label,
	BMessage* message, float minWidth = 75)
{
	BButton* button = new BButton(BRect(leftTop, leftTop), name, label,
		message);
	float width = 0, height = 0;
	button->GetPreferredSize(&width, &height);
	button->ResizeTo(std::max(width, minWidth), button->Bounds().Height());
	return button;
}

}  // namespace

GalleryWindow::GalleryWindow()
	:
	BWindow(WindowFrame(), "bekit gallery", B_TITLED_WINDOW,
		B_NOT_RESIZABLE | B_NOT_ZOOMABLE | B_ASYNCHRONOUS_CONTROLS)
{
	BView* panel = new BView(Bounds(), "panel", B_FOLLOW_ALL, B_WILL_DRAW);
	panel->SetViewColor(ui_color(B_PANEL_BACKGROUND_COLOR));
	AddChild(panel);

	_BuildControls(panel);
	_BuildLists(panel);
	_BuildLongLines(panel);

	BRect bounds = Bounds();
	fStatus = new BStringView(BRect(S(kMargin), bounds.bottom - S(kMargin)
			- S(kStatusHeight) + 1, bounds.right - S(kMargin), bounds.bottom - S(kMargin)),
		"status", "Ready.");
	panel->AddChild(fStatus);

	_ReportFrames();
}

GalleryWindow::~GalleryWindow()
{
	delete fOpenPanel;
	// The list never destroys its rows; they are the window's.
	if (fList != nullptr) {
		for (int32 i = fList->CountItems() - 1; i >= 0; i--)
			delete fList->RemoveItem(i);
	}
	if (fColumns != nullptr) {
		for (int32 i = fColumns->CountItems() - 1; i >= 0; i--)
			delete fColumns->RemoveItem(i);
	}
}

void
GalleryWindow::_BuildControls(BView* panel)
{
	BBox* box = new BBox(BRect(S(kMargin), S(kBoxTop), S(kMargin) + S(kLeftWidth) - 1,
		_UpperBoxesBottom()), "controls");
	box->SetLabel("Controls");
	panel->AddChild(box);
	BRect inner = box->InnerFrame();
	float left = inner.left + S(kSpacing);
	float right = inner.right - S(kSpacing);
	float y = inner.top + S(kSpacing);

	// Buttons: a plain one, the window's default one, a disabled one.
	BButton* apply = MakeButton(BPoint(left, y), "apply", "Apply",
		ButtonMessage("Apply"));
	box->AddChild(apply);
	BButton* ok = MakeButton(BPoint(apply->Frame().right + S(kSpacing), y), "ok",
		"OK", ButtonMessage("OK"));
	box->AddChild(ok);
	SetDefaultButton(ok);
	BButton* disabled = MakeButton(BPoint(ok->Frame().right + S(kSpacing), y),
		"disabled", "Disabled", ButtonMessage("Disabled"));
	disabled->SetEnabled(false);
	box->AddChild(disabled);
	y = std::max({apply->Frame().bottom, ok->Frame().bottom,
		disabled->Frame().bottom}) + S(kSpacing) + 2;

	// Radio buttons at the left, the check box beside them.
	const char* sizes[] = {"Small", "Medium", "Large"};
	const char* names[] = {"small", "medium", "large"};
	float radioTop = y;
	for (int i = 0; i < 3; i++) {
		BMessage* message = new BMessage(kMsgRadio);
		message->AddString("label", sizes[i]);
		BRadioButton* radio = new BRadioButton(BRect(left, y, left, y),
			names[i], sizes[i], message);
		radio->ResizeToPreferred();
		if (i == 1)
			radio->SetValue(B_CONTROL_ON);
		box->AddChild(radio);
		y = radio->Frame().bottom + 3;
	}
	fWrap = new BCheckBox(BRect(left + S(120), radioTop, left + S(120), radioTop),
		"wrap", "Word wrap", new BMessage(kMsgWrap));
	fWrap->ResizeToPreferred();
	fWrap->SetValue(B_CONTROL_ON);
	box->AddChild(fWrap);
	y += S(kSpacing);

	// Text controls: one that reports every edit, one limited to four
	// bytes, one disabled.
	const float divider = S(60);
	fName = new BTextControl(BRect(left, y, right, y), "name", "Name:", "",
		new BMessage(kMsgNameEntered));
	fName->SetModificationMessage(new BMessage(kMsgNameChanged));
	fName->SetDivider(divider);
	box->AddChild(fName);
	y = fName->Frame().bottom + S(kSpacing);

	fCode = new BTextControl(BRect(left, y, right, y), "code", "Code:", "",
		nullptr);
	fCode->SetModificationMessage(new BMessage(kMsgCodeChanged));
	fCode->SetDivider(divider);
	fCode->TextView()->SetMaxBytes(4);
	box->AddChild(fCode);
	y = fCode->Frame().bottom + S(kSpacing);

	fLocked = new BTextControl(BRect(left, y, right, y), "locked", "Locked:",
		"Cannot be edited", nullptr);
	fLocked->SetDivider(divider);
	fLocked->SetEnabled(false);
	box->AddChild(fLocked);
	y = fLocked->Frame().bottom + S(kSpacing) + 2;

	// A read-only, word-wrapped text view in a scroll view.
	const float border = BScrollView::BorderSize(B_FANCY_BORDER);
	BRect textFrame(left + border, y + border,
		right - border - B_V_SCROLL_BAR_WIDTH, inner.bottom - S(kSpacing) - border);
	BRect textRect = textFrame.OffsetToCopy(0, 0).InsetByCopy(3, 3);
	fText = new BTextView(textFrame, "text", textRect, B_FOLLOW_ALL,
		B_WILL_DRAW | B_FRAME_EVENTS);
	fText->SetText(kText);
	fText->MakeEditable(false);
	fText->SetWordWrap(true);
	box->AddChild(new BScrollView("text_scroll", fText, B_FOLLOW_LEFT
		| B_FOLLOW_TOP, 0, false, true, B_FANCY_BORDER));
}

void
GalleryWindow::_BuildLists(BView* panel)
{
	BRect bounds = Bounds();
	float boxLeft = S(kMargin) + S(kLeftWidth) + S(kColumnGap);
	BBox* box = new BBox(BRect(boxLeft, S(kBoxTop), bounds.right - S(kMargin),
		_UpperBoxesBottom()), "lists");
	box->SetLabel("Lists and menus");
	panel->AddChild(box);
	BRect inner = box->InnerFrame();
	const float border = BScrollView::BorderSize(B_FANCY_BORDER);
	float left = inner.left + S(kSpacing);
	float right = inner.right - S(kSpacing);
	float y = inner.top + S(kSpacing);

	// A list of a dozen rows, more than it shows at once.
	BRect listFrame(left + border, y + border,
		right - border - B_V_SCROLL_BAR_WIDTH, y + border + S(95));
	fList = new BListView(listFrame, "list", B_SINGLE_SELECTION_LIST,
		B_FOLLOW_LEFT | B_FOLLOW_TOP);
	for (const char* row : kListRows)
		fList->AddItem(new BStringItem(row));
	fList->SetSelectionMessage(new BMessage(kMsgListSelected));
	BScrollView* listScroll = new BScrollView("list_scroll", fList,
		B_FOLLOW_LEFT | B_FOLLOW_TOP, 0, false, true, B_FANCY_BORDER);
	box->AddChild(listScroll);
	y = listScroll->Frame().bottom + S(kSpacing) + 2;

	// A column list with three columns, sortable by a click on a label.
	CLVContainerView* container = nullptr;
	BRect columnsFrame(left + border, y + border,
		right - border - B_V_SCROLL_BAR_WIDTH,
		y + border + S(110) - B_H_SCROLL_BAR_HEIGHT);
	fColumns = new ColumnListView(columnsFrame, &container, "columns",
		B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW | B_FRAME_EVENTS | B_NAVIGABLE,
		B_SINGLE_SELECTION_LIST, false, true, true, true, B_FANCY_BORDER);
	fColumns->AddColumn(new CLVColumn("Name", S(100), CLV_SORT_KEYABLE, S(40)));
	fColumns->AddColumn(new CLVColumn("Kind", S(70), CLV_SORT_KEYABLE, S(30)));
	CLVColumn* sizeColumn = new CLVColumn("Size", S(56), CLV_SORT_KEYABLE, S(30));
	sizeColumn->SetSortFunction(SizedRow::CompareBytes);
	fColumns->AddColumn(sizeColumn);
	for (const Row& row : kRows) {
		CLVEasyItem* item = new SizedRow(row.bytes);
		item->SetColumnContent(0, row.name);
		item->SetColumnContent(1, row.kind);
		item->SetColumnContent(2, row.size, true, true);
		fColumns->AddItem(item);
	}
	fColumns->SetSelectionMessage(new BMessage(kMsgColumnSelected));
	box->AddChild(container);
	y = container->Frame().bottom + S(kSpacing) + 2;

	// A menu field whose radio-mode menu labels it with the marked item...
	const float divider = S(60);
	BPopUpMenu* choices = new BPopUpMenu("Choose", true, true);
	for (const char* label : {"Alpha", "Beta", "Gamma"}) {
		BMessage* message = new BMessage(kMsgChoice);
		message->AddString("label", label);
		choices->AddItem(new BMenuItem(label, message));
	}
	choices->ItemAt(0)->SetMarked(true);
	BMenuField* choice = new BMenuField(BRect(left, y, right, y), "choice",
		"Choice:", choices);
	choice->SetDivider(divider);
	box->AddChild(choice);
	y = choice->Frame().bottom + S(kSpacing);

	// ... and one whose menu keeps its name and sends a message per item.
	BPopUpMenu* actions = new BPopUpMenu("Pick an action", false, false);
	for (const char* label : {"Copy", "Paste", "-", "Clear"}) {
		if (label[0] == '-') {
			actions->AddSeparatorItem();
			continue;
		}
		BMessage* message = new BMessage(kMsgAction);
		message->AddString("label", label);
		actions->AddItem(new BMenuItem(label, message));
	}
	BMenuField* action = new BMenuField(BRect(left, y, right, y), "action",
		"Action:", actions);
	action->SetDivider(divider);
	box->AddChild(action);
	y = action->Frame().bottom + S(kSpacing) + 4;

	// The Open panel and an alert.
	BButton* open = MakeButton(BPoint(left, y), "open", "Open\xE2\x80\xA6",
		new BMessage(kMsgOpen), S(90));
	box->AddChild(open);
	BButton* alert = MakeButton(BPoint(open->Frame().right + S(kSpacing), y),
		"alert", "Alert\xE2\x80\xA6", new BMessage(kMsgAlert), S(90));
	box->AddChild(alert);
}

float
GalleryWindow::_UpperBoxesBottom() const
{
	return Bounds().bottom - S(kMargin) - S(kStatusHeight) - S(kSpacing)
		- S(kLongLinesHeight) - S(kSpacing);
}

void
GalleryWindow::_BuildLongLines(BView* panel)
{
	BRect bounds = Bounds();
	float top = _UpperBoxesBottom() + S(kSpacing) + 1;
	BBox* box = new BBox(BRect(S(kMargin), top, bounds.right - S(kMargin),
		top + S(kLongLinesHeight) - 1), "long_lines_box");
	box->SetLabel("Long lines");
	panel->AddChild(box);
	BRect inner = box->InnerFrame();
	const float border = BScrollView::BorderSize(B_FANCY_BORDER);

	// An editable view with word wrap off. It keeps its caret in sight by
	// scrolling its text sideways, and its horizontal bar follows.
	BRect textFrame(inner.left + S(kSpacing) + border,
		inner.top + S(kSpacing) + border,
		inner.right - S(kSpacing) - border,
		inner.bottom - S(kSpacing) - border - B_H_SCROLL_BAR_HEIGHT);
	BRect textRect = textFrame.OffsetToCopy(0, 0).InsetByCopy(3, 3);
	fLongLines = new CaretReportingView(textFrame, "long_lines", textRect,
		B_FOLLOW_ALL, B_WILL_DRAW | B_FRAME_EVENTS | B_NAVIGABLE);
	fLongLines->SetWordWrap(false);
	fLongLines->SetText(kLongLines);
	box->AddChild(new BScrollView("long_lines_scroll", fLongLines,
		B_FOLLOW_LEFT | B_FOLLOW_TOP, 0, true, false, B_FANCY_BORDER));
}

void
GalleryWindow::_ReportFrames()
{
	// Every named view below the panel, depth first.
	std::vector<BView*> pending = {FindView("panel")};
	while (!pending.empty()) {
		BView* view = pending.back();
		pending.pop_back();
		if (view->Name() != nullptr && view->Name()[0] != '\0'
				&& view->Name()[0] != '_')
			ReportFrame(view->Name(), view);
		for (int32 i = view->CountChildren() - 1; i >= 0; i--)
			pending.push_back(view->ChildAt(i));
	}

	// Where the label of each text control and menu field ends and its
	// field begins.
	for (const char* name : {"name", "code", "locked", "choice", "action"}) {
		BView* view = FindView(name);
		float divider = -1;
		if (BTextControl* text = dynamic_cast<BTextControl*>(view))
			divider = text->Divider();
		else if (BMenuField* field = dynamic_cast<BMenuField*>(view))
			divider = field->Divider();
		if (divider >= 0) {
			Report("divider %s %d", name,
				(int)std::lround(WindowFrameOf(view).left + divider));
		}
	}

	// Where each menu field's pop-up shows its entries, in the pop-up's
	// own coordinates.
	for (const char* name : {"choice", "action"}) {
		BMenuField* field = dynamic_cast<BMenuField*>(FindView(name));
		if (field == nullptr)
			continue;
		BMenu* menu = field->Menu();
		for (int32 i = 0; menu != nullptr && i < menu->CountItems(); i++) {
			BMenuItem* item = menu->ItemAt(i);
			if (dynamic_cast<BSeparatorItem*>(item) != nullptr)
				continue;
			BRect frame = item->Frame();
			Report("menuentry %s %d %d %d %d %d %s", name, (int)i,
				(int)std::lround(frame.left), (int)std::lround(frame.top),
				(int)std::lround(frame.right), (int)std::lround(frame.bottom),
				item->Label());
		}
	}
}

void
GalleryWindow::_Status(const char* format, ...)
{
	char text[512];
	va_list args;
	va_start(args, format);
	vsnprintf(text, sizeof(text), format, args);
	va_end(args);
	fStatus->SetText(text);
}

void
GalleryWindow::MessageReceived(BMessage* message)
{
	switch (message->what) {
		case kMsgButton:
		{
			const char* label = message->GetString("label", "?");
			Report("clicked %s", label);
			_Status("Clicked: %s", label);
			break;
		}
		case kMsgRadio:
		{
			const char* label = message->GetString("label", "?");
			Report("radio %s", label);
			_Status("Size: %s", label);
			break;
		}
		case kMsgWrap:
		{
			bool on = fWrap->Value() == B_CONTROL_ON;
			fText->SetWordWrap(on);
			Report("checkbox %s %s", fWrap->Label(), on ? "on" : "off");
			_Status("Word wrap %s", on ? "on" : "off");
			break;
		}
		case kMsgNameChanged:
			// Edits typed quickly may all be made before their messages
			// are handled, so the text is the same for several of them.
			if (fLastName == fName->Text())
				break;
			fLastName = fName->Text();
			Report("text changed: %s", fName->Text());
			_Status("Text: %s", fName->Text());
			break;
		case kMsgNameEntered:
			Report("text entered: %s", fName->Text());
			_Status("Entered: %s", fName->Text());
			break;
		case kMsgCodeChanged:
			if (fLastCode == fCode->Text())
				break;
			fLastCode = fCode->Text();
			Report("code changed: %s", fCode->Text());
			_Status("Code: %s", fCode->Text());
			break;
		case kMsgListSelected:
		{
			BStringItem* item = dynamic_cast<BStringItem*>(
				fList->ItemAt(fList->CurrentSelection()));
			const char* label = item != nullptr ? item->Text() : "(none)";
			Report("list: %s", label);
			_Status("List: %s", label);
			break;
		}
		case kMsgColumnSelected:
		{
			CLVEasyItem* item = dynamic_cast<CLVEasyItem*>(
				fColumns->ItemAt(fColumns->CurrentSelection()));
			const char* label = item != nullptr
				? item->GetColumnContentText(0) : "(none)";
			Report("columns: %s", label);
			_Status("Column list: %s", label);
			break;
		}
		case kMsgChoice:
		{
			const char* label = message->GetString("label", "?");
			Report("menu: %s", label);
			_Status("Menu: %s", label);
			break;
		}
		case kMsgAction:
		{
			const char* label = message->GetString("label", "?");
			Report("action: %s", label);
			_Status("Action: %s", label);
			break;
		}
		case kMsgOpen:
			_ShowOpenPanel();
			break;
		case kMsgAlert:
			_ShowAlert();
			break;
		case kMsgAlertDone:
		{
			int32 which = message->GetInt32("which", -1);
			Report("alert: %d", (int)which);
			_Status("Alert: button %d", (int)which);
			break;
		}
		case kMsgRefs:
		{
			entry_ref ref;
			for (int32 i = 0; message->FindRef("refs", i, &ref) == B_OK; i++) {
				BPath path(&ref);
				const char* text = path.Path() != nullptr ? path.Path() : "?";
				Report("refs: %s", text);
				_Status("Picked: %s", text);
			}
			break;
		}
		default:
			BWindow::MessageReceived(message);
			break;
	}
}

void
GalleryWindow::_ShowOpenPanel()
{
	if (fOpenPanel == nullptr) {
		// The panel keeps a copy of the message it is given.
		BMessenger target(this);
		BMessage refs(kMsgRefs);
		fOpenPanel = new BFilePanel(B_OPEN_PANEL, &target, nullptr, 0, false,
			&refs);
	}
	fOpenPanel->Show();
	Report("open panel shown");
	_Status("Open panel shown");
}

void
GalleryWindow::_ShowAlert()
{
	BAlert* alert = new BAlert("Gallery",
		"This is an alert. It blocks the window until one of its buttons is "
		"pressed; Return presses the default button.",
		"Cancel", "OK", nullptr, B_WIDTH_AS_USUAL, B_INFO_ALERT);
	alert->SetShortcut(0, B_ESCAPE);
	alert->Go(new BInvoker(new BMessage(kMsgAlertDone), this));
	_Status("Alert shown");
}

bool
GalleryWindow::QuitRequested()
{
	Report("quit");
	be_app->PostMessage(B_QUIT_REQUESTED);
	return true;
}
