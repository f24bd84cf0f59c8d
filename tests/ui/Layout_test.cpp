// The editor window's view tree and geometry: every view with its class,
// name, label, message, resizing mode, flags and parent, in the order its
// parent received it; where the views are against each other and the
// window's width; the state the controls are left in after construction.
#include "EditorFixture.h"

#include "ui/AboutText.h"

#include <BetterScrollView.h>
#include <Box.h>
#include <Button.h>
#include <CLVColumn.h>
#include <CLVContainerView.h>
#include <Font.h>
#include <MenuField.h>
#include <MenuFieldAccess.h>
#include <MenuItem.h>
#include <Message.h>
#include <PopUpMenu.h>
#include <RadioButton.h>
#include <StringView.h>
#include <TextControl.h>
#include <TextView.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <typeinfo>
#include <vector>

using namespace editor_test;

namespace {

float
w(const char* text)
{
	return be_plain_font->StringWidth(text);
}

float
plainHeight()
{
	font_height height;
	be_plain_font->GetHeight(&height);
	return std::ceil(height.ascent) + std::ceil(height.descent);
}

// The label a view shows, whatever its class.
std::string
labelOf(BView* view)
{
	if (auto* control = dynamic_cast<BTextControl*>(view))
		return control->Label();
	if (auto* control = dynamic_cast<BControl*>(view))
		return control->Label();
	if (auto* box = dynamic_cast<BBox*>(view))
		return box->Label() != nullptr ? box->Label() : "";
	if (auto* string = dynamic_cast<BStringView*>(view))
		return string->Text();
	if (auto* field = dynamic_cast<BMenuField*>(view))
		return field->Label();
	return "";
}

// The command a view sends: a control's message, a list's selection
// message.
uint32
whatOf(BView* view)
{
	if (auto* control = dynamic_cast<BControl*>(view))
		return control->Message() != nullptr ? control->Message()->what : 0;
	if (auto* list = dynamic_cast<BListView*>(view))
		return list->SelectionMessage() != nullptr
			? list->SelectionMessage()->what : 0;
	return 0;
}

struct ViewRow {
	const char* member;
	std::function<BView*(PBKWindow*)> view;
	const std::type_info& type;
	const char* name;   // nullptr: no name
	const char* label;
	uint32 what;
	uint32 resizing;
	uint32 flags;
	std::function<BView*(PBKWindow*)> parent;
};

#define MEMBER(m) #m, [](PBKWindow* w) -> BView* { return w->m; }
#define PARENT(m) [](PBKWindow* w) -> BView* { return w->m; }

const uint32 kLeftTop = B_FOLLOW_LEFT | B_FOLLOW_TOP;
// The program gives the data list's container no flags: the kit's own.
const uint32 kKitsFlags = ~0u;

const std::vector<ViewRow>&
viewRows()
{
	static const std::vector<ViewRow> rows = {
		{MEMBER(mainView), typeid(BView), "Main Prefs View", "", 0,
			B_FOLLOW_ALL_SIDES, B_WILL_DRAW, nullptr},
		{MEMBER(msgList), typeid(BListView), "App List View", "", 'mchg',
			B_FOLLOW_ALL_SIDES, B_WILL_DRAW, PARENT(msgScrollView)},
		{MEMBER(msgScrollView), typeid(BetterScrollView),
			"Apps List Scroll View", "", 0, B_FOLLOW_NONE,
			B_WILL_DRAW | B_FRAME_EVENTS, PARENT(mainView)},
		{MEMBER(upButton), typeid(BButton), "Up Button", "Move Up", 'movu',
			B_FOLLOW_NONE, B_WILL_DRAW, PARENT(mainView)},
		{MEMBER(downButton), typeid(BButton), "Down Button", "Move Down",
			'movd', B_FOLLOW_NONE, B_WILL_DRAW, PARENT(mainView)},
		{MEMBER(addButton), typeid(BButton), "Add Button", "Add Message",
			'addm', B_FOLLOW_NONE, B_WILL_DRAW, PARENT(mainView)},
		{MEMBER(includedField), typeid(BMenuField), "Items", "", 0, kLeftTop,
			B_WILL_DRAW | B_NAVIGABLE, PARENT(mainView)},
		{MEMBER(removeButton), typeid(BButton), "Remove Button", "Remove Msg",
			'remm', B_FOLLOW_NONE, B_WILL_DRAW, PARENT(mainView)},
		{MEMBER(sendAllButton), typeid(BButton), "Send Message",
			"Send All Now", 'sams', B_FOLLOW_NONE, B_WILL_DRAW,
			PARENT(mainView)},
		{MEMBER(settingsBox), typeid(BBox), "BMessage Settings",
			"BMessage Settings", 0, B_FOLLOW_NONE, B_WILL_DRAW,
			PARENT(mainView)},
		{MEMBER(enabledRadio), typeid(BRadioButton), "Enabled CB", "Enabled",
			'toge', B_FOLLOW_NONE, B_WILL_DRAW, PARENT(settingsBox)},
		{MEMBER(disabledRadio), typeid(BRadioButton), "Disabled RB",
			"Disabled", 'toge', B_FOLLOW_NONE, B_WILL_DRAW,
			PARENT(settingsBox)},
		{MEMBER(commandControl), typeid(BTextControl), "Message Command",
			"Message Command:", 0, B_FOLLOW_NONE, B_WILL_DRAW | B_NAVIGABLE,
			PARENT(settingsBox)},
		{MEMBER(nameControl), typeid(BTextControl), "Message Name",
			"Message Name:", 0, B_FOLLOW_NONE, B_WILL_DRAW | B_NAVIGABLE,
			PARENT(settingsBox)},
		{MEMBER(dataList), typeid(ColumnListView), nullptr, "", 'dchg',
			B_FOLLOW_ALL_SIDES, B_WILL_DRAW | B_FRAME_EVENTS | B_NAVIGABLE,
			PARENT(dataContainer)},
		{MEMBER(dataContainer), typeid(CLVContainerView), nullptr, "", 0,
			B_FOLLOW_NONE, kKitsFlags, PARENT(settingsBox)},
		{MEMBER(newDataButton), typeid(BButton), "New BMessage Data",
			"New Message Data Item", 'ndat', B_FOLLOW_NONE, B_WILL_DRAW,
			PARENT(settingsBox)},
		{MEMBER(removeDataButton), typeid(BButton), "Remove BMessage Data",
			"Remove Message Data Item", 'remd', B_FOLLOW_NONE, B_WILL_DRAW,
			PARENT(settingsBox)},
		{MEMBER(dataTypeField), typeid(BMenuField), "Data Field:",
			"Data Type:", 0, kLeftTop, B_WILL_DRAW | B_NAVIGABLE,
			PARENT(settingsBox)},
		{MEMBER(dataValueControl), typeid(BTextControl), "Data Value",
			"Data Value:", 0, B_FOLLOW_NONE, B_WILL_DRAW | B_NAVIGABLE,
			PARENT(settingsBox)},
		{MEMBER(dataNameControl), typeid(BTextControl), "Data Name",
			"Data Name:", 0, B_FOLLOW_NONE, B_WILL_DRAW | B_NAVIGABLE,
			PARENT(settingsBox)},
		{MEMBER(sigView), typeid(BStringView), "App Sig", "Signature:", 0,
			B_FOLLOW_NONE, B_WILL_DRAW, PARENT(settingsBox)},
		{MEMBER(pathView), typeid(BStringView), "App Path", "Path:", 0,
			B_FOLLOW_NONE, B_WILL_DRAW, PARENT(settingsBox)},
		{MEMBER(aboutBox), typeid(BBox), "About Pelbrook", "About Pelbrook", 0,
			B_FOLLOW_NONE, B_WILL_DRAW, PARENT(mainView)},
		{MEMBER(aboutView), typeid(BTextView), "About View", "", 0,
			B_FOLLOW_NONE, B_WILL_DRAW, PARENT(aboutBox)},
	};
	return rows;
}

// The children each parent receives, in order.
std::vector<BView*>
childrenOf(BView* parent)
{
	std::vector<BView*> children;
	for (int32 i = 0; i < parent->CountChildren(); i++)
		children.push_back(parent->ChildAt(i));
	return children;
}

}  // namespace

