#include "QueryPredicate.h"

#include "AttributeIndex.h"

#include <TypeConstants.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace bekit {

namespace {

// The comparison with ' ' comes first, so a zero byte never reaches strchr, which would find it as
// the terminator. Bytes from 0x80 up pass, which admits UTF-8 names.
bool IsNameByte(unsigned char c)
{
	return c > ' ' && c != 0x7f && strchr("\"'()=!<>&|*\\", c) == nullptr;
}

bool IsSpace(char c)
{
	return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The length of the UTF-8 character starting at `text[at]`; 1 for a byte
// that does not start a well-formed one.
size_t CharacterLength(const std::string& text, size_t at)
{
	unsigned char lead = text[at];
	size_t length = lead >= 0xf0 && lead < 0xf8 ? 4 : lead >= 0xe0 ? 3
		: lead >= 0xc0 ? 2 : 1;
	if (length == 1 || at + length > text.size())
		return 1;
	for (size_t i = 1; i < length; i++) {
		if ((static_cast<unsigned char>(text[at + i]) & 0xc0) != 0x80)
			return 1;
	}
	return length;
}

// Wildcard matching without recursion: on a mismatch, the last "*" seen
// takes one more character.
bool PatternMatches(const QueryTerm& term, const std::string& text)
{
	// Example: a*c against abcc. The star first takes nothing, then b; c matches the first c, but
	// text is left over, so the star grows to bc and the last c matches. Retrying only the last
	// star is enough, since an earlier one has already found its shortest match.
	const std::string& pattern = term.value;
	size_t p = 0, t = 0;
	size_t starP = std::string::npos, starT = 0;
	while (t < text.size()) {
		if (p < pattern.size() && term.wildcard[p] && pattern[p] == '*') {
			starP = p++;
			starT = t;
		} else if (p < pattern.size() && term.wildcard[p] && pattern[p] == '?') {
			p++;
			t += CharacterLength(text, t);
		} else if (p < pattern.size() && !term.wildcard[p] && pattern[p] == text[t]) {
			p++;
			t++;
		} else if (starP != std::string::npos) {
			p = starP + 1;
			starT += CharacterLength(text, starT);
			t = starT;
		} else
			return false;
	}
	// The text is used up, so only stars, which can match nothing, may remain: a* matches a.
	while (p < pattern.size() && term.wildcard[p] && pattern[p] == '*')
		p++;
	return p == pattern.size();
}

// The number `text` spells: decimal (sign, digits, a fraction, an
// exponent) or 0x and hex digits; nothing else.
bool ParseNumber(const std::string& text, long double* number)
{
	if (text.empty() || text.find('\0') != std::string::npos)
		return false;
	size_t at = text[0] == '-' || text[0] == '+' ? 1 : 0;
	if (at >= text.size() || !(isdigit(static_cast<unsigned char>(text[at]))
			|| (text[at] == '.' && at + 1 < text.size()
				&& isdigit(static_cast<unsigned char>(text[at + 1])))))
		return false;
	const char* start = text.c_str();
	char* end = nullptr;
	errno = 0;
	long double value;
	if (text.compare(at, 2, "0x") == 0 || text.compare(at, 2, "0X") == 0) {
		unsigned long long magnitude = strtoull(start + at + 2, &end, 16);
		if (end == start + at + 2)
			return false;
		value = text[0] == '-' ? -static_cast<long double>(magnitude)
			: static_cast<long double>(magnitude);
	} else
		value = strtold(start, &end);
	if (errno == ERANGE || end != start + text.size())
		return false;
	*number = value;
	return true;
}

class Parser {
public:
	Parser(const std::string& text) : fText(text) {}

	// *tree is written only when the whole text was consumed. For a==1 b==2 the parser stops at
	// the second name and reports byte 6, counting from 1.
	status_t Parse(std::unique_ptr<QueryNode>* tree)
	{
		std::unique_ptr<QueryNode> node;
		status_t status = _Or(false, 0, &node);
		if (status != B_OK)
			return status;
		_SkipSpaces();
		if (fAt != fText.size())
			return _Fail("unexpected text at byte " + std::to_string(fAt + 1));
		*tree = std::move(node);
		return B_OK;
	}

	const std::string& Error() const { return fError; }

private:
	status_t _Fail(const std::string& error)
	{
		if (fError.empty())
			fError = error;
		return B_BAD_VALUE;
	}

	void _SkipSpaces()
	{
		while (fAt < fText.size() && IsSpace(fText[fAt]))
			fAt++;
	}

	// Leading spaces are consumed even when the token is absent. fAt may equal the text's size,
	// where compare sees an empty string; beyond that it would throw.
	bool _Take(const char* token)
	{
		_SkipSpaces();
		size_t length = strlen(token);
		if (fText.compare(fAt, length, token) != 0)
			return false;
		fAt += length;
		return true;
	}

	// Builds the node of `kind` over `children`; a negated one is turned
	// into its dual, its children being negated already.
	static std::unique_ptr<QueryNode> _Join(QueryNode::Kind kind,
		std::vector<std::unique_ptr<QueryNode>> children)
	{
		// A lone child stands for itself, so groups and precedence levels add no nodes.
		if (children.size() == 1)
			return std::move(children[0]);
		std::unique_ptr<QueryNode> node(new QueryNode);
		node->kind = kind;
		node->children = std::move(children);
		return node;
	}

	// By De Morgan, !(a==1 || b==2) becomes an and-node over a!=1 and b!=2.
	status_t _Or(bool negated, int depth, std::unique_ptr<QueryNode>* result)
	{
		std::vector<std::unique_ptr<QueryNode>> children;
		do {
			std::unique_ptr<QueryNode> child;
			status_t status = _And(negated, depth, &child);
			if (status != B_OK)
				return status;
			children.push_back(std::move(child));
		} while (_Take("||"));
		*result = _Join(negated ? QueryNode::kAnd : QueryNode::kOr,
			std::move(children));
		return B_OK;
	}

	// && binds tighter than || because _Or calls this for each operand: a==1 || b==2 && c==3 keeps
	// the last two together.
	status_t _And(bool negated, int depth, std::unique_ptr<QueryNode>* result)
	{
		std::vector<std::unique_ptr<QueryNode>> children;
		do {
			std::unique_ptr<QueryNode> child;
			status_t status = _Unary(negated, depth, &child);
			if (status != B_OK)
				return status;
			children.push_back(std::move(child));
		} while (_Take("&&"));
		*result = _Join(negated ? QueryNode::kOr : QueryNode::kAnd,
			std::move(children));
		return B_OK;
	}

	status_t _Unary(bool negated, int depth, std::unique_ptr<QueryNode>* result)
	{
		// Each ! and each ( adds one level, so this limit bounds the recursion.
		if (depth >= kMaxQueryDepth)
			return _Fail("nested too deeply");
		_SkipSpaces();
		// "!=" belongs to a term, never stands first.
		if (fText.compare(fAt, 1, "!") == 0 && fText.compare(fAt, 2, "!=") != 0) {
			fAt++;
			return _Unary(!negated, depth + 1, result);
		}
		if (_Take("(")) {
			status_t status = _Or(negated, depth + 1, result);
			if (status != B_OK)
				return status;
			if (!_Take(")"))
				return _Fail("missing \")\"");
			return B_OK;
		}
		return _Term(negated, result);
	}

	status_t _Term(bool negated, std::unique_ptr<QueryNode>* result)
	{
		if (++fTerms > kMaxQueryTerms)
			return _Fail("more than " + std::to_string(kMaxQueryTerms) + " terms");
		_SkipSpaces();
		std::unique_ptr<QueryNode> node(new QueryNode);
		QueryTerm& term = node->term;
		size_t start = fAt;
		while (fAt < fText.size() && IsNameByte(fText[fAt]))
			fAt++;
		term.name = fText.substr(start, fAt - start);
		if (term.name.empty())
			return _Fail("an attribute name is missing at byte "
				+ std::to_string(start + 1));

		static const struct {
			const char* token;
			QueryOperator op;
			QueryOperator inverse;
		} kOperators[] = {
			{"==", kQueryEqual, kQueryNotEqual},
			{"!=", kQueryNotEqual, kQueryEqual},
			{"<=", kQueryLessOrEqual, kQueryGreater},
			{">=", kQueryGreaterOrEqual, kQueryLess},
			{"<", kQueryLess, kQueryGreaterOrEqual},
			{">", kQueryGreater, kQueryLessOrEqual},
			{"=", kQueryEqual, kQueryNotEqual},
		};
		bool found = false;
		bool single = false;
		for (const auto& entry : kOperators) {
			if (_Take(entry.token)) {
				term.op = negated ? entry.inverse : entry.op;
				found = true;
				single = strcmp(entry.token, "=") == 0;
				break;
			}
		}
		if (!found)
			return _Fail("an operator (==, =, !=, <, >, <=, >=) is missing after \""
				+ term.name + "\"");
		if (single) {
			_SkipSpaces();
			if (fAt < fText.size() && strchr("=<>!", fText[fAt]) != nullptr)
				return _Fail("an operator is misspelt after \"" + term.name
					+ "\"");
		}

		status_t status = _Value(&term);
		if (status != B_OK)
			return status;
		if (term.value.size() > kMaxIndexedValue)
			return _Fail("a value is longer than "
				+ std::to_string(kMaxIndexedValue) + " bytes");
		if (term.name == "name")
			term.field = kFieldName;
		else if (term.name == "size")
			term.field = kFieldSize;
		else if (term.name == "last_modified")
			term.field = kFieldModified;
		term.isNumber = ParseNumber(term.value, &term.number);
		bool equality = term.op == kQueryEqual || term.op == kQueryNotEqual;
		for (size_t i = 0; i < term.wildcard.size(); i++) {
			if (term.wildcard[i] && !equality)
				term.wildcard[i] = false;
			else if (term.wildcard[i])
				term.pattern = true;
		}
		*result = std::move(node);
		return B_OK;
	}

	// A single & or | does not end a value: a==x&y has the value x&y.
	bool _AtValueEnd() const
	{
		return fAt >= fText.size() || IsSpace(fText[fAt]) || fText[fAt] == ')'
			|| fText.compare(fAt, 2, "&&") == 0 || fText.compare(fAt, 2, "||") == 0;
	}

	// PatternMatches indexes the value and its flags with the same position, so both must grow
	// together, one flag per byte.
	void _Append(QueryTerm* term, char c, bool wildcard)
	{
		term->value += c;
		term->wildcard.push_back(wildcard);
	}

	status_t _Value(QueryTerm* term)
	{
		_SkipSpaces();
		if (fAt < fText.size() && fText[fAt] == '"') {
			size_t start = fAt++;
			for (;;) {
				if (fAt >= fText.size())
					return _Fail("the quote at byte " + std::to_string(start + 1)
						+ " is not closed");
				char c = fText[fAt++];
				if (c == '"')
					break;
				// A backslash makes the next byte literal, so \" does not close the quote and \*
				// is no wildcard.
				if (c == '\\' && fAt < fText.size())
					_Append(term, fText[fAt++], false);
				else
					_Append(term, c, c == '*' || c == '?');
			}
			if (!_AtValueEnd())
				return _Fail("unexpected text after the quoted value at byte "
					+ std::to_string(fAt + 1));
			return B_OK;
		}
		// An unquoted value may be empty, as in a==, and may hold a space if a backslash precedes
		// it.
		while (!_AtValueEnd()) {
			char c = fText[fAt++];
			if (c == '\\' && fAt < fText.size())
				_Append(term, fText[fAt++], false);
			else
				_Append(term, c, c == '*' || c == '?');
		}
		return B_OK;
	}

	// Held by reference, so the string must outlive the parser.
	const std::string& fText;
	size_t fAt = 0;
	size_t fTerms = 0;
	std::string fError;
};

// The older, plain form: NAME==VALUE split at the first "==", VALUE taken
// byte for byte. A signature with spaces, quotes or the like in it, which
// the language itself would refuse, is still looked up as it is.
bool LiteralPredicate(const std::string& text, std::unique_ptr<QueryNode>* tree)
{
	size_t split = text.find("==");
	if (split == 0 || split == std::string::npos
		|| text.size() - split - 2 > kMaxIndexedValue)
		return false;
	// A predicate cut short after "&&" or "||" is refused, not looked up.
	size_t last = text.find_last_not_of(" \t\r\n");
	if (last != std::string::npos && last >= 1
		&& (text.compare(last - 1, 2, "&&") == 0
			|| text.compare(last - 1, 2, "||") == 0))
		return false;
	for (size_t i = 0; i < split; i++) {
		if (!IsNameByte(text[i]))
			return false;
	}
	std::unique_ptr<QueryNode> node(new QueryNode);
	node->term.name = text.substr(0, split);
	node->term.op = kQueryEqual;
	node->term.value = text.substr(split + 2);
	node->term.wildcard.assign(node->term.value.size(), false);
	*tree = std::move(node);
	return true;
}

template<typename T>
bool Read(const std::string& bytes, long double* number)
{
	if (bytes.size() != sizeof(T))
		return false;
	T value;
	memcpy(&value, bytes.data(), sizeof(T));
	*number = static_cast<long double>(value);
	return true;
}

// Type codes of the platform's other number types.
const type_code kTimeType = 'TIME';
const type_code kSizeType = 'SIZT';
const type_code kSignedSizeType = 'SSZT';
const type_code kOffsetType = 'OFFT';

}  // namespace

bool NumberOfAttribute(type_code type, const std::string& bytes,
	long double* number)
{
	switch (type) {
		case B_INT8_TYPE: return Read<int8>(bytes, number);
		case B_INT16_TYPE: return Read<int16>(bytes, number);
		case B_INT32_TYPE: return Read<int32>(bytes, number);
		case B_INT64_TYPE: return Read<int64>(bytes, number);
		case B_UINT8_TYPE: return Read<uint8>(bytes, number);
		case B_UINT16_TYPE: return Read<uint16>(bytes, number);
		case B_UINT32_TYPE: return Read<uint32>(bytes, number);
		case B_UINT64_TYPE: return Read<uint64>(bytes, number);
		case B_FLOAT_TYPE: return Read<float>(bytes, number);
		case B_DOUBLE_TYPE: return Read<double>(bytes, number);
		case B_BOOL_TYPE: return Read<uint8>(bytes, number);
		case kTimeType:
		case kSignedSizeType:
		case kOffsetType:
			return Read<int32>(bytes, number) || Read<int64>(bytes, number);
		case kSizeType:
			return Read<uint32>(bytes, number) || Read<uint64>(bytes, number);
	}
	return false;
}

bool QueryTerm::Matches(const QueryValue& fileValue) const
{
	if (!fileValue.numeric)
		return Matches(fileValue.text);
	if (!isNumber)
		return false;
	switch (op) {
		case kQueryEqual: return fileValue.number == number;
		case kQueryNotEqual: return fileValue.number != number;
		case kQueryLess: return fileValue.number < number;
		case kQueryGreater: return fileValue.number > number;
		case kQueryLessOrEqual: return fileValue.number <= number;
		case kQueryGreaterOrEqual: return fileValue.number >= number;
	}
	return false;
}

// Ordering compares bytes, not numbers, so 10 is less than 9.
bool QueryTerm::Matches(const std::string& fileValue) const
{
	switch (op) {
		case kQueryEqual:
			return pattern ? PatternMatches(*this, fileValue) : fileValue == value;
		case kQueryNotEqual:
			return pattern ? !PatternMatches(*this, fileValue) : fileValue != value;
		case kQueryLess:
			return fileValue < value;
		case kQueryGreater:
			return fileValue > value;
		case kQueryLessOrEqual:
			return fileValue <= value;
		case kQueryGreaterOrEqual:
			return fileValue >= value;
	}
	return false;
}

status_t ParseQueryPredicate(const std::string& text,
	std::unique_ptr<QueryNode>* tree, std::string* error)
{
	Parser parser(text);
	status_t status = parser.Parse(tree);
	// NAME==my app fails in the parser at app, but the plain form accepts it with the value my
	// app. If both refuse, *tree is untouched and the parser's error is the one returned.
	if (status == B_OK || LiteralPredicate(text, tree)) {
		if (error != nullptr)
			error->clear();
		return B_OK;
	}
	if (error != nullptr)
		*error = parser.Error();
	return status;
}

}  // namespace bekit
