// bekit's own, beside the classic API: which step ended this thread's last
// BMessenger::SendMessage that waited for a reply. Both a message the
// target did not take in time and a reply that did not come in time give
// B_TIMED_OUT, as the classic API has it; a tool that tells the user which
// of the two happened asks here afterwards.
#pragma once

namespace bekit {

enum class ReplySendStep {
	kNone,      // no such send yet in this thread
	kDelivery,  // it ended while the message was being handed over
	kReply,     // the message was handed over; it ended waiting for the reply
};

ReplySendStep LastReplySendStep();

}  // namespace bekit
