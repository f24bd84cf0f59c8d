#include "ProgramAlert.h"

void
showAlert(const char* text, alert_type type)
{
	// The alert frees itself once answered.
	(new BAlert("", text, "OK", nullptr, nullptr, B_WIDTH_AS_USUAL, type))->Go();
}