TEST_F(EditorTest, EveryViewHasItsClassNameLabelMessageModeFlagsAndParent)
{
	for (const ViewRow& row : viewRows()) {
		SCOPED_TRACE(row.member);
		BView* view = row.view(fWindow);
		ASSERT_NE(view, nullptr);
		EXPECT_EQ(typeid(*view), row.type);
		if (row.name == nullptr) {
			EXPECT_TRUE(view->Name() == nullptr || view->Name()[0] == '\0');
		} else {
			EXPECT_STREQ(view->Name(), row.name);
		}
		EXPECT_EQ(labelOf(view), row.label);
		EXPECT_EQ(whatOf(view), row.what);
		EXPECT_EQ(view->ResizingMode(), row.resizing);
		if (row.flags != kKitsFlags) {
			EXPECT_EQ(view->Flags(), row.flags);
		}
		if (row.parent) {
			EXPECT_EQ(view->Parent(), row.parent(fWindow));
		} else {
			// The top view is the window's.
			EXPECT_EQ(view->Window(), fWindow);
			EXPECT_EQ(view->Parent(), nullptr);
		}
	}
}

TEST_F(EditorTest, ParentsReceiveTheirChildrenInOrder)
{
	PBKWindow* w = fWindow;
	EXPECT_EQ(childrenOf(w->mainView), (std::vector<BView*>{w->msgScrollView,
		w->upButton, w->downButton, w->addButton, w->includedField,
		w->removeButton, w->sendAllButton, w->settingsBox, w->aboutBox}));
	EXPECT_EQ(childrenOf(w->settingsBox), (std::vector<BView*>{
		w->enabledRadio, w->disabledRadio, w->commandControl, w->nameControl,
		w->dataContainer, w->newDataButton, w->removeDataButton,
		w->dataTypeField, w->dataValueControl, w->dataNameControl, w->sigView,
		w->pathView}));
	EXPECT_EQ(childrenOf(w->aboutBox), (std::vector<BView*>{w->aboutView}));
	EXPECT_EQ(w->includedField->Menu(), w->includedMenu);
	EXPECT_EQ(w->dataTypeField->Menu(), w->dataTypeMenu);
	EXPECT_EQ(w->dataList->Container(), w->dataContainer);
}

