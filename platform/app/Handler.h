// BHandler: an object that receives messages from the looper it belongs to.
// A handler belongs to at most one looper at a time. A message it does not
// understand goes on to its next handler, if it has one; otherwise it is
// dropped. A handler deleted while in a looper leaves that looper first.
#pragma once

#include <Archivable.h>
#include <Message.h>
#include <SupportDefs.h>

#include <string>

class BLooper;
class BMessage;

namespace bekit {
struct HandlerAccess;
}

class BHandler : public BArchivable {
public:
	explicit BHandler(const char* name = nullptr);
	// From an archive made by Archive: the name in "_name".
	explicit BHandler(BMessage* archive);
	virtual ~BHandler();

	status_t Archive(BMessage* into, bool deep = true) const override;
	static BArchivable* Instantiate(BMessage* archive);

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
	friend struct bekit::HandlerAccess;

	// Tells this handler apart from one created later at the same address;
	// never 0.
	int32 _HandlerToken() const { return fHandlerToken; }

	void _SetLooper(BLooper* looper);

	std::string fName;
	BLooper* fLooper = nullptr;
	BHandler* fNextHandler = nullptr;
	int32 fHandlerToken;
};
