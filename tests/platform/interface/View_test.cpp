// The view tree: frames in parent coordinates, adding and removing, the
// attach hooks, showing and hiding, focus, resizing modes and the dirty
// areas a window collects.
#include "Printers.h"

#include <Message.h>
#include <View.h>
#include <ViewAccess.h>
#include <Window.h>
#include <WindowAccess.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using bekit::ViewAccess;
using bekit::WindowAccess;

namespace {

using Log = std::vector<std::string>;

// Appends a line such as "attached b" for each hook to a log that the views of a test share, so
// the order across views can be compared as one vector.
class LogView : public BView {
public:
	// The default flags leave out B_FRAME_EVENTS, so moving or resizing such a view adds nothing
	// to the log.
	LogView(const char* name, BRect frame, Log& log,
		uint32 mode = B_FOLLOW_LEFT | B_FOLLOW_TOP, uint32 flags = B_WILL_DRAW)
		: BView(frame, name, mode, flags), fLog(log) {}
	// Runs ahead of ~BView, so Name() still answers and a parent's line comes before those of the
	// children its base destructor deletes.
	~LogView() override { _Note("deleted"); }

	void AttachedToWindow() override
	{
		_Note("attached");
		if (addOnAttach != nullptr) {
			AddChild(addOnAttach);
			// Cleared so that a second attach does not add the same view again; from here on the
			// tree owns it.
			addOnAttach = nullptr;
		}
	}
	void AllAttached() override { _Note("all attached"); }
	void DetachedFromWindow() override { _Note("detached"); }
	void AllDetached() override { _Note("all detached"); }
	void MakeFocus(bool focus = true) override
	{
		// Noted before BView acts, so the log shows the request even when the focus is refused,
		// and "focus c" stands before the "unfocus b" it causes.
		_Note(focus ? "focus" : "unfocus");
		BView::MakeFocus(focus);
	}
	void FrameMoved(BPoint where) override
	{
		_Note("moved " + std::to_string(int(where.x)) + ","
			+ std::to_string(int(where.y)));
	}
	void FrameResized(float width, float height) override
	{
		_Note("resized " + std::to_string(int(width)) + "x"
			+ std::to_string(int(height)));
	}

	// Added as a child during the next attach, while the window is still attaching the tree.
	BView* addOnAttach = nullptr;

private:
	void _Note(const std::string& what)
	{
		fLog.push_back(what + " " + Name());
	}

	// A reference, written to even by the destructor: the log must outlive the view.
	Log& fLog;
};

// Records each message that gets as far as the window and passes none on to BWindow. Its origin
// (100,50) is the offset between window and screen coordinates in the tests.
class RecordingWindow : public BWindow {
public:
	explicit RecordingWindow(Log& log)
		:
		BWindow(BRect(100, 50, 399, 249), "views", B_TITLED_WINDOW, 0),
		fLog(log)
	{
	}
	void MessageReceived(BMessage* message) override
	{
		fLog.push_back("window got " + std::to_string(message->what));
	}

private:
	Log& fLog;
};

// A window (never shown, so no thread) with the tree
//   a (10,10)-(110,60) { b (5,5)-(25,25) { c (0,0)-(4,4) }, d (50,5)-(90,45) }
class ViewTree : public ::testing::Test {
protected:
	// The tree is put together from the leaves up and enters the window in one step. Building it
	// fills the log and the dirty list, so both are emptied last and a test sees only its own
	// effects.
	void SetUp() override
	{
		window = new RecordingWindow(log);
		a = new LogView("a", BRect(10, 10, 110, 60), log);
		b = new LogView("b", BRect(5, 5, 25, 25), log);
		c = new LogView("c", BRect(0, 0, 4, 4), log);
		d = new LogView("d", BRect(50, 5, 90, 45), log);
		b->AddChild(c);
		a->AddChild(b);
		a->AddChild(d);
		window->AddChild(a);
		log.clear();
		WindowAccess::TakeDirtyRects(*window);
	}
	// Quitting deletes the window with the views still in it. A view that a test took out must be
	// put back or deleted by that test.
	void TearDown() override
	{
		if (window != nullptr)
			window->Quit();
	}

