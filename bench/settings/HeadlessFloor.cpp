// headless_floor: the least a program needs to do what "Pelbrook -r" does,
// the floor its benchmarks measure it against. It reads the same startup
// file through the same code (settings/StartupFile.cpp) and the same
// library (bekit_core: no window, no display, no application object), and
// sends every enabled entry's message to its signature through a new
// BMessenger, built from the stored fields as the program builds it (the
// command code's four bytes, one field per data item by its type). It asks
// no roster and writes nothing back.
//
// Usage: headless_floor (reads the startup file of XDG_CONFIG_HOME)
#include "settings/StartupFile.h"

#include <Message.h>
#include <Messenger.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

uint32
CommandCode(const char* text)
{
	uint32 code = 0;
	for (int i = 0; i < 4; i++) {
		uint8 byte = text[0] != '\0' ? static_cast<uint8>(*text++) & 0x7f : 0;
		code = (code << 8) | byte;
	}
	return code;
}

// One field by the item's type code (the program's DataTypes.h order).
void
AddItem(BMessage& message, int32 type, const char* name, const char* value)
{
	switch (type) {
		case 0:
			message.AddBool(name, strcasestr(value, "false") == nullptr);
			break;
		case 1:
			message.AddInt8(name, static_cast<int8>(strtoll(value, nullptr, 10)));
			break;
		case 2:
			message.AddInt16(name, static_cast<int16>(strtoll(value, nullptr, 10)));
			break;
		case 3:
			message.AddInt32(name, static_cast<int32>(strtoll(value, nullptr, 10)));
			break;
		case 4:
			message.AddInt64(name, strtoll(value, nullptr, 10));
			break;
		case 5:
			message.AddFloat(name, strtof(value, nullptr));
			break;
		case 6:
			message.AddDouble(name, strtod(value, nullptr));
			break;
		case 7:
			message.AddString(name, value);
			break;
		default:
			break;
	}
}

}  // namespace

int
main()
{
	const char* config = getenv("XDG_CONFIG_HOME");
	if (config == nullptr) {
		fprintf(stderr, "headless_floor: XDG_CONFIG_HOME is not set\n");
		return 2;
	}
	std::string path = std::string(config) + "/Pelbrook/startup";
	BMessage archive;
	StartupState state = readStartupFile(path.c_str(), archive);
	if (state == StartupState::kDamaged) {
		fprintf(stderr, "headless_floor: %s is damaged\n", path.c_str());
		return 1;
	}
	int32 count = 0;
	archive.FindInt32("PBK:appListNumber", &count);
	int32 item = 0;
	for (int32 i = 0; i < count; i++) {
		int32 items = 0;
		archive.FindInt32("PBK:msgNumber", i, &items);
		bool enabled = false;
		archive.FindBool("PBK:appEnabled", i, &enabled);
		const char* signature = "";
		const char* command = "";
		archive.FindString("PBK:appSig", i, &signature);
		archive.FindString("PBK:msgCmd", i, &command);
		BMessage message(CommandCode(command));
		for (int32 k = 0; k < items; k++, item++) {
			int32 type = 7;
			const char* name = "";
			const char* value = "";
			archive.FindInt32("PBK:msgType", item, &type);
			archive.FindString("PBK:msgName", item, &name);
			archive.FindString("PBK:msgVal", item, &value);
			AddItem(message, type, name, value);
		}
		if (enabled)
			BMessenger(signature).SendMessage(&message);
	}
	return 0;
}
