// list_redraw_bench: what a redraw of a list costs with 10,000 rows and with
// 100, side by side in one window on the offscreen display.
//
// Both lists hold string rows, sit in scroll views with both bars and are
// scrolled to their middle (row 5,000 and row 50). A round, timed with the
// window locked, makes one list dirty and runs the window's update pass
// (erase, the list's Draw, presenting the frame):
//   redraw   list->Invalidate(), then the pass;
//   scroll   list->ScrollBy(0, +/-1 row) (the bars follow), then the pass.
// The lists take turns round by round. Printed: the median and mean
// microseconds per round for each list and kind, the rows drawn per round,
// and the ratio of the large list's median to the small one's (goal:
// within 20%, that is 0.8 to 1.2). Also, for information, how long the
// 10,000 rows took to add to the list in the shown window.
//
// Usage: list_redraw_bench [--rounds N]   (default 2000 per list and kind)
#include <ListView.h>
#include <ScrollView.h>
#include <StringItem.h>
#include <TestKit.h>
#include <Window.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Rows drawn, over all lists.
long gDrawn = 0;

class Row : public BStringItem {
public:
	explicit Row(const std::string& text) : BStringItem(text.c_str()) {}
	void DrawItem(BView* owner, BRect frame, bool complete) override
	{
		gDrawn++;
		BStringItem::DrawItem(owner, frame, complete);
	}
};

struct Subject {
	Subject(const char* name, int rows) : name(name), rows(rows) {}

	const char* name;
	int rows;
	BListView* list = nullptr;
	std::vector<std::unique_ptr<Row>> items;
	std::vector<double> redraw;  // microseconds per round
	std::vector<double> scroll;
	long redrawRows = 0;
	long scrollRows = 0;
};

double
median(std::vector<double> values)
{
	std::sort(values.begin(), values.end());
	size_t n = values.size();
	return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double
mean(const std::vector<double>& values)
{
	return std::accumulate(values.begin(), values.end(), 0.0) / values.size();
}

double
since(Clock::time_point start)
{
	return std::chrono::duration<double, std::micro>(Clock::now() - start)
		.count();
}

}  // namespace

int
main(int argc, char** argv)
{
	int rounds = 2000;
	for (int i = 1; i < argc; i++) {
		if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc)
			rounds = std::max(1, std::atoi(argv[++i]));
		else {
			std::fprintf(stderr, "usage: %s [--rounds N]\n", argv[0]);
			return 2;
		}
	}

	bekit::test::UseOffscreen();
	BWindow* window = new BWindow(BRect(40, 40, 459, 259), "list redraw",
		B_TITLED_WINDOW, B_NOT_RESIZABLE);
	Subject subjects[] = {Subject("10,000 rows", 10000),
		Subject("100 rows", 100)};
	float left = 7;
	for (Subject& s : subjects) {
		s.list = new BListView(BRect(left, 7, left + 170, 190), s.name,
			B_SINGLE_SELECTION_LIST, B_FOLLOW_ALL);
		window->AddChild(new BScrollView(s.name, s.list, B_FOLLOW_NONE, 0,
			true, true, B_FANCY_BORDER));
		left += 200;
	}
	bekit::test::ShowAndWait(window);

	// The rows go in while the window is shown: each is sized as it comes.
	double addMicros = 0;
	for (Subject& s : subjects) {
		for (int i = 0; i < s.rows; i++) {
			char text[64];
			std::snprintf(text, sizeof(text), "Entry %05d: a message row", i);
			s.items.push_back(std::make_unique<Row>(text));
		}
		window->Lock();
		auto start = Clock::now();
		for (auto& item : s.items)
			s.list->AddItem(item.get());
		if (s.rows == 10000)
			addMicros = since(start);
		float rowHeight = s.list->ItemFrame(0).Height() + 1;
		s.list->ScrollTo(0, (s.rows / 2) * rowHeight);
		window->UpdateIfNeeded();
		window->Unlock();
	}
	bekit::test::WaitUntilIdle(window);

	for (int round = 0; round < rounds; round++) {
		for (Subject& s : subjects) {
			window->Lock();
			long drawn = gDrawn;
			auto start = Clock::now();
			s.list->Invalidate();
			window->UpdateIfNeeded();
			s.redraw.push_back(since(start));
			s.redrawRows += gDrawn - drawn;

			float rowHeight = s.list->ItemFrame(0).Height() + 1;
			drawn = gDrawn;
			start = Clock::now();
			s.list->ScrollBy(0, round % 2 == 0 ? rowHeight : -rowHeight);
			window->UpdateIfNeeded();
			s.scroll.push_back(since(start));
			s.scrollRows += gDrawn - drawn;
			window->Unlock();
		}
	}

	std::printf("list_redraw_bench: %d rounds per list and kind, offscreen, "
		"window 420 x 220, lists 171 x 184 in scroll views\n", rounds);
	std::printf("adding 10,000 rows to the shown list: %.1f ms\n",
		addMicros / 1000);
	std::printf("%-12s %-7s %12s %12s %12s\n", "list", "kind",
		"median us", "mean us", "rows/round");
	for (Subject& s : subjects) {
		std::printf("%-12s %-7s %12.1f %12.1f %12.1f\n", s.name, "redraw",
			median(s.redraw), mean(s.redraw), double(s.redrawRows) / rounds);
		std::printf("%-12s %-7s %12.1f %12.1f %12.1f\n", s.name, "scroll",
			median(s.scroll), mean(s.scroll), double(s.scrollRows) / rounds);
	}
	bool met = true;
	const struct {
		const char* kind;
		double ratio;
	} ratios[] = {
		{"redraw", median(subjects[0].redraw) / median(subjects[1].redraw)},
		{"scroll", median(subjects[0].scroll) / median(subjects[1].scroll)},
	};
	for (const auto& r : ratios) {
		bool within = r.ratio >= 0.8 && r.ratio <= 1.2;
		met = met && within;
		std::printf("%s: 10,000 rows / 100 rows = %.3f (%s the 20%% goal)\n",
			r.kind, r.ratio, within ? "within" : "OUTSIDE");
	}

	window->Lock();
	for (Subject& s : subjects)
		s.list->MakeEmpty();
	window->Quit();
	return met ? 0 : 1;
}
