/*
 * Packs the notification's type and texts into a request for the bus module, waits for the outcome
 * within the timeout and keeps the id that comes back.
 */
#include "Notification.h"

#include <BusModule.h>

#include <string>

namespace {

uint8_t
urgency_of(notification_type type)
{
	switch (type) {
		case B_ERROR_NOTIFICATION:
			return 2;
		case B_IMPORTANT_NOTIFICATION:
			return 1;
		default:
			return 0;
	}
}

}  // namespace

BNotification::BNotification(notification_type type)
	:
	fType(type)
{
}

status_t
BNotification::Send(bigtime_t timeout)
{
	// Nothing of the bus is loaded while there is no bus to speak to.
	if (!bekit::BusModule::SessionBusThere())
		return B_NAME_NOT_FOUND;
	std::string error;
	bekit::BusModule* bus = bekit::BusModule::Get(&error);
	// With no error text the failure counts as a missing service; with one it is reported as
	// B_ERROR.
	if (bus == nullptr)
		return error.empty() ? B_NAME_NOT_FOUND : B_ERROR;
	bekit::BusModule::Notification notification;
	notification.group = fGroup.String();
	notification.title = fTitle.String();
	notification.content = fContent.String();
	notification.urgency = urgency_of(fType);
	uint32 id = 0;
	status_t status = bus->Notify(notification, timeout, &id);
	// A failed send leaves the id of the last successful one in place.
	if (status == B_OK)
		fServerId = id;
	return status;
}
