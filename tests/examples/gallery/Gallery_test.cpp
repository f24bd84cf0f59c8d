// The gallery in a real X server: a private Xvfb, the gallery started on
// it, xdotool clicking and typing at the positions the gallery reports for
// its controls (window coordinates, added to the window's place on the
// screen), and the gallery's own report of what it saw. Skipped when Xvfb
// or xdotool is not installed.
//
// With BEKIT_SCREENSHOT_DIR set, the tests also write what the screen
// shows there: gallery.png (the window after its first frame),
// openpanel.png (the Open panel), and textview-before.png and
// textview-after.png (the window before and after End in a long line of
// the text view without word wrap).
#include "GalleryProcess.h"
#include "TempEnv.h"
#include "XServer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace xtest;

namespace {

const Pixel kPanelGrey = {216, 216, 216};
const Pixel kWhite = {255, 255, 255};
const Pixel kBlack = {0, 0, 0};

// What the gallery reports after a key or a click in its view of long
// lines: "caret NAME X TOP BOTTOM LINE_X", window coordinates.
struct Caret {
	int x = 0, top = 0, bottom = 0, lineX = 0;
};

std::optional<Caret>
ParseCaret(const std::string& line)
{
	std::istringstream words(line);
	std::string kind, name;
	Caret caret;
	if (!(words >> kind >> name >> caret.x >> caret.top >> caret.bottom
			>> caret.lineX) || kind != "caret")
		return std::nullopt;
	return caret;
}

class GalleryOnX : public ::testing::Test {
protected:
	void SetUp() override
	{
		if (!InPath("Xvfb"))
			GTEST_SKIP() << "Xvfb is not installed (package xvfb)";
		if (!InPath("xdotool"))
			GTEST_SKIP() << "xdotool is not installed (package xdotool)";
		// The Open panel starts in the home folder: one file there.
		std::ofstream(fEnv.Home() / "hello.txt") << "hello\n";

		if (!Resources().empty())
			fServer.SetScreenSize(1600, 1200);
		ASSERT_TRUE(fServer.Start()) << fServer.Error();
		if (!Resources().empty()) {
			ASSERT_TRUE(fServer.SetResources(Resources()));
		}
		ASSERT_TRUE(fGallery.Start(GALLERY_PATH, fServer.Display(), {"--report"}));
		ASSERT_TRUE(fGallery.WaitForPrefix(
			std::string(GalleryProcess::kFirstFrame) + " ", 20000))
			<< "the gallery showed no first frame:\n" << Output();
		fFrames = fGallery.Frames();
		ASSERT_FALSE(fFrames.empty()) << Output();
		std::optional<unsigned long> window = fServer.FindWindow("^bekit gallery$");
		ASSERT_TRUE(window.has_value()) << "no gallery window on the screen";
		fWindow = *window;
		std::optional<Geometry> geometry = fServer.WindowGeometry(fWindow);
		ASSERT_TRUE(geometry.has_value());
		fGeometry = *geometry;
		EXPECT_EQ(fGeometry.width, fFrames["panel"].right + 1);
		EXPECT_EQ(fGeometry.height, fFrames["panel"].bottom + 1);
	}

	// X resources set before the gallery starts.
	virtual std::string Resources() const { return std::string(); }

	std::string Output() const
	{
		std::string text;
		for (const std::string& line : fGallery.Lines())
			text += "  | " + line + "\n";
		return text;
	}

	// A control's frame as the gallery reported it.
	std::optional<Frame> FrameOf(const std::string& name)
	{
		auto found = fFrames.find(name);
		if (found == fFrames.end())
			return std::nullopt;
		return found->second;
	}

	// A click at a point of a control (default: its centre), `dx` pixels
	// from its left edge when given.
	bool Click(const std::string& name, int dx = -1)
	{
		std::optional<Frame> frame = FrameOf(name);
		if (!frame)
			return false;
		int x = dx >= 0 ? frame->left + dx : frame->CenterX();
		return fServer.ClickAt(fGeometry.x + x, fGeometry.y + frame->CenterY());
	}

