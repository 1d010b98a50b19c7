// Starting another program, a shortcut or a document the way every program of
// the suite does: the shell's execute operation with a plain record, never
// waiting for what it started.
//
// Functions in this file:
//   ShellStart              the shell's execute operation with the suite's record
//   ShellStartBesideProgram the same for a file in the program's own folder
#pragma once
#include <windows.h>

namespace kit {

// Starts file with parameters (none when null) through the shell's execute
// operation: no mask flags, the "Desktop" window as owner when there is one,
// no verb, no directory, normal show state. 1 when the shell accepted the
// request, 0 otherwise.
int ShellStart(const wchar_t* file, const wchar_t* parameters = nullptr);
// ShellStart of the file called name in the program's folder; 0 also when
// its path does not fit.
int ShellStartBesideProgram(const wchar_t* name, const wchar_t* parameters = nullptr);

}  // namespace kit
