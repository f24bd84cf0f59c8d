/*
 * Turns a type code into its name by table lookup, behind a range check.
 */
#include "DataTypes.h"

const char* const data_type_names[DATA_TYPE_COUNT] = {
	"Bool", "Int8", "Int16", "Int32", "Int64", "Float", "Double", "String"
};

const char*
dataTypeName(int32 code)
{
	if (code < 0 || code >= DATA_TYPE_COUNT)
		return "";
	return data_type_names[code];
}
