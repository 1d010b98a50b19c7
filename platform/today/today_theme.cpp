/*
 * Answers theme colours from the registry, read afresh on each call and not cached, with built-in
 * colours as the fallback.
 */
#include "today_theme.h"

#include <cwchar>

namespace today {

COLORREF DefaultThemeColour(int n) {
  switch (n) {
    case kColourText: return RGB(0, 32, 128);
    case kColourBackground: return RGB(255, 255, 255);
    case kColourRule: return RGB(128, 128, 128);
    case kColourMenuBar: return RGB(208, 208, 208);
    default: return GetSysColor(COLOR_WINDOWTEXT);
  }
}

COLORREF ReadThemeColour(int n) {
  // Twelve characters just hold the longest int, "-2147483648", and its closing zero.
  wchar_t name[12];
  _snwprintf(name, 12, L"%d", n);
  DWORD value = 0, size = sizeof(value);
  if (RegGetValueW(HKEY_LOCAL_MACHINE, kColourKey, name, RRF_RT_REG_DWORD, nullptr, &value,
                   &size) == ERROR_SUCCESS)
    return value & 0x00FFFFFF;
  return DefaultThemeColour(n);
}

}  // namespace today
