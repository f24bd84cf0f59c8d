// BNotification: a short word to the user that the desktop shows for a
// while and then puts away, without stopping anybody.
//
// A notification has a type, a group (the application's name as the user
// knows it), a title and a content text. Send() hands it to the desktop's
// notification service, the freedesktop one (org.freedesktop.Notifications
// on the user's session bus): the group goes out as the application name,
// the title as the summary and the content as the body; an error
// notification asks for the critical urgency, an important one for the
// normal one, the others for low. Where the service shows markup in the
// body, the content's &, < and > are sent as entities, so what the user
// sees is the text itself, whatever it holds.
//
// Send() never starts a service that is not running (the call asks the bus
// not to activate one): where no session bus or no notification service is
// there, nothing is shown and Send says so (B_NAME_NOT_FOUND), and the
// program carries on; alerts remain the way to say what must be read. It
// waits for the service's answer at most `timeout` microseconds (a second
// and a half by default). Send may be called from any thread; it talks to
// the bus on a connection of its own, opened and closed in the call.
#pragma once

#include <String.h>
#include <SupportDefs.h>

enum notification_type {
	B_INFORMATION_NOTIFICATION,
	B_IMPORTANT_NOTIFICATION,
	B_ERROR_NOTIFICATION,
	B_PROGRESS_NOTIFICATION
};

class BNotification {
public:
	explicit BNotification(notification_type type);

	notification_type Type() const { return fType; }

	const char* Group() const { return fGroup.String(); }
	void SetGroup(const BString& group) { fGroup = group; }
	const char* Title() const { return fTitle.String(); }
	void SetTitle(const BString& title) { fTitle = title; }
	const char* Content() const { return fContent.String(); }
	void SetContent(const BString& content) { fContent = content; }

	// Shows it. B_OK once the service took it; B_NAME_NOT_FOUND when there is
	// no session bus or no notification service on it; B_TIMED_OUT when the
	// service did not answer in time; B_ERROR for an error it answered.
	status_t Send(bigtime_t timeout = 1500000);

	// The id the service gave the last notification sent, or 0.
	uint32 ServerId() const { return fServerId; }

private:
	notification_type fType;
	BString fGroup;
	BString fTitle;
	BString fContent;
	uint32 fServerId = 0;
};
