// BQuery: a predicate over file attributes, answered from the volume's
// attribute index and checked against the files themselves.
//
// In this file, in order, each part under its "#pragma mark" line: the
// candidates (where files to check come from: one index term, a walk of
// the volume, a union of sources, chosen from the predicate's tree) and
// the query's state; checking a candidate (its attributes read once, the
// index brought in line with what the file holds); setting the
// predicate and the volume; the pushed predicate (attributes, values and
// operators built into predicate text); fetching and handing out the
// entries.
#include "Query.h"

#include <Entry.h>
#include <EntryRef.h>
#include <Volume.h>

#include <String.h>

#include "AttributeIndex.h"
#include "NodePath.h"
#include "QueryPredicate.h"
#include "VolumeTable.h"
#include "WellKnownFolders.h"
#include "Xattr.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <functional>
#include <sys/stat.h>
#include <vector>

namespace bekit {

static const int kLookupBatch = 16;
static const int kScanBatch = 64;

// #pragma mark - candidates

// Where candidates come from: a source yields paths in strictly rising
// order, so that a union can merge sources and hand each file out once.
class Candidates {
public:
	virtual ~Candidates() = default;
	// Reads the first batch; the head is then valid.
	virtual status_t Start() = 0;
	// The current path; nullptr when the source is exhausted.
	virtual const std::string* Head() const = 0;
	virtual status_t Advance() = 0;
	// Adds the index rows behind the current head, for checking them.
	virtual void Rows(std::vector<const IndexRow*>* rows) const = 0;
};

// The files one term holds for, by the index: for an exact "==" the rows
// of that value (a B-tree descent), otherwise the rows of the attribute in
// path order, filtered by the term.
class TermCandidates : public Candidates {
public:
	TermCandidates(AttributeIndex& index, const QueryTerm& term)
		: fIndex(index), fTerm(term) {}

	status_t Start() override { return _Fill(); }

	const std::string* Head() const override
	{
		return fPosition < fBatch.size() ? &fBatch[fPosition].path : nullptr;
	}

	status_t Advance() override
	{
		if (++fPosition < fBatch.size())
			return B_OK;
		return _Fill();
	}

	void Rows(std::vector<const IndexRow*>* rows) const override
	{
		if (fPosition < fBatch.size())
			rows->push_back(&fBatch[fPosition]);
	}

private:
	status_t _Fill()
	{
		std::string after = fBatch.empty() ? fAfter : fBatch.back().path;
		fAfter = after;
		fBatch.clear();
		fPosition = 0;
		if (fExhausted)
			return B_OK;
		if (fTerm.op == kQueryEqual && !fTerm.pattern && !fTerm.isNumber) {
			std::vector<std::string> paths;
			status_t status = fIndex.Lookup(fTerm.name, fTerm.value, after,
				kLookupBatch, &paths);
			if (status != B_OK)
				return status;
			fExhausted = paths.size() < size_t(kLookupBatch);
			for (std::string& path : paths)
				fBatch.push_back({std::move(path), fTerm.name, fTerm.value});
			return B_OK;
		}
		std::vector<IndexRow> rows;
		while (fBatch.empty() && !fExhausted) {
			status_t status = fIndex.Scan(fTerm.name, after, kScanBatch, &rows);
			if (status != B_OK)
				return status;
			fExhausted = rows.size() < size_t(kScanBatch);
			if (!rows.empty())
				after = rows.back().path;
			// A row holds an attribute's bytes up to the first NUL: enough
			// to compare a string, not a number, which the file decides.
			for (IndexRow& row : rows) {
				if (fTerm.isNumber || fTerm.Matches(row.value))
					fBatch.push_back(std::move(row));
			}
		}
		fAfter = after;
		return B_OK;
	}

	AttributeIndex& fIndex;
	const QueryTerm& fTerm;
	std::vector<IndexRow> fBatch;
	size_t fPosition = 0;
	std::string fAfter;
	bool fExhausted = false;
};

// Every entry below a volume's root, for terms the index cannot answer
// (name, size, last_modified): the tree is walked in path order (a heap of
// the entries seen and not yet handed out: a folder's entries all sort
// after it, so none can come before what was already taken), without
// following links, leaving the root's file system or entering the root of
// another volume. Folders that cannot be read are passed over.
class WalkCandidates : public Candidates {
public:
	WalkCandidates(const std::string& root,
		const std::vector<std::string>& otherRoots)
		: fRoot(root), fOtherRoots(otherRoots) {}

