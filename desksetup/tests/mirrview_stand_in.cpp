// Stands in for the desktop remote viewer that the installer copies and
// starts: it logs where it was started from and ends.
#include <windows.h>

#include "device_log.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, wchar_t *, int) {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  platform::DeviceLog(L"viewer: started %ls", path);
  return 0;
}
