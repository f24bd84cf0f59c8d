// What is found in the runtime folder under a registration's name is
// trusted only as far as it can be checked: planted files neither hang a
// lookup nor make it remove what belongs to a running application.
#include "IpcTest.h"

#include <List.h>
#include <Roster.h>

#include "Registration.h"

#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <future>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

using ipc::IpcTest;
using ipc::PeerProcess;
namespace fs = std::filesystem;

namespace {

const char* const kLive = "application/x-vnd.bekit-planted-live";
const char* const kPlanted = "application/x-vnd.bekit-planted";

std::string
SocketOfLive(const fs::path& folder, pid_t pid)
{
	std::vector<bekit::Instance> found
		= bekit::FindInstances(folder.string(), kLive, pid);
	return found.size() == 1 ? found[0].registration.socketName : std::string();
}

void
Plant(const fs::path& folder, pid_t pid, uint64 start,
	const std::string& socketName)
{
	bekit::Registration registration;
	registration.signature = kPlanted;
	registration.pid = pid;
	registration.startTime = start;
	registration.socketName = socketName;
	registration.executable = "/bin/true";
	std::string path;
	ASSERT_EQ(bekit::WriteRegistration(folder.string(), registration, &path),
		B_OK);
}

// A socket file at `path`; listening (its descriptor returned) or left
// behind with nobody on it (-1).
int
MakeSocketFile(const std::string& path, bool listening)
{
	int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
	EXPECT_GE(fd, 0);
	struct sockaddr_un address = {};
	address.sun_family = AF_UNIX;
	EXPECT_LT(path.size(), sizeof(address.sun_path));
	memcpy(address.sun_path, path.c_str(), path.size() + 1);
	EXPECT_EQ(bind(fd, reinterpret_cast<struct sockaddr*>(&address),
		sizeof(address)), 0);
	if (listening) {
		EXPECT_EQ(listen(fd, 4), 0);
		return fd;
	}
	close(fd);
	return -1;
}

uint64
StartOf(pid_t pid)
{
	uint64 start = 0;
	EXPECT_EQ(bekit::ProcessStartTime(pid, &start), B_OK);
	return start;
}

struct PlantedCase {
	const char* name;
	// Plants a registration of kPlanted naming `liveSocket` (the socket of a
	// running application, whose pid is `livePid`).
	void (*plant)(const fs::path& folder, const std::string& liveSocket,
		pid_t livePid);
};

void
PrintTo(const PlantedCase& value, std::ostream* out)
{
	*out << value.name;
}

const PlantedCase kPlantedCases[] = {
	{"DeadProcessNamingALiveSocket",
		[](const fs::path& folder, const std::string& liveSocket, pid_t) {
			Plant(folder, 1, 1, liveSocket);
		}},
	{"LiveProcessNamingAnothersSocket",
		[](const fs::path& folder, const std::string& liveSocket, pid_t) {
			Plant(folder, 1, StartOf(1), liveSocket);
		}},
	{"DeadProcessWithTheLivePidAndAnotherStart",
		[](const fs::path& folder, const std::string& liveSocket, pid_t pid) {
			Plant(folder, pid, StartOf(pid) + 1, liveSocket);
		}},
};

class PlantedRegistrationTest : public IpcTest,
	public ::testing::WithParamInterface<PlantedCase> {
};

}  // namespace

TEST_P(PlantedRegistrationTest, NeverCutsOffTheLiveApplication)
{
	auto live = StartReceiver(kLive);
	ASSERT_TRUE(live);
	std::string liveSocket = SocketOfLive(Folder(), live->Pid());
	ASSERT_FALSE(liveSocket.empty());
	GetParam().plant(Folder(), liveSocket, live->Pid());

	status_t status;
	BMessenger planted(kPlanted, -1, &status);
	EXPECT_NE(status, B_OK);
	EXPECT_FALSE(be_roster->IsRunning(kPlanted));
	BList teams;
	be_roster->GetAppList(&teams);

	EXPECT_TRUE(fs::exists(Folder() / liveSocket));
	ASSERT_EQ(SendTo(kLive, Numbered(5)), B_OK);
	std::string line;
	ASSERT_TRUE(live->ReadLine(&line));
	EXPECT_EQ(line, Received(Numbered(5)));
}

