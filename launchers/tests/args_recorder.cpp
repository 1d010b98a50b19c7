// args_recorder: a test program that appends its command line, as one UTF-8
// line, to the file named like its own executable plus ".args", so that a
// test sees which program a launcher started and with which parameters.
// Copied under another program's name it stands for that program.
#include <windows.h>

#include <string.h>
#include <wchar.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, wchar_t* commandLine, int) {
  wchar_t path[MAX_PATH + 8] = {};
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  if (!length || length >= MAX_PATH) return 1;
  wcscat(path, L".args");
  char line[1024] = {};
  int size = WideCharToMultiByte(CP_UTF8, 0, commandLine, -1, line, sizeof(line) - 1, nullptr, nullptr);
  if (size <= 0) return 1;
  line[size - 1] = '\n';
  HANDLE f = CreateFileW(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_ALWAYS, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE) return 1;
  DWORD done = 0;
  BOOL ok = WriteFile(f, line, static_cast<DWORD>(size), &done, nullptr);
  CloseHandle(f);
  return ok ? 0 : 1;
}
