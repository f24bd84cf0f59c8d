// BMessage: the fields (MessageField.h) and the calls on them. The
// flattened format is read and written in MessageFormat.cpp
// (docs/message-format.md): Unflatten parses into a fresh field list and
// only replaces the message's content when the whole input, nested
// messages included, has been checked. Add* and Replace* apply the same
// per-value rules as Unflatten (check_value), so whatever a message holds
// flattens into bytes that unflatten again.
//
// In this file, in order, each part under its "#pragma mark" line:
//   construction (copies, assignment, the delivery details);
//   replies (SendReply, IsSourceWaiting, ReturnAddress);
//   field information (the name index, GetInfo ... Rename, PrintToStream);
//   flattening (FlattenedSize, Flatten, Unflatten: buffers and streams);
//   adding (AddDataAllowingEmpty, strings, refs, messages);
//   removing (RemoveData, RemoveName);
//   finding (FindData, strings, refs, messages);
//   replacing (ReplaceData, strings, refs, messages);
//   the other forms (AddData, index-0 Replace*, Has*, GetString);
//   typed values (one table of types: Add/Find/Replace/Has/Get of bools,
//     integers, floats, doubles, points, rects and pointers);
//   messengers (the field's value is BMessenger's: Messenger.cpp);
//   flattenable objects (AddFlat ... HasFlat).
#include <Message.h>

#include "MessageField.h"
#include "MessageFormat.h"
#include "Reply.h"

#include <Handler.h>
#include <HandlerAccess.h>
#include <Looper.h>
#include <LooperAccess.h>
#include <Messenger.h>

#include <Application.h>
#include <DataIO.h>
#include <EntryRef.h>
#include <Flattenable.h>
#include <Messenger.h>
#include <String.h>

#include "RemoteTarget.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <type_traits>
#include <cstdlib>
#include <functional>
#include <new>
#include <unistd.h>
#include <unordered_set>

using bekit::TypeInfo;
using bekit::ValueKind;

// Maps field names to positions in fFields. The names themselves stay in the fields: Find, Add and
// Build get a callback that gives the name at a position, so the table is right only while
// positions and names stay as they were when it was filled.
struct BMessage::NameIndex : bekit::IndexTable {
};

using bekit::FieldList;
using bekit::IndexTable;
using bekit::kIndexedFields;
using bekit::check_value;
using bekit::flattened_size;
using bekit::kMaxFlattenedSize;
using bekit::parse_message;
using bekit::write_message;

// #pragma mark - construction

BMessage::BMessage()
	:
	what(0)
{
}

// The parameter hides the member in the body, but in the initializer the name outside the
// parentheses is the member and the one inside is the argument.
BMessage::BMessage(uint32 what)
	:
	what(what)
{
}

// Fields and index are copied deeply, and the index stays correct because the copied fields keep
// their positions. The reply state is shared rather than copied, so the original and its copies
// claim their reply from the same object.
BMessage::BMessage(const BMessage& other)
	:
	what(other.what),
	fFields(other.fFields),
	fIndex(other.fIndex ? std::make_unique<NameIndex>(*other.fIndex) : nullptr),
	fDelivered(other.fDelivered),
	fRemote(other.fRemote),
	fIsReply(other.fIsReply),
	fSourceTeam(other.fSourceTeam),
	fReplyState(other.fReplyState)
{
}

// Defined here and not in the class, because destroying the unique_ptr to NameIndex needs the
// complete type.
BMessage::~BMessage() = default;

// Everything that may run out of memory happens on local copies first. If a copy throws, this
// message still has its old fields, index and what, all matching each other.
BMessage&
BMessage::operator=(const BMessage& other)
{
	if (this == &other)
		return *this;
	std::vector<Field> fields(other.fFields);
	std::unique_ptr<NameIndex> index = other.fIndex
		? std::make_unique<NameIndex>(*other.fIndex) : nullptr;
	fFields.swap(fields);
	fIndex = std::move(index);
	what = other.what;
	fDelivered = other.fDelivered;
	fRemote = other.fRemote;
	fIsReply = other.fIsReply;
	fSourceTeam = other.fSourceTeam;
	fReplyState = other.fReplyState;
	return *this;
}

// Moves the content over without copying field data. The index can move along with the fields
// because their positions do not change. Afterwards `other` is empty with what 0 and has no reply
// state, but it keeps its delivery flags and source team.
void
BMessage::_TakeFrom(BMessage& other)
{
	if (this == &other)
		return;
	fFields = std::move(other.fFields);
	// A moved-from vector is only promised to be valid, not empty, so it is cleared explicitly.
	// Its index is null after the move below, which fits an empty field list.
	other.fFields.clear();
	fIndex = std::move(other.fIndex);
	what = other.what;
	other.what = 0;
	fDelivered = other.fDelivered;
	fRemote = other.fRemote;
	fIsReply = other.fIsReply;
	fSourceTeam = other.fSourceTeam;
	fReplyState = std::move(other.fReplyState);
}

// Marks the message as delivered and records where it came from. The reply state is set separately
// by _SetReply, so a delivered message need not have one.
void
BMessage::_SetDelivery(bool remote, team_id sourceTeam)
{
	fDelivered = true;
	fRemote = remote;
	fSourceTeam = sourceTeam;
}

void
BMessage::_SetReply(std::shared_ptr<bekit::ReplyState> state, bool isReply)
{
	fReplyState = std::move(state);
	fIsReply = isReply;
}

// #pragma mark - replies

bool
BMessage::IsSourceWaiting() const
{
	// A message without a reply state has nobody waiting for it, so the answer is false.
	return fReplyState && fReplyState->IsSourceWaiting();
}

status_t
BMessage::SendReply(uint32 command, BHandler* replyTo)
{
	BMessage reply(command);
	return SendReply(&reply, replyTo);
}

// Sends `reply` to the return address kept in the reply state, without waiting for an answer. With
// a `replyTo` handler, the envelope also carries that handler's looper and handler tokens, so that
// the receiver can answer in turn. A null `replyTo` leaves hasReturn unset here.
status_t
BMessage::SendReply(BMessage* reply, BHandler* replyTo, bigtime_t timeout)
{
	if (reply == nullptr)
		return B_BAD_VALUE;
	if (!fReplyState)
		return B_BAD_REPLY;
	const bekit::Address& to = fReplyState->ReturnTo();
	bekit::Envelope envelope;
	envelope.isReply = true;
	// A handler is addressed through its looper's token, so one that belongs to no looper cannot
	// receive answers and is refused before anything is claimed.
	if (replyTo != nullptr) {
		if (replyTo->Looper() == nullptr)
			return B_BAD_HANDLER;
		// The first argument is true when the destination lies in another process; OwnAddress
		// fills in this process's part of the return address for that case or the local one.
		status_t status = bekit::OwnAddress(!bekit::IsOwnProcess(to),
			&envelope.returnAddress);
		if (status != B_OK)
			return status;
		envelope.returnAddress.looperToken
			= bekit::LooperAccess::Token(*replyTo->Looper());
		envelope.returnAddress.handlerToken
			= bekit::HandlerAccess::Token(*replyTo);
		envelope.hasReturn = true;
	}
	// The claim lets one reply through and turns later ones away with B_DUPLICATE_REPLY. It comes
	// after every other check, so a bad handler or a failed OwnAddress does not use up the reply.
	if (!fReplyState->ClaimReply())
		return B_DUPLICATE_REPLY;
	return bekit::SendToAddress(to, *reply, std::move(envelope), timeout);
}

