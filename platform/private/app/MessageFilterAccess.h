// bekit::MessageFilterAccess: what the looper asks of a BMessageFilter
// beyond its public interface: running it on a message (when it asks for
// that message) and recording who owns it.
#pragma once

#include <List.h>
#include <MessageFilter.h>

namespace bekit {

struct MessageFilterAccess {
	static filter_result Run(BMessageFilter& filter, BMessage* message,
		BHandler** target)
		{ return filter._Run(message, target); }
	static void SetOwner(BMessageFilter& filter, BHandler* owner)
		{ filter.fOwner = owner; }

	// A handler's (or looper's) list of filters, which it owns: adding
	// makes the list when there is none; removing hands the filter back;
	// replacing deletes the filters and list it had and takes the new one.
	static void Add(BList*& list, BMessageFilter* filter, BHandler* owner);
	static bool Remove(BList* list, BMessageFilter* filter);
	static void Replace(BList*& list, BList* filters, BHandler* owner);
};

}  // namespace bekit
