// The checks of what the user types. See ValueCheck.h.
#include "delivery/ValueCheck.h"

#include "delivery/MessageBuilder.h"
#include "model/DataTypes.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

bool
onlyBlanks(const char* text)
{
	while (*text == ' ' || *text == '\t')
		text++;
	return *text == '\0';
}

const char*
integerProblem(const char* text, int64 lowest, int64 highest,
	const char* outOfRange)
{
	char* end = nullptr;
	errno = 0;
	long long value = strtoll(text, &end, 10);
	if (end == text || !onlyBlanks(end))
		return "not a whole number";
	if (errno == ERANGE || value < lowest || value > highest)
		return outOfRange;
	return nullptr;
}

template<typename Real>
const char*
realProblem(const char* text, Real (*convert)(const char*, char**),
	const char* outOfRange)
{
	char* end = nullptr;
	errno = 0;
	Real value = convert(text, &end);
	if (end == text || !onlyBlanks(end))
		return "not a number";
	// "inf" and "nan" say what they give; a number beyond the range
	// becomes an infinity nobody typed.
	if (std::isinf(value) && errno == ERANGE)
		return outOfRange;
	return nullptr;
}

}  // namespace

const char*
valueProblem(int32 type, const char* text)
{
	if (text == nullptr)
		text = "";
	switch (type) {
		case DATA_TYPE_BOOL: {
			bool value;
			return convertBoolText(text, &value) ? nullptr
				: "neither true nor false";
		}
		case DATA_TYPE_INT8:
			return integerProblem(text, -128, 127,
				"out of the Int8 range, -128 to 127");
		case DATA_TYPE_INT16:
			return integerProblem(text, -32768, 32767,
				"out of the Int16 range, -32768 to 32767");
		case DATA_TYPE_INT32:
			return integerProblem(text, std::numeric_limits<int32>::min(),
				std::numeric_limits<int32>::max(), "out of the Int32 range");
		case DATA_TYPE_INT64:
			return integerProblem(text, std::numeric_limits<int64>::min(),
				std::numeric_limits<int64>::max(), "out of the Int64 range");
		case DATA_TYPE_FLOAT:
			return realProblem<float>(text, strtof, "too large for a Float");
		case DATA_TYPE_DOUBLE:
			return realProblem<double>(text, strtod, "too large for a Double");
		default:
			return nullptr;
	}
}

const char*
commandProblem(const char* text)
{
	if (text == nullptr)
		return nullptr;
	if (strlen(text) > 4)
		return "longer than four characters";
	for (const char* c = text; *c != '\0'; c++) {
		if (static_cast<unsigned char>(*c) >= 0x80)
			return "only ASCII characters make a command code";
	}
	return nullptr;
}