status_t
BMessage::SendReply(uint32 command, BMessage* replyToReply)
{
	BMessage reply(command);
	return SendReply(&reply, replyToReply);
}

// The synchronous form: sends the reply, then blocks until an answer to it arrives in
// `replyToReply` or `replyTimeout` runs out. The two timeouts are separate, one for handing over
// the reply and one for waiting.
status_t
BMessage::SendReply(BMessage* reply, BMessage* replyToReply,
	bigtime_t sendTimeout, bigtime_t replyTimeout)
{
	if (reply == nullptr || replyToReply == nullptr)
		return B_BAD_VALUE;
	if (!fReplyState)
		return B_BAD_REPLY;
	// A copy, not a reference into fReplyState as in the asynchronous form: the address is still
	// needed by Wait, which fills `replyToReply`, and the caller may pass this same message there.
	const bekit::Address to = fReplyState->ReturnTo();
	bekit::ReplyWaiter waiter;
	status_t status = waiter.InitCheck();
	if (status != B_OK)
		return status;
	bekit::Envelope envelope;
	envelope.isReply = true;
	envelope.hasReturn = true;
	envelope.waiting = true;
	status = bekit::OwnAddress(!bekit::IsOwnProcess(to),
		&envelope.returnAddress);
	if (status != B_OK)
		return status;
	// The waiter's id in the return address is what connects the incoming answer with this call.
	// The waiter must therefore exist before the reply is sent, or a quick answer would find
	// nobody.
	envelope.returnAddress.replyId = waiter.Id();
	if (!fReplyState->ClaimReply())
		return B_DUPLICATE_REPLY;
	// If sending fails there is no answer to wait for, so the error is returned at once and
	// `replyToReply` is not touched here.
	status = bekit::SendToAddress(to, *reply, envelope, sendTimeout);
	if (status != B_OK)
		return status;
	return waiter.Wait(replyTimeout, to, replyToReply);
}

// Builds a messenger from the return address, with the team taken from that address. Without a
// reply state the result is a default-constructed BMessenger.
BMessenger
BMessage::ReturnAddress() const
{
	BMessenger messenger;
	if (fReplyState) {
		messenger.fAddress = std::make_shared<const bekit::Address>(
			fReplyState->ReturnTo());
		messenger.fTeam = fReplyState->ReturnTo().pid;
	}
	return messenger;
}

// #pragma mark - field information

BMessage::Field*
BMessage::_FindField(const char* name)
{
	// A null name finds nothing, so callers that do not check for it themselves see a missing
	// field. The pointer returned leads into fFields and is good only until the list grows,
	// shrinks or is replaced.
	if (name == nullptr)
		return nullptr;
	if (fIndex) {
		// With an index the table yields the position; without one the few fields are scanned in
		// order. Both paths compare complete names, and a name occurs once because the Add calls
		// append to an existing field and Rename refuses a name in use.
		uint32 found = fIndex->Find(name, [this](uint32 index) {
			return std::string_view(fFields[index].name);
		});
		return found != IndexTable::kNone ? &fFields[found] : nullptr;
	}
	for (Field& field : fFields) {
		if (field.name == name)
			return &field;
	}
	return nullptr;
}

void
BMessage::_IndexFields()
{
	// Kept only for messages with many fields, and rebuilt whenever fields
	// move, so lookups (from any thread, on a const message) only read it.
	if (fFields.size() <= kIndexedFields) {
		// A message that shrinks to kIndexedFields or fewer drops its table. Keeping it would
		// leave stale positions, since _FindField trusts any index that is there.
		fIndex.reset();
		return;
	}
	if (!fIndex)
		fIndex = std::make_unique<NameIndex>();
	fIndex->Build(fFields.size(), [this](uint32 index) {
		return std::string_view(fFields[index].name);
	});
}

const BMessage::Field*
BMessage::_FindField(const char* name) const
{
	// Casting const away is harmless because the non-const version only reads; it exists to give
	// callers in this class a field they may change.
	return const_cast<BMessage*>(this)->_FindField(name);
}

// Walks the fields by position, counting only those of the requested type. With int32 "a", string
// "b" and int32 "c", asking for B_INT32_TYPE at index 1 gives "c", index 2 gives B_BAD_INDEX, and
// asking for B_FLOAT_TYPE gives B_BAD_TYPE. The name handed out points into the field, so it must
// not be written to or kept across changes to the message.
status_t
BMessage::GetInfo(type_code typeRequested, int32 index, char** nameFound,
	type_code* typeFound, int32* countFound) const
{
	if (index < 0)
		return B_BAD_INDEX;
	if (typeRequested == B_ANY_TYPE) {
		// For B_ANY_TYPE the index is the position itself. An empty message answers B_BAD_TYPE
		// rather than B_BAD_INDEX, in line with the result below when no field of a type exists.
		if (static_cast<size_t>(index) >= fFields.size())
			return fFields.empty() ? B_BAD_TYPE : B_BAD_INDEX;
		const Field& field = fFields[index];
		if (nameFound != nullptr)
			*nameFound = const_cast<char*>(field.name.c_str());
		if (typeFound != nullptr)
			*typeFound = field.type;
		if (countFound != nullptr)
			*countFound = field.Count();
		return B_OK;
	}
	int32 seen = 0;
	for (const Field& entry : fFields) {
		const Field* field = &entry;
		if (typeRequested != B_ANY_TYPE && field->type != typeRequested)
			continue;
		// The counter is compared before it is increased, so the first matching field has index 0.
		// After the loop it holds the number of matches, which decides between the two errors.
		if (seen++ == index) {
			if (nameFound != nullptr)
				*nameFound = const_cast<char*>(field->name.c_str());
			if (typeFound != nullptr)
				*typeFound = field->type;
			if (countFound != nullptr)
				*countFound = field->Count();
			return B_OK;
		}
	}
	return seen == 0 ? B_BAD_TYPE : B_BAD_INDEX;
}

status_t
BMessage::GetInfo(const char* name, type_code* typeFound,
	int32* countFound) const
{
	if (name == nullptr)
		return B_BAD_VALUE;
	const Field* field = _FindField(name);
	if (field == nullptr)
		return B_NAME_NOT_FOUND;
	if (typeFound != nullptr)
		*typeFound = field->type;
	if (countFound != nullptr)
		*countFound = field->Count();
	return B_OK;
}

