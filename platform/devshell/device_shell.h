// The device's shell as its programs meet it: the windows they look for by
// class, the power key, the screen's layout and the Today screen's title.
// What only the emulated shell has (the power requests of the core calls, its
// program, its log lines) is in device_shell_private.h.
//
// Names in this file:
//   kTaskBarClass, kTodayClass, kMenuWorkerClass, kWorkerClass, kDesktopClass
//   kVkOff, the screen layout (kTaskBarHeight, kCloseButtonWidth,
//   the Start icon, kMenuBarHeight, tray cells), kTodayTitle
#pragma once
#include <windows.h>

namespace devshell {

// Window classes of the shell, as programs of the suite look for them.
constexpr wchar_t kTaskBarClass[] = L"HHTaskBar";
constexpr wchar_t kTodayClass[] = L"DesktopExplorerWindow";
constexpr wchar_t kMenuWorkerClass[] = L"menu_worker";
constexpr wchar_t kWorkerClass[] = L"Worker";
constexpr wchar_t kDesktopClass[] = L"Desktop";

// The handheld's power key; pressing it turns the device off (and on).
constexpr BYTE kVkOff = 223;

// Screen layout: the task bar along the top, the Today menu bar along the
// bottom, the Today screen between them. Tray icons sit in cells at the right
// end of the Today menu bar, the newest leftmost.
constexpr int kTaskBarHeight = 26;
// The task bar's right end is the close (smart minimise) button while a
// program is in front: a tap there sends the program back behind the Today screen.
constexpr int kCloseButtonWidth = 24;
// The Start icon at the task bar's left end: a tap on it opens the Start menu.
constexpr int kStartIconLeft = 4;
constexpr int kStartIconSize = 16;
constexpr int kStartIconCentre = kStartIconLeft + kStartIconSize / 2;
constexpr int kMenuBarHeight = 26;
constexpr int kTrayCellWidth = 20;
constexpr int kTrayIconSize = 16;

// The title the task bar shows while the Today screen is in front.
constexpr wchar_t kTodayTitle[] = L"Start";

}  // namespace devshell
