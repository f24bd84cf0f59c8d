// Fixture of the delivery tests: a private runtime folder, receivers in
// other processes, and the lines they print for what they receive.
#pragma once

#include "Describe.h"
#include "PeerProcess.h"
#include "TempEnv.h"

#include <Message.h>
#include <Messenger.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace ipc {

class IpcTest : public ::testing::Test {
protected:
	// A receiver serving `signature` in another process, ready to receive:
	// a listener posting to a plain looper ("serve") or a BApplication
	// ("app").
	std::unique_ptr<PeerProcess> StartReceiver(const std::string& signature,
		const char* mode = "serve")
	{
		auto peer = PeerProcess::Spawn({IPC_PEER_PATH, mode, signature});
		if (!peer) {
			ADD_FAILURE() << "cannot start " << IPC_PEER_PATH;
			return nullptr;
		}
		std::string line;
		if (!peer->ReadLine(&line) || line != "ready " + std::to_string(peer->Pid())) {
			ADD_FAILURE() << "receiver did not start: '" << line << "'";
			return nullptr;
		}
		return peer;
	}

	// What a receiver prints for `message` sent from this process.
	static std::string Received(const BMessage& message)
	{
		return "msg remote=1 team=" + std::to_string(getpid()) + " "
			+ Describe(message);
	}

	static BMessage Numbered(int32 sequence, uint32 what = 'TEST')
	{
		BMessage message(what);
		message.AddInt32("seq", sequence);
		return message;
	}

	// Sends through a new messenger, as a program does.
	static status_t SendTo(const std::string& signature, BMessage message)
	{
		status_t status;
		BMessenger messenger(signature.c_str(), -1, &status);
		if (status != B_OK)
			return status;
		return messenger.SendMessage(&message);
	}

	std::filesystem::path Folder() const { return fEnv.Runtime() / "bekit"; }

	// Entries of the runtime folder whose names end with `suffix`.
	int CountFiles(const std::string& suffix) const
	{
		int count = 0;
		std::error_code error;
		for (const auto& entry : std::filesystem::directory_iterator(Folder(), error)) {
			const std::string name = entry.path().filename().string();
			if (name.size() >= suffix.size()
				&& name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
				count++;
		}
		return count;
	}

	TempEnv fEnv;
};

}  // namespace ipc
