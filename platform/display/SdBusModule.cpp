// The bus module: everything the layer says on the session D-Bus, with
// sd-bus (see BusModule.h): the status notifier display and the sending of
// desktop notifications. The display server base, the messages and the
// windows' sinks come from the program, which exports its symbols.
#include "BusModule.h"
#include "StatusNotifierDisplay.h"

#include <systemd/sd-bus.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace bekit {

namespace {

const char kService[] = "org.freedesktop.Notifications";
const char kPath[] = "/org/freedesktop/Notifications";
const char kInterface[] = "org.freedesktop.Notifications";

// The bus connection and messages of one Send, released on every way out.
struct Bus {
	sd_bus* bus = nullptr;
	~Bus() { sd_bus_flush_close_unref(bus); }
};
struct Message {
	sd_bus_message* message = nullptr;
	~Message() { sd_bus_message_unref(message); }
};
struct Error {
	sd_bus_error error = SD_BUS_ERROR_NULL;
	~Error() { sd_bus_error_free(&error); }
};

status_t
status_of(int error, const sd_bus_error* answer)
{
	if (error == -ETIMEDOUT)
		return B_TIMED_OUT;
	if (answer != nullptr && sd_bus_error_is_set(answer)
		&& (sd_bus_error_has_name(answer, SD_BUS_ERROR_SERVICE_UNKNOWN)
			|| sd_bus_error_has_name(answer, SD_BUS_ERROR_NAME_HAS_NO_OWNER)))
		return B_NAME_NOT_FOUND;
	return B_ERROR;
}

// A call to the service that never starts it.
int
new_call(sd_bus* bus, const char* member, Message* call)
{
	int error = sd_bus_message_new_method_call(bus, &call->message, kService,
		kPath, kInterface, member);
	if (error < 0)
		return error;
	return sd_bus_message_set_auto_start(call->message, 0);
}

bool
shows_body_markup(sd_bus* bus, uint64_t timeout)
{
	Message call, reply;
	Error answer;
	if (new_call(bus, "GetCapabilities", &call) < 0
		|| sd_bus_call(bus, call.message, timeout, &answer.error,
			&reply.message) < 0)
		return false;
	if (sd_bus_message_enter_container(reply.message, 'a', "s") < 0)
		return false;
	const char* capability;
	while (sd_bus_message_read(reply.message, "s", &capability) > 0) {
		if (strcmp(capability, "body-markup") == 0)
			return true;
	}
	return false;
}

std::string
escape_markup(const char* text)
{
	std::string escaped;
	for (const char* c = text; *c != '\0'; c++) {
		switch (*c) {
			case '&': escaped += "&amp;"; break;
			case '<': escaped += "&lt;"; break;
			case '>': escaped += "&gt;"; break;
			default: escaped += *c; break;
		}
	}
	return escaped;
}

}  // namespace

class SdBusModule final : public BusModule {
public:
	DisplayServer* StatusNotifier() override { return StatusNotifierDisplay::Get(); }

	status_t Notify(const Notification& notification, bigtime_t timeout,
		uint32* id) override;
};

status_t
SdBusModule::Notify(const Notification& notification, bigtime_t timeout, uint32* id)
{
	const uint64_t wait = timeout > 0 ? (uint64_t)timeout : 1;
	Bus bus;
	if (sd_bus_open_user(&bus.bus) < 0)
		return B_NAME_NOT_FOUND;

	// The service must be there already: it is asked about first, so that a
	// bus that could start one on demand does not.
	{
		Message call, reply;
		Error answer;
		int error = sd_bus_message_new_method_call(bus.bus, &call.message,
			"org.freedesktop.DBus", "/org/freedesktop/DBus",
			"org.freedesktop.DBus", "NameHasOwner");
		if (error >= 0)
			error = sd_bus_message_append(call.message, "s", kService);
		if (error >= 0)
			error = sd_bus_call(bus.bus, call.message, wait, &answer.error,
				&reply.message);
		int owned = 0;
		if (error < 0 || sd_bus_message_read(reply.message, "b", &owned) < 0)
			return error == -ETIMEDOUT ? B_TIMED_OUT : B_NAME_NOT_FOUND;
		if (!owned)
			return B_NAME_NOT_FOUND;
	}

	std::string body = shows_body_markup(bus.bus, wait)
		? escape_markup(notification.content) : std::string(notification.content);

	Message call, reply;
	Error answer;
	int error = new_call(bus.bus, "Notify", &call);
	if (error >= 0) {
		error = sd_bus_message_append(call.message, "susssas", notification.group,
			(uint32_t)0, "", notification.title, body.c_str(), 0);
	}
	if (error >= 0)
		error = sd_bus_message_open_container(call.message, 'a', "{sv}");
	if (error >= 0) {
		error = sd_bus_message_append(call.message, "{sv}", "urgency", "y",
			notification.urgency);
	}
	if (error >= 0)
		error = sd_bus_message_close_container(call.message);
	// -1: the service's own time to show it.
	if (error >= 0)
		error = sd_bus_message_append(call.message, "i", (int32_t)-1);
	if (error < 0)
		return B_ERROR;
	error = sd_bus_call(bus.bus, call.message, wait, &answer.error,
		&reply.message);
	if (error < 0)
		return status_of(error, &answer.error);
	uint32_t value = 0;
	if (sd_bus_message_read(reply.message, "u", &value) < 0)
		return B_ERROR;
	*id = value;
	return B_OK;
}

}  // namespace bekit

extern "C" __attribute__((visibility("default"))) bekit::BusModule*
bekit_bus_module()
{
	static bekit::SdBusModule module;
	return &module;
}