	Log log;
	RecordingWindow* window = nullptr;
	LogView* a = nullptr;
	LogView* b = nullptr;
	LogView* c = nullptr;
	LogView* d = nullptr;
};

}  // namespace

TEST_F(ViewTree, FramesAreInParentCoordinates)
{
	EXPECT_EQ(b->Frame(), BRect(5, 5, 25, 25));
	EXPECT_EQ(b->Bounds(), BRect(0, 0, 20, 20));
	// Width is right minus left: 25 - 5 = 20, although both edges belong to the rectangle.
	EXPECT_EQ(b->Bounds().Width(), 20);
	EXPECT_EQ(window->Bounds(), BRect(0, 0, 299, 199));

	// Each level adds its frame's left top: for c's origin 0 + 5 (b) + 10 (a) = 15 in the window,
	// and the window's (100,50) makes it (115,65) on the screen.
	struct Case {
		BView* view;
		BPoint local;
		BPoint inWindow;
		BPoint onScreen;
	} cases[] = {
		{c, BPoint(0, 0), BPoint(15, 15), BPoint(115, 65)},
		{b, BPoint(20, 20), BPoint(35, 35), BPoint(135, 85)},
		{d, BPoint(1, 2), BPoint(61, 17), BPoint(161, 67)},
		{a, BPoint(0, 0), BPoint(10, 10), BPoint(110, 60)},
	};
	for (const Case& t : cases) {
		SCOPED_TRACE(t.view->Name());
		EXPECT_EQ(ViewAccess::ConvertToWindow(*t.view, t.local), t.inWindow);
		EXPECT_EQ(t.view->ConvertToScreen(t.local), t.onScreen);
		EXPECT_EQ(t.view->ConvertFromScreen(t.onScreen), t.local);
		EXPECT_EQ(ViewAccess::ConvertFromWindow(*t.view, t.inWindow), t.local);
	}
	EXPECT_EQ(b->ConvertToParent(BRect(0, 0, 20, 20)), b->Frame());
	EXPECT_EQ(b->ConvertFromParent(b->Frame()), b->Bounds());

	// Moving a parent carries the children; their frames stay.
	a->MoveBy(10, 5);
	EXPECT_EQ(b->Frame(), BRect(5, 5, 25, 25));
	// c's origin was at (15,15) and moves along with a by (10,5).
	EXPECT_EQ(ViewAccess::ConvertToWindow(*c, BPoint(0, 0)), BPoint(25, 20));

	// Scrolling moves the parent's coordinate system under its children.
	a->ScrollTo(5, 0);
	EXPECT_EQ(a->Bounds(), BRect(5, 0, 105, 50));
	EXPECT_EQ(a->Frame(), BRect(20, 15, 120, 65));
	// a now starts at (20,15); b's (5,5) less the scroll offset (5,0) adds (0,5), which gives
	// (20,20).
	EXPECT_EQ(ViewAccess::ConvertToWindow(*b, BPoint(0, 0)), BPoint(20, 20));
}

TEST_F(ViewTree, FindsTheDeepestShownViewAtAPoint)
{
	// In window coordinates b covers (15,15)-(35,35), c (15,15)-(19,19) and d (60,15)-(100,55).
	// (16,16) lies in a, b and c, and the deepest wins.
	struct Case {
		BPoint point;
		BView* expected;
	} cases[] = {
		{BPoint(16, 16), c},
		{BPoint(30, 30), b},
		{BPoint(12, 12), a},
		{BPoint(70, 20), d},
		{BPoint(200, 150), nullptr},
	};
	for (const Case& t : cases)
		EXPECT_EQ(window->FindView(t.point), t.expected) << t.point.x;
	b->Hide();
	// c was not hidden itself, but it goes with b, so the point falls through to a.
	EXPECT_EQ(window->FindView(BPoint(16, 16)), a);
}