	status_t Start() override
	{
		struct stat st;
		if (lstat(fRoot.c_str(), &st) != 0)
			return B_OK;
		fDevice = st.st_dev;
		_Read(fRoot);
		return Advance();
	}

	const std::string* Head() const override
	{
		return fHasHead ? &fHead : nullptr;
	}

	status_t Advance() override
	{
		fHasHead = !fPending.empty();
		if (!fHasHead)
			return B_OK;
		std::pop_heap(fPending.begin(), fPending.end(), std::greater<>());
		fHead = std::move(fPending.back());
		fPending.pop_back();
		struct stat st;
		if (lstat(fHead.c_str(), &st) == 0 && S_ISDIR(st.st_mode)
			&& st.st_dev == fDevice
			&& std::find(fOtherRoots.begin(), fOtherRoots.end(), fHead)
				== fOtherRoots.end())
			_Read(fHead);
		return B_OK;
	}

	void Rows(std::vector<const IndexRow*>*) const override {}

private:
	void _Read(const std::string& folder)
	{
		DIR* dir = opendir(folder.c_str());
		if (dir == nullptr)
			return;
		while (struct dirent* item = readdir(dir)) {
			if (strcmp(item->d_name, ".") == 0 || strcmp(item->d_name, "..") == 0)
				continue;
			fPending.push_back(JoinPath(folder, item->d_name));
			std::push_heap(fPending.begin(), fPending.end(), std::greater<>());
		}
		closedir(dir);
	}

	std::string fRoot;
	std::vector<std::string> fOtherRoots;
	dev_t fDevice = 0;
	std::vector<std::string> fPending;
	std::string fHead;
	bool fHasHead = false;
};

// The union of several sources, merged by path.
class UnionCandidates : public Candidates {
public:
	explicit UnionCandidates(std::vector<std::unique_ptr<Candidates>> parts)
		: fParts(std::move(parts)) {}

	status_t Start() override
	{
		for (auto& part : fParts) {
			status_t status = part->Start();
			if (status != B_OK)
				return status;
		}
		_FindHead();
		return B_OK;
	}

	const std::string* Head() const override
	{
		return fHasHead ? &fHead : nullptr;
	}

	status_t Advance() override
	{
		for (auto& part : fParts) {
			const std::string* head = part->Head();
			if (head != nullptr && *head == fHead) {
				status_t status = part->Advance();
				if (status != B_OK)
					return status;
			}
		}
		_FindHead();
		return B_OK;
	}

	void Rows(std::vector<const IndexRow*>* rows) const override
	{
		for (const auto& part : fParts) {
			const std::string* head = part->Head();
			if (head != nullptr && *head == fHead)
				part->Rows(rows);
		}
	}

private:
	void _FindHead()
	{
		const std::string* lowest = nullptr;
		for (const auto& part : fParts) {
			const std::string* head = part->Head();
			if (head != nullptr && (lowest == nullptr || *head < *lowest))
				lowest = head;
		}
		fHasHead = lowest != nullptr;
		fHead = lowest != nullptr ? *lowest : std::string();
	}

	std::vector<std::unique_ptr<Candidates>> fParts;
	std::string fHead;
	bool fHasHead = false;
};

// Whether the index alone can name every file the node holds for.
static bool Indexed(const QueryNode& node)
{
	switch (node.kind) {
		case QueryNode::kTerm:
			return node.term.Indexed();
		case QueryNode::kAnd:
			for (const auto& child : node.children) {
				if (Indexed(*child))
					return true;
			}
			return false;
		case QueryNode::kOr:
			for (const auto& child : node.children) {
				if (!Indexed(*child))
					return false;
			}
			return true;
	}
	return false;
}

// Every file the node can hold for is among these candidates (the final
// answer is checked against the file): a term's rows, one child of an
// "and" the index answers (an exact "==" of a string when there is one,
// as the narrowest), the union of the children of an "or". A node the
// index cannot answer (see Indexed) is never asked here.
static std::unique_ptr<Candidates> CandidatesFor(AttributeIndex& index,
	const QueryNode& node)
{
	switch (node.kind) {
		case QueryNode::kTerm:
			return std::unique_ptr<Candidates>(new TermCandidates(index, node.term));
		case QueryNode::kAnd:
		{
			const QueryNode* best = nullptr;
			for (const auto& child : node.children) {
				if (!Indexed(*child))
					continue;
				if (best == nullptr)
					best = child.get();
				if (child->kind == QueryNode::kTerm
					&& child->term.op == kQueryEqual && !child->term.pattern
					&& !child->term.isNumber) {
					best = child.get();
					break;
				}
			}
			return CandidatesFor(index, *best);
		}
		case QueryNode::kOr:
		{
			std::vector<std::unique_ptr<Candidates>> parts;
			for (const auto& child : node.children)
				parts.push_back(CandidatesFor(index, *child));
			return std::unique_ptr<Candidates>(new UnionCandidates(std::move(parts)));
		}
	}
	return nullptr;
}

struct QueryState {
	std::string predicate;
	bool hasPredicate = false;
	status_t predicateStatus = B_NO_INIT;
	std::unique_ptr<QueryNode> tree;