// Same lookup as the form above, but reports whether values of the field must all have one size
// instead of how many there are.
status_t
BMessage::GetInfo(const char* name, type_code* typeFound,
	bool* fixedSize) const
{
	if (name == nullptr)
		return B_BAD_VALUE;
	const Field* field = _FindField(name);
	if (field == nullptr)
		return B_NAME_NOT_FOUND;
	if (typeFound != nullptr)
		*typeFound = field->type;
	if (fixedSize != nullptr)
		*fixedSize = field->fixedSize;
	return B_OK;
}

int32
BMessage::CountNames(type_code type) const
{
	if (type == B_ANY_TYPE)
		return static_cast<int32>(fFields.size());
	int32 count = 0;
	for (const Field& field : fFields) {
		if (field.type == type)
			count++;
	}
	return count;
}

bool
BMessage::IsEmpty() const
{
	return fFields.empty();
}

// Removes the fields and their index only. The what code, the delivery details and the reply state
// stay, so an emptied message can still be replied to.
status_t
BMessage::MakeEmpty()
{
	fFields.clear();
	fIndex.reset();
	return B_OK;
}

// Passes null outputs to _FindValue, so only the checks run. B_ANY_TYPE matches a field of any
// type, and an index that is negative or past the last value gives false.
bool
BMessage::HasData(const char* name, type_code type, int32 index) const
{
	return _FindValue(name, type, index, nullptr, nullptr) == B_OK;
}

status_t
BMessage::Rename(const char* oldName, const char* newName)
{
	if (oldName == nullptr || newName == nullptr)
		return B_BAD_VALUE;
	Field* field = _FindField(oldName);
	if (field == nullptr)
		return B_NAME_NOT_FOUND;
	// Renaming a field to the name it already has finds the field itself and is allowed. Any other
	// field with that name blocks the change, which keeps names unique.
	Field* existing = _FindField(newName);
	if (existing != nullptr && existing != field)
		return B_NAME_IN_USE;
	field->name = newName;
	// The position is unchanged, but the table finds fields by name, so it has to be rebuilt or
	// the new name would not be found.
	_IndexFields();
	return B_OK;
}

namespace {

// Prints the four bytes as characters, highest byte first, if all are printable ASCII, else as
// hexadecimal. 0x5F505354 prints as '_PST' (1599099732), while 0x41 prints as 0x00000041 because
// its upper bytes are zero.
void
print_what(uint32 what)
{
	char text[5];
	bool printable = true;
	for (int i = 0; i < 4; i++) {
		text[i] = static_cast<char>((what >> (24 - 8 * i)) & 0xFF);
		// Works whether char is signed or not: a byte of 0x80 or more is either negative, and so
		// below 0x20, or above 0x7E.
		if (text[i] < 0x20 || text[i] > 0x7E)
			printable = false;
	}
	text[4] = '\0';
	if (printable)
		printf("'%s' (%" PRIu32 ")", text, what);
	else
		printf("0x%08" PRIx32, what);
}

// Declared ahead because print_value and print_message call each other for nested messages.
void
print_message(const BMessage& message, int indent);

// Prints one value, first by type code for the numbers and then by kind for the rest. Numbers are
// copied out with memcpy because a value inside a field's byte buffer need not be aligned for its
// type.
void
print_value(const TypeInfo& info, const uint8* value, size_t size, int indent)
{
	switch (info.code) {
		case B_BOOL_TYPE:
			printf("%s", value[0] ? "true" : "false");
			return;
		case B_INT8_TYPE: {
			int8 v;
			memcpy(&v, value, 1);
			printf("%d", v);
			return;
		}
		case B_CHAR_TYPE:
		case B_UINT8_TYPE:
			printf("%u", value[0]);
			return;
		case B_INT16_TYPE: {
			int16 v;
			memcpy(&v, value, 2);
			printf("%d", v);
			return;
		}
		case B_UINT16_TYPE: {
			uint16 v;
			memcpy(&v, value, 2);
			printf("%u", v);
			return;
		}
		case B_INT32_TYPE: {
			int32 v;
			memcpy(&v, value, 4);
			printf("%" PRId32, v);
			return;
		}
		case B_UINT32_TYPE: {
			uint32 v;
			memcpy(&v, value, 4);
			printf("%" PRIu32, v);
			return;
		}
		case B_INT64_TYPE: {
			int64 v;
			memcpy(&v, value, 8);
			printf("%" PRId64, v);
			return;
		}
		case B_UINT64_TYPE: {
			uint64 v;
			memcpy(&v, value, 8);
			printf("%" PRIu64, v);
			return;
		}
		case B_FLOAT_TYPE: {
			float v;
			memcpy(&v, value, 4);
			// Nine significant digits, and seventeen for a double below, are enough to read back
			// exactly the same number.
			printf("%.9g", static_cast<double>(v));
			return;
		}
		case B_DOUBLE_TYPE: {
			double v;
			memcpy(&v, value, 8);
			printf("%.17g", v);
			return;
		}
		default:
			break;
	}
	switch (info.kind) {
		// Printed up to the terminating zero byte, which AddString and AddRef store as part of the
		// value.
		case ValueKind::kString:
		case ValueKind::kRef:
			printf("\"%s\"", reinterpret_cast<const char*>(value));
			return;
		// Unpacks the nested message into a temporary one and prints that. `indent` is already the
		// level of the line being printed, so the nested closing brace lines up with the field
		// that holds it.
		case ValueKind::kMessage: {
			BMessage nested;
			if (nested.Unflatten(reinterpret_cast<const char*>(value),
					static_cast<ssize_t>(size)) == B_OK)
				print_message(nested, indent);
			else
				printf("(unreadable message)");
			return;
		}
		// Raw data and other kinds are shown as hexadecimal, cut off after 32 bytes: a value of 40
		// bytes prints its size, the first 32 bytes and then dots.
		default:
			printf("%zu bytes:", size);
			for (size_t i = 0; i < size && i < 32; i++)
				printf(" %02x", value[i]);
			if (size > 32)
				printf(" ...");
			return;
	}
}

// Prints fields one level (four spaces) deeper than the closing brace. At indent 0 the fields
// start at column 4; a message nested in one of them has its own fields at column 8 and its brace
// at column 4.
void
print_message(const BMessage& message, int indent)
{
	printf("BMessage(");
	print_what(message.what);
	printf(") {\n");
	char* name;
	type_code type;
	int32 count;
	for (int32 i = 0; message.GetInfo(B_ANY_TYPE, i, &name, &type, &count)
			== B_OK; i++) {
		// The type information may be null for a code the table does not know. The line then shows
		// "?" as the type and no value.
		const TypeInfo* info = bekit::find_type_info(type);
		for (int32 j = 0; j < count; j++) {
			const void* value;
			ssize_t size;
			if (message.FindData(name, type, j, &value, &size) != B_OK)
				continue;
			printf("%*s%s[%" PRId32 "] (%s): ", (indent + 1) * 4, "", name, j,
				info != nullptr ? info->name : "?");
			if (info != nullptr) {
				print_value(*info, static_cast<const uint8*>(value),
					static_cast<size_t>(size), indent + 1);
			}
			printf("\n");
		}
	}
	printf("%*s}", indent * 4, "");
}

}	// namespace

