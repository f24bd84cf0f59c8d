// How the program tells the user something: a modal alert with no title,
// the text and one "OK" button of the usual width, waited for. Information
// alerts for everything but the two failures to save the settings file.
#pragma once

#include <Alert.h>

void showAlert(const char* text, alert_type type = B_INFO_ALERT);
