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
  EndLockPrompts();
  if (bar && IsWindow(bar)) ADD_FAILURE() << "the device shell's task bar stayed after its shell was ended";
}

}  // namespace devshell
