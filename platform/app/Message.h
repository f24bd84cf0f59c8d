// BMessage: a command code ("what") and named fields. A field is an ordered
// array of values of one type; fields keep the order in which they were
// first added. Messages flatten into bekit's own byte format, described in
// docs/message-format.md, and unflatten from it with every length and count
// checked against the bytes given.
#pragma once

#include <AppDefs.h>
#include <Point.h>
#include <Rect.h>
#include <SupportDefs.h>
#include <TypeConstants.h>

#include <memory>
#include <string>
#include <vector>

class BDataIO;
class BFlattenable;
class BString;
class BMessenger;
class BHandler;
struct entry_ref;

namespace bekit {
class ReplyState;
struct MessageAccess;
}

class BMessage {
public:
	uint32 what;

	BMessage();
	explicit BMessage(uint32 what);
	BMessage(const BMessage& other);
	virtual ~BMessage();
	BMessage& operator=(const BMessage& other);

	// Field information.
	status_t GetInfo(type_code typeRequested, int32 index, char** nameFound,
		type_code* typeFound, int32* countFound = nullptr) const;
	status_t GetInfo(const char* name, type_code* typeFound,
		int32* countFound = nullptr) const;
	status_t GetInfo(const char* name, type_code* typeFound,
		bool* fixedSize) const;
	int32 CountNames(type_code type) const;
	bool IsEmpty() const;
	// Whether `what` is one of the system's own codes: '_' and three upper
	// case letters ('_QRQ', '_MDN', ...).
	bool IsSystem() const;
	status_t MakeEmpty();
	bool HasData(const char* name, type_code type, int32 index = 0) const;
	status_t Rename(const char* oldName, const char* newName);
	void PrintToStream() const;

	// Flattening. Unflatten reads at most `size` bytes and refuses anything
	// malformed with an error, leaving the message empty.
	ssize_t FlattenedSize() const;
	status_t Flatten(char* buffer, ssize_t size) const;
	status_t Unflatten(const char* buffer, ssize_t size);
	// The API's form without a size: the buffer must hold a whole message
	// (as Flatten wrote it), whose header gives the size read. A buffer not
	// starting with a message's magic bytes is refused after reading them.
	status_t Unflatten(const char* buffer);
	// Through a stream: Flatten writes the whole message (*size: the
	// bytes written, also when the stream failed part way); Unflatten
	// reads one message and no byte after it, and refuses a stream that
	// ends before the message does (B_BAD_VALUE) or fails (its error).
	status_t Flatten(BDataIO* stream, ssize_t* size = nullptr) const;
	status_t Unflatten(BDataIO* stream);
	// Convenience forms used by the layer itself.
	std::vector<char> Flatten() const;

	// Adding. The first value under a name fixes the field's type; adding a
	// value of another type under that name fails with B_BAD_TYPE. AddData
	// takes the type codes of the table in docs/message-format.md and any
	// code of the application's own (kept as raw bytes), but not
	// B_ANY_TYPE; it refuses a size of 0 (B_BAD_VALUE). AddRef takes the
	// default entry_ref too.
	//
	// Finding. A missing name, an index past the field's end or a field of
	// another type fails (B_NAME_NOT_FOUND, B_BAD_INDEX, B_BAD_TYPE) and
	// clears the output: numbers and bools to 0, pointers to nullptr
	// (FindData's size to 0), a BString to empty, a BPoint to (0, 0), a
	// BRect to the default one, a BMessenger to an invalid one. FindRef and
	// FindMessage leave theirs untouched.
	//
	// Replacing changes an existing value at an index (0 when none is
	// given), of the field's own type. Has* tells whether the field holds
	// a value of that type at that index; Get* gives the value there, or
	// the default when there is none of that type.
	status_t AddData(const char* name, type_code type, const void* data,
		ssize_t numBytes, bool isFixedSize = true, int32 count = 1);
	// bekit: AddData that also takes a value of 0 bytes (an empty raw
	// value, which the flattened format keeps), so that a message read
	// from bytes or from text can be built again value by value. Every
	// other rule of AddData holds: the type, fixed sizes, the value's own
	// checks; `data` may be nullptr only for 0 bytes.
	status_t AddDataAllowingEmpty(const char* name, type_code type,
		const void* data, ssize_t numBytes, bool isFixedSize = true);
	status_t FindData(const char* name, type_code type, const void** data,
		ssize_t* numBytes) const;
	status_t FindData(const char* name, type_code type, int32 index,
		const void** data, ssize_t* numBytes) const;
	status_t ReplaceData(const char* name, type_code type, const void* data,
		ssize_t numBytes);
	status_t ReplaceData(const char* name, type_code type, int32 index,
		const void* data, ssize_t numBytes);