INSTANTIATE_TEST_SUITE_P(Registration, PlantedRegistrationTest,
	::testing::ValuesIn(kPlantedCases),
	[](const auto& info) { return std::string(info.param.name); });

TEST_F(IpcTest, LeftoverOfADeadProcessGoesWithItsOwnSocket)
{
	fs::create_directory(Folder());
	fs::permissions(Folder(), fs::perms::owner_all);
	// What a killed application leaves: its registration and the socket
	// file nobody listens on any more.
	std::string socketName = "app-1-1.sock";
	MakeSocketFile((Folder() / socketName).string(), false);
	Plant(Folder(), 1, 1, socketName);
	ASSERT_EQ(CountFiles(".sock"), 1);

	EXPECT_FALSE(be_roster->IsRunning(kPlanted));
	EXPECT_EQ(CountFiles(".reg"), 0);
	EXPECT_EQ(CountFiles(".sock"), 0);
}


TEST_F(IpcTest, AnApplicationStartingClearsTheSocketsOfKilledOnes)
{
	fs::create_directory(Folder());
	fs::permissions(Folder(), fs::perms::owner_all);
	// pid 1 runs, but not since time 1: these name a process that is gone.
	const std::string gone = "app-1-1.sock";
	const std::string goneFurther = "app-1-1-3.sock";
	const std::string goneButServed = "app-1-1-4.sock";
	const std::string goneNotASocket = "app-1-1-5.sock";
	const std::string notOurs = "app-1-1-x.sock";
	const std::string live = "app-1-" + std::to_string(StartOf(1)) + ".sock";
	MakeSocketFile((Folder() / gone).string(), false);
	MakeSocketFile((Folder() / goneFurther).string(), false);
	int served = MakeSocketFile((Folder() / goneButServed).string(), true);
	MakeSocketFile((Folder() / notOurs).string(), false);
	MakeSocketFile((Folder() / live).string(), false);
	std::ofstream((Folder() / goneNotASocket).string()) << "text";

	auto receiver = StartReceiver(kLive, "app");
	ASSERT_TRUE(receiver);
	EXPECT_FALSE(fs::exists(Folder() / gone));
	EXPECT_FALSE(fs::exists(Folder() / goneFurther));
	EXPECT_TRUE(fs::exists(Folder() / goneButServed));
	EXPECT_TRUE(fs::exists(Folder() / goneNotASocket));
	EXPECT_TRUE(fs::exists(Folder() / notOurs));
	EXPECT_TRUE(fs::exists(Folder() / live));
	close(served);
}

// #pragma mark - files that are not registrations

namespace {

struct SpecialCase {
	const char* name;
	// Makes something at `path`, a registration's name for kPlanted.
	void (*make)(const fs::path& path);
	bool needsRoot;
};

void
PrintTo(const SpecialCase& value, std::ostream* out)
{
	*out << value.name;
}

// A real registration elsewhere, for links to point at.
fs::path
GoodRegistrationBeside(const fs::path& path)
{
	bekit::Registration registration;
	registration.signature = kPlanted;
	registration.pid = getpid();
	registration.startTime = bekit::OwnStartTime();
	registration.socketName = "app-" + std::to_string(getpid()) + "-"
		+ std::to_string(registration.startTime) + ".sock";
	registration.executable = "/bin/true";
	fs::path target = path.parent_path().parent_path() / "elsewhere.reg";
	std::string text = bekit::EncodeRegistration(registration);
	FILE* file = fopen(target.c_str(), "w");
	EXPECT_TRUE(file);
	if (file != nullptr) {
		fwrite(text.data(), 1, text.size(), file);
		fclose(file);
	}
	return target;
}

const SpecialCase kSpecialCases[] = {
	{"Fifo", [](const fs::path& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); },
		false},
	{"Folder", [](const fs::path& path) { ASSERT_TRUE(fs::create_directory(path)); },
		false},
	{"LinkToARegistration",
		[](const fs::path& path) {
			fs::create_symlink(GoodRegistrationBeside(path), path);
		},
		false},
	{"LinkToAFifo",
		[](const fs::path& path) {
			fs::path fifo = path.parent_path().parent_path() / "fifo";
			ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
			fs::create_symlink(fifo, path);
		},
		false},
	{"FileOfAnotherUser",
		[](const fs::path& path) {
			fs::copy_file(GoodRegistrationBeside(path), path);
			ASSERT_EQ(chown(path.c_str(), 65534, 65534), 0);
		},
		true},
};

