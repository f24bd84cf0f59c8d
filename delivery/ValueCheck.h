// Whether a text says what its type can carry, as the user types it. The
// conversions that send a stored entry accept every text (MessageBuilder.h:
// "12abc" is 12 as an Int32, 300 is 44 as an Int8, 1e999 an infinity as a
// Float); the editor uses these checks to show, while the user types, that
// a value would not go out as written. Nothing here changes what is sent.
//
// A value fits when it is, apart from blanks around it:
//   Bool           a text the Bool rule reads as false or true
//   Int8 ... Int64 a whole number in decimal within the type's range
//   Float, Double  a number within the type's range ("inf" and "nan" as
//                  typed)
//   String         anything
// and a command text fits when it is at most four ASCII characters (each
// goes into one byte of the command code).
#pragma once

#include <SupportDefs.h>

// Why the value does not fit the type (a short sentence), or nullptr when it
// fits (or the code names no type).
const char* valueProblem(int32 type, const char* text);

// Why the command text would not be packed as written, or nullptr.
const char* commandProblem(const char* text);
