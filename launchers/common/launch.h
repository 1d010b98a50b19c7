// What the launchers share: starting a program or a shortcut the way the
// suite starts programs, and finding a module's own folder.
//
// Functions in this file:
//   LaunchStart    the shell's execute operation with the suite's plain record
//   ModuleFolder   a module's file name cut after its last backslash
#pragma once
#include <windows.h>

namespace launchers {

// Starts file with parameters (none when null or empty) through the shell's
// execute operation: no mask flags, the "Desktop" window as owner when there
// is one, no verb, no directory, normal show state. The caller never waits;
// 1 when the shell accepted the request, 0 otherwise.
int LaunchStart(const wchar_t* file, const wchar_t* parameters);

// Writes the folder of module (null: the program) into folder, the backslash
// kept; 1 on success, 0 when the name does not fit size characters or has no
// backslash.
int ModuleFolder(HMODULE module, wchar_t* folder, DWORD size);

}  // namespace launchers