	// A click into the field of a text control or menu field, just right
	// of its label.
	bool ClickField(const std::string& name)
	{
		std::optional<Frame> frame = FrameOf(name);
		std::optional<int> divider = fGallery.Divider(name);
		return frame && divider && Click(name, *divider - frame->left + 10);
	}

	void WriteScreenshot(const char* name, const Geometry& area)
	{
		const char* folder = getenv("BEKIT_SCREENSHOT_DIR");
		if (folder == nullptr || folder[0] == '\0')
			return;
		std::filesystem::create_directories(folder);
		EXPECT_TRUE(fServer.WritePNG(std::string(folder) + "/" + name, area));
	}

	TempEnv fEnv;
	XServer fServer;
	GalleryProcess fGallery;
	std::map<std::string, Frame> fFrames;
	unsigned long fWindow = 0;
	Geometry fGeometry;
};

}  // namespace

TEST_F(GalleryOnX, FirstFrameIsOnTheScreen)
{
	// The panel grey in the margin, white inside a text field and a list.
	EXPECT_EQ(fServer.WaitForPixel(fGeometry.x + 4, fGeometry.y + 4, kPanelGrey),
		kPanelGrey);
	for (const char* name : {"name", "list"}) {
		std::optional<Frame> frame = FrameOf(name);
		ASSERT_TRUE(frame.has_value()) << name;
		EXPECT_EQ(fServer.WaitForPixel(fGeometry.x + frame->right - 4,
			fGeometry.y + frame->bottom - 3, kWhite), kWhite) << name;
	}
	WriteScreenshot("gallery.png", fGeometry);
}

TEST_F(GalleryOnX, ClickedButtonsReportAndTheDisabledOneStaysQuiet)
{
	ASSERT_TRUE(Click("ok"));
	EXPECT_TRUE(fGallery.WaitFor("clicked OK")) << Output();

	// A click on the disabled button sends nothing: the next button line is
	// the one of the button clicked after it.
	ASSERT_TRUE(Click("disabled"));
	ASSERT_TRUE(Click("apply"));
	std::optional<std::string> next = fGallery.WaitForPrefix("clicked ");
	ASSERT_TRUE(next.has_value()) << Output();
	EXPECT_EQ(*next, "clicked Apply");

	ASSERT_TRUE(Click("large"));
	EXPECT_TRUE(fGallery.WaitFor("radio Large")) << Output();
	ASSERT_TRUE(Click("wrap"));
	EXPECT_TRUE(fGallery.WaitFor("checkbox Word wrap off")) << Output();
}

TEST_F(GalleryOnX, TypedTextReachesTheTextControls)
{
	ASSERT_TRUE(ClickField("name"));
	// (Only characters of the keyboard's map: xdotool types others by
	// changing the map for a moment, which races with the reader.)
	ASSERT_TRUE(fServer.Type("abcd"));
	EXPECT_TRUE(fGallery.WaitFor("text changed: abcd")) << Output();
	ASSERT_TRUE(fServer.Keys({"BackSpace", "Return"}));
	EXPECT_TRUE(fGallery.WaitFor("text entered: abc")) << Output();

	// The code field takes four bytes and refuses the rest.
	ASSERT_TRUE(ClickField("code"));
	ASSERT_TRUE(fServer.Type("abcdef"));
	EXPECT_TRUE(fGallery.WaitFor("code changed: abcd")) << Output();
	// Whatever the field made of the last two keys has been reported by the
	// time a click that came after them is.
	ASSERT_TRUE(Click("apply"));
	ASSERT_TRUE(fGallery.WaitFor("clicked Apply")) << Output();
	for (const std::string& line : fGallery.Lines()) {
		if (line.compare(0, 14, "code changed: ") == 0) {
			EXPECT_LE(line.size() - 14, 4u) << line;
		}
	}
	// The code field has no message of its own: Return in it presses the
	// window's default button.
	ASSERT_TRUE(ClickField("code"));
	ASSERT_TRUE(fServer.Keys({"Return"}));
	EXPECT_TRUE(fGallery.WaitFor("clicked OK")) << Output();

	// The disabled field takes no text.
	ASSERT_TRUE(ClickField("locked"));
	ASSERT_TRUE(fServer.Type("x"));
	ASSERT_TRUE(Click("apply"));
	ASSERT_TRUE(fGallery.WaitFor("clicked Apply")) << Output();
	for (const std::string& line : fGallery.Lines())
		EXPECT_EQ(line.find("Cannot be editedx"), std::string::npos) << line;
}

