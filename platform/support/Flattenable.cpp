/*
 * Holds the base destructor and a default type check that asks the subclass's TypeCode().
 */
#include <Flattenable.h>

BFlattenable::~BFlattenable() = default;

bool
BFlattenable::AllowsTypeCode(type_code code) const
{
	return code == TypeCode();
}