TEST_F(ViewTree, TreeShapeAndNames)
{
	EXPECT_EQ(window->CountChildren(), 1);
	EXPECT_EQ(window->ChildAt(0), a);
	EXPECT_EQ(a->Parent(), nullptr);  // added to the window itself
	EXPECT_EQ(b->Parent(), a);
	EXPECT_EQ(a->CountChildren(), 2);
	EXPECT_EQ(a->ChildAt(0), b);
	EXPECT_EQ(a->ChildAt(2), nullptr);
	EXPECT_EQ(b->NextSibling(), d);
	EXPECT_EQ(d->PreviousSibling(), b);
	EXPECT_EQ(d->NextSibling(), nullptr);
	EXPECT_EQ(b->PreviousSibling(), nullptr);
	EXPECT_EQ(window->FindView("c"), c);
	EXPECT_EQ(a->FindView("a"), a);
	// The search by name starts at the view itself and goes down only; d is b's sibling.
	EXPECT_EQ(b->FindView("d"), nullptr);
	EXPECT_EQ(window->FindView("nothing"), nullptr);

	for (BView* view : {static_cast<BView*>(a), static_cast<BView*>(b),
			static_cast<BView*>(c), static_cast<BView*>(d)}) {
		EXPECT_EQ(view->Window(), window);
		EXPECT_EQ(view->Looper(), window);
		// Views at any depth have an index, not just the window's direct children.
		EXPECT_GE(window->IndexOf(view), 0);
	}
	// A message a view does not understand goes up to the window.
	BMessage message('what');
	// Passes from c through b and a; LogView leaves MessageReceived alone, so the window's line is
	// the only one.
	c->MessageReceived(&message);
	EXPECT_EQ(log, Log{"window got " + std::to_string(uint32('what'))});

	// Adding before a sibling.
	auto* e = new LogView("e", BRect(0, 0, 1, 1), log);
	a->AddChild(e, d);
	EXPECT_EQ(a->ChildAt(1), e);
	EXPECT_EQ(e->NextSibling(), d);
}

TEST_F(ViewTree, RemovingKeepsTheViewAndAddingIsChecked)
{
	EXPECT_TRUE(a->RemoveChild(b));
	EXPECT_FALSE(a->RemoveChild(b));
	EXPECT_FALSE(window->RemoveChild(b));
	EXPECT_EQ(b->Parent(), nullptr);
	EXPECT_EQ(b->Window(), nullptr);
	EXPECT_EQ(c->Window(), nullptr);
	EXPECT_EQ(b->Looper(), nullptr);
	// c leaves the window's index although only b was removed by name.
	EXPECT_EQ(window->IndexOf(c), -1);
	EXPECT_EQ(a->CountChildren(), 1);
	EXPECT_EQ(b->ChildAt(0), c);  // the removed subtree stays whole

	log.clear();
	// Refused: a view that has a parent, a view below itself, a wrong
	// "before".
	d->AddChild(c);
	// b is c's parent, so accepting this would close a loop in the tree.
	c->AddChild(b);
	auto* stray = new LogView("stray", BRect(), log);
	// c is no child of a, so there is no place before it and stray stays out.
	a->AddChild(stray, c);
	EXPECT_EQ(c->Parent(), b);
	EXPECT_EQ(b->Parent(), nullptr);
	EXPECT_EQ(stray->Parent(), nullptr);
	EXPECT_TRUE(log.empty());

	d->AddChild(b);
	EXPECT_EQ(b->Parent(), d);
	EXPECT_EQ(c->Window(), window);
	// AttachedToWindow runs from the parent down, AllAttached from the deepest view back up.
	EXPECT_EQ(log, (Log{"attached b", "attached c", "all attached c",
		"all attached b"}));
	// Never joined a tree, so nothing else deletes it.
	delete stray;
}

