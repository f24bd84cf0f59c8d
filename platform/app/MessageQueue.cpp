/*
 * Keeps messages in arrival order: AddMessage appends, NextMessage takes from the front, and the
 * destructor deletes what remains. A caller that goes on to use a found message must hold Lock
 * across both steps, or another thread may take it out in between.
 */
#include <MessageQueue.h>

#include <Autolock.h>

#include <algorithm>

BMessageQueue::BMessageQueue()
	:
	fLocker("BMessageQueue")
{
}

BMessageQueue::~BMessageQueue()
{
	// No lock is taken, so no other thread may still be using the queue.
	for (BMessage* message : fMessages)
		delete message;
}

void
BMessageQueue::AddMessage(BMessage* message)
{
	if (message == nullptr)
		return;
	BAutolock lock(fLocker);
	fMessages.push_back(message);
}

void
BMessageQueue::RemoveMessage(BMessage* message)
{
	BAutolock lock(fLocker);
	auto found = std::find(fMessages.begin(), fMessages.end(), message);
	if (found != fMessages.end())
		fMessages.erase(found);
}

int32
BMessageQueue::CountMessages() const
{
	BAutolock lock(fLocker);
	return static_cast<int32>(fMessages.size());
}

bool
BMessageQueue::IsEmpty() const
{
	return CountMessages() == 0;
}

BMessage*
BMessageQueue::FindMessage(int32 index) const
{
	BAutolock lock(fLocker);
	if (index < 0 || index >= static_cast<int32>(fMessages.size()))
		return nullptr;
	return fMessages[index];
}

BMessage*
BMessageQueue::FindMessage(uint32 what, int32 index) const
{
	BAutolock lock(fLocker);
	if (index < 0)
		return nullptr;
	for (BMessage* message : fMessages) {
		// The index counts down only on messages with this command: with matches at positions 1
		// and 4, index 1 passes the first and returns the one at 4.
		if (message->what == what && index-- == 0)
			return message;
	}
	return nullptr;
}

bool
BMessageQueue::Lock()
{
	return fLocker.Lock();
}

void
BMessageQueue::Unlock()
{
	fLocker.Unlock();
}

bool
BMessageQueue::IsLocked() const
{
	return fLocker.IsLocked();
}

BMessage*
BMessageQueue::NextMessage()
{
	BAutolock lock(fLocker);
	if (fMessages.empty())
		return nullptr;
	BMessage* message = fMessages.front();
	fMessages.pop_front();
	return message;
}

bool
BMessageQueue::IsNextMessage(const BMessage* message) const
{
	BAutolock lock(fLocker);
	return !fMessages.empty() && fMessages.front() == message;
}