void
BMessage::PrintToStream() const
{
	print_message(*this, 0);
	printf("\n");
	fflush(stdout);
}

// #pragma mark - flattening

ssize_t
BMessage::FlattenedSize() const
{
	// Summed in 64 bits, so a total beyond the limit is seen as such instead of wrapping around.
	// The error is negative, which is how callers tell it from a size.
	uint64 size = flattened_size(fFields);
	if (size > kMaxFlattenedSize)
		return B_NO_MEMORY;
	return static_cast<ssize_t>(size);
}

// A buffer larger than needed is fine: only FlattenedSize() bytes are written, and that number,
// not `size`, is what goes to write_message. A buffer too small is refused before anything is
// written.
status_t
BMessage::Flatten(char* buffer, ssize_t size) const
{
	if (buffer == nullptr)
		return B_BAD_VALUE;
	ssize_t needed = FlattenedSize();
	if (needed < 0)
		return static_cast<status_t>(needed);
	if (size < needed)
		return B_BAD_VALUE;
	write_message(reinterpret_cast<uint8*>(buffer), what, fFields,
		static_cast<uint32>(needed));
	return B_OK;
}

// Writes without any checks. The caller must pass the result of FlattenedSize() for the unchanged
// message, and a buffer that holds that many bytes.
void
BMessage::_WriteFlattened(char* buffer, ssize_t size) const
{
	write_message(reinterpret_cast<uint8*>(buffer), what, fFields,
		static_cast<uint32>(size));
}

// An empty vector means the message is too large to flatten. It cannot be mistaken for a result,
// as even a message without fields takes up a header.
std::vector<char>
BMessage::Flatten() const
{
	ssize_t needed = FlattenedSize();
	if (needed < 0)
		return {};
	std::vector<char> buffer(static_cast<size_t>(needed));
	write_message(reinterpret_cast<uint8*>(buffer.data()), what, fFields,
		static_cast<uint32>(needed));
	return buffer;
}

// True when the code is an underscore followed by three capital letters: '_ABC' qualifies, '_AB1'
// and 'ABCD' do not.
bool
BMessage::IsSystem() const
{
	auto upper = [](uint32 byte) { return byte >= 'A' && byte <= 'Z'; };
	return (what >> 24) == '_' && upper((what >> 16) & 0xff)
		&& upper((what >> 8) & 0xff) && upper(what & 0xff);
}

status_t
BMessage::Unflatten(const char* buffer)
{
	// The header, read first, gives the message's size; reading stops there.
	// A buffer that does not start with a message header is refused before
	// anything past the magic is read.
	if (buffer == nullptr)
		return B_BAD_VALUE;
	if (memcmp(buffer, bekit::kMessageMagic, sizeof(bekit::kMessageMagic)) != 0) {
		// Called for its side effect: no message fits in 0 bytes, so parsing fails and this
		// message is emptied, as after any refused input. A null buffer, in contrast, returns
		// above and leaves the message as it was.
		Unflatten(buffer, 0);
		return B_BAD_VALUE;
	}
	const uint8* header = reinterpret_cast<const uint8*>(buffer);
	// The total size is stored at offset 8, lowest byte first, so the bytes 2C 01 00 00 mean 300.
	// The conversions come before the shifts because a byte promoted to int could overflow when
	// shifted by 24. The caller vouches that this many bytes are readable.
	uint32 total = uint32(header[8]) | uint32(header[9]) << 8
		| uint32(header[10]) << 16 | uint32(header[11]) << 24;
	// Keeps the value within what a 32-bit ssize_t holds; beyond that the cast below could turn
	// negative.
	if (total > static_cast<uint32>(INT32_MAX)) {
		Unflatten(buffer, 0);
		return B_BAD_VALUE;
	}
	return Unflatten(buffer, static_cast<ssize_t>(total));
}

status_t
BMessage::Flatten(BDataIO* stream, ssize_t* size) const
{
	if (size != nullptr)
		*size = 0;
	if (stream == nullptr)
		return B_BAD_VALUE;
	std::vector<char> bytes = Flatten();
	size_t written = 0;
	status_t status = stream->WriteExactly(bytes.data(), bytes.size(),
		&written);
	// Set on failure too, so the caller learns how much of the message reached the stream before
	// the error.
	if (size != nullptr)
		*size = static_cast<ssize_t>(written);
	return status;
}

status_t
BMessage::Unflatten(BDataIO* stream)
{
	// The header gives the size. The rest is read as it comes, in pieces,
	// so a header claiming more than the stream holds costs no more
	// memory than what the stream gave.
	constexpr size_t kPiece = 64 * 1024;
	if (stream == nullptr)
		return B_BAD_VALUE;
	// Exactly one header is read first and then exactly the rest of the message, so the stream is
	// left at the first byte after it and several messages can follow one another.
	std::vector<char> bytes(bekit::kMessageHeaderSize);
	size_t got = 0;
	status_t status = stream->ReadExactly(bytes.data(), bytes.size(), &got);
	uint32 total = 0;
	if (status == B_OK) {
		const uint8* header = reinterpret_cast<const uint8*>(bytes.data());
		total = bekit::read_le32(header + 8);
		// A total smaller than the header itself is refused here, since the loop below would
		// simply not run for it.
		if (memcmp(header, bekit::kMessageMagic, sizeof(bekit::kMessageMagic))
				!= 0 || total < bekit::kMessageHeaderSize
			|| total > static_cast<uint32>(INT32_MAX))
			status = B_BAD_VALUE;
	}
	while (status == B_OK && bytes.size() < total) {
		size_t at = bytes.size();
		// Grows the buffer by at most one piece at a time. With 100000 bytes outstanding, the
		// first pass reads 65536 and the second 34464. A stream that ends early stops the loop
		// after one failed piece.
		bytes.resize(at + std::min<size_t>(kPiece, total - at));
		status = stream->ReadExactly(bytes.data() + at, bytes.size() - at);
	}
	// A stream that ends in the middle of a message counts as malformed input. Other read errors
	// are passed on unchanged.
	if (status == B_PARTIAL_READ)
		status = B_BAD_VALUE;
	if (status != B_OK) {
		Unflatten(bytes.data(), 0);  // empty, as a refused message is
		return status;
	}
	return Unflatten(bytes.data(), static_cast<ssize_t>(bytes.size()));
}

