// How a send pass is told: the summary of a notification and the lines of
// the entries that did not go out, for passes of each kind of outcome.
#include "EntryList.h"

#include "delivery/SendReport.h"
#include "model/MsgListItem.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

const char kBeAIM[] = "application/x-vnd.FifthAce-BeAIM";
const char kICBM[] = "application/x-vnd.ICBM";

// One entry of a pass together with what became of it. The texts are plain pointers, so a row must
// point at strings that outlive the run, as literals do.
struct Sent {
	const char* signature;
	const char* path;  // "" for an entry without one
	const char* name;
	PassOutcome outcome;
};

// One pass and what its report must say. The label becomes part of the test's name unchanged, so
// it has to be unique and made of letters, digits and underscores.
struct ReportCase {
	const char* label;
	std::vector<Sent> pass;
	std::string summary;
	std::vector<std::string> lines;
};

void
PrintTo(const ReportCase& c, std::ostream* out)
{
	*out << c.label;
}

class SendReportTest : public ::testing::TestWithParam<ReportCase> {};

TEST_P(SendReportTest, SummaryAndLines)
{
	const ReportCase& c = GetParam();
	EntryList list;
	SendReport report;
	for (const Sent& sent : c.pass) {
		// The path and name are set before the entry is handed to the report, so whatever the
		// report takes from the entry comes from this row.
		MsgListItem* entry = list.Add(MakeEntry(sent.signature, "SQRL", true));
		entry->appPath = sent.path;
		entry->msgName = sent.name;
		report.add(*entry, sent.outcome);
	}
	EXPECT_EQ(std::string(report.summary().String()), c.summary);
	std::vector<std::string> lines;
	for (const BString& line : report.unsentLines())
		lines.push_back(line.String());
	// Whole lists are compared, so an extra line or a changed order fails as well as a missing
	// one.
	EXPECT_EQ(lines, c.lines);
}

// The summary merges what the lines keep apart. In ThreeSentOneNotRunning the three sent entries
// are counted although others lie between them, and the two entries for BeAIM give a single "BeAIM
// is not running" but two lines, one per entry in pass order.
INSTANTIATE_TEST_SUITE_P(Passes, SendReportTest, ::testing::Values(
	ReportCase{"NothingEnabled", {}, "No message is enabled; nothing was sent",
		{}},
	ReportCase{"OneSent", {{kICBM, "/apps/ICBM", "Reload", PassOutcome::sent}},
		"1 message sent", {}},
	ReportCase{"ThreeSentOneNotRunning", {
		{kICBM, "/apps/ICBM", "Reload", PassOutcome::sent},
		{kBeAIM, "/apps/BeAIM/BeAIM", "Remove Icon", PassOutcome::notRunning},
		{kBeAIM, "/apps/BeAIM/BeAIM", "Load Icon", PassOutcome::notRunning},
		{kICBM, "/apps/ICBM", "Again", PassOutcome::sent},
		{kICBM, "/apps/ICBM", "Third", PassOutcome::sent}},
		"3 messages sent; BeAIM is not running",
		{"not sent: Remove Icon (application/x-vnd.FifthAce-BeAIM): the "
			"application is not running",
		 "not sent: Load Icon (application/x-vnd.FifthAce-BeAIM): the "
			"application is not running"}},
	ReportCase{"EveryReasonNamedOnceInOrder", {
		{kICBM, "", "Reload", PassOutcome::notFound},
		{kBeAIM, "/apps/BeAIM", "Remove", PassOutcome::timedOut},
		{kBeAIM, "/apps/BeAIM", "Load", PassOutcome::skipped},
		{"application/x-vnd.Other", "/apps/Other", "x", PassOutcome::failed}},
		"No message sent; ICBM was not found; BeAIM did not answer; "
			"Other could not be reached",
		// The timeout (which says that the rest are skipped) and the
		// failure have alerts of their own.
		{"not sent: Reload (application/x-vnd.ICBM): no application is known "
			"under this signature"}},
	// A Bool failure has its alert and a line of its own elsewhere.
	ReportCase{"ABoolFailureIsOnlyNotCounted", {
		{kICBM, "/apps/ICBM", "Reload", PassOutcome::notBuilt},
		{kICBM, "/apps/ICBM", "Again", PassOutcome::sent}},
		"1 message sent", {}}),
	[](const ::testing::TestParamInfo<ReportCase>& info) {
		return std::string(info.param.label);
	});

// The signature's last word starts after the last hyphen or dot, whichever comes later. Cutting
// "application/x-vnd.ICBM" at its hyphen would give "vnd.ICBM", while cutting the GimICQ2
// signature at its dot would give "Gimmick-GimICQ2".
TEST(SendReport, AnApplicationIsNamedByItsPathOrItsSignaturesLastWord)
{
	EntryList list;
	MsgListItem* entry = list.Add(MakeEntry(kBeAIM, "SQRL", true));
	entry->appPath = "/boot/apps/BeAIM/BeAIM";
	EXPECT_STREQ(applicationNameOf(*entry).String(), "BeAIM");
	// The path stays empty from here on, so the remaining names can come from the signature alone.
	entry->appPath = "";
	EXPECT_STREQ(applicationNameOf(*entry).String(), "BeAIM");
	entry->appSig = "application/x-vnd.Gimmick-GimICQ2";
	EXPECT_STREQ(applicationNameOf(*entry).String(), "GimICQ2");
	entry->appSig = "application/x-vnd.ICBM";
	EXPECT_STREQ(applicationNameOf(*entry).String(), "ICBM");
}

}  // namespace