// The view of long lines does not wrap: End on its first line takes the
// caret past the view's right edge, and the text scrolls sideways to keep
// it in sight; Home scrolls back.
TEST_F(GalleryOnX, TextWithoutWordWrapScrollsSidewaysToKeepTheCaret)
{
	std::optional<Frame> view = FrameOf("long_lines");
	ASSERT_TRUE(view.has_value()) << Output();
	// The text rectangle is inset by 3 pixels in the view.
	const int textLeft = view->left + 3;
	auto nextCaret = [&]() {
		std::optional<std::string> line = fGallery.WaitForPrefix("caret long_lines ");
		return line ? ParseCaret(*line) : std::nullopt;
	};

	// A click into the first line (13 pixels high), near its start.
	ASSERT_TRUE(fServer.ClickAt(fGeometry.x + textLeft + 40,
		fGeometry.y + view->top + 3 + 6));
	std::optional<Caret> clicked = nextCaret();
	ASSERT_TRUE(clicked.has_value()) << Output();
	EXPECT_EQ(clicked->lineX, textLeft) << "scrolled before any key";
	EXPECT_GT(clicked->x, view->left);
	EXPECT_LT(clicked->x, view->left + 80);
	WriteScreenshot("textview-before.png", fGeometry);

	ASSERT_TRUE(fServer.Keys({"End"}));
	std::optional<Caret> end = nextCaret();
	ASSERT_TRUE(end.has_value()) << Output();
	// The line starts left of the view now, and the caret at its end is
	// inside the view...
	EXPECT_LT(end->lineX, view->left) << "the text did not scroll sideways";
	EXPECT_GT(end->x, view->left);
	EXPECT_LE(end->x, view->right);
	EXPECT_GE(end->top, view->top);
	EXPECT_LE(end->bottom, view->bottom);
	// ... and on the screen: a black line as high as the text's line (no
	// glyph covers its whole height).
	for (int y = end->top; y <= end->bottom; y++) {
		EXPECT_EQ(fServer.WaitForPixel(fGeometry.x + end->x, fGeometry.y + y,
			kBlack), kBlack) << "caret at y " << y;
	}
	WriteScreenshot("textview-after.png", fGeometry);

	ASSERT_TRUE(fServer.Keys({"Home"}));
	std::optional<Caret> home = nextCaret();
	ASSERT_TRUE(home.has_value()) << Output();
	EXPECT_EQ(home->lineX, textLeft);
	EXPECT_EQ(home->x, textLeft);
}

TEST_F(GalleryOnX, MenuFieldsOpenAndItemsAreChosenByClicks)
{
	struct Case {
		const char* field;
		const char* entry;
		const char* reported;
	};
	const Case cases[] = {
		{"choice", "Beta", "menu: Beta"},
		{"choice", "Gamma", "menu: Gamma"},
		{"action", "Clear", "action: Clear"},
		{"action", "Copy", "action: Copy"},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(std::string(c.field) + " / " + c.entry);
		std::optional<Frame> entry = fGallery.MenuEntry(c.field, c.entry);
		ASSERT_TRUE(entry.has_value()) << Output();
		ASSERT_TRUE(ClickField(c.field));
		std::optional<unsigned long> popUp = fServer.FindWindow("^menu$");
		ASSERT_TRUE(popUp.has_value()) << "the menu did not open\n" << Output();
		std::optional<Geometry> where = fServer.WindowGeometry(*popUp);
		ASSERT_TRUE(where.has_value());
		// The pop-up opens below the field.
		std::optional<Frame> field = FrameOf(c.field);
		EXPECT_GE(where->y, fGeometry.y + field->bottom);
		ASSERT_TRUE(fServer.ClickAt(where->x + entry->CenterX(),
			where->y + entry->CenterY()));
		EXPECT_TRUE(fGallery.WaitFor(c.reported)) << Output();
		EXPECT_TRUE(fServer.WaitUntilGone("^menu$"));
	}
}

