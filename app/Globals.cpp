#include "Globals.h"

const char* app_sig = "application/x-vnd.Quoll-Pelbrook";
const char* PBKsettingsDir = "/boot/home/config/settings/Pelbrook";
const char* PBKstartupFile = "/boot/home/config/settings/Pelbrook/startup";
const char* PBKoptionsFile = "/boot/home/config/settings/Pelbrook/options";
