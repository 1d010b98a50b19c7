// The Today theme in force, as the platform keeps it: colours under HKLM
// "Software\Microsoft\Color" (DWORD values 0x00BBGGRR named by decimal
// numbers), the watermark pictures in "\Windows\", and the colour query that
// answers them (also behind ordinal 77 of "\Windows\CommCtrl.dll").
//
// Names in this file:
//   kColourKey, the colour numbers the platform paints with (kColourText ...)
//   kTodayWatermark, kStartWatermark, kThemeAppliedMessage, kThemeClass, kThemeHandler
//   DefaultThemeColour, ReadThemeColour
#pragma once
#include <windows.h>

namespace today {

constexpr wchar_t kColourKey[] = L"Software\\Microsoft\\Color";
// The colours the platform paints with. A theme may set any number from 0 to
// kColourCount - 1; the ones without a meaning here are kept for programs.
constexpr int kColourText = 4;        // text of the date line and the items
constexpr int kColourBackground = 5;  // the Today screen's background
constexpr int kColourRule = 6;        // the line under the date line
constexpr int kColourMenuBar = 7;     // the Today menu bar
constexpr int kColourCount = 32;

// The watermark a theme lays down, drawn at the Today screen's top left
// under the items; and the Start menu's.
constexpr wchar_t kTodayWatermark[] = L"\\Windows\\tdywater.gif";
constexpr wchar_t kStartWatermark[] = L"\\Windows\\stwater.gif";

// Registered message that the theme handler posts to every top-level window
// once a theme is in force: the Today screen repaints in it. (The reload
// message WM_WININICHANGE cannot be posted here, only sent, and the screen may
// be waiting for the handler to end.)
constexpr wchar_t kThemeAppliedMessage[] = L"TarvoTodayThemeApplied";

// The shell class that runs theme files, and the program behind it.
constexpr wchar_t kThemeClass[] = L"tdyskin";
constexpr wchar_t kThemeHandler[] = L"\\Windows\\tdyskin.exe";

// The platform's own colour number n (what a theme that sets nothing shows).
COLORREF DefaultThemeColour(int n);
// The colour number n of the theme in force: its value under kColourKey, or
// the default when the theme did not set it.
COLORREF ReadThemeColour(int n);

}  // namespace today