// A menu holds the pointer while it is open: a click beside the gallery,
// on no window of the application, closes it without a choice.
TEST_F(GalleryOnX, MenuClosesOnAClickOutsideTheApplication)
{
	// A point of the screen (1024 x 768) outside the gallery's window.
	int outsideX = fGeometry.x + fGeometry.width + 20 < 1024
		? 1014 : fGeometry.x / 2;
	int outsideY = 758;
	ASSERT_FALSE(outsideX >= fGeometry.x && outsideX < fGeometry.x + fGeometry.width
		&& outsideY >= fGeometry.y && outsideY < fGeometry.y + fGeometry.height);
	const Geometry screen = {0, 0, 1024, 768};
	for (const char* field : {"choice", "action"}) {
		SCOPED_TRACE(field);
		ASSERT_TRUE(ClickField(field));
		std::optional<unsigned long> popUp = fServer.FindWindow("^menu$");
		ASSERT_TRUE(popUp.has_value()) << "the menu did not open\n" << Output();
		std::optional<Geometry> where = fServer.WindowGeometry(*popUp);
		ASSERT_TRUE(where.has_value());
		if (std::string(field) == "choice")
			WriteScreenshot("menu-open.png", screen);
		ASSERT_TRUE(fServer.ClickAt(outsideX, outsideY));
		EXPECT_TRUE(fServer.WaitUntilGone("^menu$")) << "the menu stayed open";
		if (std::string(field) == "choice")
			WriteScreenshot("menu-closed-outside.png", screen);
	}
	// Nothing was chosen; the gallery takes clicks again at once.
	ASSERT_TRUE(Click("ok"));
	std::optional<std::string> next = fGallery.WaitForLine(
		[](const std::string& line) {
			return line.rfind("menu: ", 0) == 0 || line.rfind("action: ", 0) == 0
				|| line == "clicked OK";
		});
	ASSERT_TRUE(next.has_value()) << Output();
	EXPECT_EQ(*next, "clicked OK");
}

TEST_F(GalleryOnX, OpenPanelShowsTheHomeFolderAndPicksAFile)
{
	ASSERT_TRUE(Click("open"));
	ASSERT_TRUE(fGallery.WaitFor("open panel shown")) << Output();
	std::optional<unsigned long> panel = fServer.FindWindow("^Open$");
	ASSERT_TRUE(panel.has_value()) << "no Open panel on the screen";
	std::optional<Geometry> where = fServer.WindowGeometry(*panel);
	ASSERT_TRUE(where.has_value());
	EXPECT_EQ(fServer.WaitForPixel(where->x + 2, where->y + 2, kPanelGrey),
		kPanelGrey);
	WriteScreenshot("openpanel.png", *where);

	// The list has the focus: the first row is the one file, picked by
	// Return.
	ASSERT_TRUE(fServer.MoveTo(where->x + where->width / 2,
		where->y + where->height / 2));
	ASSERT_TRUE(fServer.Keys({"Down", "Return"}));
	std::string expected = "refs: "
		+ std::filesystem::canonical(fEnv.Home() / "hello.txt").string();
	EXPECT_TRUE(fGallery.WaitFor(expected)) << Output();
	EXPECT_TRUE(fServer.WaitUntilGone("^Open$")) << "the panel stayed up";
}

