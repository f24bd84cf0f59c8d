// panel_listing_bench: how long the Open panel takes to list a folder of
// 1,300 entries (1,200 files, half of them typed by an attribute, and 100
// folders), as it does when the panel is shown or a folder is opened.
//
// The folder is made in a fresh temporary folder and shown in a BFilePanel
// on the offscreen display. Two kinds of round take turns, each setting the
// panel's filter (which lists the folder again) and waiting until the
// panel's window is idle: "plain" lists without a filter (nothing needs
// the entries' file types), "filtered" with a filter that accepts
// everything and so must be told each entry's type. A round so covers the
// listing and the panel's list taking the rows and drawing once. Printed:
// median and mean milliseconds per listing for each kind (goal: well under
// 100 ms).
//
// Usage: panel_listing_bench [--rounds N] [--entries N]   (default 50, 1300)
#include <FilePanel.h>
#include <ListView.h>
#include <RefFilter.h>
#include <TestKit.h>
#include <View.h>
#include <Window.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <string>
#include <sys/xattr.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

class AcceptAll : public BRefFilter {
public:
	bool Filter(const entry_ref*, BNode*, struct stat*, const char* type) override
	{
		typed += type != nullptr && type[0] != '\0';
		return true;
	}
	long typed = 0;
};

// The panel's list of entries: the window's list view.
BListView*
FindList(BView* view)
{
	if (BListView* list = dynamic_cast<BListView*>(view))
		return list;
	for (int32 i = 0; i < view->CountChildren(); i++) {
		if (BListView* list = FindList(view->ChildAt(i)))
			return list;
	}
	return nullptr;
}

BListView*
FindList(BWindow* window)
{
	for (int32 i = 0; i < window->CountChildren(); i++) {
		if (BListView* list = FindList(window->ChildAt(i)))
			return list;
	}
	return nullptr;
}

void Report(const char* kind, std::vector<double> ms)
{
	std::sort(ms.begin(), ms.end());
	double mean = std::accumulate(ms.begin(), ms.end(), 0.0) / ms.size();
	std::printf("%-9s median %7.2f ms  mean %7.2f ms  (min %.2f, max %.2f)\n",
		kind, ms[ms.size() / 2], mean, ms.front(), ms.back());
}

}  // namespace

int main(int argc, char** argv)
{
	int rounds = 50;
	int entries = 1300;
	for (int i = 1; i + 1 < argc; i += 2) {
		if (strcmp(argv[i], "--rounds") == 0)
			rounds = std::max(1, atoi(argv[i + 1]));
		else if (strcmp(argv[i], "--entries") == 0)
			entries = std::max(1, atoi(argv[i + 1]));
	}

	char pattern[] = "/tmp/panel_listing_XXXXXX";
	if (mkdtemp(pattern) == nullptr) {
		std::perror("mkdtemp");
		return 1;
	}
	fs::path folder(pattern);
	int folders = entries / 13;
	for (int i = 0; i < entries; i++) {
		char name[64];
		if (i < folders) {
			std::snprintf(name, sizeof name, "folder%d", i);
			fs::create_directory(folder / name);
			continue;
		}
		std::snprintf(name, sizeof name, "file%d.txt", i);
		fs::path path = folder / name;
		std::ofstream(path) << "entry " << i << "\n";
		if (i % 2 == 0) {
			const char type[] = "text/plain";
			setxattr(path.c_str(), "user.BEOS:TYPE", type, sizeof type, 0);
		}
	}

	bekit::test::UseOffscreen();
	BFilePanel panel;
	if (panel.SetPanelDirectory(folder.c_str()) != B_OK) {
		std::fprintf(stderr, "cannot open %s\n", folder.c_str());
		return 1;
	}
	panel.Show();  // the first listing also warms the caches
	BWindow* window = panel.Window();
	bekit::test::WaitUntilIdle(window);
	window->Lock();
	BListView* list = FindList(window);
	window->Unlock();
	if (list == nullptr) {
		std::fprintf(stderr, "the panel shows no list\n");
		return 1;
	}
	AcceptAll filter;
	std::vector<double> plain, filtered;
	for (int round = 0; round < rounds; round++) {
		for (int kind = 0; kind < 2; kind++) {
			auto start = Clock::now();
			panel.SetRefFilter(kind == 0 ? nullptr : &filter);
			bekit::test::WaitUntilIdle(window);
			double ms = std::chrono::duration<double, std::milli>(
				Clock::now() - start).count();
			(kind == 0 ? plain : filtered).push_back(ms);
			window->Lock();
			int32 listed = list->CountItems();
			window->Unlock();
			if (listed != entries) {
				std::fprintf(stderr, "listed %d of %d entries\n", (int)listed,
					entries);
				return 1;
			}
		}
	}
	std::printf("%d entries, %d rounds\n", entries, rounds);
	Report("plain", plain);
	Report("filtered", filtered);
	fs::remove_all(folder);
	return 0;
}
