/*
 * Decides whether a filter applies to a message, runs it, and ties filters to their owner. _Run
 * first asks _Matches, then calls the hook or, without one, the virtual Filter; a message that
 * fails the conditions passes on to dispatch. MessageFilterAccess keeps a list of filters in step
 * with their fOwner, which Looper follows to find the looper.
 */
#include <MessageFilter.h>

#include <Looper.h>
#include <MessageFilterAccess.h>

BMessageFilter::BMessageFilter(uint32 what, filter_hook function)
	:
	fWhat(what),
	fAnyCommand(false),
	fHook(function)
{
}

// fWhat and fAnyCommand keep their header defaults, 0 and true, so the filter takes any command.
BMessageFilter::BMessageFilter(message_delivery delivery,
	message_source source, filter_hook function)
	:
	fDelivery(delivery),
	fSource(source),
	fHook(function)
{
}

BMessageFilter::BMessageFilter(message_delivery delivery,
	message_source source, uint32 what, filter_hook function)
	:
	fDelivery(delivery),
	fSource(source),
	fWhat(what),
	fAnyCommand(false),
	fHook(function)
{
}

BMessageFilter::BMessageFilter(const BMessageFilter& filter)
	:
	fDelivery(filter.fDelivery),
	fSource(filter.fSource),
	fWhat(filter.fWhat),
	fAnyCommand(filter.fAnyCommand),
	fHook(filter.fHook)
{
}

BMessageFilter::BMessageFilter(const BMessageFilter* filter)
	:
	BMessageFilter(*filter)
{
}

BMessageFilter&
BMessageFilter::operator=(const BMessageFilter& filter)
{
	// fOwner is left alone: the filter assigned to stays with the handler it was added to.
	fDelivery = filter.fDelivery;
	fSource = filter.fSource;
	fWhat = filter.fWhat;
	fAnyCommand = filter.fAnyCommand;
	fHook = filter.fHook;
	return *this;
}

BMessageFilter::~BMessageFilter() = default;

filter_result
BMessageFilter::Filter(BMessage*, BHandler**)
{
	return B_DISPATCH_MESSAGE;
}

BLooper*
BMessageFilter::Looper() const
{
	return fOwner != nullptr ? fOwner->Looper() : nullptr;
}

bool
BMessageFilter::_Matches(const BMessage* message) const
{
	if (!fAnyCommand && message->what != fWhat)
		return false;
	// Messages come by programmed delivery only: nothing is dragged here.
	if (fDelivery == B_DROPPED_DELIVERY)
		return false;
	if (fSource == B_REMOTE_SOURCE && !message->IsSourceRemote())
		return false;
	if (fSource == B_LOCAL_SOURCE && message->IsSourceRemote())
		return false;
	return true;
}

filter_result
BMessageFilter::_Run(BMessage* message, BHandler** target)
{
	if (!_Matches(message))
		return B_DISPATCH_MESSAGE;
	if (fHook != nullptr)
		return fHook(message, target, this);
	return Filter(message, target);
}

namespace bekit {

void
MessageFilterAccess::Add(BList*& list, BMessageFilter* filter, BHandler* owner)
{
	if (filter == nullptr)
		return;
	if (list == nullptr)
		list = new BList;
	filter->fOwner = owner;
	list->AddItem(filter);
}

bool
MessageFilterAccess::Remove(BList* list, BMessageFilter* filter)
{
	if (list == nullptr || !list->RemoveItem(filter))
		return false;
	// The filter is taken out but not deleted; clearing the owner makes Looper return nullptr.
	filter->fOwner = nullptr;
	return true;
}

void
MessageFilterAccess::Replace(BList*& list, BList* filters, BHandler* owner)
{
	// Given the list already in place, nothing is deleted and only the owners are set again.
	// Otherwise the old filters are deleted first, so none of them may also be in the new list.
	if (list != nullptr && list != filters) {
		for (int32 i = 0; i < list->CountItems(); i++)
			delete static_cast<BMessageFilter*>(list->ItemAt(i));
		delete list;
	}
	list = filters;
	if (list != nullptr) {
		for (int32 i = 0; i < list->CountItems(); i++)
			static_cast<BMessageFilter*>(list->ItemAt(i))->fOwner = owner;
	}
}

}  // namespace bekit