TEST_F(GalleryOnX, AlertAnswersWithTheKeyPressed)
{
	struct Case {
		const char* key;
		const char* reported;
	};
	// Return presses the default (last) button, Escape "Cancel".
	const Case cases[] = {{"Return", "alert: 1"}, {"Escape", "alert: 0"}};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.key);
		ASSERT_TRUE(Click("alert"));
		std::optional<unsigned long> alert = fServer.FindWindow("^Gallery$");
		ASSERT_TRUE(alert.has_value()) << "no alert on the screen";
		std::optional<Geometry> where = fServer.WindowGeometry(*alert);
		ASSERT_TRUE(where.has_value());
		ASSERT_TRUE(fServer.MoveTo(where->x + where->width / 2,
			where->y + where->height / 2));
		ASSERT_TRUE(fServer.Keys({c.key}));
		EXPECT_TRUE(fGallery.WaitFor(c.reported)) << Output();
		EXPECT_TRUE(fServer.WaitUntilGone("^Gallery$"));
	}
}

TEST_F(GalleryOnX, CloseBoxEndsTheProgram)
{
	ASSERT_TRUE(fServer.CloseWindow(fWindow));
	EXPECT_TRUE(fGallery.WaitFor("quit")) << Output();
	EXPECT_EQ(fGallery.WaitForExit(), 0);
}

// Without --report the gallery writes nothing on standard output: from
// start to the close box, the only line is the display's first-frame
// marker, which the test asked for through the environment.
TEST(GalleryQuiet, WritesNothingOnStandardOutputUnlessAsked)
{
	if (!InPath("Xvfb"))
		GTEST_SKIP() << "Xvfb is not installed (package xvfb)";
	TempEnv env;
	XServer server;
	ASSERT_TRUE(server.Start()) << server.Error();
	GalleryProcess gallery;
	ASSERT_TRUE(gallery.Start(GALLERY_PATH, server.Display()));
	ASSERT_TRUE(gallery.WaitForPrefix(
		std::string(GalleryProcess::kFirstFrame) + " ", 20000));
	std::optional<unsigned long> window = server.FindWindow("^bekit gallery$");
	ASSERT_TRUE(window.has_value());
	ASSERT_TRUE(server.CloseWindow(*window));
	EXPECT_EQ(gallery.WaitForExit(), 0);
	ASSERT_EQ(gallery.Lines().size(), 1u);
	EXPECT_EQ(gallery.Lines()[0].rfind(GalleryProcess::kFirstFrame, 0), 0u);
}

// On a screen whose text resolution is 192 dpi the gallery's fonts are
// twice as large, and so are the controls measured from them and the
// gallery's layout (on a screen large enough for it).
class GalleryAtDpi : public GalleryOnX {
protected:
	std::string Resources() const override { return "Xft.dpi:\t192\n"; }
};

TEST_F(GalleryAtDpi, TextAndControlsScaleWithXftDpi)
{
	// A button is h + 10 pixels high, h the line height ceil(ascent) +
	// ceil(descent): 13 for the 10 px font at 96 dpi, 19 + 5 for the 20 px
	// one at 192 dpi.
	std::optional<Frame> ok = FrameOf("ok");
	ASSERT_TRUE(ok.has_value()) << Output();
	EXPECT_EQ(ok->bottom - ok->top + 1, 24 + 10) << Output();
	// A text control: h + 6.
	std::optional<Frame> name = FrameOf("name");
	ASSERT_TRUE(name.has_value());
	EXPECT_EQ(name->bottom - name->top + 1, 24 + 6);
	// The gallery's own layout grows with the text.
	EXPECT_EQ(fGeometry.width, 2 * 620);
	EXPECT_EQ(fServer.WaitForPixel(fGeometry.x + 4, fGeometry.y + 4, kPanelGrey),
		kPanelGrey);
	WriteScreenshot("gallery-192dpi.png", fGeometry);
	// It still works: a click reaches the button.
	ASSERT_TRUE(Click("ok"));
	EXPECT_TRUE(fGallery.WaitFor("clicked OK")) << Output();
}