	// The expressions pushed (PushAttr, PushString, ..., PushOp), each as
	// predicate text; a predicate set replaces them.
	std::vector<std::string> stack;
	bool stackFault = false;

	std::string volumeRoot;
	dev_t volumeDevice = -1;
	bool hasVolume = false;
	bool volumeKnowsQuery = false;

	bool fetched = false;
	std::shared_ptr<AttributeIndex> index;
	std::unique_ptr<Candidates> candidates;
	std::string lastHandedOut;
	bool handedOut = false;
};

// #pragma mark - checking a candidate

namespace {

// The attributes of one candidate file, each read at most once.
struct FileAttributes {
	enum State { kUnread, kPresent, kAbsent, kUnreadable };
	struct Value {
		State state = kUnread;
		std::string value;    // the bytes up to the first NUL
		QueryValue compared;  // what terms compare with
	};

	const std::string& path;
	std::vector<std::pair<std::string, Value>> values;

	const Value& Get(const std::string& name)
	{
		for (auto& entry : values) {
			if (entry.first == name)
				return entry.second;
		}
		Value value;
		std::string xattrName;
		std::string bytes;
		status_t status = XattrName(name.c_str(), &xattrName);
		if (status == B_OK)
			status = ReadXattr(path, xattrName, &bytes);
		if (status == B_OK) {
			value.state = kPresent;
			value.value = QueryValueOf(bytes);
			value.compared.text = value.value;
			value.compared.numeric = NumberOfAttribute(
				StoredAttrType(path, name, bytes), bytes, &value.compared.number);
		} else
			value.state = status == B_ENTRY_NOT_FOUND ? kAbsent : kUnreadable;
		values.emplace_back(name, value);
		return values.back().second;
	}

	// What the platform indexes of every entry: its name, size and time.
	Value Field(QueryField field)
	{
		Value value;
		struct stat st;
		if (lstat(path.c_str(), &st) != 0) {
			value.state = errno == ENOENT ? kAbsent : kUnreadable;
			return value;
		}
		value.state = kPresent;
		switch (field) {
			case kFieldName:
				value.compared.text = LeafOf(path);
				break;
			case kFieldSize:
				value.compared.numeric = true;
				value.compared.number = st.st_size;
				break;
			case kFieldModified:
				value.compared.numeric = true;
				value.compared.number = st.st_mtime;
				break;
			case kFieldAttribute:
				break;
		}
		return value;
	}
};

// Whether the file satisfies the node; `unsure` is set when an attribute
// could not be read (the file is then not handed out).
bool Holds(const QueryNode& node, FileAttributes& file, bool* unsure)
{
	switch (node.kind) {
		case QueryNode::kTerm:
		{
			FileAttributes::Value field;
			const FileAttributes::Value& value = node.term.Indexed()
				? file.Get(node.term.name)
				: (field = file.Field(node.term.field));
			if (value.state == FileAttributes::kUnreadable)
				*unsure = true;
			return value.state == FileAttributes::kPresent
				&& node.term.Matches(value.compared);
		}
		case QueryNode::kAnd:
			for (const auto& child : node.children) {
				if (!Holds(*child, file, unsure))
					return false;
			}
			return true;
		case QueryNode::kOr:
			for (const auto& child : node.children) {
				if (Holds(*child, file, unsure))
					return true;
			}
			return false;
	}
	return false;
}

}  // namespace

// True when the file at `path` satisfies the query now. The index rows
// that named it are checked against the file too, and any found stale are
// brought in line with it (updated to the attribute's current value, or
// dropped when the attribute or the file is gone).
static bool Verify(QueryState& state, const std::string& path,
	const std::vector<const IndexRow*>& rows)
{
	if (path.empty() || path[0] != '/' || path.find('\0') != std::string::npos
		|| !PathIsInside(path, state.volumeRoot)) {
		if (state.index != nullptr)
			state.index->RemovePath(path);
		return false;
	}
	FileAttributes file{path, {}};
	for (const IndexRow* row : rows) {
		const FileAttributes::Value& value = file.Get(row->name);
		if (value.state == FileAttributes::kUnreadable)
			continue;
		if ((value.state != FileAttributes::kPresent || value.value != row->value)
			&& state.index != nullptr)
			state.index->Sync(path, row->name);
	}
	bool unsure = false;
	bool holds = Holds(*state.tree, file, &unsure);
	// A file whose attribute cannot be read (no permission, say) cannot be
	// confirmed, so it is not handed out; its rows are kept.
	return holds && !unsure;
}

}  // namespace bekit

