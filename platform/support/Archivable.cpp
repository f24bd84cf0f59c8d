// A class's Instantiate is found by its C++ symbol: the Itanium name of
// "Class::Instantiate(BMessage*)", each part of a nested name (A::B) given
// as its length and its text. dlsym looks through everything loaded.
#include <Archivable.h>

#include <cerrno>
#include <cstring>
#include <cxxabi.h>
#include <cstdlib>
#include <dlfcn.h>
#include <string>
#include <typeinfo>

namespace {

// The class name of `object`'s dynamic type, as written in C++.
std::string
DemangledClassName(const BArchivable& object)
{
	const char* mangled = typeid(object).name();
	int status = 0;
	char* name = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
	std::string result = status == 0 && name != nullptr ? name : mangled;
	std::free(name);
	return result;
}

// "_ZN" + each part of A::B as <length><text> + "11InstantiateEP8BMessage".
std::string
InstantiateSymbol(const char* className)
{
	std::string symbol = "_ZN";
	const char* part = className;
	while (*part != '\0') {
		const char* end = std::strstr(part, "::");
		size_t length = end != nullptr ? size_t(end - part) : std::strlen(part);
		if (length == 0)
			return std::string();
		for (size_t i = 0; i < length; i++) {
			char c = part[i];
			bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')
				|| (c >= '0' && c <= '9') || c == '_';
			if (!ok)
				return std::string();
		}
		symbol += std::to_string(length);
		symbol.append(part, length);
		part += length;
		if (end != nullptr)
			part += 2;
	}
	return symbol + "11InstantiateEP8BMessage";
}

}  // namespace

BArchivable::BArchivable() = default;

BArchivable::BArchivable(BMessage*)
{
}

BArchivable::~BArchivable() = default;

status_t
BArchivable::Archive(BMessage* into, bool) const
{
	if (into == nullptr)
		return B_BAD_VALUE;
	return into->AddString("class", DemangledClassName(*this).c_str());
}

BArchivable*
BArchivable::Instantiate(BMessage*)
{
	return nullptr;
}

instantiation_func
find_instantiation_func(const char* className)
{
	if (className == nullptr || className[0] == '\0')
		return nullptr;
	std::string symbol = InstantiateSymbol(className);
	if (symbol.empty())
		return nullptr;
	void* function = dlsym(RTLD_DEFAULT, symbol.c_str());
	return reinterpret_cast<instantiation_func>(function);
}

bool
validate_instantiation(BMessage* from, const char* className)
{
	if (from != nullptr && className != nullptr) {
		const char* name = nullptr;
		for (int32 i = 0; from->FindString("class", i, &name) == B_OK; i++) {
			if (std::strcmp(name, className) == 0)
				return true;
		}
	}
	errno = B_MISMATCHED_VALUES;
	return false;
}

BArchivable*
instantiate_object(BMessage* from)
{
	if (from != nullptr) {
		// The first class the field names that loaded code can make.
		const char* name = nullptr;
		for (int32 i = 0; from->FindString("class", i, &name) == B_OK; i++) {
			instantiation_func function = find_instantiation_func(name);
			if (function != nullptr)
				return function(from);
		}
	}
	errno = B_BAD_VALUE;
	return nullptr;
}
