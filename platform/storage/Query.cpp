#include "Query.h"

#include <Entry.h>
#include <EntryRef.h>
#include <Volume.h>

#include "AttributeIndex.h"
#include "NodePath.h"
#include "QueryPredicate.h"
#include "WellKnownFolders.h"
#include "Xattr.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <vector>

namespace bekit {

static const int kLookupBatch = 16;
static const int kScanBatch = 64;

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
		if (fTerm.op == kQueryEqual && !fTerm.pattern) {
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
			for (IndexRow& row : rows) {
				if (fTerm.Matches(row.value))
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

// Every file the node can hold for is among these candidates (the final
// answer is checked against the file): a term's rows, one child of an
// "and" (an exact "==" when there is one, as the narrowest), the union of
// the children of an "or".
static std::unique_ptr<Candidates> CandidatesFor(AttributeIndex& index,
	const QueryNode& node)
{
	switch (node.kind) {
		case QueryNode::kTerm:
			return std::unique_ptr<Candidates>(new TermCandidates(index, node.term));
		case QueryNode::kAnd:
		{
			const QueryNode* best = node.children[0].get();
			for (const auto& child : node.children) {
				if (child->kind == QueryNode::kTerm
					&& child->term.op == kQueryEqual && !child->term.pattern) {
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

	std::string volumeRoot;
	bool hasVolume = false;
	bool volumeKnowsQuery = false;

	bool fetched = false;
	std::shared_ptr<AttributeIndex> index;
	std::unique_ptr<Candidates> candidates;
	std::string lastHandedOut;
	bool handedOut = false;
};

namespace {

// The attributes of one candidate file, each read at most once.
struct FileAttributes {
	enum State { kUnread, kPresent, kAbsent, kUnreadable };
	struct Value {
		State state = kUnread;
		std::string value;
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
		} else
			value.state = status == B_ENTRY_NOT_FOUND ? kAbsent : kUnreadable;
		values.emplace_back(name, value);
		return values.back().second;
	}
};

// Whether the file satisfies the node; `unsure` is set when an attribute
// could not be read (the file is then not handed out).
bool Holds(const QueryNode& node, FileAttributes& file, bool* unsure)
{
	switch (node.kind) {
		case QueryNode::kTerm:
		{
			const FileAttributes::Value& value = file.Get(node.term.name);
			if (value.state == FileAttributes::kUnreadable)
				*unsure = true;
			return value.state == FileAttributes::kPresent
				&& node.term.Matches(value.value);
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
		state.index->RemovePath(path);
		return false;
	}
	FileAttributes file{path, {}};
	for (const IndexRow* row : rows) {
		const FileAttributes::Value& value = file.Get(row->name);
		if (value.state == FileAttributes::kUnreadable)
			continue;
		if (value.state != FileAttributes::kPresent || value.value != row->value)
			state.index->Sync(path, row->name);
	}
	bool unsure = false;
	bool holds = Holds(*state.tree, file, &unsure);
	// A file whose attribute cannot be read (no permission, say) cannot be
	// confirmed, so it is not handed out; its rows are kept.
	return holds && !unsure;
}

}  // namespace bekit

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
	fState->volumeKnowsQuery = volume->KnowsQuery();
	fState->hasVolume = true;
	return B_OK;
}

size_t BQuery::PredicateLength()
{
	return fState->hasPredicate ? fState->predicate.size() + 1 : 0;
}

status_t BQuery::GetPredicate(char* buffer, size_t length)
{
	if (buffer == nullptr)
		return B_BAD_VALUE;
	if (!fState->hasPredicate)
		return B_NO_INIT;
	if (length <= fState->predicate.size())
		return B_BAD_VALUE;
	memcpy(buffer, fState->predicate.c_str(), fState->predicate.size() + 1);
	return B_OK;
}

status_t BQuery::Fetch()
{
	bekit::QueryState& state = *fState;
	if (state.fetched)
		return B_NOT_ALLOWED;
	if (!state.hasPredicate || !state.hasVolume)
		return B_NO_INIT;
	if (state.predicateStatus != B_OK)
		return state.predicateStatus;
	if (!state.volumeKnowsQuery)
		return B_UNSUPPORTED;
	status_t status = bekit::AttributeIndex::Get(state.volumeRoot, &state.index);
	if (status != B_OK)
		return status;
	state.candidates = bekit::CandidatesFor(*state.index, *state.tree);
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