// The form the others end in. Bad input of any kind leaves the message without fields and with
// what 0, rather than with its former content; delivery details and reply state are not changed
// either way.
status_t
BMessage::Unflatten(const char* buffer, ssize_t size)
{
	uint32 newWhat = 0;
	FieldList fields;
	status_t status = B_BAD_VALUE;
	if (buffer != nullptr && size >= 0) {
		status = parse_message(reinterpret_cast<const uint8*>(buffer),
			static_cast<size_t>(size), 1, &newWhat, &fields);
	}
	if (status != B_OK) {
		fFields.clear();
		fIndex.reset();
		what = 0;
		return status;
	}
	// `buffer` may belong to one of our own fields: it is read completely
	// before the old fields go.
	fFields.swap(fields);
	// The new fields have new positions, so an index left from the old content would point to the
	// wrong ones.
	_IndexFields();
	what = newWhat;
	return B_OK;
}

// #pragma mark - adding

status_t
BMessage::AddDataAllowingEmpty(const char* name, type_code type,
	const void* data, ssize_t numBytes, bool isFixedSize)
{
	// No data is acceptable only together with a size of 0. All checks down to check_value run
	// before the message is changed, so a refused value leaves neither an altered field nor a new,
	// empty one.
	if (name == nullptr || numBytes < 0 || (data == nullptr && numBytes > 0))
		return B_BAD_VALUE;
	const TypeInfo* info = bekit::find_type_info(type);
	if (info == nullptr)
		return B_BAD_TYPE;
	// Gives an empty value a valid address, so that the code below never handles a null pointer.
	static const uint8 kNothing = 0;
	const uint8* value = data != nullptr
		? static_cast<const uint8*>(data) : &kNothing;
	size_t size = static_cast<size_t>(numBytes);

	Field* field = _FindField(name);
	if (field != nullptr) {
		// One name has one type: the first value added decides it, and later ones must match.
		if (field->type != type)
			return B_BAD_TYPE;
		// Values of a fixed-size field all have the size of the first. After a first raw value of
		// 8 bytes added as fixed size, one of 6 bytes is refused.
		if (field->fixedSize && size != field->itemSize)
			return B_BAD_VALUE;
		// Count() is an int32 and the sizes are kept in 32 bits, so a field may exceed neither
		// limit.
		if (field->Count() == INT32_MAX)
			return B_NO_MEMORY;
		if (field->data.size() + size > UINT32_MAX)
			return B_NO_MEMORY;
	} else if (size > UINT32_MAX)
		return B_NO_MEMORY;

	if (check_value(*info, value, size, 1) != B_OK)
		return B_BAD_VALUE;

	if (field == nullptr) {
		// The value may point into another field, which moves when the
		// list grows (only then: a scan each time would make adding
		// quadratic).
		std::vector<uint8> copy;
		if (fFields.size() == fFields.capacity()) {
			for (const Field& other : fFields) {
				if (other.Overlaps(value)) {
					// From here on `value` refers to the copy, which lives until the end of this
					// block and so past the Append that reads it.
					copy.assign(value, value + size);
					value = copy.data();
					break;
				}
			}
		}
		field = &fFields.emplace_back();
		field->name = name;
		field->type = type;
		field->info = info;
		// Types of the fixed kind have one size whatever the caller says, raw data follows the
		// caller's flag, and strings, refs and messages always vary in size.
		field->fixedSize = info->kind == ValueKind::kFixed
			|| (info->kind == ValueKind::kRaw && isFixedSize);
		field->itemSize = static_cast<uint32>(size);
		field->Append(value, size);
		// An existing index only needs the new last position added, which avoids a full rebuild
		// per field. Without one, the first field beyond kIndexedFields causes the table to be
		// built.
		if (fIndex) {
			fIndex->Add(static_cast<uint32>(fFields.size() - 1), fFields.size(),
				[this](uint32 index) { return std::string_view(fFields[index].name); });
		} else if (fFields.size() > kIndexedFields)
			_IndexFields();
		return B_OK;
	}
	field->Append(value, size);
	return B_OK;
}

status_t
BMessage::AddString(const char* name, const char* value)
{
	if (value == nullptr)
		return B_BAD_VALUE;
	// The terminating zero byte is part of the value: "abc" takes 4 bytes and "" takes 1. An empty
	// string therefore passes the refusal of empty data in AddData, and FindString can hand out
	// the stored bytes as they are.
	return AddData(name, B_STRING_TYPE, value, strlen(value) + 1, false);
}

status_t
BMessage::AddString(const char* name, const BString& value)
{
	return AddString(name, value.String());
}

status_t
BMessage::AddRef(const char* name, const entry_ref* ref)
{
	if (ref == nullptr)
		return B_BAD_VALUE;
	// The default entry_ref (no path) is stored as the empty path.
	const char* path = ref->path() != nullptr ? ref->path() : "";
	return AddData(name, B_REF_TYPE, path, strlen(path) + 1, false);
}

status_t
BMessage::AddMessage(const char* name, const BMessage* message)
{
	if (message == nullptr)
		return B_BAD_VALUE;
	// The size is asked for first because it carries the error code, which the vector from
	// Flatten() cannot. The flattened bytes are a separate copy, so a message may even be added to
	// itself.
	ssize_t size = message->FlattenedSize();
	if (size < 0)
		return static_cast<status_t>(size);
	std::vector<char> flat = message->Flatten();
	return AddData(name, B_MESSAGE_TYPE, flat.data(), size, false);
}

// #pragma mark - removing

status_t
BMessage::RemoveData(const char* name, int32 index)
{
	if (name == nullptr)
		return B_BAD_VALUE;
	Field* field = _FindField(name);
	if (field == nullptr)
		return B_NAME_NOT_FOUND;
	if (index < 0 || index >= field->Count())
		return B_BAD_INDEX;
	field->Remove(index);
	// A field without values is never kept; removing the last one removes the name too.
	if (field->Count() == 0) {
		// The pointer difference gives the field's position. Erasing moves all later fields down
		// by one, so the index has to be rebuilt, and `field` must not be used any more.
		fFields.erase(fFields.begin() + (field - fFields.data()));
		_IndexFields();
	}
	return B_OK;
}

status_t
BMessage::RemoveName(const char* name)
{
	if (name == nullptr)
		return B_BAD_VALUE;
	Field* field = _FindField(name);
	if (field == nullptr)
		return B_NAME_NOT_FOUND;
	fFields.erase(fFields.begin() + (field - fFields.data()));
	_IndexFields();
	return B_OK;
}

// #pragma mark - finding

status_t
BMessage::_FindValue(const char* name, type_code type, int32 index,
	const void** data, ssize_t* numBytes) const
{
	// The common path of the Find and Has calls. Checks go from name to type to index, so the
	// error tells how far the lookup got. Either output may be null.
	if (name == nullptr)
		return B_BAD_VALUE;
	const Field* field = _FindField(name);
	if (field == nullptr)
		return B_NAME_NOT_FOUND;
	if (type != B_ANY_TYPE && type != field->type)
		return B_BAD_TYPE;
	if (index < 0 || index >= field->Count())
		return B_BAD_INDEX;
	const uint8* value;
	size_t size;
	// The value is not copied. The pointer leads into the field's own storage and is good until
	// the message is changed or destroyed.
	field->ValueAt(index, &value, &size);
	if (data != nullptr)
		*data = value;
	if (numBytes != nullptr)
		*numBytes = static_cast<ssize_t>(size);
	return B_OK;
}

