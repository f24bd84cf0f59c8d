// The predicate language of BQuery, the classic one of the platform's
// queries:
//
//   predicate := or
//   or        := and ("||" and)*
//   and       := unary ("&&" unary)*
//   unary     := "!" unary | "(" or ")" | term
//   term      := NAME OP VALUE          OP: == = != < > <= >=
//
// A single "=" is equality too, as in the platform's queries; the value
// after it may not begin with "=", "<", ">" or "!" (a split or misspelt
// operator).
// "!" binds tightest, then "&&", then "||"; spaces may stand between any
// two tokens. NAME is an attribute name: bytes other than spaces, control
// characters and "'()=!<>&|*\. VALUE is either quoted ("...", a backslash
// taking the next byte as it is) or unquoted: the bytes up to a space, a
// ")", a "&&" or a "||" (again a backslash takes the next byte as it is),
// so "BEOS:APP_SIG==application/x-vnd.ICBM" compares with the whole
// signature. An empty unquoted value compares with an empty attribute.
// Text that is not a predicate of this language but has the older plain
// form NAME==VALUE (a plain NAME, then everything after the first "=="
// taken byte for byte) keeps that meaning, so that a lookup by a signature
// holding spaces or quotes still finds it; but text that ends in "&&" or
// "||" is never taken so (it is a predicate cut short).
//
// A term holds for a file that has the attribute when its value (its bytes
// up to the first NUL) compares so with VALUE, byte by byte. With "==" and
// "!=", an unescaped "*" in VALUE stands for any run of bytes and an
// unescaped "?" for any one character; with the ordering operators they are
// plain bytes. A file without the attribute satisfies no term of it, so
// "!" is taken by inverting what it applies to ("!(a==x)" is "a!=x",
// "!(p && q)" is "!p || !q"): every term of the result still needs its
// attribute, which is what lets the index answer a query by its terms.
//
// Values compare by the attribute's type: an attribute kept as a number
// (the integer types, float, double, bool, time, size and offset types;
// see Xattr.h for how the type is kept) compares as a number with a VALUE
// that is a decimal number (or 0x and hex digits), and satisfies no term
// whose VALUE is not one; any other attribute compares byte by byte as
// above. Three names are not attributes but what the platform indexes of
// every file: "name" (the entry's name), "size" (its size in bytes, a
// number) and "last_modified" (its modification time in seconds since
// 1970, a number); a term of them holds for every entry of the volume
// (files, folders and links) that satisfies it.
#pragma once

#include <SupportDefs.h>

#include <memory>
#include <string>
#include <vector>

namespace bekit {

enum QueryOperator {
	kQueryEqual,
	kQueryNotEqual,
	kQueryLess,
	kQueryGreater,
	kQueryLessOrEqual,
	kQueryGreaterOrEqual,
};

// What a term compares with: an attribute's value (its bytes up to the
// first NUL), or, for a number, the number.
struct QueryValue {
	std::string text;
	bool numeric = false;
	long double number = 0;
};

// The number an attribute of `type` holding `bytes` stands for; false for
// a type that is not a number or bytes of the wrong size.
bool NumberOfAttribute(type_code type, const std::string& bytes,
	long double* number);

enum QueryField {
	kFieldAttribute,
	kFieldName,
	kFieldSize,
	kFieldModified,
};

struct QueryTerm {
	std::string name;
	QueryOperator op = kQueryEqual;
	std::string value;           // with escapes resolved
	std::vector<bool> wildcard;  // per byte of value: an unescaped * or ?
	bool pattern = false;        // == or != with a wildcard in the value
	QueryField field = kFieldAttribute;
	bool isNumber = false;       // the value is a number, `number`
	long double number = 0;

	// True when a file whose attribute (a string) has `fileValue`
	// satisfies the term.
	bool Matches(const std::string& fileValue) const;
	// The same for a value that may be a number.
	bool Matches(const QueryValue& fileValue) const;
	// True when the attribute index can name every file the term holds
	// for (a term of an attribute, not of name, size or last_modified).
	bool Indexed() const { return field == kFieldAttribute; }
};

struct QueryNode {
	enum Kind { kTerm, kAnd, kOr };
	Kind kind = kTerm;
	QueryTerm term;
	std::vector<std::unique_ptr<QueryNode>> children;
};

// Limits that keep a hostile predicate from costing without bound.
static const size_t kMaxQueryTerms = 64;
static const int kMaxQueryDepth = 32;

// Parses a predicate, "!" already taken into the terms. B_BAD_VALUE for
// text that is not a predicate (an unknown operator, a missing value or
// parenthesis, words left over, too many terms or too deep a nesting),
// with a short description of the fault in *error when given.
status_t ParseQueryPredicate(const std::string& text,
	std::unique_ptr<QueryNode>* tree, std::string* error = nullptr);

}  // namespace bekit