// #pragma mark - the predicate and the volume

BQuery::BQuery()
	:
	fState(new bekit::QueryState)
{
}

BQuery::~BQuery() = default;

status_t BQuery::Clear()
{
	fState.reset(new bekit::QueryState);
	return B_OK;
}

status_t BQuery::SetPredicate(const char* expression)
{
	if (fState->fetched)
		return B_NOT_ALLOWED;
	if (expression == nullptr)
		return B_BAD_VALUE;
	fState->stack.clear();
	fState->stackFault = false;
	fState->predicate = expression;
	fState->hasPredicate = true;
	fState->tree.reset();
	fState->predicateStatus = bekit::ParseQueryPredicate(fState->predicate,
		&fState->tree);
	return fState->predicateStatus;
}

status_t BQuery::CheckPredicate(const char* expression, std::string* why)
{
	if (expression == nullptr) {
		if (why != nullptr)
			*why = "no predicate";
		return B_BAD_VALUE;
	}
	std::unique_ptr<bekit::QueryNode> tree;
	return bekit::ParseQueryPredicate(expression, &tree, why);
}

status_t BQuery::SetVolume(const BVolume* volume)
{
	if (fState->fetched)
		return B_NOT_ALLOWED;
	if (volume == nullptr || volume->InitCheck() != B_OK) {
		fState->hasVolume = false;
		return B_BAD_VALUE;
	}
	fState->volumeRoot = volume->RootPath();
	fState->volumeDevice = volume->Device();
	fState->volumeKnowsQuery = volume->KnowsQuery();
	fState->hasVolume = true;
	return B_OK;
}

dev_t BQuery::TargetDevice() const
{
	return fState->hasVolume ? fState->volumeDevice : dev_t(B_NO_INIT);
}

// #pragma mark - the pushed predicate

status_t BQuery::_Push(const std::string& expression)
{
	if (fState->fetched)
		return B_NOT_ALLOWED;
	if (fState->stack.empty()) {
		// A predicate set before is replaced by what is pushed.
		fState->hasPredicate = false;
		fState->predicate.clear();
		fState->tree.reset();
	}
	fState->stack.push_back(expression);
	return B_OK;
}

// A quoted value: a backslash before each quote and backslash.
static std::string Quoted(const char* value)
{
	std::string quoted = "\"";
	for (const char* c = value; *c != '\0'; c++) {
		if (*c == '"' || *c == '\\')
			quoted += '\\';
		quoted += *c;
	}
	return quoted + "\"";
}

status_t BQuery::PushAttr(const char* name)
{
	if (name == nullptr || name[0] == '\0') {
		fState->stackFault = true;
		return B_BAD_VALUE;
	}
	return _Push(name);
}

status_t BQuery::PushString(const char* value, bool caseInsensitive)
{
	if (value == nullptr) {
		fState->stackFault = true;
		return B_BAD_VALUE;
	}
	if (!caseInsensitive)
		return _Push(Quoted(value));
	// Each letter as a class of its two cases is not in the language:
	// a case-insensitive string is refused rather than matched wrongly.
	for (const char* c = value; *c != '\0'; c++) {
		if (isalpha(static_cast<unsigned char>(*c))) {
			fState->stackFault = true;
			return B_UNSUPPORTED;
		}
	}
	return _Push(Quoted(value));
}

