// Archiving as programs do it: a class stores itself in a message, and
// instantiate_object makes it again from that message (here after the
// message went through its flattened bytes), finding the class's
// Instantiate by name.
#include <Archivable.h>
#include <Handler.h>
#include <Message.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

// Kept outside the anonymous namespace below, so the class's name is plainly "ArchivedNote". The
// archive's "class" field, the check in Instantiate and the lookup by name all depend on that
// spelling.
class ArchivedNote : public BArchivable {
public:
	explicit ArchivedNote(const char* text) : fText(text) {}
	explicit ArchivedNote(BMessage* archive)
		:
		BArchivable(archive)
	{
		// A missing "text" field is no error here; the note just comes back with an empty fText.
		const char* text = nullptr;
		if (archive->FindString("text", &text) == B_OK)
			fText = text;
	}

	status_t Archive(BMessage* into, bool deep = true) const override
	{
		// The base class goes first, and the text is added only if that succeeded, so the first
		// failure is the status returned.
		status_t status = BArchivable::Archive(into, deep);
		if (status == B_OK)
			status = into->AddString("text", fText.c_str());
		return status;
	}

	static BArchivable* Instantiate(BMessage* archive)
	{
		if (!validate_instantiation(archive, "ArchivedNote"))
			return nullptr;
		// The caller owns the new object; the tests hold it in a unique_ptr.
		return new ArchivedNote(archive);
	}

	const std::string& Text() const { return fText; }

private:
	std::string fText;
};

namespace {

BMessage
ThroughBytes(const BMessage& message)
{
	std::vector<char> bytes(message.FlattenedSize());
	// EXPECT rather than ASSERT, because a fatal assertion returns without a value and can't stand
	// in a function that returns a BMessage.
	EXPECT_EQ(message.Flatten(bytes.data(), bytes.size()), B_OK);
	BMessage copy;
	EXPECT_EQ(copy.Unflatten(bytes.data(), bytes.size()), B_OK);
	return copy;
}

}  // namespace

TEST(Archivable, AnObjectComesBackFromItsArchive)
{
	ArchivedNote note("remember the milk");
	BMessage archive;
	ASSERT_EQ(note.Archive(&archive), B_OK);
	const char* className = nullptr;
	ASSERT_EQ(archive.FindString("class", &className), B_OK);
	EXPECT_STREQ(className, "ArchivedNote");

	BMessage received = ThroughBytes(archive);
	std::unique_ptr<BArchivable> object(instantiate_object(&received));
	// The cast gives nullptr both for a failed instantiation and for an object of another class,
	// so one assertion covers both. The unique_ptr keeps ownership.
	ArchivedNote* copy = dynamic_cast<ArchivedNote*>(object.get());
	ASSERT_NE(copy, nullptr);
	EXPECT_EQ(copy->Text(), "remember the milk");
	EXPECT_EQ(find_instantiation_func("ArchivedNote"),
		&ArchivedNote::Instantiate);
}

TEST(Archivable, AHandlerKeepsItsName)
{
	BHandler handler("named handler");
	BMessage archive;
	ASSERT_EQ(handler.Archive(&archive), B_OK);
	EXPECT_TRUE(validate_instantiation(&archive, "BHandler"));
	std::unique_ptr<BArchivable> object(instantiate_object(&archive));
	BHandler* copy = dynamic_cast<BHandler*>(object.get());
	ASSERT_NE(copy, nullptr);
	EXPECT_STREQ(copy->Name(), "named handler");
}

TEST(Archivable, ArchivesOfNoKnownClassAreRefused)
{
	struct Case {
		const char* className;  // nullptr: no "class" field at all
	} cases[] = {{nullptr}, {"NoSuchClass"}, {"Not a C++ name"}, {""},
		{"::"}};
	for (const Case& c : cases) {
		BMessage archive;
		if (c.className != nullptr)
			archive.AddString("class", c.className);
		// Cleared in each round, or the B_BAD_VALUE left by the previous case would satisfy the
		// check below.
		errno = 0;
		EXPECT_EQ(instantiate_object(&archive), nullptr);
		EXPECT_EQ(errno, B_BAD_VALUE);
	}
	EXPECT_EQ(instantiate_object(nullptr), nullptr);

	BMessage other;
	ArchivedNote("x").Archive(&other);
	errno = 0;
	// The archive is a good one of another class, so the refusal is B_MISMATCHED_VALUES, unlike
	// the B_BAD_VALUE of the cases above.
	EXPECT_FALSE(validate_instantiation(&other, "BHandler"));
	EXPECT_EQ(errno, B_MISMATCHED_VALUES);
	EXPECT_NE(std::unique_ptr<BArchivable>(ArchivedNote::Instantiate(&other)),
		nullptr);
	EXPECT_EQ(BHandler::Instantiate(&other), nullptr);
}