	// Removing.
	status_t RemoveData(const char* name, int32 index = 0);
	status_t RemoveName(const char* name);

	// Values of fixed size, every type with the same calls. A pointer is
	// stored as its address and means nothing to another process.
	status_t AddBool(const char* name, bool value);
	status_t FindBool(const char* name, bool* value) const;
	status_t FindBool(const char* name, int32 index, bool* value) const;
	status_t ReplaceBool(const char* name, bool value);
	status_t ReplaceBool(const char* name, int32 index, bool value);
	bool HasBool(const char* name, int32 index = 0) const;
	bool GetBool(const char* name, bool defaultValue) const;
	bool GetBool(const char* name, int32 index, bool defaultValue) const;

	status_t AddInt8(const char* name, int8 value);
	status_t FindInt8(const char* name, int8* value) const;
	status_t FindInt8(const char* name, int32 index, int8* value) const;
	status_t ReplaceInt8(const char* name, int8 value);
	status_t ReplaceInt8(const char* name, int32 index, int8 value);
	bool HasInt8(const char* name, int32 index = 0) const;
	int8 GetInt8(const char* name, int8 defaultValue) const;
	int8 GetInt8(const char* name, int32 index, int8 defaultValue) const;

	status_t AddUInt8(const char* name, uint8 value);
	status_t FindUInt8(const char* name, uint8* value) const;
	status_t FindUInt8(const char* name, int32 index, uint8* value) const;
	status_t ReplaceUInt8(const char* name, uint8 value);
	status_t ReplaceUInt8(const char* name, int32 index, uint8 value);
	bool HasUInt8(const char* name, int32 index = 0) const;
	uint8 GetUInt8(const char* name, uint8 defaultValue) const;
	uint8 GetUInt8(const char* name, int32 index, uint8 defaultValue) const;

	status_t AddInt16(const char* name, int16 value);
	status_t FindInt16(const char* name, int16* value) const;
	status_t FindInt16(const char* name, int32 index, int16* value) const;
	status_t ReplaceInt16(const char* name, int16 value);
	status_t ReplaceInt16(const char* name, int32 index, int16 value);
	bool HasInt16(const char* name, int32 index = 0) const;
	int16 GetInt16(const char* name, int16 defaultValue) const;
	int16 GetInt16(const char* name, int32 index, int16 defaultValue) const;

	status_t AddUInt16(const char* name, uint16 value);
	status_t FindUInt16(const char* name, uint16* value) const;
	status_t FindUInt16(const char* name, int32 index, uint16* value) const;
	status_t ReplaceUInt16(const char* name, uint16 value);
	status_t ReplaceUInt16(const char* name, int32 index, uint16 value);
	bool HasUInt16(const char* name, int32 index = 0) const;
	uint16 GetUInt16(const char* name, uint16 defaultValue) const;
	uint16 GetUInt16(const char* name, int32 index, uint16 defaultValue) const;

	status_t AddInt32(const char* name, int32 value);
	status_t FindInt32(const char* name, int32* value) const;
	status_t FindInt32(const char* name, int32 index, int32* value) const;
	status_t ReplaceInt32(const char* name, int32 value);
	status_t ReplaceInt32(const char* name, int32 index, int32 value);
	bool HasInt32(const char* name, int32 index = 0) const;
	int32 GetInt32(const char* name, int32 defaultValue) const;
	int32 GetInt32(const char* name, int32 index, int32 defaultValue) const;

	status_t AddUInt32(const char* name, uint32 value);
	status_t FindUInt32(const char* name, uint32* value) const;
	status_t FindUInt32(const char* name, int32 index, uint32* value) const;
	status_t ReplaceUInt32(const char* name, uint32 value);
	status_t ReplaceUInt32(const char* name, int32 index, uint32 value);
	bool HasUInt32(const char* name, int32 index = 0) const;
	uint32 GetUInt32(const char* name, uint32 defaultValue) const;
	uint32 GetUInt32(const char* name, int32 index, uint32 defaultValue) const;

	status_t AddInt64(const char* name, int64 value);
	status_t FindInt64(const char* name, int64* value) const;
	status_t FindInt64(const char* name, int32 index, int64* value) const;
	status_t ReplaceInt64(const char* name, int64 value);
	status_t ReplaceInt64(const char* name, int32 index, int64 value);
	bool HasInt64(const char* name, int32 index = 0) const;
	int64 GetInt64(const char* name, int64 defaultValue) const;
	int64 GetInt64(const char* name, int32 index, int64 defaultValue) const;

