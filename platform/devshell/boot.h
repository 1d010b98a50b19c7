// What a boot and a restart of the device do beyond the shell's windows.
//
// Functions in this file:
//   RunStartupFolder    starts what the Startup folder holds
//   EndSuitePrograms    ends the programs running from "\Windows\"
//   StartShellAgain     starts a new copy of the shell
#pragma once
#include <windows.h>

namespace devshell {

// Starts every file of the Startup folder, in name order, the way the suite
// starts programs (the shell's execute operation, owner the "Desktop"
// window); each start is logged. Returns how many started.
int RunStartupFolder(HWND desktop);

// Ends every process whose program lies in the device's "\Windows\" folder,
// except the calling one, and waits for each to end. Returns how many ended.
int EndSuitePrograms();

// Starts the shell's program again, without waiting; 1 on success.
int StartShellAgain();

}  // namespace devshell
