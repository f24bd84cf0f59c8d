// Every kit in one header, for programs that include <Be.h>.
#pragma once

#include <SupportKit.h>
#include <KernelKit.h>
#include <AppKit.h>
#include <StorageKit.h>
#include <InterfaceKit.h>
