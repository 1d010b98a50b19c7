#include "device_log.h"

#include <stdarg.h>
#include <stdio.h>

#include "device_clock.h"

namespace platform {

const wchar_t* DeviceLogPath() { return L"\\DeviceLog.txt"; }

void DeviceLog(const wchar_t* format, ...) {
  wchar_t text[1024];
  va_list args;
  va_start(args, format);
  _vsnwprintf(text, 1023, format, args);
  va_end(args);
  text[1023] = 0;

  SYSTEMTIME t;
  platform::DeviceClockLocalTime(&t);
  wchar_t line[1100];
  _snwprintf(line, 1099, L"%04u-%02u-%02u %02u:%02u:%02u.%03u %ls\n", t.wYear, t.wMonth, t.wDay,
             t.wHour, t.wMinute, t.wSecond, t.wMilliseconds, text);
  line[1099] = 0;
  char utf8[3300];
  int n = WideCharToMultiByte(CP_UTF8, 0, line, -1, utf8, sizeof(utf8), nullptr, nullptr);
  if (n <= 1) return;

  // Appends from several processes interleave under Wine unless serialised:
  // one named mutex guards the seek-to-end and the write.
  HANDLE lock = CreateMutexW(nullptr, FALSE, L"TarvoDeviceLog");
  if (lock) WaitForSingleObject(lock, 5000);
  HANDLE f = CreateFileW(DeviceLogPath(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                         nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f != INVALID_HANDLE_VALUE) {
    DWORD done = 0;
    WriteFile(f, utf8, static_cast<DWORD>(n - 1), &done, nullptr);
    CloseHandle(f);
  }
  if (lock) {
    ReleaseMutex(lock);
    CloseHandle(lock);
  }
}

}  // namespace platform