TEST_F(EditorTest, OnlyTheFieldsAndTheDataListTakePartInNavigation)
{
	std::vector<std::string> navigable;
	for (const ViewRow& row : viewRows()) {
		if ((row.view(fWindow)->Flags() & B_NAVIGABLE) != 0)
			navigable.push_back(row.member);
	}
	EXPECT_EQ(navigable, (std::vector<std::string>{"includedField",
		"commandControl", "nameControl", "dataList", "dataTypeField",
		"dataValueControl", "dataNameControl"}));
}

// The frames as a reader of the window states them: where each view is
// against the others, the window's width, nothing over anything else.
namespace {

bool
above(BRect upper, BRect lower)
{
	return upper.bottom < lower.top;
}

bool
leftOf(BRect left, BRect right)
{
	return left.right < right.left;
}

// The part of a view that is seen, in its parent's coordinates: a menu
// field's frame may reach past the window (the "Items" field does), only
// its pop-up control at the left shows.
BRect
seenFrame(BView* view)
{
	if (auto* field = dynamic_cast<BMenuField*>(view)) {
		BRect control = bekit::MenuFieldAccess::ControlFrame(*field);
		return control.OffsetByCopy(field->Frame().left, field->Frame().top);
	}
	return view->Frame();
}

}  // namespace

