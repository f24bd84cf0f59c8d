// The query language against a small tree of files: each operator,
// wildcards, quoting, negation and precedence, through BQuery and through
// `bekit query`; and the predicates that are not predicates.
#include "StorageFixture.h"

#include "ToolProcess.h"

#include <Entry.h>
#include <Node.h>
#include <Query.h>
#include <TypeConstants.h>
#include <Volume.h>
#include <VolumeRoster.h>

#include <algorithm>
#include <map>

namespace {

// name -> attributes of each file of the tree.
const std::map<std::string, std::map<std::string, std::string>> kTree = {
	{"blue_box", {{"color", "blue"}, {"shape", "box"}}},
	{"empty", {{"color", ""}}},
	{"green", {{"color", "green"}}},
	{"icbm", {{"BEOS:APP_SIG", "application/x-vnd.ICBM"}}},
	{"icbm2", {{"BEOS:APP_SIG", "application/x-vnd.ICBM2"}}},
	{"nocolor", {{"shape", "cone"}}},
	{"quote", {{"note", "say \"hi\""}}},
	{"red_ball", {{"color", "red"}, {"shape", "ball"}}},
	{"red_box", {{"color", "red"}, {"shape", "box"}}},
	{"spaced", {{"color", "dark red"}, {"note", "hello world"}}},
	{"star", {{"color", "re"}, {"note", "a*b"}}},
};

// One predicate and the names of the files in kTree it must find. The label becomes part of the
// test's name, so it must be unique and hold only letters, digits and underscores.
struct LanguageCase {
	const char* label;
	const char* predicate;
	std::vector<std::string> files;  // in path order
};

// GoogleTest calls this to show the parameter; without it, it would print the bytes of the struct.
void PrintTo(const LanguageCase& c, std::ostream* out)
{
	*out << c.predicate;
}

// The files that have a color other than red. Those with no color at all, such as "nocolor" and
// "quote", are not among them. Must stay above kLanguageCases, which copies it during
// initialisation.
const std::vector<std::string> kNotRed = {"blue_box", "empty", "green", "spaced",
	"star"};

// Values compare as text: "re" is above "green" but below "red", so "star" is a hit for
// color>green and not for color>=red. In an ordering "*" is a plain character, and "re" is not
// below "r*". A negated term finds only files having at least one attribute it names: !(shape==box
// || shape==ball) gives "nocolor", whose shape is cone, and not "green", which has no shape. Were
// "or" to bind before "and", the AndBeforeOr cases would lose "blue_box", as the Parentheses case
// does.
const LanguageCase kLanguageCases[] = {
	{"Equal", "color==red", {"red_ball", "red_box"}},
	{"EqualWithSpaces", "  color ==  red ", {"red_ball", "red_box"}},
	{"NotEqual", "color!=red", kNotRed},
	{"Less", "color<green", {"blue_box", "empty", "spaced"}},
	{"Greater", "color>green", {"red_ball", "red_box", "star"}},
	{"LessOrEqual", "color<=green", {"blue_box", "empty", "green", "spaced"}},
	{"GreaterOrEqual", "color>=red", {"red_ball", "red_box"}},
	{"EmptyValue", "color==", {"empty"}},
	{"StarPrefix", "color==r*", {"red_ball", "red_box", "star"}},
	{"StarInside", "color==*e*", {"blue_box", "green", "red_ball", "red_box",
		"spaced", "star"}},
	{"StarMatchesEmpty", "color==*", {"blue_box", "empty", "green", "red_ball",
		"red_box", "spaced", "star"}},
	{"QuestionMark", "color==?ed", {"red_ball", "red_box"}},
	{"QuestionMarkNeedsAByte", "color==re?", {"red_ball", "red_box"}},
	{"NotEqualPattern", "color!=*e*", {"empty"}},
	{"WildcardIsPlainInOrdering", "color<r*", {"blue_box", "empty", "green",
		"spaced"}},
	{"Quoted", "color==\"dark red\"", {"spaced"}},
	{"QuotedWithWildcard", "note==\"hello *\"", {"spaced"}},
	{"QuotedEscapedQuotes", "note==\"say \\\"hi\\\"\"", {"quote"}},
	{"EscapedStar", "note==a\\*b", {"star"}},
	{"EscapedStarDoesNotMatchOthers", "color==\\*", {}},
	{"QuotedEscapedStar", "note==\"a\\*\"", {}},
	{"And", "color==red && shape==box", {"red_box"}},
	{"Or", "color==red || shape==cone", {"nocolor", "red_ball", "red_box"}},
	{"OrOfOneFileTwiceGivesItOnce", "color==red || shape==box",
		{"blue_box", "red_ball", "red_box"}},
	{"Not", "!(color==red)", kNotRed},
	{"NotBindsToTheTerm", "!color==red", kNotRed},
	{"NotNeedsTheAttribute", "!(shape==box || shape==ball)", {"nocolor"}},
	{"NotOfAnd", "!(color==red && shape==box)", {"blue_box", "empty", "green",
		"nocolor", "red_ball", "spaced", "star"}},
	{"DoubleNot", "!!color==green", {"green"}},
	{"AndBeforeOr", "color==blue || color==red && shape==ball",
		{"blue_box", "red_ball"}},
	{"AndBeforeOrOnTheLeft", "color==red && shape==ball || color==blue",
		{"blue_box", "red_ball"}},
	{"Parentheses", "(color==blue || color==red) && shape==ball", {"red_ball"}},
	{"NestedParentheses", "((color==green)) || (shape==cone && (color==x || "
		"shape==cone))", {"green", "nocolor"}},
	{"UnquotedSignature", "BEOS:APP_SIG==application/x-vnd.ICBM", {"icbm"}},
	{"ValueKeepsEqualSigns", "note==a*b==c", {}},
	// Text outside the language in the plain form: the value as it is.
	{"PlainFormValueWithSpace", "color==dark red", {"spaced"}},
	{"PlainFormValueWithQuotes", "note==say \"hi\"", {"quote"}},
	{"NoSuchAttribute", "missing==x", {}},
	{"SingleEquals", "color=red", {"red_ball", "red_box"}},
	{"SingleEqualsQuotedAndJoined", "color = \"red\" && shape=box", {"red_box"}},
};

// Builds the whole tree anew for each case, on a volume that holds nothing else.
class QueryLanguageTest : public StorageTest,
	public ::testing::WithParamInterface<LanguageCase> {
protected:
	void SetUp() override
	{
		fVolume = MakeFolder("volume");
		SetVolumes({fVolume.string()});
		for (const auto& [file, attributes] : kTree) {
			fs::path path = MakeFile(fVolume / "tree" / file, "x");
			BNode node(path.c_str());
			for (const auto& [name, value] : attributes) {
				// The terminating null is written too, so even an empty value takes one byte. That
				// keeps "empty", whose color is "", distinct from "nocolor", which has no such
				// attribute; the EmptyValue and StarMatchesEmpty cases depend on it.
				ASSERT_EQ(ssize_t(value.size() + 1), node.WriteAttr(name.c_str(),
					B_STRING_TYPE, 0, value.c_str(), value.size() + 1));
			}
		}
	}

	// Turns file names into the full paths that both HostPath() and the tool report, keeping their
	// order.
	std::vector<std::string> Paths(const std::vector<std::string>& files)
	{
		std::vector<std::string> paths;
		for (const std::string& file : files)
			paths.push_back((fVolume / "tree" / file).string());
		return paths;
	}

	fs::path fVolume;
};

// Runs each predicate twice, through BQuery and through the tool, and holds both to the same list
// in the same order.
TEST_P(QueryLanguageTest, FindsExactlyTheseFiles)
{
	const LanguageCase& c = GetParam();
	BVolumeRoster roster;
	BVolume volume;
	ASSERT_EQ(B_OK, roster.GetNextVolume(&volume));
	BQuery query;
	ASSERT_EQ(B_OK, query.SetPredicate(c.predicate));
	ASSERT_EQ(B_OK, query.SetVolume(&volume));
	ASSERT_EQ(B_OK, query.Fetch());
	std::vector<std::string> found;
	BEntry entry;
	status_t status;
	while ((status = query.GetNextEntry(&entry)) == B_OK)
		found.push_back(entry.HostPath());
	// Reading must end because the hits ran out, not because of an error; otherwise a short list
	// could be taken for a complete one.
	EXPECT_EQ(B_ENTRY_NOT_FOUND, status);
	EXPECT_EQ(Paths(c.files), found);

	// No file matched is status 1, as grep has it; nothing is said then.
	ToolResult result = RunTool({"query", c.predicate});
	EXPECT_EQ(c.files.empty() ? 1 : 0, result.status) << result.err;
	EXPECT_EQ("", result.err);
	// One path to a line, with a newline after the last as well. With no hits the string stays
	// empty, so the tool must print nothing.
	std::string expected;
	for (const std::string& path : Paths(c.files))
		expected += path + "\n";
	EXPECT_EQ(expected, result.out);
}

// Names each test by its label instead of its index, so that adding a case in the middle does not
// rename the others.
INSTANTIATE_TEST_SUITE_P(Language, QueryLanguageTest,
	::testing::ValuesIn(kLanguageCases),
	[](const ::testing::TestParamInfo<LanguageCase>& info) {
		return std::string(info.param.label);
	});

// The status is the one answer that SetPredicate(), Fetch() and CheckPredicate() must all give.
// The predicate is a std::string because some are put together at run time.
struct SyntaxCase {
	const char* label;
	std::string predicate;
	status_t status;
};

// Prints the label, since a predicate here can be over a thousand characters long or empty.
void PrintTo(const SyntaxCase& c, std::ostream* out)
{
	*out << c.label;
}

// Gives an empty string when times is zero or less.
std::string Repeated(const std::string& text, int times)
{
	std::string out;
	for (int i = 0; i < times; i++)
		out += text;
	return out;
}

// The limits are tested from a distance: 30 nested parentheses are accepted and 40 refused, and 65
// terms (one and 64 more) and a value of 1025 characters are refused. The plain form rescues only
// text after "==": a=="b with its open quote is accepted, while a!="b is not.
const SyntaxCase kSyntaxCases[] = {
	{"Signature", "BEOS:APP_SIG==application/x-vnd.A", B_OK},
	{"ValueWithEqualSigns", "a==b==c", B_OK},
	{"EmptyValue", "name==", B_OK},
	{"EmptyQuotedValue", "name==\"\"", B_OK},
	{"SpacesAroundOperator", "a == b", B_OK},
	{"QuotedInParentheses", "(BEOS:APP_SIG==\"x\")", B_OK},
	{"EachOperator", "a!=b && a<b && a>b && a<=b && a>=b && a==b", B_OK},
	{"ParenthesesAndAnd", "(a==b)&&(c==d)", B_OK},
	{"DeepButAllowed", Repeated("(", 30) + "a==b" + Repeated(")", 30), B_OK},
	{"Empty", "", B_BAD_VALUE},
	{"Spaces", "   ", B_BAD_VALUE},
	{"NameAlone", "BEOS:APP_SIG", B_BAD_VALUE},
	{"NoName", "==value", B_BAD_VALUE},
	{"SplitOperator", "a = =b", B_BAD_VALUE},
	{"SingleEquals", "a=b", B_OK},
	{"SingleEqualsQuoted", "name = \"x\"", B_OK},
	{"SingleEqualsAmongOthers", "a=b && c!=d || e=\"f\"", B_OK},
	{"UnknownOperator", "a=<b", B_BAD_VALUE},
	{"MisspeltNotEqual", "a=!b", B_BAD_VALUE},
	{"UnclosedParenthesis", "(a==b", B_BAD_VALUE},
	{"UnclosedParenthesisAfterNot", "!(a==b", B_BAD_VALUE},
	{"UnclosedQuoteOfOtherOperator", "a!=\"b", B_BAD_VALUE},
	{"DanglingAndOfOtherOperator", "a<b &&", B_BAD_VALUE},
	// Not in the language, but the plain NAME==VALUE form of old.
	{"PlainFormWithSpace", "color==dark red", B_OK},
	{"PlainFormWithUnclosedQuote", "a==\"b", B_OK},
	{"PlainFormWithTextAfterQuote", "a==\"b\"c", B_OK},
	{"PlainFormWithParenthesis", "a==b)", B_OK},
	// A predicate cut short is refused, even where the plain form would
	// take it.
	{"DanglingAnd", "a==b &&", B_BAD_VALUE},
	{"DanglingAndWithSpaces", "a==b &&  ", B_BAD_VALUE},
	{"DanglingOr", "a==b ||", B_BAD_VALUE},
	{"DanglingAndOfSingleEquals", "name=\"x\" &&", B_BAD_VALUE},
	{"EmptyParentheses", "()", B_BAD_VALUE},
	{"LeadingOr", "|| a==b", B_BAD_VALUE},
	{"NotAlone", "!", B_BAD_VALUE},
	{"QuotedName", "\"a\"==b", B_BAD_VALUE},
	{"TooDeep", Repeated("(", 40) + "a==b" + Repeated(")", 40), B_BAD_VALUE},
	{"TooManyTerms", "a!=b" + Repeated(" || a!=b", 64), B_BAD_VALUE},
	{"ValueTooLong", "a==" + std::string(1025, 'v'), B_BAD_VALUE},
};

// A class of its own because a fixture is tied to one parameter type; it adds nothing else to
// StorageTest.
class QuerySyntaxTest : public StorageTest,
	public ::testing::WithParamInterface<SyntaxCase> {
};

TEST_P(QuerySyntaxTest, IsAcceptedOrRefused)
{
	const SyntaxCase& c = GetParam();
	// The volume stays empty: only the status of the query matters here, not its hits.
	fs::path root = MakeFolder("volume");
	SetVolumes({root.string()});
	BVolumeRoster roster;
	BVolume volume;
	ASSERT_EQ(B_OK, roster.GetNextVolume(&volume));
	BQuery query;
	// EXPECT lets the test go on after a mismatch, so that all three ways of checking a predicate
	// are reported for a case.
	EXPECT_EQ(c.status, query.SetPredicate(c.predicate.c_str()));
	// Set even when the predicate was refused, so that Fetch() has a volume and its status speaks
	// for the predicate.
	query.SetVolume(&volume);
	EXPECT_EQ(c.status, query.Fetch());
	// The check alone answers the same, and says why it refuses.
	std::string why;
	EXPECT_EQ(c.status, BQuery::CheckPredicate(c.predicate.c_str(), &why));
	// The reason must be filled in exactly when the predicate is refused: an accepted one leaves
	// it empty.
	EXPECT_EQ(c.status != B_OK, !why.empty()) << why;
}

// Needs no fixture, as CheckPredicate() is static and is given neither a volume nor a query.
TEST(QueryCheckPredicate, RefusesNoPredicate)
{
	std::string why;
	EXPECT_EQ(B_BAD_VALUE, BQuery::CheckPredicate(nullptr, &why));
	EXPECT_FALSE(why.empty());
	// The reason may be left out by callers that want the status alone.
	EXPECT_EQ(B_BAD_VALUE, BQuery::CheckPredicate("a= =b"));
}

// Labels need to be unique only within this suite, so "EmptyValue" can appear in both tables.
INSTANTIATE_TEST_SUITE_P(Syntax, QuerySyntaxTest, ::testing::ValuesIn(kSyntaxCases),
	[](const ::testing::TestParamInfo<SyntaxCase>& info) {
		return std::string(info.param.label);
	});

}  // namespace
