// The colour query of the device's common controls library
// "\Windows\CommCtrl.dll": ordinal 77, no name. Programs that draw beside the
// Today screen ask it for the colours of the theme in force.
//
// Names in this file:
//   kCommCtrlPath, kColourQueryOrdinal, kThemeColourFlag, ColourQueryFn
#pragma once
#include <windows.h>

namespace commctrl {

constexpr wchar_t kCommCtrlPath[] = L"\\Windows\\CommCtrl.dll";
constexpr WORD kColourQueryOrdinal = 77;
// The query's argument: kThemeColourFlag | n asks for the theme's colour
// number n (see today_theme.h); any other value is a system colour index.
constexpr DWORD kThemeColourFlag = 0x10000000;
// Returns the colour as 0x00BBGGRR.
typedef COLORREF(WINAPI* ColourQueryFn)(DWORD which);

}  // namespace commctrl
