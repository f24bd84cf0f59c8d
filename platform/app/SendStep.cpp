/*
 * Holds the last reply-send step separately for each thread, so concurrent senders never overwrite
 * each other's.
 */
#include "SendStep.h"

#include "SendStepAccess.h"

namespace bekit {

static thread_local ReplySendStep sLastStep = ReplySendStep::kNone;

ReplySendStep LastReplySendStep()
{
	return sLastStep;
}

void SetLastReplySendStep(ReplySendStep step)
{
	sLastStep = step;
}

}  // namespace bekit