status_t BQuery::PushInt32(int32 value)
{
	return _Push(std::to_string(value));
}

status_t BQuery::PushUInt32(uint32 value)
{
	return _Push(std::to_string(value));
}

status_t BQuery::PushInt64(int64 value)
{
	return _Push(std::to_string(value));
}

status_t BQuery::PushUInt64(uint64 value)
{
	return _Push(std::to_string(value));
}

status_t BQuery::PushFloat(float value)
{
	char text[64];
	snprintf(text, sizeof(text), "%.9g", value);
	return _Push(text);
}

status_t BQuery::PushDouble(double value)
{
	char text[64];
	snprintf(text, sizeof(text), "%.17g", value);
	return _Push(text);
}

status_t BQuery::PushOp(query_op op)
{
	if (fState->fetched)
		return B_NOT_ALLOWED;
	std::vector<std::string>& stack = fState->stack;
	if (op == B_NOT) {
		if (stack.empty()) {
			fState->stackFault = true;
			return B_BAD_VALUE;
		}
		stack.back() = "(!" + stack.back() + ")";
		return B_OK;
	}
	static const struct {
		query_op op;
		const char* text;
	} kOperators[] = {
		{B_EQ, "=="}, {B_NE, "!="}, {B_GT, ">"}, {B_GE, ">="}, {B_LT, "<"},
		{B_LE, "<="}, {B_CONTAINS, "=="}, {B_BEGINS_WITH, "=="},
		{B_ENDS_WITH, "=="}, {B_AND, "&&"}, {B_OR, "||"},
	};
	const char* text = nullptr;
	for (const auto& entry : kOperators) {
		if (entry.op == op)
			text = entry.text;
	}
	if (text == nullptr || stack.size() < 2) {
		fState->stackFault = true;
		return B_BAD_VALUE;
	}
	std::string right = stack.back();
	stack.pop_back();
	std::string left = stack.back();
	stack.pop_back();
	// The wildcards of the three string operators go inside the quotes of
	// a pushed string (a value pushed as a number is taken as it is).
	if (op == B_CONTAINS || op == B_BEGINS_WITH || op == B_ENDS_WITH) {
		bool quoted = right.size() >= 2 && right.front() == '"';
		std::string inner = quoted ? right.substr(1, right.size() - 2) : right;
		if (op != B_BEGINS_WITH)
			inner = "*" + inner;
		if (op != B_ENDS_WITH)
			inner += "*";
		right = "\"" + inner + "\"";
	}
	stack.push_back("(" + left + text + right + ")");
	return B_OK;
}

// Makes the pushed expressions the predicate, once they are one.
status_t BQuery::_PredicateFromStack()
{
	bekit::QueryState& state = *fState;
	if (state.stack.empty())
		return state.hasPredicate ? B_OK : B_NO_INIT;
	if (state.stackFault || state.stack.size() != 1)
		return B_BAD_VALUE;
	state.predicate = state.stack[0];
	state.hasPredicate = true;
	state.tree.reset();
	state.predicateStatus = bekit::ParseQueryPredicate(state.predicate,
		&state.tree);
	return state.predicateStatus;
}

size_t BQuery::PredicateLength()
{
	if (_PredicateFromStack() != B_OK && !fState->hasPredicate)
		return 0;
	return fState->hasPredicate ? fState->predicate.size() + 1 : 0;
}

status_t BQuery::GetPredicate(BString* predicate)
{
	if (predicate == nullptr)
		return B_BAD_VALUE;
	status_t status = _PredicateFromStack();
	if (status == B_NO_INIT || (status != B_OK && !fState->stack.empty()))
		return status;
	predicate->SetTo(fState->predicate.c_str());
	return B_OK;
}

status_t BQuery::GetPredicate(char* buffer, size_t length)
{
	if (buffer == nullptr)
		return B_BAD_VALUE;
	status_t status = _PredicateFromStack();
	if (!fState->stack.empty() && status != B_OK)
		return status;
	if (!fState->hasPredicate)
		return B_NO_INIT;
	if (length <= fState->predicate.size())
		return B_BAD_VALUE;
	memcpy(buffer, fState->predicate.c_str(), fState->predicate.size() + 1);
	return B_OK;
}

// #pragma mark - fetching

