// The handheld's shortcut files: 8-bit text "count#target" (device_formats.h).
#include <windows.h>

#include <string>

#include "coredll.h"
#include "device_formats.h"

using namespace coredll;

extern "C" {

// Writes and reads shortcut files, converting between the callers' wide strings and the ANSI text
// on disk. SHCreateShortcut narrows the target, lets FormatShortcut build the text and writes a
// new file; SHGetShortcutTarget reads a file back and lets ParseShortcut extract the target.
BOOL WINAPI SHCreateShortcut(const wchar_t* shortcut, const wchar_t* target) {
  if (!shortcut || !shortcut[0] || !target || !target[0] || wcslen(target) > kMaxShortcutTarget) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Room for two bytes a character and the terminator; a conversion that needs more returns 0 and
  // fails below.
  char narrow[kMaxShortcutTarget * 2 + 1];
  int n = WideCharToMultiByte(CP_ACP, 0, target, -1, narrow, sizeof(narrow), nullptr, nullptr);
  // The count includes the terminator, so 1 means empty text and 0 a failed conversion.
  if (n <= 1) return FALSE;
  const std::string bytes = FormatShortcut(std::string(narrow, n - 1));
  // CREATE_NEW fails on an existing file, so the cleanup below can only delete a file this call
  // made.
  HANDLE f = CreateFileW(shortcut, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                         nullptr);
  if (f == INVALID_HANDLE_VALUE) return FALSE;
  DWORD done = 0;
  BOOL ok = WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr) &&
            done == bytes.size();
  // Closed before the delete, because the handle shares no access.
  CloseHandle(f);
  if (!ok) DeleteFileW(shortcut);
  return ok;
}

BOOL WINAPI SHGetShortcutTarget(const wchar_t* shortcut, wchar_t* target, int size) {
  if (!shortcut || !target || size <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  HANDLE f = CreateFileW(shortcut, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE) return FALSE;
  // One byte more than a shortcut may have, so that an overlong file is seen.
  char data[kMaxShortcutFile + 1];
  DWORD got = 0;
  BOOL read = ReadFile(f, data, sizeof(data), &got, nullptr);
  CloseHandle(f);
  std::string parsed;
  if (!read || !ParseShortcut(data, got, &parsed)) {
    SetLastError(ERROR_BAD_FORMAT);
    return FALSE;
  }
  int n = MultiByteToWideChar(CP_ACP, 0, parsed.data(), static_cast<int>(parsed.size()), target,
                              size - 1);
  if (n <= 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  target[n] = 0;
  return TRUE;
}

}  // extern "C"
