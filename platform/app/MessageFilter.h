// BMessageFilter: looks at a message before its handler gets it. A looper
// runs its common filters on every message it dispatches, then the filters
// of the message's handler; a filter may let the message through
// (B_DISPATCH_MESSAGE), drop it (B_SKIP_MESSAGE), or hand it to another
// handler by changing *target, whose own filters then run too. A filter
// runs only on the messages it asks for: one command or any, dropped or
// programmed delivery or any, from this process or another or any. It then
// calls its hook when it was given one, else its Filter. Filters belong to
// the handler or looper they were added to, which deletes them.
#pragma once

#include <Handler.h>
#include <Message.h>
#include <SupportDefs.h>

class BLooper;
class BMessageFilter;

namespace bekit {
struct MessageFilterAccess;
}

enum filter_result {
	B_SKIP_MESSAGE,
	B_DISPATCH_MESSAGE,
};

typedef filter_result (*filter_hook)(BMessage* message, BHandler** target,
	BMessageFilter* filter);

enum message_delivery {
	B_ANY_DELIVERY,
	B_DROPPED_DELIVERY,
	B_PROGRAMMED_DELIVERY,
};

enum message_source {
	B_ANY_SOURCE,
	B_REMOTE_SOURCE,
	B_LOCAL_SOURCE,
};

class BMessageFilter {
public:
	explicit BMessageFilter(uint32 what, filter_hook function = nullptr);
	BMessageFilter(message_delivery delivery, message_source source,
		filter_hook function = nullptr);
	BMessageFilter(message_delivery delivery, message_source source,
		uint32 what, filter_hook function = nullptr);
	// A copy takes the conditions and the hook, not the owner.
	BMessageFilter(const BMessageFilter& filter);
	explicit BMessageFilter(const BMessageFilter* filter);
	BMessageFilter& operator=(const BMessageFilter& filter);
	virtual ~BMessageFilter();

	// Called for the messages the filter asks for, when it has no hook.
	// The default lets the message through.
	virtual filter_result Filter(BMessage* message, BHandler** target);

	message_delivery MessageDelivery() const { return fDelivery; }
	message_source MessageSource() const { return fSource; }
	uint32 Command() const { return fWhat; }
	bool FiltersAnyCommand() const { return fAnyCommand; }
	// The looper of the handler (or looper) the filter was added to.
	BLooper* Looper() const;

private:
	friend class BHandler;
	friend struct bekit::MessageFilterAccess;

	// Whether the filter asks for this message.
	bool _Matches(const BMessage* message) const;
	filter_result _Run(BMessage* message, BHandler** target);

	message_delivery fDelivery = B_ANY_DELIVERY;
	message_source fSource = B_ANY_SOURCE;
	uint32 fWhat = 0;
	bool fAnyCommand = true;
	filter_hook fHook = nullptr;
	BHandler* fOwner = nullptr;
};