status_t BQuery::Fetch()
{
	bekit::QueryState& state = *fState;
	if (state.fetched)
		return B_NOT_ALLOWED;
	if (!state.stack.empty()) {
		status_t status = _PredicateFromStack();
		if (status != B_OK)
			return status;
	}
	if (!state.hasPredicate || !state.hasVolume)
		return B_NO_INIT;
	if (state.predicateStatus != B_OK)
		return state.predicateStatus;
	if (!state.volumeKnowsQuery)
		return B_UNSUPPORTED;
	status_t status = bekit::AttributeIndex::Get(state.volumeRoot, &state.index);
	if (status != B_OK)
		return status;
	// A stale index (a write it missed, or one not filled yet) would answer
	// short: it is brought up to date by a walk of the volume first, or,
	// when that cannot be done, the volume is walked for this query.
	bool stale = false;
	status = state.index->IsStale(&stale);
	if (status != B_OK) {
		state.index.reset();
		return status;
	}
	std::vector<bekit::VolumeInfo> volumes = bekit::ReadVolumeTable();
	if (stale) {
		state.index.reset();
		for (const bekit::VolumeInfo& volume : volumes) {
			if (volume.root == state.volumeRoot) {
				bekit::ReindexTree(volume, volumes, volume.root, nullptr,
					nullptr);
				break;
			}
		}
		if (bekit::AttributeIndex::Get(state.volumeRoot, &state.index) != B_OK
			|| state.index->IsStale(&stale) != B_OK)
			stale = true;
	}
	// A lost index holds only what was written since it was lost: rather
	// than answer "none" for what it no longer holds, the query fails until
	// a reindex of the volume fills it again.
	bool lost = false;
	if (!stale) {
		status = state.index->IsLost(&lost);
		if (status == B_OK && lost)
			status = B_NO_INIT;
		if (status != B_OK) {
			state.index.reset();
			return status;
		}
	}
	if (!stale && bekit::Indexed(*state.tree))
		state.candidates = bekit::CandidatesFor(*state.index, *state.tree);
	else {
		std::vector<std::string> otherRoots;
		for (const bekit::VolumeInfo& other : volumes) {
			if (other.root != state.volumeRoot
				&& bekit::PathIsInside(other.root, state.volumeRoot))
				otherRoots.push_back(other.root);
		}
		state.candidates.reset(new bekit::WalkCandidates(state.volumeRoot,
			otherRoots));
	}
	status = state.candidates->Start();
	if (status != B_OK) {
		state.candidates.reset();
		state.index.reset();
		return status;
	}
	state.fetched = true;
	return B_OK;
}

status_t BQuery::GetNextEntry(BEntry* entry, bool traverse)
{
	if (entry == nullptr)
		return B_BAD_VALUE;
	bekit::QueryState& state = *fState;
	if (!state.fetched)
		return B_NO_INIT;
	for (;;) {
		if (state.candidates == nullptr)
			return B_ENTRY_NOT_FOUND;
		const std::string* head = state.candidates->Head();
		if (head == nullptr)
			return B_ENTRY_NOT_FOUND;
		std::string path = *head;
		// Each file at most once, whatever the index holds.
		if (state.handedOut && path <= state.lastHandedOut)
			return B_BAD_DATA;
		std::vector<const bekit::IndexRow*> rows;
		state.candidates->Rows(&rows);
		bool holds = bekit::Verify(state, path, rows);
		status_t status = state.candidates->Advance();
		if (status != B_OK) {
			// Damage met on the way ends the query with an error, not short.
			state.candidates.reset();
			entry->Unset();
			return status;
		}
		if (!holds)
			continue;
		state.lastHandedOut = path;
		state.handedOut = true;
		// The index holds canonical paths: a hit is named by the path under
		// which it was indexed, and only following a link needs resolving.
		std::string named = path;
		if (traverse) {
			status = bekit::CanonicalEntryPath(path, true, &named);
			if (status != B_OK) {
				entry->Unset();
				return status;
			}
		}
		entry->_SetToCanonical(named);
		return B_OK;
	}
}

status_t BQuery::GetNextRef(entry_ref* ref)
{
	if (ref == nullptr)
		return B_BAD_VALUE;
	BEntry entry;
	status_t status = GetNextEntry(&entry);
	if (status != B_OK)
		return status;
	return entry.GetRef(ref);
}
