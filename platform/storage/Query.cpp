#include "Query.h"

#include <Entry.h>
#include <EntryRef.h>
#include <Volume.h>

#include "AttributeIndex.h"
#include "NodePath.h"
#include "WellKnownFolders.h"
#include "Xattr.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <vector>

namespace bekit {

static const int kBatchSize = 16;

struct QueryState {
	std::string predicate;
	bool hasPredicate = false;
	status_t predicateStatus = B_NO_INIT;
	std::string name;
	std::string xattrName;
	std::string value;

	std::string volumeRoot;
	bool hasVolume = false;
	bool volumeKnowsQuery = false;

	bool fetched = false;
	std::shared_ptr<AttributeIndex> index;
	std::vector<std::string> batch;
	size_t position = 0;
	bool exhausted = false;
};

// Characters that cannot stand in a plain attribute name of a predicate;
// they would belong to a richer query language than the one understood.
static bool IsPlainName(const std::string& name)
{
	if (name.empty())
		return false;
	for (unsigned char c : name) {
		if (c <= ' ' || c == 0x7f || strchr("\"'()=!<>&|*\\", c) != nullptr)
			return false;
	}
	return true;
}

static status_t ParsePredicate(QueryState& state)
{
	size_t split = state.predicate.find("==");
	if (split == std::string::npos)
		return B_BAD_VALUE;
	std::string name = state.predicate.substr(0, split);
	if (!IsPlainName(name))
		return B_BAD_VALUE;
	std::string xattrName;
	if (XattrName(name.c_str(), &xattrName) != B_OK)
		return B_BAD_VALUE;
	std::string value = state.predicate.substr(split + 2);
	if (value.size() > kMaxIndexedValue)
		return B_BAD_VALUE;
	state.name = name;
	state.xattrName = xattrName;
	state.value = value;
	return B_OK;
}

// Reads the next batch of candidates; false when there are no more.
static status_t NextBatch(QueryState& state)
{
	std::string after = state.batch.empty() ? std::string() : state.batch.back();
	status_t status = state.index->Lookup(state.name, state.value, after,
		kBatchSize, &state.batch);
	state.position = 0;
	if (status != B_OK)
		return status;
	if (state.batch.size() < static_cast<size_t>(kBatchSize))
		state.exhausted = true;
	return B_OK;
}

// True when the file at `path` carries the query's value now. A row found
// stale is brought in line with the file: updated to the attribute's
// current value, or dropped when the attribute or the file is gone.
static bool Verify(QueryState& state, const std::string& path)
{
	if (path.empty() || path[0] != '/' || path.find('\0') != std::string::npos
		|| !PathIsInside(path, state.volumeRoot)) {
		state.index->RemovePath(path);
		return false;
	}
	std::string bytes;
	status_t status = ReadXattr(path, state.xattrName, &bytes);
	if (status == B_OK) {
		std::string current = QueryValueOf(bytes);
		if (current == state.value)
			return true;
		state.index->Put(path, state.name, current);
		return false;
	}
	if (status == B_ENTRY_NOT_FOUND) {
		struct stat st;
		if (lstat(path.c_str(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR))
			state.index->RemovePath(path);
		else
			state.index->Remove(path, state.name);
	}
	// Any other failure (no permission, say): the hit cannot be confirmed,
	// so it is not handed out, but the row is kept.
	return false;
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
	fState->predicateStatus = bekit::ParsePredicate(*fState);
	return fState->predicateStatus;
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
	state.batch.clear();
	state.exhausted = false;
	status = bekit::NextBatch(state);
	if (status != B_OK) {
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
		if (state.position >= state.batch.size()) {
			if (state.exhausted)
				return B_ENTRY_NOT_FOUND;
			status_t status = bekit::NextBatch(state);
			if (status != B_OK)
				return status;
			if (state.batch.empty())
				return B_ENTRY_NOT_FOUND;
		}
		const std::string& path = state.batch[state.position++];
		if (!bekit::Verify(state, path))
			continue;
		// The index holds canonical paths: a hit is named by the path under
		// which it was indexed, and only following a link needs resolving.
		std::string named = path;
		if (traverse) {
			status_t status = bekit::CanonicalEntryPath(path, true, &named);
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
