// The kernel kit in one header: time, threads and teams.
#pragma once

#include <OS.h>
