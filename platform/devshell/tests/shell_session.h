// What tests that boot the device shell share: ending it again.
//
// Functions in this file:
//   EndDeviceShell
#pragma once
#include <windows.h>

#include "device_shell.h"
#include "device_test.h"
#include "process_controls.h"

namespace devshell {

// Ends the shell that owns the task bar, also one a restart started, and
// the power-on prompt it may have left.
// A few rounds at most: a task bar that outlives its process must fail the
// test, not hang it.
inline void EndDeviceShell() {
  HWND bar = nullptr;
  for (int round = 0; round < 5 && (bar = FindWindowW(kTaskBarClass, nullptr)) != nullptr; ++round) {
    DWORD pid = 0;
    GetWindowThreadProcessId(bar, &pid);
    // (No process to open: it has ended, and its windows are going.)
    if (HANDLE p = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid)) {
      TerminateProcess(p, 255);
      WaitForSingleObject(p, 5000);
      CloseHandle(p);
    }
    harness::WaitUntil([&] { return !IsWindow(bar); }, 2000);
  }
  // Every power-on prompt a killed shell left behind.
  harness::EndProcessesNamed(L"lockprompt.exe");
  if (bar && IsWindow(bar)) ADD_FAILURE() << "the device shell's task bar stayed after its shell was ended";
}

}  // namespace devshell
