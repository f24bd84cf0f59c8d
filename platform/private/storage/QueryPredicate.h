// The predicate language of BQuery, the classic one of the platform's
// queries:
//
//   predicate := or
//   or        := and ("||" and)*
//   and       := unary ("&&" unary)*
//   unary     := "!" unary | "(" or ")" | term
//   term      := NAME OP VALUE          OP: == != < > <= >=
//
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
// holding spaces or quotes still finds it.
//
// A term holds for a file that has the attribute when its value (its bytes
// up to the first NUL) compares so with VALUE, byte by byte. With "==" and
// "!=", an unescaped "*" in VALUE stands for any run of bytes and an
// unescaped "?" for any one character; with the ordering operators they are
// plain bytes. A file without the attribute satisfies no term of it, so
// "!" is taken by inverting what it applies to ("!(a==x)" is "a!=x",
// "!(p && q)" is "!p || !q"): every term of the result still needs its
// attribute, which is what lets the index answer a query by its terms.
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

struct QueryTerm {
	std::string name;
	QueryOperator op = kQueryEqual;
	std::string value;           // with escapes resolved
	std::vector<bool> wildcard;  // per byte of value: an unescaped * or ?
	bool pattern = false;        // == or != with a wildcard in the value

	// True when a file whose attribute has `fileValue` satisfies the term.
	bool Matches(const std::string& fileValue) const;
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
