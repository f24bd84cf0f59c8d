// The fuzzer's seed messages (fuzz/corpus/unflatten) are valid, canonical
// messages of the current format, and between them hold every type.
#include <Message.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <vector>

namespace {

// Each seed file is read as raw bytes, unflattened, flattened again and compared byte for byte,
// and its field types go into one set kept across all files. The walk takes fields by index until
// GetInfo stops returning B_OK and descends into nested messages, so a type found only inside one
// counts too. The set is compared with the full list after the last file.
void
collect_types(const BMessage& message, std::set<type_code>& types)
{
	char* name;
	type_code type;
	int32 count;
	for (int32 i = 0; message.GetInfo(B_ANY_TYPE, i, &name, &type, &count)
			== B_OK; i++) {
		types.insert(type);
		if (type != B_MESSAGE_TYPE)
			continue;
		for (int32 j = 0; j < count; j++) {
			BMessage nested;
			ASSERT_EQ(message.FindMessage(name, j, &nested), B_OK);
			collect_types(nested, types);
		}
	}
}

}	// namespace

TEST(CorpusTest, SeedsAreCanonicalMessagesOfEveryType)
{
	std::filesystem::path folder = std::filesystem::path(BEKIT_SOURCE_DIR)
		/ "fuzz" / "corpus" / "unflatten";
	ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
	std::set<type_code> types;
	int files = 0;
	for (const auto& entry : std::filesystem::directory_iterator(folder)) {
		SCOPED_TRACE(entry.path().string());
		std::ifstream in(entry.path(), std::ios::binary);
		// The extra parentheses keep this from being parsed as a function declaration.
		std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
			std::istreambuf_iterator<char>());
		BMessage message;
		ASSERT_EQ(message.Unflatten(bytes.data(), bytes.size()), B_OK);
		EXPECT_EQ(message.Flatten(), bytes);
		collect_types(message, types);
		files++;
	}
	EXPECT_GE(files, 10);
	const std::set<type_code> all = {B_BOOL_TYPE, B_CHAR_TYPE, B_INT8_TYPE,
		B_UINT8_TYPE, B_INT16_TYPE, B_UINT16_TYPE, B_INT32_TYPE, B_UINT32_TYPE,
		B_INT64_TYPE, B_UINT64_TYPE, B_FLOAT_TYPE, B_DOUBLE_TYPE,
		B_STRING_TYPE, B_MIME_STRING_TYPE, B_MIME_TYPE, B_REF_TYPE,
		B_MESSAGE_TYPE, B_RAW_TYPE};
	// Equality works both ways: a type missing from the list fails as well.
	EXPECT_EQ(types, all);
}
