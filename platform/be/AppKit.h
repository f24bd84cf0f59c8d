// The application kit in one header: messages, handlers, loopers, the
// application object, messengers and the roster.
#pragma once

#include <AppDefs.h>
#include <Application.h>
#include <Handler.h>
#include <Looper.h>
#include <Message.h>
#include <MessageFilter.h>
#include <MessageQueue.h>
#include <Messenger.h>
#include <Roster.h>
