// Loads arbitrary bytes as the startup file: read through readStartupFile
// (from a memory file), then the window fields and the list restored as
// the window does it, with a lookup that finds some signatures and not
// others. Nothing restored may hold more than the archive does, and an
// archive that isStoredList accepts, with every application found, must
// store back to the very same list fields.
//
// As in unflatten_fuzzer, each input is also tried "resealed", its size and
// checksum rewritten to match, so that mutations get past the checksum.
#include "model/DataListItem.h"
#include "model/MsgListItem.h"
#include "settings/SettingsArchive.h"
#include "settings/StartupFile.h"

#include <Entry.h>
#include <Message.h>
#include <MessageFormat.h>
#include <TypeConstants.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

void
check(bool condition)
{
	if (!condition)
		abort();
}

void
write32(uint8_t* p, uint32_t value)
{
	for (int i = 0; i < 4; i++)
		p[i] = static_cast<uint8_t>(value >> (8 * i));
}

// Top level only: a startup file holds no nested messages.
void
reseal(uint8_t* p, size_t size)
{
	if (size < 24)
		return;
	write32(p + 8, static_cast<uint32_t>(size));
	write32(p + size - 4, bekit::crc32(p, size - 4));
}

int
memoryFile()
{
	static int fd = memfd_create("startup", MFD_CLOEXEC);
	return fd;
}

std::string
memoryPath()
{
	return "/proc/self/fd/" + std::to_string(memoryFile());
}

int32
count(const BMessage& archive, const char* name)
{
	type_code type;
	int32 values = 0;
	if (archive.GetInfo(name, &type, &values) != B_OK)
		return 0;
	return values;
}

const char* const kListFields[] = {"PBK:appListNumber", "PBK:appEnabled",
	"PBK:appRemovable", "PBK:appEditable", "PBK:appSig", "PBK:msgCmd",
	"PBK:msgNam", "PBK:msgNumber", "PBK:msgRemovable", "PBK:msgEditable",
	"PBK:msgType", "PBK:msgName", "PBK:msgVal"};

// The same list fields, value for value, whatever their order.
bool
sameListFields(const BMessage& a, const BMessage& b)
{
	for (const char* name : kListFields) {
		type_code typeA = 0, typeB = 0;
		int32 countA = 0, countB = 0;
		bool inA = a.GetInfo(name, &typeA, &countA) == B_OK;
		bool inB = b.GetInfo(name, &typeB, &countB) == B_OK;
		if (inA != inB || typeA != typeB || countA != countB)
			return false;
		for (int32 i = 0; i < countA; i++) {
			const void* dataA;
			const void* dataB;
			ssize_t sizeA, sizeB;
			check(a.FindData(name, typeA, i, &dataA, &sizeA) == B_OK);
			check(b.FindData(name, typeB, i, &dataB, &sizeB) == B_OK);
			if (sizeA != sizeB || memcmp(dataA, dataB, sizeA) != 0)
				return false;
		}
	}
	return true;
}

void
destroy(BList& list)
{
	for (int32 i = 0; i < list.CountItems(); i++)
		destroyEntry(static_cast<MsgListItem*>(list.ItemAt(i)));
	list.MakeEmpty();
}

void
restoreWith(const BMessage& archive, bool findAll)
{
	// Some applications are there, some not: by the signature's length.
	AppLookup lookup = [findAll](const char* signature,
			BEntry* found) -> status_t {
		if (findAll || strlen(signature) % 2 == 0)
			return found->SetTo("/");
		return B_ENTRY_NOT_FOUND;
	};
	int32 missing = 0;
	BList list;
	RestoreResult result = restoreMsgList(archive, lookup,
		[&missing](const char*) { missing++; }, list);
	check(result.restored == list.CountItems());
	check(result.missing == missing);
	check(result.restored + result.missing <= count(archive, "PBK:appSig"));
	int64 items = 0;
	for (int32 i = 0; i < list.CountItems(); i++)
		items += static_cast<MsgListItem*>(list.ItemAt(i))->dataItems->CountItems();
	int32 most = 0;
	for (const char* name : {"PBK:msgRemovable", "PBK:msgEditable",
			"PBK:msgType", "PBK:msgName", "PBK:msgVal"}) {
		int32 values = count(archive, name);
		most = values > most ? values : most;
	}
	check(items <= most);

	// A sound list (not just no list at all) stores back the same.
	if (findAll && isStoredList(archive)
		&& archive.HasData("PBK:appListNumber", B_INT32_TYPE)) {
		check(result.missing == 0);
		BMessage again;
		storeMsgList(again, list);
		check(sameListFields(again, archive));
	}
	destroy(list);
}

void
tryInput(const uint8_t* data, size_t size)
{
	int fd = memoryFile();
	check(fd >= 0);
	check(ftruncate(fd, 0) == 0);
	check(pwrite(fd, data, size, 0) == static_cast<ssize_t>(size));

	BMessage archive;
	StartupState state = readStartupFile(memoryPath().c_str(), archive);
	check(state != StartupState::kMissing);
	if (state != StartupState::kLoaded) {
		check(archive.IsEmpty());
		return;
	}
	float top, left;
	archive.FindFloat("KVB:windowTop", &top);
	archive.FindFloat("KVB:windowLeft", &left);
	restoreWith(archive, false);
	restoreWith(archive, true);
}

}  // namespace

extern "C" int
LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	tryInput(data, size);
	std::vector<uint8_t> resealed(data, data + size);
	reseal(resealed.data(), resealed.size());
	tryInput(resealed.data(), resealed.size());
	return 0;
}