TEST_F(EditorTest, TheWindowIsAsWideAsTheListAndTheButtonsWithEvenMargins)
{
	PBKWindow* win = fWindow;
	const BRect bounds = win->Bounds();
	const BRect list = win->msgScrollView->Frame();
	const BRect button = win->upButton->Frame();
	const BRect box = win->settingsBox->Frame();
	// The width the program gives it for the frame it asks for: 317 px and
	// the button column, as wide as "Add Message" needs, or as the "Add
	// Included" pop-up control where that is wider.
	float includedWidth = 0;
	win->includedField->GetPreferredSize(&includedWidth, nullptr);
	EXPECT_EQ(bounds.Width(),
		317 + std::max(w("Add Message") + 14, includedWidth));
	EXPECT_EQ(win->mainView->Frame(), bounds);
	// 5 px between the content and every edge.
	EXPECT_EQ(list.left, 5);
	EXPECT_EQ(list.top, 5);
	EXPECT_EQ(bounds.right - button.right, 5);
	EXPECT_EQ(bounds.bottom - box.bottom, 5);
	// The message list shows ten lines.
	EXPECT_GE(win->msgList->Frame().Height(), 10 * plainHeight());
	// Every button shows its whole label.
	for (BButton* button : {win->upButton, win->downButton, win->addButton,
			win->removeButton, win->sendAllButton, win->newDataButton,
			win->removeDataButton}) {
		EXPECT_GT(button->Frame().Width(), w(button->Label()))
			<< button->Label();
	}
}

TEST_F(EditorTest, TheButtonsStandInAColumnRightOfTheListAndTheBoxesBelowBoth)
{
	PBKWindow* win = fWindow;
	const BRect list = win->msgScrollView->Frame();
	const std::vector<BView*> column = {win->upButton, win->downButton,
		win->addButton, win->includedField, win->removeButton,
		win->sendAllButton};
	EXPECT_EQ(column.front()->Frame().top, list.top);
	for (size_t i = 0; i < column.size(); i++) {
		SCOPED_TRACE(column[i]->Name());
		BRect frame = seenFrame(column[i]);
		EXPECT_TRUE(leftOf(list, frame));
		EXPECT_EQ(frame.left, win->upButton->Frame().left);
		// One width, the Items field's pop-up control too.
		EXPECT_EQ(frame.Width(), win->upButton->Frame().Width());
		if (i + 1 < column.size()) {
			EXPECT_TRUE(above(frame, seenFrame(column[i + 1])));
		}
	}
	// Evenly spaced, the Items field taking one button's place.
	const float step = win->downButton->Frame().top - win->upButton->Frame().top;
	for (size_t i = 1; i < column.size(); i++) {
		EXPECT_EQ(column[i]->Frame().top - column[i - 1]->Frame().top, step)
			<< column[i]->Name();
	}
	const BRect box = win->settingsBox->Frame();
	EXPECT_TRUE(above(list, box));
	EXPECT_TRUE(above(win->sendAllButton->Frame(), box));
	EXPECT_EQ(box.left, list.left);
	EXPECT_EQ(box.right, win->upButton->Frame().right);
	// The About box stands in the settings box's place.
	EXPECT_EQ(win->aboutBox->Frame(), box);
}

TEST_F(EditorTest, TheSettingsBoxReadsInRowsFromTopToBottom)
{
	PBKWindow* win = fWindow;
	// Each row left to right; each row below the one before.
	const std::vector<std::vector<BView*>> rows = {
		{win->enabledRadio, win->disabledRadio, win->commandControl},
		{win->nameControl},
		{win->dataContainer},
		{win->newDataButton, win->removeDataButton},
		{win->dataTypeField, win->dataValueControl},
		{win->dataNameControl},
		{win->sigView},
		{win->pathView},
	};
	for (size_t r = 0; r < rows.size(); r++) {
		for (size_t i = 0; i < rows[r].size(); i++) {
			SCOPED_TRACE(rows[r][i]->Name());
			BRect frame = rows[r][i]->Frame();
			if (i + 1 < rows[r].size()) {
				EXPECT_TRUE(leftOf(frame, rows[r][i + 1]->Frame()));
			}
			if (r + 1 < rows.size()) {
				for (BView* below : rows[r + 1])
					EXPECT_TRUE(above(frame, below->Frame())) << below->Name();
			}
		}
	}
	// The two data buttons share the data list's width.
	const BRect container = win->dataContainer->Frame();
	EXPECT_EQ(win->newDataButton->Frame().left, container.left);
	EXPECT_EQ(win->removeDataButton->Frame().right, container.right);
	// The command field at the right of its row, as far from the box's
	// edge as the radio buttons are from the other.
	const float boxWidth = win->settingsBox->Bounds().Width();
	EXPECT_EQ(boxWidth - win->commandControl->Frame().right,
		win->enabledRadio->Frame().left);
	// A signature or path too long for its line loses its middle.
	EXPECT_EQ(win->sigView->Truncation(), (uint32)B_TRUNCATE_MIDDLE);
	EXPECT_EQ(win->pathView->Truncation(), (uint32)B_TRUNCATE_MIDDLE);
}