class SpecialFileTest : public IpcTest,
	public ::testing::WithParamInterface<SpecialCase> {
};

}  // namespace

TEST_P(SpecialFileTest, IsIgnoredWithoutWaiting)
{
	if (GetParam().needsRoot && geteuid() != 0)
		GTEST_SKIP() << "making a file of another user needs root";
	fs::create_directory(Folder());
	fs::permissions(Folder(), fs::perms::owner_all);
	fs::path path = Folder() / (bekit::RegistrationPrefix(kPlanted)
		+ std::to_string(getpid()) + "-" + std::to_string(bekit::OwnStartTime())
		+ ".reg");
	GetParam().make(path);

	auto looking = std::async(std::launch::async, [] {
		std::vector<bool> running;
		running.push_back(be_roster->IsRunning(kPlanted));
		status_t status;
		BMessenger messenger(kPlanted, -1, &status);
		running.push_back(status == B_OK);
		return running;
	});
	if (looking.wait_for(std::chrono::milliseconds(ipc::kWatchdogMs))
			!= std::future_status::ready) {
		// Whatever waits on a FIFO is let go by a writer.
		for (int i = 0; i < 2; i++) {
			int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK);
			if (fd >= 0)
				close(fd);
		}
		looking.wait();
		FAIL() << "the lookup waited on " << GetParam().name;
	}
	for (bool running : looking.get())
		EXPECT_FALSE(running);
}

INSTANTIATE_TEST_SUITE_P(Registration, SpecialFileTest,
	::testing::ValuesIn(kSpecialCases),
	[](const auto& info) { return std::string(info.param.name); });

// A socket name is a process's own only when it spells that very pid and
// start time; the check is asked again and again with the same name, so a
// name that passed once must not make a near one pass.
TEST(SocketNameTest, OnlyTheProcessesOwnNamesPass)
{
	struct Case {
		const char* name;
		pid_t pid;
		uint64 start;
		bool owned;
	};
	const Case cases[] = {
		{"app-1234-5678.sock", 1234, 5678, true},
		{"app-1234-5678-2.sock", 1234, 5678, true},
		{"app-1234-5678-10.sock", 1234, 5678, true},
		{"app-1234-0.sock", 1234, 0, true},
		{"app-1234-18446744073709551615.sock", 1234, UINT64_MAX, true},
		{"app-1234-5678.sock", 1235, 5678, false},
		{"app-1234-5678.sock", 1234, 5679, false},
		{"app-1234-5678.sock", 123, 5678, false},
		{"app-123-45678.sock", 1234, 5678, false},
		{"app-01234-5678.sock", 1234, 5678, false},
		{"app-1234-05678.sock", 1234, 5678, false},
		{"app-1234-5678-.sock", 1234, 5678, false},
		{"app-1234-5678-x.sock", 1234, 5678, false},
		{"app-1234-5678.socket", 1234, 5678, false},
		{"app-1234-5678", 1234, 5678, false},
		{"app--1234-5678.sock", -1234, 5678, false},
		{"app-1234-18446744073709551616.sock", 1234, 0, false},
		{"app-1234-184467440737095516150.sock", 1234, 18446744073709551615u,
			false},
		{"bpp-1234-5678.sock", 1234, 5678, false},
		{"", 1234, 5678, false},
	};
	// Twice, so that every case also meets a name remembered as passed.
	for (int round = 0; round < 2; round++) {
		for (const Case& c : cases) {
			EXPECT_EQ(bekit::OwnsSocketName(c.pid, c.start, c.name), c.owned)
				<< c.name << " for " << c.pid << "/" << c.start;
			bekit::Registration registration;
			registration.pid = c.pid;
			registration.startTime = c.start;
			registration.socketName = c.name;
			EXPECT_EQ(bekit::OwnsSocketName(registration), c.owned) << c.name;
		}
	}
}
