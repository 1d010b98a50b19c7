// Where a program's start-at-boot shortcut lies: the device's Startup folder,
// which the shell runs when the device boots.
//
// Functions in this file:
//   StartupShortcutPath   the path of a named shortcut in the Startup folder
#pragma once
#include <windows.h>

namespace kit {

// The Startup folder followed by name; 1 on success, 0 (and an empty text)
// when the folder is not known or the whole path does not fit size characters.
int StartupShortcutPath(const wchar_t* name, wchar_t* path, DWORD size);

}  // namespace kit