TEST_F(EditorTest, EveryViewLiesInItsParentAndNoneCoversAnother)
{
	PBKWindow* win = fWindow;
	for (BView* parent : {win->mainView, (BView*)win->settingsBox,
			(BView*)win->aboutBox}) {
		SCOPED_TRACE(parent->Name());
		std::vector<BView*> children = childrenOf(parent);
		for (size_t i = 0; i < children.size(); i++) {
			BRect frame = seenFrame(children[i]);
			EXPECT_TRUE(parent->Bounds().Contains(frame)) << children[i]->Name();
			for (size_t j = i + 1; j < children.size(); j++) {
				// The two boxes share one place; one is shown at a time.
				if (children[i] == win->settingsBox
					&& children[j] == win->aboutBox)
					continue;
				EXPECT_FALSE(frame.Intersects(seenFrame(children[j])))
					<< children[i]->Name() << " and " << children[j]->Name();
			}
		}
	}
}

TEST_F(EditorTest, ControlsAreConfiguredAsTheEditorNeedsThem)
{
	PBKWindow* win = fWindow;
	// Dividers: each label's width plus 4.
	for (BTextControl* control : {win->commandControl, win->nameControl,
			win->dataValueControl, win->dataNameControl}) {
		EXPECT_EQ(control->Divider(), w(control->Label()) + 4)
			<< control->Label();
		EXPECT_STREQ(control->Text(), "") << control->Label();
		// The command and the value are checked as typed.
		const bool checked = control == win->commandControl
			|| control == win->dataValueControl;
		if (checked) {
			ASSERT_NE(control->ModificationMessage(), nullptr);
			EXPECT_EQ(control->ModificationMessage()->what, PBK_CHECK_VALUES);
		} else {
			EXPECT_EQ(control->ModificationMessage(), nullptr);
		}
		EXPECT_EQ(control->Message(), nullptr);
	}
	EXPECT_EQ(win->commandControl->TextView()->MaxBytes(), 4);

	// The data list's columns.
	ASSERT_EQ(win->dataList->CountColumns(), 3);
	const struct { const char* label; float width; } columns[] = {
		{"Type", 50}, {"Name", 160}, {"Value", 150}};
	for (int32 i = 0; i < 3; i++) {
		CLVColumn* column = win->dataList->ColumnAt(i);
		EXPECT_STREQ(column->Label(), columns[i].label);
		EXPECT_EQ(column->Width(), columns[i].width);
		EXPECT_EQ(column->MinWidth(), w(columns[i].label) + 15);
		// Not a sort key: the rows' order is the message's field order.
		EXPECT_EQ(column->Flags(), 0u);
	}
	EXPECT_EQ(win->msgList->ListType(), B_SINGLE_SELECTION_LIST);
	EXPECT_EQ(win->dataList->ListType(), B_SINGLE_SELECTION_LIST);
	EXPECT_FALSE(win->dataList->IsHierarchical());
	EXPECT_EQ(win->msgList->InvocationMessage(), nullptr);

	// "Add Included": commands, no radio mode, the menu's name always shown.
	EXPECT_FALSE(win->includedMenu->IsRadioMode());
	EXPECT_FALSE(win->includedMenu->IsLabelFromMarked());
	const struct { const char* label; uint32 what; } included[] = {
		{"Add All Apps", 'aial'}, {"BeAIM", 'aiba'}, {"GimICQ", 'aigi'},
		{"ICBM", 'aiic'}};
	ASSERT_EQ(win->includedMenu->CountItems(), 4);
	for (int32 i = 0; i < 4; i++) {
		BMenuItem* item = win->includedMenu->ItemAt(i);
		EXPECT_STREQ(item->Label(), included[i].label);
		ASSERT_NE(item->Message(), nullptr);
		EXPECT_EQ(item->Message()->what, included[i].what);
		EXPECT_EQ(item->Shortcut(), 0);
	}
	EXPECT_STREQ(win->includedField->MenuItem()->Label(), "Add Included");

	// The data type: eight items in code order, no messages, Bool marked.
	EXPECT_TRUE(win->dataTypeMenu->IsRadioMode());
	EXPECT_TRUE(win->dataTypeMenu->IsLabelFromMarked());
	const char* types[] = {"Bool", "Int8", "Int16", "Int32", "Int64", "Float",
		"Double", "String"};
	ASSERT_EQ(win->dataTypeMenu->CountItems(), 8);
	for (int32 i = 0; i < 8; i++) {
		EXPECT_STREQ(win->dataTypeMenu->ItemAt(i)->Label(), types[i]);
		// A type picked checks the value again.
		ASSERT_NE(win->dataTypeMenu->ItemAt(i)->Message(), nullptr);
		EXPECT_EQ(win->dataTypeMenu->ItemAt(i)->Message()->what,
			PBK_CHECK_VALUES);
	}
	EXPECT_EQ(win->dataTypeMenu->FindMarkedIndex(), 0);
	EXPECT_STREQ(win->dataTypeField->MenuItem()->Label(), "Bool");

	// Colours, and the About text: read-only, not selectable.
	const rgb_color grey = {216, 216, 216, 0};
	EXPECT_EQ(win->mainView->ViewColor(), grey);
	EXPECT_EQ(win->aboutView->ViewColor(), grey);
	EXPECT_FALSE(win->aboutView->IsEditable());
	EXPECT_FALSE(win->aboutView->IsSelectable());
	EXPECT_STREQ(win->aboutView->Text(), kAboutText);
}

