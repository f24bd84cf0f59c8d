// A real receiver in another process: `bekit catch SIGNATURE` as a child,
// started and waited for (with a watchdog) until the roster lists it. What
// it received is read back as parsed JSON lines. To know that everything
// sent before has arrived, Drain sends a numbered marker through this
// process's own messenger, which shares the connection (and so the order)
// of every other send from this process, and reads until the marker.
#pragma once

#include "ToolProcess.h"

#include <Message.h>
#include <Messenger.h>
#include <Roster.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

class CatchProcess {
public:
	static constexpr uint32 kMarker = 'MARK';

	explicit CatchProcess(const std::string& signature)
		: fSignature(signature)
	{
		fStarted = fProcess.Start({"catch", signature});
		EXPECT_TRUE(fStarted) << "cannot start the catcher";
		if (!fStarted)
			return;
		fStarted = fProcess.PumpUntil(
			[&] { return be_roster->IsRunning(signature.c_str()); },
			ToolProcess::Clock::now() + std::chrono::seconds(20));
		EXPECT_TRUE(fStarted) << "the catcher never ran: " << fProcess.Err();
	}

	bool Started() const { return fStarted; }
	pid_t Pid() const { return fProcess.Pid(); }

	// Every message received since the last drain, in order, the marker
	// left out.
	std::vector<nlohmann::json> Drain()
	{
		std::vector<nlohmann::json> received;
		if (!fStarted)
			return received;
		const int64 number = ++fMarkers;
		BMessage marker(kMarker);
		marker.AddInt64("marker", number);
		EXPECT_EQ(B_OK, BMessenger(fSignature.c_str(), -1).SendMessage(&marker));

		bool marked = false;
		fProcess.PumpUntil([&] {
			while (true) {
				const std::string& out = fProcess.Out();
				size_t end = out.find('\n', fConsumed);
				if (end == std::string::npos)
					return false;
				nlohmann::json line = nlohmann::json::parse(
					out.substr(fConsumed, end - fConsumed), nullptr, false);
				fConsumed = end + 1;
				if (IsMarker(line, number)) {
					marked = true;
					return true;
				}
				received.push_back(line);
			}
		}, ToolProcess::Clock::now() + std::chrono::seconds(20));
		EXPECT_TRUE(marked) << "the marker never arrived: " << fProcess.Err();
		return received;
	}

	// The what_text of each message.
	static std::vector<std::string> Commands(
		const std::vector<nlohmann::json>& messages)
	{
		std::vector<std::string> commands;
		for (const nlohmann::json& message : messages)
			commands.push_back(message.value("what_text", std::string("?")));
		return commands;
	}

private:
	static bool IsMarker(const nlohmann::json& line, int64 number)
	{
		if (!line.is_object() || line.value("what", 0u) != kMarker)
			return false;
		for (const nlohmann::json& field : line["fields"]) {
			if (field.value("name", "") == "marker")
				return field["values"][0] == number;
		}
		return false;
	}

	std::string fSignature;
	ToolProcess fProcess;
	bool fStarted = false;
	int64 fMarkers = 0;
	size_t fConsumed = 0;
};
