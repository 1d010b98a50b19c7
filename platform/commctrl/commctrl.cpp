// CommCtrl.dll: the device common controls library's colour query. The
// controls themselves come from the desktop's common controls.
#include <windows.h>

#include "commctrl_colour.h"
#include "today_theme.h"

extern "C" COLORREF WINAPI CommCtrlThemeColour(DWORD which) {
  if (which & commctrl::kThemeColourFlag) {
    const DWORD n = which & 0xFFFF;
    if (n < static_cast<DWORD>(today::kColourCount)) return today::ReadThemeColour(static_cast<int>(n));
    return 0;
  }
  return GetSysColor(static_cast<int>(which));
}
