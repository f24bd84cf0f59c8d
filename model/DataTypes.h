// Data type codes of a data item. A code names the type of the value that
// the item carries as text; the same order is the order of the data type
// menu, of the Type column's names and of the conversions made when an
// entry is sent.
#pragma once

#include <SupportDefs.h>

enum {
	DATA_TYPE_BOOL = 0,
	DATA_TYPE_INT8 = 1,
	DATA_TYPE_INT16 = 2,
	DATA_TYPE_INT32 = 3,
	DATA_TYPE_INT64 = 4,
	DATA_TYPE_FLOAT = 5,
	DATA_TYPE_DOUBLE = 6,
	DATA_TYPE_STRING = 7,
	DATA_TYPE_COUNT = 8
};

// The name of each code, indexed by the code.
extern const char* const data_type_names[DATA_TYPE_COUNT];

// The name shown for a code: the table's entry for 0..7, "" for any other
// value (negative or too large). Never null.
const char* dataTypeName(int32 code);
