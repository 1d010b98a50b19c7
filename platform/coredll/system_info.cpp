// The device's own texts, work area and folders, answered under the desktop names.
#include <windows.h>
#include <shlobj.h>

#include "coredll.h"
#include "coredll_private.h"
#include "device_shell.h"
#include "device_state.h"

using namespace coredll;

namespace {

// Answers queries for the device's texts and special folders from device values and a fixed table,
// and passes other requests on to the desktop's functions. A folder found in the table is also
// created on disk before the call returns.
struct DeviceFolder {
  int csidl;
  const wchar_t* path;
};
const DeviceFolder kDeviceFolders[] = {
    {CSIDL_STARTUP, kStartupFolder},     {CSIDL_PROGRAMS, kProgramsFolder},
    {CSIDL_STARTMENU, kStartMenuFolder}, {CSIDL_PERSONAL, kDocumentsFolder},
    {CSIDL_FAVORITES, kFavoritesFolder}, {CSIDL_FONTS, kFontsFolder},
    {CSIDL_DESKTOPDIRECTORY, kDesktopFolder},
};

// Creates a device folder and the folders above it.
void CreateFolderPath(const wchar_t* path) {
  wchar_t partial[MAX_PATH] = {};
  for (size_t i = 0; path[i] && i + 1 < MAX_PATH; ++i) {
    // Each backslash after the first character ends a parent: "\Windows\StartUp" creates
    // "\Windows" here and the full path after the loop. Folders that exist make the call fail
    // harmlessly, so results are ignored.
    if (path[i] == L'\\' && i > 0) CreateDirectoryW(partial, nullptr);
    partial[i] = path[i];
  }
  CreateDirectoryW(partial, nullptr);
}

}  // namespace

extern "C" {

BOOL WINAPI CoreSystemParametersInfoW(UINT action, UINT param, void* data, UINT winIni) {
  if (action == SPI_GETOEMINFO || action == SPI_GETPLATFORMTYPE) {
    if (!data || param < sizeof(wchar_t)) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    if (action == SPI_GETOEMINFO)
      ReadDeviceString(kOemInfoValue, kDefaultOemInfo, static_cast<wchar_t*>(data),
                       param / sizeof(wchar_t));
    else
      ReadDeviceString(kPlatformTypeValue, kDefaultPlatformType, static_cast<wchar_t*>(data),
                       param / sizeof(wchar_t));
    return TRUE;
  }
  if (action == SPI_GETWORKAREA) {
    if (!data) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    // The handheld's work area lies between the shell's task bar along the
    // top and the menu bar along the bottom, for every program alike (the
    // desktop keeps a work area per process).
    *static_cast<RECT*>(data) = RECT{0, devshell::kTaskBarHeight, GetSystemMetrics(SM_CXSCREEN),
                                     GetSystemMetrics(SM_CYSCREEN) - devshell::kMenuBarHeight};
    return TRUE;
  }
  return SystemParametersInfoW(action, param, data, winIni);
}

BOOL WINAPI CoreSHGetSpecialFolderPathW(HWND owner, wchar_t* path, int csidl, BOOL create) {
  for (const DeviceFolder& f : kDeviceFolders) {
    // The mask drops flag bits such as CSIDL_FLAG_CREATE, which callers may combine with the
    // folder number.
    if (f.csidl != (csidl & 0xFF)) continue;
    if (!path) return FALSE;
    lstrcpynW(path, f.path, MAX_PATH);
    // Done whatever create says, since callers expect device folders to exist.
    CreateFolderPath(f.path);
    return TRUE;
  }
  return SHGetSpecialFolderPathW(owner, path, csidl, create);
}

}  // extern "C"
