// BMessageQueue: an ordered queue of messages that owns them. NextMessage
// hands the first one to the caller (who then owns it); messages still
// queued go with the queue. Lock and Unlock guard a series of calls; each
// call locks by itself too.
#pragma once

#include <Locker.h>
#include <Message.h>
#include <SupportDefs.h>

#include <deque>

class BMessageQueue {
public:
	BMessageQueue();
	BMessageQueue(const BMessageQueue&) = delete;
	BMessageQueue& operator=(const BMessageQueue&) = delete;
	virtual ~BMessageQueue();

	void AddMessage(BMessage* message);
	// Takes the message out without deleting it; nothing when it is not
	// queued.
	void RemoveMessage(BMessage* message);

	int32 CountMessages() const;
	bool IsEmpty() const;

	// The message at the index, or the index-th one with that command;
	// nullptr when there is none. The queue keeps it.
	BMessage* FindMessage(int32 index) const;
	BMessage* FindMessage(uint32 what, int32 index = 0) const;

	bool Lock();
	void Unlock();
	bool IsLocked() const;

	// The first message, out of the queue and the caller's; nullptr when
	// the queue is empty.
	BMessage* NextMessage();
	bool IsNextMessage(const BMessage* message) const;

private:
	mutable BLocker fLocker;
	std::deque<BMessage*> fMessages;
};
