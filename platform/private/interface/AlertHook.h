// The hook through which the test library answers alerts.
//
// BAlert::Go asks CurrentAlertHook() first. When a hook is set and returns
// true, the alert shows nothing: Go takes *index as the button pressed (and
// frees the alert as usual). When no hook is set (always, in programs) or
// the hook returns false, the alert goes its normal way: a modal window, or
// its text on standard error without a display. The layer only holds the
// pointer; the test library (platform/testing) sets it, so the layer never
// links the test library. The hook may be called from any thread.
#pragma once

#include <SupportDefs.h>

#include <string>
#include <vector>

namespace bekit {

struct AlertRequest {
	std::string title;
	std::string text;
	std::vector<std::string> buttons;  // in order, index 0 first
	int32 type = 0;                    // the alert_type (B_INFO_ALERT 1, ...)
};

typedef bool (*AlertHook)(const AlertRequest& alert, int32* index);

void SetAlertHook(AlertHook hook);
// The hook set, or nullptr.
AlertHook CurrentAlertHook();

}  // namespace bekit
