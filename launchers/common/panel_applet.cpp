#include "panel_applet.h"

#include <string.h>
#include <wchar.h>

#include "shell_start.h"

namespace launchers {

LONG CPanelApplet::Dispatch(HWND, UINT message, LPARAM, LPARAM second) {
  switch (message) {
    case CPL_INIT:
    case CPL_GETCOUNT:
      return 1;
    case CPL_DBLCLK:
      // What the shell makes of a missing shortcut is the shell's to show.
      kit::ShellStart(entry_.shortcut);
      return 0;
    case CPL_NEWINQUIRE:
      if (second) FillInfo(reinterpret_cast<NEWCPLINFO*>(second));
      return 0;
    case CPL_IDNAME:
      if (second) wcscpy(reinterpret_cast<wchar_t*>(second), entry_.idName);
      return 0;
    default:
      return 0;
  }
}

void CPanelApplet::FillInfo(NEWCPLINFO* info) const {
  memset(info, 0, sizeof(*info));
  info->dwSize = sizeof(*info);
  info->dwFlags = kAppletFlags;
  info->dwHelpContext = 0;
  info->lData = kAppletData;
  info->hIcon = LoadIconW(module_, MAKEINTRESOURCEW(entry_.iconId));
  // The memset above keeps the last character zero, so a name cut at 31 characters is still
  // terminated.
  wcsncpy(info->szName, entry_.name, _countof(info->szName) - 1);
  wcsncpy(info->szInfo, entry_.description, _countof(info->szInfo) - 1);
}

}  // namespace launchers
