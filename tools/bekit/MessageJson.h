// The JSON form of a message, as `bekit catch` and `bekit dump` print it and
// `bekit flatten` reads it:
//
//   {"what":1397838412,"what_text":"SQRL",
//    "fields":[{"name":"enabled","type":"BOOL","values":[true]}]}
//
// kJsonFormHelp below is the full description; it is what `bekit help dump`
// prints, and the two functions here implement exactly that description.
// Every message is written so that reading the text back gives a message
// that flattens to the same bytes, with one exception: a NaN is written as
// "NaN" and read back as the default quiet NaN, so its sign and payload are
// not carried.
#pragma once

#include <Message.h>

#include <string>

namespace tool {

extern const char* const kJsonFormHelp;

// Writes the JSON form of `message` on one line, without a newline. Fails
// (false, *error set) only for a message whose values do not have the size
// their type demands.
bool MessageToJson(const BMessage& message, std::string* out,
	std::string* error);

// Builds `message` from the JSON text. Fails (false, *error set, `message`
// left in an unspecified state) for text that is not JSON or not the JSON
// form of a message.
bool MessageFromJson(const std::string& text, BMessage* message,
	std::string* error);

// A JSON string for the text, or {"base64":"..."} with its exact bytes when
// it is not valid UTF-8 or holds a NUL.
std::string JsonText(const std::string& text);

// Base64 of RFC 4648, standard alphabet, with padding; decoding is strict
// (one spelling for every byte string).
std::string Base64Encode(const std::string& bytes);
bool Base64Decode(const std::string& text, std::string* bytes);

// Four-character codes: the text when all four bytes are printable ASCII.
bool IsPrintableCode(uint32 code);
std::string CodeText(uint32 code);

}  // namespace tool
