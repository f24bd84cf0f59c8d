// The support kit in one header: basic types, status codes, type codes,
// strings, lists, locks and the debugging macros.
#pragma once

#include <Archivable.h>
#include <Autolock.h>
#include <DataIO.h>
#include <Debug.h>
#include <Errors.h>
#include <Flattenable.h>
#include <List.h>
#include <Locker.h>
#include <ObjectList.h>
#include <String.h>
#include <StringList.h>
#include <SupportDefs.h>
#include <TypeConstants.h>
#include <UTF8.h>
