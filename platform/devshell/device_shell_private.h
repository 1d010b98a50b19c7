// What only the emulated device's shell (devshell.exe, started when the
// device boots) has: it owns the screen's power state and the boot, so the
// core calls that power the device off, on or restart it ask the shell with
// kDevicePowerMessage; and the device log lines it writes. The platform, the
// tools and the tests include this; programs of the suite see only
// device_shell.h.
//
// Names in this file:
//   kDevicePowerMessage and its requests
//   kShellProgram, kBootedProperty and ShellHasBooted
//   the device log lines the shell writes (kLog...)
#pragma once
#include <windows.h>

#include "device_shell.h"

namespace devshell {

// Registered message posted to the "HHTaskBar" window; wParam is the request.
constexpr wchar_t kDevicePowerMessage[] = L"TarvoDevicePower";
enum DevicePowerRequest : WPARAM {
  kPowerOff = 0,  // screen dark, device asleep until a tap or a key
  kPowerOn = 1,
  kRestart = 2,   // end every suite program and boot the shell again
};

// The shell's own program, started again by a restart.
constexpr wchar_t kShellProgram[] = L"\\Windows\\devshell.exe";

// Set on the task bar once the boot is through: the power-on lock has judged
// whether a password asks for the device, and the startup folder has run. The
// bar shows before that, so whatever must follow the boot (a password set
// after it, a first tap) waits for this mark rather than for the bar.
constexpr wchar_t kBootedProperty[] = L"TarvoShellBooted";
inline bool ShellHasBooted() {
  HWND bar = FindWindowW(kTaskBarClass, nullptr);
  return bar && GetPropW(bar, kBootedProperty) != nullptr;
}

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
