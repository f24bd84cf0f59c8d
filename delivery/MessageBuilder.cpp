// Building the message of one entry. See MessageBuilder.h for the rules.
#include "delivery/MessageBuilder.h"

#include "model/DataListItem.h"
#include "model/DataTypes.h"
#include "model/MsgListItem.h"

#include <List.h>
#include <Message.h>

#include <cstdlib>
#include <cstring>

namespace {

// Whether `text` contains `word` (lower-case ASCII), ASCII letters compared
// without regard to case. Bytes outside ASCII compare as they are.
bool
containsIgnoringCase(const char* text, const char* word)
{
	const size_t length = strlen(word);
	for (const char* start = text; *start != '\0'; start++) {
		size_t i = 0;
		while (i < length) {
			unsigned char c = static_cast<unsigned char>(start[i]);
			if (c >= 'A' && c <= 'Z')
				c = static_cast<unsigned char>(c - 'A' + 'a');
			if (c != static_cast<unsigned char>(word[i]))
				break;
			i++;
		}
		if (i == length)
			return true;
	}
	return false;
}

// The text as a 64-bit integer, base 10, saturated by strtoll.
int64
readInteger(const char* text)
{
	return static_cast<int64>(strtoll(text, nullptr, 10));
}

// The low bits of a 64-bit value as the smaller signed type: the wrap is
// made on the unsigned value, and C++20 defines the signed result.
template<typename Small>
Small
lowBits(int64 value)
{
	return static_cast<Small>(static_cast<uint64>(value));
}

}  // namespace

uint32
packCommandCode(const char* text)
{
	uint32 what = 0;
	bool ended = text == nullptr;
	for (int i = 0; i < 4; i++) {
		uint32 byte = 0;
		if (!ended) {
			byte = static_cast<unsigned char>(text[i]);
			ended = byte == 0;
		}
		what = (what << 8) | (byte & 0x7F);
	}
	return what;
}

bool
convertBoolText(const char* text, bool* value)
{
	if (containsIgnoringCase(text, "false")) {
		*value = false;
		return true;
	}
	if (containsIgnoringCase(text, "true")) {
		*value = true;
		return true;
	}
	return false;
}

int8
convertInt8Text(const char* text)
{
	return lowBits<int8>(readInteger(text));
}

int16
convertInt16Text(const char* text)
{
	return lowBits<int16>(readInteger(text));
}

int32
convertInt32Text(const char* text)
{
	return lowBits<int32>(readInteger(text));
}

int64
convertInt64Text(const char* text)
{
	return readInteger(text);
}

float
convertFloatText(const char* text)
{
	return strtof(text, nullptr);
}

double
convertDoubleText(const char* text)
{
	return strtod(text, nullptr);
}

BuildResult
buildEntryMessage(const MsgListItem& entry, BMessage* message)
{
	message->MakeEmpty();
	message->what = packCommandCode(entry.msgCmd.String());

	const int32 count = entry.dataItems->CountItems();
	for (int32 i = 0; i < count; i++) {
		const DataListItem* item
			= static_cast<const DataListItem*>(entry.dataItems->ItemAt(i));
		if (item == nullptr)
			continue;
		const char* name = item->dataName.String();
		const char* text = item->dataValue.String();
		switch (item->dataType) {
			case DATA_TYPE_BOOL: {
				bool value;
				if (!convertBoolText(text, &value))
					return BuildResult::kBoolItemFailed;
				message->AddBool(name, value);
				break;
			}
			case DATA_TYPE_INT8:
				message->AddInt8(name, convertInt8Text(text));
				break;
			case DATA_TYPE_INT16:
				message->AddInt16(name, convertInt16Text(text));
				break;
			case DATA_TYPE_INT32:
				message->AddInt32(name, convertInt32Text(text));
				break;
			case DATA_TYPE_INT64:
				message->AddInt64(name, convertInt64Text(text));
				break;
			case DATA_TYPE_FLOAT:
				message->AddFloat(name, convertFloatText(text));
				break;
			case DATA_TYPE_DOUBLE:
				message->AddDouble(name, convertDoubleText(text));
				break;
			case DATA_TYPE_STRING:
				message->AddString(name, text);
				break;
			default:
				// No type of its own: the item adds nothing.
				break;
		}
	}
	return BuildResult::kBuilt;
}
