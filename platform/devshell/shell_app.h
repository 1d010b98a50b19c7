// The device shell as a whole: boots the device (its windows, the Startup
// folder), follows the foreground program, runs the run-at-time service and
// carries out power requests.
//
// Classes in this file:
//   CDeviceShell   owns the shell's windows, tray and power switch; runs the boot
#pragma once
#include <windows.h>

#include "power_on_lock.h"
#include "power_switch.h"
#include "shell_windows.h"
#include "start_menu.h"
#include "tray_icons.h"

namespace devshell {

class CDeviceShell {
 public:
  CDeviceShell() = default;
  CDeviceShell(const CDeviceShell&) = delete;
  CDeviceShell& operator=(const CDeviceShell&) = delete;

  // Creates the windows, brings the Today screen to the front, locks the
  // device when a password is set and runs the Startup folder; 1 on success.
  int Boot();
  // Runs the message loop until the shell ends; after a restart request it
  // ends every suite program and starts the shell again. The exit code.
  int Run();
  // The close button: the foreground program goes behind everything and the
  // Today screen comes to the front.
  void SendForegroundBack();
  // Brings the Today screen and its menu bar to the front with the desktop as
  // the foreground window, when they are not there already.
  void BringTodayToFront();
  // Whether BringTodayToFront is activating the group's windows right now.
  bool IsBringingToday() const { return bringingToday_; }
  // A window of the Today screen's group was activated a moment ago (the
  // message was posted): brings the group to the front, unless a program has
  // taken the front since (one that started or came forward meanwhile).
  void OnTodayActivated();
  // The Start icon: opens the Start menu, or closes it when open.
  void ToggleStartMenu() { startMenu_.Toggle(); }
  // Carries out a power request (kPowerOff, kPowerOn, kRestart).
  void OnPowerRequest(WPARAM request);
  // Called every kTickMs: the task bar follows the foreground program, the
  // Today menu bar shows while the Today screen is in front, programs whose
  // run-at-time has come start (waking the device).
  void OnTick();
  // The task bar's timers: the tick, or the floating panels' raise.
  void OnTimer(UINT_PTR id);

  static constexpr UINT kTickMs = 200;
  // A timer of the task bar besides the tick: the floating panels' raise
  // after the Today screen was brought forward.
  static constexpr UINT_PTR kRaisePanelsTimer = 2;
  static constexpr UINT kRaisePanelsDelayMs = 100;

 private:
  // Raises a program's floating panel (topmost, never activated) above what
  // the shell activated; skips the shell's own windows.
  static BOOL CALLBACK RaiseFloatingPanel(HWND window, LPARAM shellProcess);
  // Whether window belongs to the Today screen's group of windows.
  bool IsTodayWindow(HWND window) const;
  void DestroyWindows();

  CTrayIcons tray_;
  CTaskBar taskBar_{*this};
  CDesktop desktop_{*this};
  CTodayScreen today_{*this};
  CTodayMenuBar menuBar_{tray_};
  CTrayWindow trayWindow_{tray_, menuBar_};
  CPowerSwitch power_;
  CPowerOnLock lock_;
  CStartMenu startMenu_;
  bool todayInFront_ = false;
  bool restart_ = false;
  bool bringingToday_ = false;
};

}  // namespace devshell
