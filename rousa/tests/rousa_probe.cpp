// Stands in for Rousa in the launchers' tests: notes the command line it was
// started with in "\Temp\RousaStarted.txt" (UTF-16) and ends.
#include <windows.h>

#include <cwchar>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, wchar_t* commandLine, int) {
  HANDLE f = CreateFileW(L"\\Temp\\RousaStarted.txt", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0,
                         nullptr);
  if (f == INVALID_HANDLE_VALUE) return 1;
  DWORD done = 0;
  WriteFile(f, commandLine, static_cast<DWORD>(wcslen(commandLine) * sizeof(wchar_t)), &done,
            nullptr);
  CloseHandle(f);
  return 0;
}
