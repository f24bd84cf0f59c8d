// Lets BMessenger record the step its sends waiting for a reply reached
// (SendStep.h).
#pragma once

#include <SendStep.h>

namespace bekit {

void SetLastReplySendStep(ReplySendStep step);

}  // namespace bekit
