// What the device shell (devshell.exe, started when the device boots) offers
// the rest of the platform: it owns the screen's power state and the boot, so
// the core calls that power the device off, on or restart it ask the shell.
//
// Names in this file:
//   kTaskBarClass, kTodayClass, kMenuWorkerClass, kWorkerClass, kDesktopClass
//   kDevicePowerMessage and its requests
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

}  // namespace devshell
