// The handheld's tool-help library: a snapshot of the running processes.
// The desktop's kernel answers the snapshot calls; the handheld's process
// record is 8 bytes longer (memory base and access key after the name), and
// the handheld closes a snapshot with its own call.
//
// Names in this file:
//   TH32CS_SNAPPROCESS, PROCESSENTRY32 (564 bytes)
//   CreateToolhelp32Snapshot, Process32First, Process32Next, CloseToolhelp32Snapshot
#pragma once
#include <windows.h>

#ifndef TH32CS_SNAPPROCESS
#define TH32CS_SNAPPROCESS 0x00000002
#endif

struct PROCESSENTRY32 {
  DWORD dwSize;
  DWORD cntUsage;
  DWORD th32ProcessID;
  DWORD th32DefaultHeapID;
  DWORD th32ModuleID;
  DWORD cntThreads;
  DWORD th32ParentProcessID;
  LONG pcPriClassBase;
  DWORD dwFlags;
  wchar_t szExeFile[MAX_PATH];
  DWORD th32MemoryBase;
  DWORD th32AccessKey;
};
static_assert(sizeof(PROCESSENTRY32) == 564, "the handheld's process record is 564 bytes");

extern "C" {
HANDLE WINAPI CreateToolhelp32Snapshot(DWORD flags, DWORD processId);
// The desktop's wide calls fill the record up to the name and accept a longer one.
BOOL WINAPI Process32FirstW(HANDLE snapshot, PROCESSENTRY32* entry);
BOOL WINAPI Process32NextW(HANDLE snapshot, PROCESSENTRY32* entry);
}

inline BOOL Process32First(HANDLE snapshot, PROCESSENTRY32* entry) {
  return Process32FirstW(snapshot, entry);
}
inline BOOL Process32Next(HANDLE snapshot, PROCESSENTRY32* entry) {
  return Process32NextW(snapshot, entry);
}
inline BOOL CloseToolhelp32Snapshot(HANDLE snapshot) { return CloseHandle(snapshot); }