TEST_F(ViewTree, AttachAndDetachHooksRunInTreeOrder)
{
	window->RemoveChild(a);
	// The second pass is the exact reverse of the first.
	EXPECT_EQ(log, (Log{"detached a", "detached b", "detached c", "detached d",
		"all detached d", "all detached c", "all detached b", "all detached a"}));

	log.clear();
	// A view that adds a child while attaching: the child is attached once.
	auto* late = new LogView("late", BRect(0, 0, 1, 1), log);
	d->addOnAttach = late;
	window->AddChild(a);
	// late joins while d's own hook runs. A walk that then went over d's children again would log
	// it twice.
	EXPECT_EQ(log, (Log{"attached a", "attached b", "attached c", "attached d",
		"attached late", "all attached late", "all attached d",
		"all attached c", "all attached b", "all attached a"}));
	EXPECT_EQ(late->Window(), window);
}

TEST_F(ViewTree, ParentDeletesChildrenRemoveChildDoesNot)
{
	// Taken out first, so that deleting a must leave d alone.
	a->RemoveChild(d);
	window->RemoveChild(a);
	log.clear();
	delete a;
	EXPECT_EQ(log, (Log{"deleted a", "deleted b", "deleted c"}));
	log.clear();
	delete d;
	EXPECT_EQ(log, Log{"deleted d"});
	EXPECT_EQ(window->CountChildren(), 0);

	// Deleting a view still in a window takes it out first.
	auto* e = new LogView("e", BRect(0, 0, 1, 1), log);
	window->AddChild(e);
	// Gives the window a pointer to e that would dangle if the deletion did not clear it.
	e->MakeFocus();
	delete e;
	EXPECT_EQ(window->CountChildren(), 0);
	EXPECT_EQ(window->CurrentFocus(), nullptr);
}

TEST_F(ViewTree, ShowAndHideNest)
{
	// Hiding counts per view, and a view is hidden while its own count or an ancestor's is above
	// zero. Two Hides of b need two Shows; a third Show leaves the count at zero, so the next
	// single Hide works again. In the last steps c stays hidden by its own count after a is shown.
	struct Step {
		BView* view;
		bool hide;  // else show
		bool aHidden, bHidden, cHidden;
	} steps[] = {
		{b, true, false, true, true},
		{b, true, false, true, true},
		{b, false, false, true, true},   // hidden twice: still hidden
		{b, false, false, false, false},
		{b, false, false, false, false}, // a surplus Show does not bank
		{b, true, false, true, true},
		{b, false, false, false, false},
		{a, true, true, true, true},     // a parent hides its children
		{c, true, true, true, true},
		{a, false, false, false, true},
		{c, false, false, false, false},
	};
	int i = 0;
	for (const Step& s : steps) {
		SCOPED_TRACE(i++);
		if (s.hide)
			s.view->Hide();
		else
			s.view->Show();
		EXPECT_EQ(a->IsHidden(), s.aHidden);
		EXPECT_EQ(b->IsHidden(), s.bHidden);
		EXPECT_EQ(c->IsHidden(), s.cHidden);
	}
}

