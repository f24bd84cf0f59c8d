// bekit::MessageFilterAccess: what the looper asks of a BMessageFilter
// beyond its public interface: running it on a message (when it asks for
// that message) and recording who owns it.
#pragma once

#include <MessageFilter.h>

namespace bekit {

struct MessageFilterAccess {
	static filter_result Run(BMessageFilter& filter, BMessage* message,
		BHandler** target)
		{ return filter._Run(message, target); }
	static void SetOwner(BMessageFilter& filter, BHandler* owner)
		{ filter.fOwner = owner; }
};

}  // namespace bekit
