// What tests that boot the device shell share: ending it again.
//
// Functions in this file:
//   EndDeviceShell
#pragma once
#include <windows.h>
#include <tlhelp32.h>

#include "device_shell.h"
#include "device_test.h"

namespace devshell {

// Ends every power-on prompt (lockprompt.exe) a killed shell left behind.
inline void EndLockPrompts() {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return;
  PROCESSENTRY32W entry = {};
  entry.dwSize = sizeof(entry);
  for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
    if (_wcsicmp(entry.szExeFile, L"lockprompt.exe") != 0) continue;
    HANDLE p = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, entry.th32ProcessID);
    if (!p) continue;
    TerminateProcess(p, 255);
    WaitForSingleObject(p, 5000);
    CloseHandle(p);
  }
  CloseHandle(snapshot);
}

// Ends the shell that owns the task bar, also one a restart started, and
// the power-on prompt it may have left.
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
  EndLockPrompts();
}

}  // namespace devshell