TEST_F(ViewTree, FocusMovesAndLeavesWithTheView)
{
	b->MakeFocus();
	EXPECT_EQ(window->CurrentFocus(), b);
	EXPECT_TRUE(b->IsFocus());
	c->MakeFocus(true);
	EXPECT_EQ(window->CurrentFocus(), c);
	EXPECT_FALSE(b->IsFocus());
	EXPECT_EQ(log, (Log{"focus b", "focus c", "unfocus b"}));

	// b, c and d now each hold a different role in the window, so the removal shows which ones it
	// clears.
	WindowAccess::SetMouseTrackingView(*window, b);
	WindowAccess::SetLastMouseMovedView(*window, d);
	log.clear();
	// Removing b's subtree takes the focus (c) and the tracking view (b)
	// along; d keeps its place.
	a->RemoveChild(b);
	EXPECT_EQ(window->CurrentFocus(), nullptr);
	EXPECT_EQ(WindowAccess::MouseTrackingView(*window), nullptr);
	EXPECT_EQ(WindowAccess::LastMouseMovedView(*window), d);
	// The focus is given up before the detach hooks run.
	EXPECT_EQ(log.front(), "unfocus c");
	EXPECT_FALSE(c->IsFocus());

	// A view out of a window cannot take the focus.
	c->MakeFocus();
	EXPECT_EQ(window->CurrentFocus(), nullptr);
	// Out of the window, b belongs to the test; c is deleted with it.
	delete b;

	d->MakeFocus();
	WindowAccess::SetMouseTrackingView(*window, d);
	// d is focus, tracking view and, from above, last moved view; all three must go with its
	// ancestor a.
	window->RemoveChild(a);
	EXPECT_EQ(window->CurrentFocus(), nullptr);
	EXPECT_EQ(WindowAccess::MouseTrackingView(*window), nullptr);
	EXPECT_EQ(WindowAccess::LastMouseMovedView(*window), nullptr);
	// Back in the window, so that TearDown deletes the tree.
	window->AddChild(a);
}

TEST(ViewResizing, ChildrenFollowTheirResizingMode)
{
	// The parent grows by (40,20) and the child starts at (20,10)-(40,30). Following right adds 40
	// to both left and right (60 and 80), following both sides adds it to the right edge only, and
	// centring adds half, 20 across and 10 down.
	struct Case {
		const char* name;
		uint32 mode;
		BRect expected;
	} cases[] = {
		{"left top", B_FOLLOW_LEFT | B_FOLLOW_TOP, BRect(20, 10, 40, 30)},
		{"none", B_FOLLOW_NONE, BRect(20, 10, 40, 30)},
		{"right bottom", B_FOLLOW_RIGHT | B_FOLLOW_BOTTOM, BRect(60, 30, 80, 50)},
		{"all sides", B_FOLLOW_ALL_SIDES, BRect(20, 10, 80, 50)},
		{"left right, top", B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP,
			BRect(20, 10, 80, 30)},
		{"centred", B_FOLLOW_H_CENTER | B_FOLLOW_V_CENTER, BRect(40, 20, 60, 40)},
		{"right, top bottom", B_FOLLOW_RIGHT | B_FOLLOW_TOP_BOTTOM,
			BRect(60, 10, 80, 50)},
	};
	for (const Case& t : cases) {
		SCOPED_TRACE(t.name);
		Log log;
		auto* window = new RecordingWindow(log);
		auto* parent = new LogView("parent", BRect(10, 10, 110, 60), log,
			B_FOLLOW_ALL);
		auto* child = new LogView("child", BRect(20, 10, 40, 30), log, t.mode,
			B_FRAME_EVENTS);
		parent->AddChild(child);
		window->AddChild(parent);
		log.clear();

		parent->ResizeBy(40, 20);
		EXPECT_EQ(child->Frame(), t.expected);
		// The hooks expected follow from the frame: a move only if the left top changed, a resize
		// only if the size did, in that order. "right, top bottom" gives "moved 60,10 child", then
		// "resized 20x40 child".
		Log expected;
		if (t.expected.LeftTop() != BPoint(20, 10)) {
			expected.push_back("moved " + std::to_string(int(t.expected.left))
				+ "," + std::to_string(int(t.expected.top)) + " child");
		}
		if (t.expected.Width() != 20 || t.expected.Height() != 20) {
			expected.push_back("resized "
				+ std::to_string(int(t.expected.Width())) + "x"
				+ std::to_string(int(t.expected.Height())) + " child");
		}
		EXPECT_EQ(log, expected);  // the parent has no B_FRAME_EVENTS

		// The window's own views follow the window.
		window->ResizeBy(-40, -20);
		// The window shrinks by what the parent grew, so with B_FOLLOW_ALL the parent is back at
		// its first size and the child, in each mode, at its first frame.
		EXPECT_EQ(parent->Frame(), BRect(10, 10, 110, 60));
		EXPECT_EQ(child->Frame(), BRect(20, 10, 40, 30));
		// Must come before log leaves scope, as the views note their deletion in it.
		window->Quit();
	}
}

