#include <Handler.h>

#include <Looper.h>
#include <Message.h>

#include <atomic>
#include <new>

namespace {

std::atomic<int32> sNextHandlerToken{1};

}  // namespace

BHandler::BHandler(const char* name)
	:
	fName(name != nullptr ? name : ""),
	fHandlerToken(sNextHandlerToken.fetch_add(1, std::memory_order_relaxed))
{
}

BHandler::BHandler(BMessage* archive)
	:
	BArchivable(archive),
	fHandlerToken(sNextHandlerToken.fetch_add(1, std::memory_order_relaxed))
{
	const char* name = nullptr;
	if (archive != nullptr && archive->FindString("_name", &name) == B_OK)
		fName = name;
}

status_t
BHandler::Archive(BMessage* into, bool deep) const
{
	status_t status = BArchivable::Archive(into, deep);
	if (status == B_OK && !fName.empty())
		status = into->AddString("_name", fName.c_str());
	return status;
}

BArchivable*
BHandler::Instantiate(BMessage* archive)
{
	if (!validate_instantiation(archive, "BHandler"))
		return nullptr;
	return new (std::nothrow) BHandler(archive);
}

BHandler::~BHandler()
{
	// A looper clears fLooper of its handlers (itself included) before its
	// own BHandler part goes, so this only runs for a handler deleted while
	// it still belongs to a live looper.
	if (fLooper != nullptr)
		fLooper->RemoveHandler(this);
}

void
BHandler::MessageReceived(BMessage* message)
{
	if (fNextHandler != nullptr && fNextHandler != this)
		fNextHandler->MessageReceived(message);
}

void
BHandler::SetName(const char* name)
{
	fName = name != nullptr ? name : "";
}

bool
BHandler::LockLooper()
{
	BLooper* looper = fLooper;
	if (looper == nullptr || !looper->Lock())
		return false;
	// The handler may have moved while this thread waited for the lock.
	if (fLooper != looper) {
		looper->Unlock();
		return false;
	}
	return true;
}

void
BHandler::UnlockLooper()
{
	if (fLooper != nullptr)
		fLooper->Unlock();
}

void
BHandler::_SetLooper(BLooper* looper)
{
	fLooper = looper;
}