	status_t AddUInt64(const char* name, uint64 value);
	status_t FindUInt64(const char* name, uint64* value) const;
	status_t FindUInt64(const char* name, int32 index, uint64* value) const;
	status_t ReplaceUInt64(const char* name, uint64 value);
	status_t ReplaceUInt64(const char* name, int32 index, uint64 value);
	bool HasUInt64(const char* name, int32 index = 0) const;
	uint64 GetUInt64(const char* name, uint64 defaultValue) const;
	uint64 GetUInt64(const char* name, int32 index, uint64 defaultValue) const;

	status_t AddFloat(const char* name, float value);
	status_t FindFloat(const char* name, float* value) const;
	status_t FindFloat(const char* name, int32 index, float* value) const;
	status_t ReplaceFloat(const char* name, float value);
	status_t ReplaceFloat(const char* name, int32 index, float value);
	bool HasFloat(const char* name, int32 index = 0) const;
	float GetFloat(const char* name, float defaultValue) const;
	float GetFloat(const char* name, int32 index, float defaultValue) const;

	status_t AddDouble(const char* name, double value);
	status_t FindDouble(const char* name, double* value) const;
	status_t FindDouble(const char* name, int32 index, double* value) const;
	status_t ReplaceDouble(const char* name, double value);
	status_t ReplaceDouble(const char* name, int32 index, double value);
	bool HasDouble(const char* name, int32 index = 0) const;
	double GetDouble(const char* name, double defaultValue) const;
	double GetDouble(const char* name, int32 index, double defaultValue) const;

	status_t AddPoint(const char* name, BPoint value);
	status_t FindPoint(const char* name, BPoint* value) const;
	status_t FindPoint(const char* name, int32 index, BPoint* value) const;
	status_t ReplacePoint(const char* name, BPoint value);
	status_t ReplacePoint(const char* name, int32 index, BPoint value);
	bool HasPoint(const char* name, int32 index = 0) const;
	BPoint GetPoint(const char* name, const BPoint&defaultValue) const;
	BPoint GetPoint(const char* name, int32 index, const BPoint&defaultValue) const;

	status_t AddRect(const char* name, BRect value);
	status_t FindRect(const char* name, BRect* value) const;
	status_t FindRect(const char* name, int32 index, BRect* value) const;
	status_t ReplaceRect(const char* name, BRect value);
	status_t ReplaceRect(const char* name, int32 index, BRect value);
	bool HasRect(const char* name, int32 index = 0) const;
	BRect GetRect(const char* name, const BRect&defaultValue) const;
	BRect GetRect(const char* name, int32 index, const BRect&defaultValue) const;

	status_t AddPointer(const char* name, const void*value);
	status_t FindPointer(const char* name, void**value) const;
	status_t FindPointer(const char* name, int32 index, void**value) const;
	status_t ReplacePointer(const char* name, const void*value);
	status_t ReplacePointer(const char* name, int32 index, const void*value);
	bool HasPointer(const char* name, int32 index = 0) const;
	void*GetPointer(const char* name, const void*defaultValue = nullptr) const;
	void*GetPointer(const char* name, int32 index, const void*defaultValue) const;

	// Strings, refs and nested messages.
	status_t AddString(const char* name, const char* value);
	status_t AddString(const char* name, const BString& value);
	status_t FindString(const char* name, const char** value) const;
	status_t FindString(const char* name, int32 index, const char** value) const;
	status_t FindString(const char* name, BString* value) const;
	status_t FindString(const char* name, int32 index, BString* value) const;
	status_t ReplaceString(const char* name, const char* value);
	status_t ReplaceString(const char* name, int32 index, const char* value);
	status_t ReplaceString(const char* name, const BString& value);
	status_t ReplaceString(const char* name, int32 index,
		const BString& value);
	bool HasString(const char* name, int32 index = 0) const;
	const char* GetString(const char* name, const char* defaultValue) const;
	const char* GetString(const char* name, int32 index,
		const char* defaultValue) const;

	status_t AddRef(const char* name, const entry_ref* ref);
	status_t FindRef(const char* name, entry_ref* ref) const;
	status_t FindRef(const char* name, int32 index, entry_ref* ref) const;
	status_t ReplaceRef(const char* name, const entry_ref* ref);
	status_t ReplaceRef(const char* name, int32 index, const entry_ref* ref);
	bool HasRef(const char* name, int32 index = 0) const;