TEST_F(EditorTest, TheAboutTextIsFourParagraphs)
{
	std::string text = kAboutText;
	std::vector<std::string> paragraphs;
	size_t start = 0;
	for (size_t at; (at = text.find("\n\n", start)) != std::string::npos;
			start = at + 2)
		paragraphs.push_back(text.substr(start, at - start));
	paragraphs.push_back(text.substr(start));
	ASSERT_EQ(paragraphs.size(), 4u);
	for (const std::string& paragraph : paragraphs) {
		EXPECT_FALSE(paragraph.empty());
		EXPECT_NE(paragraph.front(), '\n');
		EXPECT_NE(paragraph.back(), '\n');
	}
	EXPECT_EQ(paragraphs[0].find('\n'), std::string::npos);
	EXPECT_EQ(paragraphs[0].rfind("Pelbrook v1.01 ", 0), 0u);
	EXPECT_NE(paragraphs[0].find("the Pelbrook developers"), std::string::npos);
	EXPECT_NE(paragraphs[1].find("Deskbar"), std::string::npos);
	EXPECT_NE(paragraphs[2].find("BeAIM"), std::string::npos);
	EXPECT_NE(paragraphs[2].find("GimICQ"), std::string::npos);
	EXPECT_EQ(text.find("ICBM"), std::string::npos);
}

TEST_F(EditorTest, ConstructionShowsTheAboutBoxWithTheListButtonsDisabled)
{
	PBKWindow* win = fWindow;
	EXPECT_TRUE(win->settingsBox->IsHidden());
	EXPECT_FALSE(win->aboutBox->IsHidden());
	EXPECT_FALSE(win->upButton->IsEnabled());
	EXPECT_FALSE(win->downButton->IsEnabled());
	EXPECT_FALSE(win->removeButton->IsEnabled());
	EXPECT_TRUE(win->addButton->IsEnabled());
	EXPECT_TRUE(win->sendAllButton->IsEnabled());
	EXPECT_TRUE(win->includedField->IsEnabled());
	EXPECT_EQ(win->msgList->CountItems(), 0);
	EXPECT_EQ(win->dataList->CountItems(), 0);
	EXPECT_EQ(win->msgList->CurrentSelection(0), -1);
	EXPECT_EQ(win->Flags(), uint32(B_NOT_RESIZABLE | B_NOT_ZOOMABLE));
	EXPECT_TRUE(bekit::test::TakeAlerts().empty());
}
