// What tests that boot the device shell share: ending it again.
//
// Functions in this file:
//   EndDeviceShell
#pragma once
#include <windows.h>

#include "device_shell.h"
#include "device_test.h"

namespace devshell {

// Ends the shell that owns the task bar, also one a restart started.
inline void EndDeviceShell() {
  for (HWND bar; (bar = FindWindowW(kTaskBarClass, nullptr)) != nullptr;) {
    DWORD pid = 0;
    GetWindowThreadProcessId(bar, &pid);
    HANDLE p = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid);
    if (!p) return;
    TerminateProcess(p, 255);
    WaitForSingleObject(p, 5000);
    CloseHandle(p);
    harness::WaitUntil([&] { return !IsWindow(bar); }, 2000);
  }
}

}  // namespace devshell