status_t
BMessage::FindData(const char* name, type_code type, const void** data,
	ssize_t* numBytes) const
{
	return FindData(name, type, 0, data, numBytes);
}

status_t
BMessage::FindData(const char* name, type_code type, int32 index,
	const void** data, ssize_t* numBytes) const
{
	if (data == nullptr)
		return B_BAD_VALUE;
	status_t status = _FindValue(name, type, index, data, numBytes);
	// Clears both outputs on failure, so a caller that ignores the status sees null and 0 instead
	// of leftovers.
	if (status != B_OK) {
		*data = nullptr;
		if (numBytes != nullptr)
			*numBytes = 0;
	}
	return status;
}

status_t
BMessage::FindString(const char* name, const char** value) const
{
	return FindString(name, 0, value);
}

// The text found belongs to the message; a caller who needs it longer than the message stays
// unchanged must copy it. On failure the output is null.
status_t
BMessage::FindString(const char* name, int32 index, const char** value) const
{
	if (value == nullptr)
		return B_BAD_VALUE;
	const void* data;
	ssize_t size;
	status_t status = FindData(name, B_STRING_TYPE, index, &data, &size);
	*value = status == B_OK ? static_cast<const char*>(data) : nullptr;
	return status;
}

status_t
BMessage::FindString(const char* name, BString* value) const
{
	return FindString(name, 0, value);
}

status_t
BMessage::FindString(const char* name, int32 index, BString* value) const
{
	if (value == nullptr)
		return B_BAD_VALUE;
	const char* text;
	status_t status = FindString(name, index, &text);
	value->SetTo(status == B_OK ? text : nullptr);
	return status;
}

status_t
BMessage::FindRef(const char* name, entry_ref* ref) const
{
	return FindRef(name, 0, ref);
}

status_t
BMessage::FindRef(const char* name, int32 index, entry_ref* ref) const
{
	if (ref == nullptr)
		return B_BAD_VALUE;
	const void* data;
	ssize_t size;
	status_t status = FindData(name, B_REF_TYPE, index, &data, &size);
	if (status != B_OK)
		return status;
	entry_ref found;
	// A size of 1 is just the terminating zero, the form in which AddRef stores an entry_ref
	// without a path. The default entry_ref is then the right result and set_path is skipped.
	if (size > 1)
		status = found.set_path(static_cast<const char*>(data));
	// The caller's ref is assigned only on success, so unlike a string output it keeps its old
	// value when the lookup fails.
	if (status == B_OK)
		*ref = found;
	return status;
}

status_t
BMessage::FindMessage(const char* name, BMessage* message) const
{
	return FindMessage(name, 0, message);
}

status_t
BMessage::FindMessage(const char* name, int32 index, BMessage* message) const
{
	if (message == nullptr)
		return B_BAD_VALUE;
	const void* data;
	ssize_t size;
	status_t status = FindData(name, B_MESSAGE_TYPE, index, &data, &size);
	if (status != B_OK)
		return status;
	// Unpacked into a local message, because a failing Unflatten would empty the caller's. The
	// assignment also replaces delivery details and reply state with those of a fresh message, so
	// the result cannot be replied to.
	BMessage found;
	status = found.Unflatten(static_cast<const char*>(data), size);
	if (status == B_OK)
		*message = found;
	return status;
}

// #pragma mark - replacing

status_t
BMessage::ReplaceData(const char* name, type_code type, int32 index,
	const void* data, ssize_t numBytes)
{
	if (name == nullptr || numBytes < 0 || (data == nullptr && numBytes > 0))
		return B_BAD_VALUE;
	Field* field = _FindField(name);
	if (field == nullptr)
		return B_NAME_NOT_FOUND;
	// The type must be the field's own; B_ANY_TYPE is no wildcard here as it is when finding.
	if (type != field->type)
		return B_BAD_TYPE;
	if (index < 0 || index >= field->Count())
		return B_BAD_INDEX;
	static const uint8 kNothing = 0;
	const uint8* value = data != nullptr
		? static_cast<const uint8*>(data) : &kNothing;
	size_t size = static_cast<size_t>(numBytes);
	if (field->fixedSize && size != field->itemSize)
		return B_BAD_VALUE;
	if (check_value(*field->info, value, size, 1) != B_OK)
		return B_BAD_VALUE;
	const uint8* old;
	size_t oldSize;
	field->ValueAt(index, &old, &oldSize);
	// The field's size after the change: with 100 bytes in all, an old value of 10 and a new one
	// of 25, it is 115. Subtracting first cannot go below zero, since the old value is part of the
	// total.
	if (field->data.size() - oldSize + size > UINT32_MAX)
		return B_NO_MEMORY;
	// Neither the name nor the position of the field changes, so the name index stays as it is.
	field->Replace(index, value, size);
	return B_OK;
}

status_t
BMessage::ReplaceString(const char* name, int32 index, const char* value)
{
	if (value == nullptr)
		return B_BAD_VALUE;
	return ReplaceData(name, B_STRING_TYPE, index, value, strlen(value) + 1);
}

status_t
BMessage::ReplaceRef(const char* name, int32 index, const entry_ref* ref)
{
	if (ref == nullptr)
		return B_BAD_VALUE;
	const char* path = ref->path() != nullptr ? ref->path() : "";
	return ReplaceData(name, B_REF_TYPE, index, path, strlen(path) + 1);
}

status_t
BMessage::ReplaceMessage(const char* name, int32 index,
	const BMessage* message)
{
	if (message == nullptr)
		return B_BAD_VALUE;
	ssize_t size = message->FlattenedSize();
	if (size < 0)
		return static_cast<status_t>(size);
	// As in AddMessage, the value is flattened into a separate buffer first, so replacing a field
	// of a message with that message itself reads nothing that is being overwritten.
	std::vector<char> flat = message->Flatten();
	return ReplaceData(name, B_MESSAGE_TYPE, index, flat.data(), size);
}

// #pragma mark - the other forms

const char*
BMessage::GetString(const char* name, const char* defaultValue) const
{
	const char* value;
	// The result points either into this message or to the caller's default, so it must be neither
	// freed nor used after the message changes.
	return FindString(name, &value) == B_OK ? value : defaultValue;
}

status_t
BMessage::AddData(const char* name, type_code type, const void* data,
	ssize_t numBytes, bool isFixedSize, int32 /*count*/)
{
	// Only the empty value is handled here; a negative size and the other errors are left to the
	// call below. The count argument is ignored.
	if (numBytes == 0)
		return B_BAD_VALUE;
	return AddDataAllowingEmpty(name, type, data, numBytes, isFixedSize);
}

