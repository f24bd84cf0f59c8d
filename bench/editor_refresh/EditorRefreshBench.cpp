// editor_refresh_bench: what the message editor's refresh costs when the
// selection moves, in a list of 2,000 entries and in one of 20, side by
// side in one run.
//
// Each list belongs to a program window (built, not shown) and every entry
// has 8 data items. A round, timed with the window locked, moves the
// selection between two neighbouring entries in the middle of the list and
// runs the refresh (save, clear, update, recall): the edits go into the
// entry being left, its rows leave the data list and the next entry's come
// in. The lists take turns round by round. Printed: the median and mean
// microseconds per round for each list, and the ratio of the large list's
// median to the small one's (goal: within 20%, that is 0.8 to 1.2: a
// refresh touches the loaded entry, not the whole list).
//
// The program runs in private user folders (a temporary folder, removed at
// the end), with an empty volumes file so that nothing is looked up.
//
// Usage: editor_refresh_bench [--rounds N]   (default 5000 per list)
#include "app/PBKApp.h"
#include "app/PBKWindow.h"
#include "model/DataListItem.h"
#include "model/MsgListItem.h"

#include <ListView.h>
#include <Path.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <numeric>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Subject {
	const char* name;
	int entries;
	PBKWindow* window = nullptr;
	std::vector<double> micros;
};

void
fill(PBKWindow* window, int entries)
{
	window->Lock();
	for (int i = 0; i < entries; i++) {
		std::string app = "/opt/apps/App" + std::to_string(i);
		MsgListItem* entry = new MsgListItem("application/x-vnd.Bench",
			BPath(app.c_str()), "Load Icon", true, true, true);
		entry->msgCmd = "SQRL";
		for (int k = 0; k < 8; k++) {
			std::string name = "field" + std::to_string(k);
			entry->dataItems->AddItem(new DataListItem(k % 8, name.c_str(),
				"12345", true, true));
		}
		window->msgList->AddItem(entry);
	}
	window->Unlock();
}

void
round(Subject& subject, int n)
{
	PBKWindow* window = subject.window;
	const int32 index = subject.entries / 2 + (n % 2);
	window->Lock();
	Clock::time_point start = Clock::now();
	window->msgList->Select(index);
	window->refreshMsgEditor();
	Clock::time_point end = Clock::now();
	window->Unlock();
	subject.micros.push_back(
		std::chrono::duration<double, std::micro>(end - start).count());
}

double
median(std::vector<double> values)
{
	std::sort(values.begin(), values.end());
	return values[values.size() / 2];
}

double
mean(const std::vector<double>& values)
{
	return std::accumulate(values.begin(), values.end(), 0.0) / values.size();
}

}  // namespace

int
main(int argc, char** argv)
{
	int rounds = 5000;
	for (int i = 1; i < argc; i++) {
		if (strcmp(argv[i], "--rounds") == 0 && i + 1 < argc)
			rounds = atoi(argv[++i]);
	}

	char pattern[] = "/tmp/editor-refresh-XXXXXX";
	std::filesystem::path root = mkdtemp(pattern);
	for (const char* sub : {"run", "config/bekit", "data", "home"})
		std::filesystem::create_directories(root / sub);
	std::filesystem::permissions(root / "run", std::filesystem::perms::owner_all);
	{
		FILE* volumes = fopen((root / "config/bekit/volumes").c_str(), "w");
		if (volumes != nullptr)
			fclose(volumes);
	}
	setenv("XDG_RUNTIME_DIR", (root / "run").c_str(), 1);
	setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
	setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
	setenv("HOME", (root / "home").c_str(), 1);

	{
		PBKApp app(true);
		Subject subjects[] = {{"2000 entries", 2000, nullptr, {}}, {"20 entries", 20, nullptr, {}}};
		for (Subject& subject : subjects) {
			subject.window = new PBKWindow(BRect(200, 50, 500, 250));
			fill(subject.window, subject.entries);
			subject.micros.reserve(rounds);
		}
		// Warm-up, then the timed rounds in turns.
		for (int n = 0; n < 200; n++) {
			for (Subject& subject : subjects)
				round(subject, n);
		}
		for (Subject& subject : subjects)
			subject.micros.clear();
		for (int n = 0; n < rounds; n++) {
			for (Subject& subject : subjects)
				round(subject, n);
		}

		for (Subject& subject : subjects) {
			printf("%-14s median %8.2f us   mean %8.2f us   (%d rounds)\n",
				subject.name, median(subject.micros), mean(subject.micros),
				rounds);
		}
		double ratio = median(subjects[0].micros) / median(subjects[1].micros);
		printf("ratio (2000 / 20): %.3f   goal 0.8 .. 1.2: %s\n", ratio,
			ratio >= 0.8 && ratio <= 1.2 ? "met" : "missed");

		for (Subject& subject : subjects) {
			subject.window->Lock();
			subject.window->Quit();
		}
		app.window->Lock();
		app.window->Quit();
	}
	std::error_code ignored;
	std::filesystem::remove_all(root, ignored);
	return 0;
}
