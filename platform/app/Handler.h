// BHandler: an object that receives messages from the looper it belongs to.
#pragma once

#include <SupportDefs.h>

#include <string>

class BLooper;
class BMessage;

class BHandler {
public:
	explicit BHandler(const char* name = nullptr);
	virtual ~BHandler();

	virtual void MessageReceived(BMessage* message);

	BLooper* Looper() const { return fLooper; }
	const char* Name() const { return fName.c_str(); }
	void SetName(const char* name);

	BHandler* NextHandler() const { return fNextHandler; }
	void SetNextHandler(BHandler* handler) { fNextHandler = handler; }

	// Locks the handler's looper; fails when the handler has none.
	bool LockLooper();
	void UnlockLooper();

private:
	friend class BLooper;
	void _SetLooper(BLooper* looper);

	std::string fName;
	BLooper* fLooper = nullptr;
	BHandler* fNextHandler = nullptr;
};