status_t
BMessage::ReplaceData(const char* name, type_code type, const void* data,
	ssize_t numBytes)
{
	return ReplaceData(name, type, 0, data, numBytes);
}

status_t
BMessage::ReplaceString(const char* name, const char* value)
{
	return ReplaceString(name, 0, value);
}

status_t
BMessage::ReplaceString(const char* name, const BString& value)
{
	return ReplaceString(name, 0, value.String());
}

status_t
BMessage::ReplaceString(const char* name, int32 index, const BString& value)
{
	return ReplaceString(name, index, value.String());
}

status_t
BMessage::ReplaceRef(const char* name, const entry_ref* ref)
{
	return ReplaceRef(name, 0, ref);
}

status_t
BMessage::ReplaceMessage(const char* name, const BMessage* message)
{
	return ReplaceMessage(name, 0, message);
}

bool
BMessage::HasString(const char* name, int32 index) const
{
	return HasData(name, B_STRING_TYPE, index);
}

bool
BMessage::HasRef(const char* name, int32 index) const
{
	return HasData(name, B_REF_TYPE, index);
}

bool
BMessage::HasMessage(const char* name, int32 index) const
{
	return HasData(name, B_MESSAGE_TYPE, index);
}

const char*
BMessage::GetString(const char* name, int32 index,
	const char* defaultValue) const
{
	const char* value;
	return FindString(name, index, &value) == B_OK ? value : defaultValue;
}

// #pragma mark - typed values

namespace {

// How a value of each type is kept in a field: numbers as their bytes in
// host order, a bool as one byte 0 or 1, points and rects as their floats
// in field order (x, y; left, top, right, bottom), a pointer as its
// address in 64 bits.
template<typename T>
struct Codec {
	// The general case keeps the value as it is. The specializations below replace Stored where
	// the type itself should not determine the bytes in the field.
	typedef T Stored;
	static Stored Encode(T value) { return value; }
	static T Decode(const Stored& stored) { return stored; }
};

template<>
struct Codec<bool> {
	typedef uint8 Stored;
	static Stored Encode(bool value) { return value ? 1 : 0; }
	// Any value other than 0 counts as true, though Encode writes only 0 and 1.
	static bool Decode(Stored stored) { return stored != 0; }
};

template<>
struct Codec<BPoint> {
	// A plain array of floats, so that memcpy applies and the stored bytes do not depend on the
	// layout of the BPoint class.
	struct Stored {
		float v[2];
	};
	static Stored Encode(BPoint point) { return {{point.x, point.y}}; }
	static BPoint Decode(const Stored& s) { return BPoint(s.v[0], s.v[1]); }
};

template<>
struct Codec<BRect> {
	struct Stored {
		float v[4];
	};
	static Stored Encode(BRect rect)
	{
		return {{rect.left, rect.top, rect.right, rect.bottom}};
	}
	static BRect Decode(const Stored& s)
	{
		return BRect(s.v[0], s.v[1], s.v[2], s.v[3]);
	}
};

template<>
struct Codec<void*> {
	// Always 64 bits, so the field has one size whatever the width of a pointer. The address means
	// something only in the process that stored it.
	typedef uint64 Stored;
	static Stored Encode(const void* pointer)
	{
		return static_cast<uint64>(reinterpret_cast<uintptr_t>(pointer));
	}
	static void* Decode(Stored stored)
	{
		return reinterpret_cast<void*>(static_cast<uintptr_t>(stored));
	}
};

// T selects the codec and is named by the caller, while In is deduced. They differ for pointers,
// which come in as const void* and use the codec for void*.
template<typename T, typename In>
status_t
add_value(BMessage& message, const char* name, type_code type, In value)
{
	typename Codec<T>::Stored stored = Codec<T>::Encode(value);
	return message.AddData(name, type, &stored, sizeof(stored));
}

template<typename T, typename In>
status_t
replace_value(BMessage& message, const char* name, type_code type,
	int32 index, In value)
{
	typename Codec<T>::Stored stored = Codec<T>::Encode(value);
	return message.ReplaceData(name, type, index, &stored, sizeof(stored));
}

// On failure the output is cleared: 0, false, (0, 0), the default rect,
// nullptr.
template<typename T>
status_t
find_value(const BMessage& message, const char* name, type_code type,
	int32 index, T* value)
{
	if (value == nullptr)
		return B_BAD_VALUE;
	const void* data;
	ssize_t size;
	status_t status = message.FindData(name, type, index, &data, &size);
	if (status != B_OK) {
		*value = T();
		return status;
	}
	// Copied out with memcpy because the stored bytes may not be aligned. The size needs no
	// comparison: FindData has matched the type, and values of these types were checked for their
	// size when they were added.
	typename Codec<T>::Stored stored;
	memcpy(&stored, data, sizeof(stored));
	*value = Codec<T>::Decode(stored);
	return B_OK;
}

// The value found, else the default (a pointer's given as const void*).
template<typename T, typename Default>
T
or_default(status_t status, T value, const Default& defaultValue)
{
	if (status == B_OK)
		return value;
	// Decided at compile time, as const_cast would not compile for a plain number. It takes the
	// const from a default given as const void*, since GetPointer returns void*.
	if constexpr (std::is_pointer_v<T>)
		return const_cast<T>(defaultValue);
	else
		return T(defaultValue);
}

}	// namespace

// Every typed value's calls, one line of the table per type: the name in
// the calls, the type Add and Replace take, the type Find gives, the type
// of Get's default, and the type code.
#define BEKIT_MESSAGE_VALUES(X) \
	X(Bool, bool, bool, bool, B_BOOL_TYPE) \
	X(Int8, int8, int8, int8, B_INT8_TYPE) \
	X(UInt8, uint8, uint8, uint8, B_UINT8_TYPE) \
	X(Int16, int16, int16, int16, B_INT16_TYPE) \
	X(UInt16, uint16, uint16, uint16, B_UINT16_TYPE) \
	X(Int32, int32, int32, int32, B_INT32_TYPE) \
	X(UInt32, uint32, uint32, uint32, B_UINT32_TYPE) \
	X(Int64, int64, int64, int64, B_INT64_TYPE) \
	X(UInt64, uint64, uint64, uint64, B_UINT64_TYPE) \
	X(Float, float, float, float, B_FLOAT_TYPE) \
	X(Double, double, double, double, B_DOUBLE_TYPE) \
	X(Point, BPoint, BPoint, const BPoint&, B_POINT_TYPE) \
	X(Rect, BRect, BRect, const BRect&, B_RECT_TYPE) \
	X(Pointer, const void*, void*, const void*, B_POINTER_TYPE)