	status_t AddMessage(const char* name, const BMessage* message);
	status_t FindMessage(const char* name, BMessage* message) const;
	status_t FindMessage(const char* name, int32 index, BMessage* message) const;
	status_t ReplaceMessage(const char* name, const BMessage* message);
	status_t ReplaceMessage(const char* name, int32 index,
		const BMessage* message);
	bool HasMessage(const char* name, int32 index = 0) const;

	// Messengers. A messenger found targets what the one added targeted:
	// the same looper and handler, in this process or in another one (as
	// long as that process runs; never another instance of its
	// application), or an application by its signature. A return address
	// of a sender waiting for its one reply is added as an invalid
	// messenger.
	status_t AddMessenger(const char* name, const BMessenger& messenger);
	status_t FindMessenger(const char* name, BMessenger* messenger) const;
	status_t FindMessenger(const char* name, int32 index,
		BMessenger* messenger) const;
	status_t ReplaceMessenger(const char* name, const BMessenger& messenger);
	status_t ReplaceMessenger(const char* name, int32 index,
		const BMessenger& messenger);
	bool HasMessenger(const char* name, int32 index = 0) const;

	// Objects that flatten themselves, kept as a field of their type code
	// (their bytes are the field's value; an object of 0 bytes too).
	// FindFlat takes the field's value into an object whose class allows
	// the field's type (B_BAD_TYPE otherwise) through its Unflatten, and
	// answers what that answers. `count` is accepted for the API's shape.
	status_t AddFlat(const char* name, const BFlattenable* object,
		int32 count = 1);
	status_t FindFlat(const char* name, BFlattenable* object) const;
	status_t FindFlat(const char* name, int32 index,
		BFlattenable* object) const;
	status_t ReplaceFlat(const char* name, const BFlattenable* object);
	status_t ReplaceFlat(const char* name, int32 index,
		const BFlattenable* object);
	bool HasFlat(const char* name, const BFlattenable* object) const;
	bool HasFlat(const char* name, int32 index,
		const BFlattenable* object) const;

	// Delivery details, set by the looper that dispatches the message.
	bool WasDelivered() const { return fDelivered; }
	bool IsSourceRemote() const { return fRemote; }
	team_id ReturnTeam() const { return fSourceTeam; }

	// Replies. A message can be answered when its sender asked for replies
	// (a reply handler, or a SendMessage waiting for the reply): the reply
	// goes to the sender, in this process or another. A waiting sender gets
	// one reply (a second gives B_DUPLICATE_REPLY); when the message and its
	// copies are gone without one, it gets B_NO_REPLY. B_BAD_REPLY for a
	// message nobody can be answered for. The forms with `replyToReply`
	// wait in turn for the reply to the reply.
	status_t SendReply(uint32 command, BHandler* replyTo = nullptr);
	status_t SendReply(BMessage* reply, BHandler* replyTo = nullptr,
		bigtime_t timeout = B_INFINITE_TIMEOUT);
	status_t SendReply(uint32 command, BMessage* replyToReply);
	status_t SendReply(BMessage* reply, BMessage* replyToReply,
		bigtime_t sendTimeout = B_INFINITE_TIMEOUT,
		bigtime_t replyTimeout = B_INFINITE_TIMEOUT);
	bool IsSourceWaiting() const;
	bool IsReply() const { return fIsReply; }
	// Where replies go; an invalid messenger when nowhere.
	BMessenger ReturnAddress() const;

	struct Field;
	struct NameIndex;
private:
	friend struct bekit::MessageAccess;

	// Marks how the message arrived (WasDelivered, IsSourceRemote,
	// ReturnTeam).
	void _SetDelivery(bool remote, team_id sourceTeam);
	// Who can be answered (nullptr: nobody), and whether this is a reply.
	void _SetReply(std::shared_ptr<bekit::ReplyState> state, bool isReply);
	// Becomes `other`, which is left empty (what 0, no fields).
	void _TakeFrom(BMessage& other);
	// Flatten into `buffer` of exactly `size` bytes, which FlattenedSize()
	// gave for the message as it is.
	void _WriteFlattened(char* buffer, ssize_t size) const;

	Field* _FindField(const char* name);
	const Field* _FindField(const char* name) const;
	void _IndexFields();
	status_t _FindValue(const char* name, type_code type, int32 index,
		const void** data, ssize_t* numBytes) const;

	std::vector<Field> fFields;
	// Field by name, for messages with many fields.
	std::unique_ptr<NameIndex> fIndex;
	bool fDelivered = false;
	bool fRemote = false;
	bool fIsReply = false;
	team_id fSourceTeam = -1;
	// Shared by the copies of a message that can be answered.
	std::shared_ptr<bekit::ReplyState> fReplyState;
};
