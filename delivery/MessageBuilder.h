// Building the message of one entry: the command code packed from the
// entry's command text, then one field per data item, its value converted
// from the item's text by its type code with the C library's conversions.
//
// The conversions are defined for every text: leading white space and a
// sign are accepted, reading stops at the first character that does not
// fit, a text without digits gives 0. Integers are read as a 64-bit value
// (strtoll, base 10: a text beyond its range gives its largest or smallest
// value), and Int8, Int16 and Int32 then keep that value's low 8, 16 or 32
// bits as a signed number (so 200 is -56 as an Int8, 70000 is 4464 as an
// Int16). Float is the single-precision value nearest to the text (strtof,
// beyond its range an infinity), Double the double-precision one (strtod).
//
// A Bool text is false when it contains "false" anywhere, letters compared
// without regard to case; otherwise true when it contains "true" in the
// same way; otherwise it says neither, and the entry cannot be built.
#pragma once

#include <SupportDefs.h>

class BMessage;
class MsgListItem;

// The what of a command text: its bytes 0 to 3, the first in the most
// significant byte, each keeping its low seven bits. Positions past the end
// of a shorter text count as 0; bytes after the fourth play no part.
// "SQRL" gives 0x5351524C.
uint32 packCommandCode(const char* text);

// The Bool rule above: true when the text says false or true, with the
// value in *value; false when it says neither (*value is left alone).
bool convertBoolText(const char* text, bool* value);

int8 convertInt8Text(const char* text);
int16 convertInt16Text(const char* text);
int32 convertInt32Text(const char* text);
int64 convertInt64Text(const char* text);
float convertFloatText(const char* text);
double convertDoubleText(const char* text);

enum class BuildResult {
	kBuilt,
	// A Bool item says neither false nor true: the message is incomplete
	// and must not be sent. Items after the failing one were not examined.
	kBoolItemFailed
};

// Sets message->what from the entry's msgCmd and adds one field per data
// item, in list order, under the item's name: AddBool, AddInt8, ...,
// AddString by its type code; a type code outside 0..7 adds nothing. What
// the message refuses (a name already present with another type) is left
// out; two items of one name and type make one field of two values.
BuildResult buildEntryMessage(const MsgListItem& entry, BMessage* message);