// Defines all calls for one type; forms without an index work on the first value. The Get calls
// may declare `value` without initializing it because find_value sets it on failure as well, and
// or_default then puts the caller's default in its place.
#define BEKIT_DEFINE_VALUE_CALLS(Name, In, Out, Default, code) \
	status_t \
	BMessage::Add##Name(const char* name, In value) \
	{ \
		return add_value<Out>(*this, name, code, value); \
	} \
	status_t \
	BMessage::Find##Name(const char* name, Out* value) const \
	{ \
		return find_value(*this, name, code, 0, value); \
	} \
	status_t \
	BMessage::Find##Name(const char* name, int32 index, Out* value) const \
	{ \
		return find_value(*this, name, code, index, value); \
	} \
	status_t \
	BMessage::Replace##Name(const char* name, In value) \
	{ \
		return replace_value<Out>(*this, name, code, 0, value); \
	} \
	status_t \
	BMessage::Replace##Name(const char* name, int32 index, In value) \
	{ \
		return replace_value<Out>(*this, name, code, index, value); \
	} \
	bool \
	BMessage::Has##Name(const char* name, int32 index) const \
	{ \
		return HasData(name, code, index); \
	} \
	Out \
	BMessage::Get##Name(const char* name, Default defaultValue) const \
	{ \
		return Get##Name(name, 0, defaultValue); \
	} \
	Out \
	BMessage::Get##Name(const char* name, int32 index, \
		Default defaultValue) const \
	{ \
		Out value; \
		status_t status = find_value(*this, name, code, index, &value); \
		return or_default(status, value, defaultValue); \
	}

// Expands the table once per type, so that the Int32 line gives AddInt32, FindInt32, ReplaceInt32,
// HasInt32 and GetInt32. A new type needs a line in the table and, if its own bytes are not what
// should be stored, a Codec.
BEKIT_MESSAGE_VALUES(BEKIT_DEFINE_VALUE_CALLS)

#undef BEKIT_DEFINE_VALUE_CALLS
#undef BEKIT_MESSAGE_VALUES

// #pragma mark - messengers

status_t
BMessage::AddMessenger(const char* name, const BMessenger& messenger)
{
	std::vector<uint8> value = messenger._Flattened();
	return AddData(name, B_MESSENGER_TYPE, value.data(),
		static_cast<ssize_t>(value.size()), false);
}

status_t
BMessage::FindMessenger(const char* name, BMessenger* messenger) const
{
	return FindMessenger(name, 0, messenger);
}

status_t
BMessage::FindMessenger(const char* name, int32 index,
	BMessenger* messenger) const
{
	if (messenger == nullptr)
		return B_BAD_VALUE;
	const void* data;
	ssize_t size;
	status_t status = FindData(name, B_MESSENGER_TYPE, index, &data, &size);
	// A failed lookup resets the output to a default messenger, so no earlier target remains in
	// it.
	if (status != B_OK) {
		*messenger = BMessenger();
		return status;
	}
	*messenger = BMessenger::_Unflattened(static_cast<const uint8*>(data),
		static_cast<size_t>(size));
	return B_OK;
}

status_t
BMessage::ReplaceMessenger(const char* name, const BMessenger& messenger)
{
	return ReplaceMessenger(name, 0, messenger);
}

status_t
BMessage::ReplaceMessenger(const char* name, int32 index,
	const BMessenger& messenger)
{
	// Adds the messenger to a temporary message to get its checked, flattened form. `data` points
	// into that message, which therefore has to live until ReplaceData has copied the bytes.
	BMessage encoded;
	status_t status = encoded.AddMessenger("m", messenger);
	const void* data;
	ssize_t size;
	if (status == B_OK)
		status = encoded.FindData("m", B_MESSENGER_TYPE, &data, &size);
	if (status != B_OK)
		return status;
	return ReplaceData(name, B_MESSENGER_TYPE, index, data, size);
}

bool
BMessage::HasMessenger(const char* name, int32 index) const
{
	return HasData(name, B_MESSENGER_TYPE, index);
}

// #pragma mark - flattenable objects

namespace {

// Flattens into a buffer of exactly the size the object reports. A negative size is passed on as
// the error, and the null check here is what allows AddFlat and ReplaceFlat to use `object` after
// a B_OK.
status_t
flatten_object(const BFlattenable* object, std::vector<char>* bytes)
{
	if (object == nullptr)
		return B_BAD_VALUE;
	ssize_t size = object->FlattenedSize();
	if (size < 0)
		return static_cast<status_t>(size);
	bytes->resize(static_cast<size_t>(size));
	return object->Flatten(bytes->data(), size);
}

}	// namespace

status_t
BMessage::AddFlat(const char* name, const BFlattenable* object,
	int32 /*count*/)
{
	std::vector<char> bytes;
	status_t status = flatten_object(object, &bytes);
	if (status != B_OK)
		return status;
	// Goes past AddData, which refuses empty values, because an object may well flatten into 0
	// bytes.
	return AddDataAllowingEmpty(name, object->TypeCode(), bytes.data(),
		static_cast<ssize_t>(bytes.size()), object->IsFixedSize());
}

status_t
BMessage::FindFlat(const char* name, BFlattenable* object) const
{
	return FindFlat(name, 0, object);
}

status_t
BMessage::FindFlat(const char* name, int32 index, BFlattenable* object) const
{
	if (object == nullptr)
		return B_BAD_VALUE;
	const Field* field = _FindField(name);
	if (field == nullptr)
		return B_NAME_NOT_FOUND;
	// The object decides which types it can read, so a field may have a type other than its
	// TypeCode(). The lookup and Unflatten then use the field's own type. Up to that point the
	// object is not modified.
	if (!object->AllowsTypeCode(field->type))
		return B_BAD_TYPE;
	const void* data;
	ssize_t size;
	status_t status = FindData(name, field->type, index, &data, &size);
	if (status != B_OK)
		return status;
	return object->Unflatten(field->type, data, size);
}

status_t
BMessage::ReplaceFlat(const char* name, const BFlattenable* object)
{
	return ReplaceFlat(name, 0, object);
}

status_t
BMessage::ReplaceFlat(const char* name, int32 index,
	const BFlattenable* object)
{
	std::vector<char> bytes;
	status_t status = flatten_object(object, &bytes);
	if (status != B_OK)
		return status;
	// The object's type code has to equal the field's type, and for a fixed-size field the
	// flattened size must match as well; ReplaceData refuses the value otherwise.
	return ReplaceData(name, object->TypeCode(), index, bytes.data(),
		static_cast<ssize_t>(bytes.size()));
}

bool
BMessage::HasFlat(const char* name, const BFlattenable* object) const
{
	return HasFlat(name, 0, object);
}

bool
BMessage::HasFlat(const char* name, int32 index,
	const BFlattenable* object) const
{
	// The object serves only for its type code and is not modified. The field must have exactly
	// that type; AllowsTypeCode, which FindFlat asks, plays no part here. A null object gives
	// false.
	return object != nullptr && HasData(name, object->TypeCode(), index);
}