TEST_F(ViewTree, InvalidateRecordsWindowRectangles)
{
	b->Invalidate();
	// Taking the list also empties it, so each check below starts afresh.
	EXPECT_EQ(WindowAccess::TakeDirtyRects(*window),
		std::vector<BRect>{BRect(15, 15, 35, 35)});

	// Clipped to the view and its ancestors.
	d->Invalidate(BRect(-100, -100, 1000, 1000));
	EXPECT_EQ(WindowAccess::TakeDirtyRects(*window),
		std::vector<BRect>{BRect(60, 15, 100, 55)});
	d->MoveTo(80, 5);  // now sticks out of a
	// Drops what the move itself made dirty.
	WindowAccess::TakeDirtyRects(*window);
	d->Invalidate();
	// d would now reach from 90 to 130 in the window; a ends at 110.
	EXPECT_EQ(WindowAccess::TakeDirtyRects(*window),
		std::vector<BRect>{BRect(90, 15, 110, 55)});

	// Nothing for hidden views or views out of a window.
	b->Hide();
	WindowAccess::TakeDirtyRects(*window);
	c->Invalidate();
	b->Invalidate();
	EXPECT_FALSE(WindowAccess::NeedsUpdate(*window));
	b->Show();
	// Show marks the whole view dirty by itself; the Invalidate calls made while hidden left
	// nothing behind.
	EXPECT_EQ(WindowAccess::TakeDirtyRects(*window),
		std::vector<BRect>{BRect(15, 15, 35, 35)});
	a->RemoveChild(b);
	WindowAccess::TakeDirtyRects(*window);
	b->Invalidate();
	EXPECT_FALSE(WindowAccess::NeedsUpdate(*window));
	delete b;

	// A rectangle inside a dirty one adds nothing; one around dirty ones
	// replaces them; many are merged into their union.
	WindowAccess::Invalidate(*window, BRect(0, 0, 50, 50));
	WindowAccess::Invalidate(*window, BRect(10, 10, 20, 20));
	// DirtyRects only looks, so the next rectangle meets the one still listed.
	EXPECT_EQ(WindowAccess::DirtyRects(*window).size(), 1u);
	WindowAccess::Invalidate(*window, BRect(0, 0, 60, 60));
	EXPECT_EQ(WindowAccess::TakeDirtyRects(*window),
		std::vector<BRect>{BRect(0, 0, 60, 60)});
	// The squares are 2 wide at steps of 5 and 4, so none contains another and only merging can
	// keep the list short. The last, for i = 39, is (195,156)-(197,158).
	for (int i = 0; i < 40; i++)
		WindowAccess::Invalidate(*window,
			BRect(i * 5, i * 4, i * 5 + 2, i * 4 + 2));
	EXPECT_LE(WindowAccess::DirtyRects(*window).size(), 17u);
	BRect all;
	// A default BRect is not valid, so the first rectangle replaces it instead of being joined to
	// it.
	for (const BRect& r : WindowAccess::DirtyRects(*window))
		all = all.IsValid() ? all | r : r;
	EXPECT_EQ(all, BRect(0, 0, 197, 158));
	// Outside the window: nothing.
	WindowAccess::TakeDirtyRects(*window);
	// The window's bounds end at x = 299.
	WindowAccess::Invalidate(*window, BRect(400, 0, 500, 10));
	EXPECT_FALSE(WindowAccess::NeedsUpdate(*window));
}
