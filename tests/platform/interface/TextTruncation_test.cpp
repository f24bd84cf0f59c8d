// Shortening a line of text to a width with the ellipsis at its end, its
// start or its middle: the result fits, keeps whole characters of the
// text's own ends, and one more character would not fit.
#include <Font.h>
#include <TextTruncation.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::string kEllipsis = bekit::kEllipsis;

// The text's characters, each as its bytes.
std::vector<std::string>
characters(const std::string& text)
{
	std::vector<std::string> result;
	for (size_t at = 0; at < text.size();) {
		size_t length = bekit::CharacterLength(text.c_str() + at);
		result.push_back(text.substr(at, length));
		at += length;
	}
	return result;
}

std::string
joined(const std::vector<std::string>& pieces, size_t from, size_t to)
{
	std::string text;
	for (size_t i = from; i < to; i++)
		text += pieces[i];
	return text;
}

struct ModeCase {
	const char* label;
	const char* text;
	float width;
	uint32 mode;
};

void PrintTo(const ModeCase& value, std::ostream* out)
{
	*out << value.label;
}

class TruncateModeTest : public testing::TestWithParam<ModeCase> {};

TEST_P(TruncateModeTest, KeepsWholeCharactersOfTheTextsEnds)
{
	const ModeCase& c = GetParam();
	const BFont& font = *be_plain_font;
	const std::string text = c.text;
	ASSERT_GT(font.StringWidth(c.text), c.width) << "a case must not fit";
	const std::string shown = bekit::TruncateText(font, c.text, c.width,
		c.mode);
	ASSERT_FALSE(shown.empty());
	EXPECT_LE(font.StringWidth(shown.c_str()), c.width) << shown;

	// The ellipsis once, where the mode puts it; the rest are the text's
	// first `head` and last `tail` characters.
	const size_t mark = shown.find(kEllipsis);
	ASSERT_NE(mark, std::string::npos) << shown;
	const std::vector<std::string> all = characters(text);
	const std::vector<std::string> head = characters(shown.substr(0, mark));
	const std::vector<std::string> tail = characters(
		shown.substr(mark + kEllipsis.size()));
	ASSERT_LT(head.size() + tail.size(), all.size());
	EXPECT_EQ(joined(all, 0, head.size()), joined(head, 0, head.size()));
	EXPECT_EQ(joined(all, all.size() - tail.size(), all.size()),
		joined(tail, 0, tail.size()));
	size_t kept = head.size() + tail.size();
	switch (c.mode) {
		case B_TRUNCATE_END:
			EXPECT_TRUE(tail.empty()) << shown;
			break;
		case B_TRUNCATE_BEGINNING:
			EXPECT_TRUE(head.empty()) << shown;
			break;
		default:
			EXPECT_EQ(head.size(), (kept + 1) / 2) << shown;
			EXPECT_EQ(tail.size(), kept / 2) << shown;
			break;
	}

	// Keeping one more character would not fit.
	kept++;
	std::string longer;
	if (c.mode == B_TRUNCATE_END)
		longer = joined(all, 0, kept) + kEllipsis;
	else if (c.mode == B_TRUNCATE_BEGINNING)
		longer = kEllipsis + joined(all, all.size() - kept, all.size());
	else {
		longer = joined(all, 0, (kept + 1) / 2) + kEllipsis
			+ joined(all, all.size() - kept / 2, all.size());
	}
	EXPECT_GT(font.StringWidth(longer.c_str()), c.width) << longer;
}

const char kPath[] = "/opt/vendor-software/messaging/BeAIM-messenger";
const char kAccented[] = "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC\xE2\x82\xAC"
	"\xF0\x9F\x98\x80 caf\xC3\xA9 d\xC3\xA9j\xC3\xA0";

INSTANTIATE_TEST_SUITE_P(Modes, TruncateModeTest, testing::Values(
	ModeCase{"End", kPath, 120, B_TRUNCATE_END},
	ModeCase{"Beginning", kPath, 120, B_TRUNCATE_BEGINNING},
	ModeCase{"Middle", kPath, 120, B_TRUNCATE_MIDDLE},
	ModeCase{"SmartIsTheMiddle", kPath, 121, B_TRUNCATE_SMART},
	ModeCase{"MiddleKeepingOne", "WWWWWWWW", 22, B_TRUNCATE_MIDDLE},
	ModeCase{"MiddleMultiByte", kAccented, 45, B_TRUNCATE_MIDDLE},
	ModeCase{"BeginningMultiByte", kAccented, 45, B_TRUNCATE_BEGINNING}),
	[](const testing::TestParamInfo<ModeCase>& info) {
		return std::string(info.param.label);
	});

TEST(TruncateModeTest, TextThatFitsIsKeptAndTooNarrowIsNothing)
{
	const BFont& font = *be_plain_font;
	for (uint32 mode : {B_TRUNCATE_END, B_TRUNCATE_BEGINNING,
			B_TRUNCATE_MIDDLE}) {
		SCOPED_TRACE(mode);
		EXPECT_EQ(bekit::TruncateText(font, kPath, font.StringWidth(kPath),
			mode), kPath);
		EXPECT_EQ(bekit::TruncateText(font, "", 0, mode), "");
		EXPECT_EQ(bekit::TruncateText(font, nullptr, 10, mode), "");
		// Narrower than the ellipsis itself: nothing is shown.
		EXPECT_EQ(bekit::TruncateText(font, kPath, 2, mode), "");
	}
}

}  // namespace
