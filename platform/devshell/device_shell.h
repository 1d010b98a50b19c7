// What the device shell (devshell.exe, started when the device boots) offers
// the rest of the platform: it owns the screen's power state and the boot, so
// the core calls that power the device off, on or restart it ask the shell.
//
// Names in this file:
//   kTaskBarClass, kTodayClass, kMenuWorkerClass, kWorkerClass, kDesktopClass
//   kDevicePowerMessage and its requests
//   kVkOff, the screen layout (kTaskBarHeight, kCloseButtonWidth,
//   kMenuBarHeight, tray cells), kTodayTitle
//   kShellProgram
//   the device log lines the shell writes (kLog...)
#pragma once
#include <windows.h>

namespace devshell {

// Window classes of the shell, as programs of the suite look for them.
constexpr wchar_t kTaskBarClass[] = L"HHTaskBar";
constexpr wchar_t kTodayClass[] = L"DesktopExplorerWindow";
constexpr wchar_t kMenuWorkerClass[] = L"menu_worker";
constexpr wchar_t kWorkerClass[] = L"Worker";
constexpr wchar_t kDesktopClass[] = L"Desktop";

// Registered message posted to the "HHTaskBar" window; wParam is the request.
constexpr wchar_t kDevicePowerMessage[] = L"TarvoDevicePower";
enum DevicePowerRequest : WPARAM {
  kPowerOff = 0,  // screen dark, device asleep until a tap or a key
  kPowerOn = 1,
  kRestart = 2,   // end every suite program and boot the shell again
};

// The handheld's power key; pressing it turns the device off (and on).
constexpr BYTE kVkOff = 223;

// Screen layout: the task bar along the top, the Today menu bar along the
// bottom, the Today screen between them. Tray icons sit in cells at the right
// end of the Today menu bar, the newest leftmost.
constexpr int kTaskBarHeight = 26;
// The task bar's right end is the close (smart minimise) button while a
// program is in front: a tap there sends the program back behind the Today screen.
constexpr int kCloseButtonWidth = 24;
constexpr int kMenuBarHeight = 26;
constexpr int kTrayCellWidth = 20;
constexpr int kTrayIconSize = 16;

// The title the task bar shows while the Today screen is in front.
constexpr wchar_t kTodayTitle[] = L"Start";

// The shell's own program, started again by a restart.
constexpr wchar_t kShellProgram[] = L"\\Windows\\devshell.exe";

// Device log lines of the shell (the log adds the time).
constexpr wchar_t kLogBoot[] = L"shell: boot";
constexpr wchar_t kLogPowerOff[] = L"power: off (screen dark)";
constexpr wchar_t kLogPowerOn[] = L"power: on";
constexpr wchar_t kLogRestart[] = L"power: restart";
// Followed by the device path of what was started.
constexpr wchar_t kLogStartupRun[] = L"shell: startup runs ";
// Followed by the device path of the program whose time came.
constexpr wchar_t kLogRunAtTime[] = L"run at time: runs ";
// Followed by the number of programs ended.
constexpr wchar_t kLogProgramsEnded[] = L"shell: programs ended: ";

}  // namespace devshell
