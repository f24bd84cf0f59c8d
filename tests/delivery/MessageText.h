// A message as one line of text, for comparing what was built with what
// was meant: each field in message order as NAME:TYPE=VALUE[,VALUE...],
// blank-separated. Bools are true/false, integers decimal, floats and
// doubles in hexadecimal floating point (%a, exact), strings in quotes.
#pragma once

#include <Message.h>
#include <TypeConstants.h>

#include <cstdio>
#include <string>

inline std::string
FieldValueText(const BMessage& message, const char* name, type_code type,
	int32 index)
{
	char buffer[64];
	switch (type) {
		case B_BOOL_TYPE: {
			bool value = false;
			message.FindBool(name, index, &value);
			return value ? "true" : "false";
		}
		case B_INT8_TYPE: {
			int8 value = 0;
			message.FindInt8(name, index, &value);
			return std::to_string(value);
		}
		case B_INT16_TYPE: {
			int16 value = 0;
			message.FindInt16(name, index, &value);
			return std::to_string(value);
		}
		case B_INT32_TYPE: {
			int32 value = 0;
			message.FindInt32(name, index, &value);
			return std::to_string(value);
		}
		case B_INT64_TYPE: {
			int64 value = 0;
			message.FindInt64(name, index, &value);
			return std::to_string(value);
		}
		case B_FLOAT_TYPE: {
			float value = 0;
			message.FindFloat(name, index, &value);
			snprintf(buffer, sizeof(buffer), "%a", double(value));
			return buffer;
		}
		case B_DOUBLE_TYPE: {
			double value = 0;
			message.FindDouble(name, index, &value);
			snprintf(buffer, sizeof(buffer), "%a", value);
			return buffer;
		}
		case B_STRING_TYPE: {
			const char* value = "";
			message.FindString(name, index, &value);
			return std::string("\"") + value + "\"";
		}
		default:
			return "?";
	}
}

inline std::string
TypeText(type_code type)
{
	std::string text;
	for (int shift = 24; shift >= 0; shift -= 8)
		text += char((type >> shift) & 0xFF);
	return text;
}

inline std::string
FieldsText(const BMessage& message)
{
	std::string text;
	char* name = nullptr;
	type_code type = 0;
	int32 count = 0;
	for (int32 i = 0;
		message.GetInfo(B_ANY_TYPE, i, &name, &type, &count) == B_OK; i++) {
		if (!text.empty())
			text += " ";
		text += std::string(name) + ":" + TypeText(type) + "=";
		for (int32 k = 0; k < count; k++) {
			if (k > 0)
				text += ",";
			text += FieldValueText(message, name, type, k);
		}
	}
	return text;
}
