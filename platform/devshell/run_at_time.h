// The run-at-time service: programs registered with CeRunAppAtTime (one
// value each under coredll::kRunAtTimeKey: the program's path, its local
// start time as a SYSTEMTIME) are started when their time has come, with the
// command line coredll::kRunAtTimeCommandLine, and their registration goes.
//
// Functions in this file:
//   RunDueApps   starts the registrations whose time has come
#pragma once
#include <windows.h>

namespace devshell {

// Starts every registered program whose time is now or past (the shell's
// execute operation, owner desktop), removes its registration and logs it.
// Values that are not a SYSTEMTIME are left alone. Returns how many started.
int RunDueApps(HWND desktop);

}  // namespace devshell
