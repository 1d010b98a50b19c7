#include "shell_app.h"

#include <string>

#include "boot.h"
#include "device_log.h"
#include "device_shell_private.h"
#include "full_screen.h"
#include "run_at_time.h"

namespace devshell {

int CDeviceShell::Boot() {
  platform::DeviceLog(L"%ls", kLogBoot);
  if (!desktop_.Create()) return 0;
  if (!today_.Create() || !menuBar_.Create() || !taskBar_.Create() ||
      !trayWindow_.Create())
    return 0;
  if (!power_.Start(taskBar_.Handle(), RegisterWindowMessageW(kDevicePowerMessage))) return 0;
  if (!lock_.Create() || !startMenu_.Create()) return 0;
  power_.SetLock(&lock_);
  BringTodayToFront();
  SetTimer(taskBar_.Handle(), 1, kTickMs, nullptr);
  lock_.OnBoot();
  RunStartupFolder(desktop_.Handle());
  SetPropW(taskBar_.Handle(), kBootedProperty, reinterpret_cast<HANDLE>(1));
  return 1;
}

bool CDeviceShell::IsTodayWindow(HWND window) const {
  HWND root = GetAncestor(window, GA_ROOTOWNER);
  return root == desktop_.Handle() || root == today_.Handle() || root == menuBar_.Handle() ||
         root == taskBar_.Handle();
}

void CDeviceShell::OnTick() {
  HWND front = GetForegroundWindow();
  // A program's hidden window in front (one opening its tray menu) leaves the
  // screen as it was, and so does the Start menu while it is open: it lies
  // above everything anyway, raising the Today screen would take it the front
  // and close it (the front seen here may still be the window before it), and
  // when it closes on a tap that started a program, the Today screen it hands
  // the front back to must not be raised again over that program's window.
  if (front && IsWindowVisible(front) && !IsWindowVisible(startMenu_.Handle())) {
    FollowFullScreenWindow(taskBar_.Handle(), front);
    const bool inFront = IsTodayWindow(front);
    if (inFront && !todayInFront_)
      BringTodayToFront();
    else
      todayInFront_ = inFront;
  }
  menuBar_.Show(todayInFront_);
  std::wstring title = kTodayTitle;
  if (!todayInFront_) {
    wchar_t text[128] = {};
    if (!GetWindowTextW(front, text, 128)) GetWindowTextW(GetAncestor(front, GA_ROOTOWNER), text, 128);
    title = text;
  }
  taskBar_.Show(title, !todayInFront_);
  today_.Refresh();
  if (tray_.DropOrphans()) menuBar_.RefreshTray();
  // The device wakes for a program whose time has come.
  if (RunDueApps(desktop_.Handle())) power_.TurnOn();
  power_.KeepDark();
  lock_.OnTick();
}

void CDeviceShell::SendForegroundBack() {
  HWND front = GetForegroundWindow();
  if (!front || IsTodayWindow(front)) return;
  SetWindowPos(GetAncestor(front, GA_ROOTOWNER), HWND_BOTTOM, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  BringTodayToFront();
}

BOOL CALLBACK CDeviceShell::RaiseFloatingPanel(HWND window, LPARAM shellProcess) {
  constexpr LONG kFloating = WS_EX_TOPMOST | WS_EX_NOACTIVATE;
  if (!IsWindowVisible(window) || (GetWindowLongW(window, GWL_EXSTYLE) & kFloating) != kFloating) return TRUE;
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process == static_cast<DWORD>(shellProcess)) return TRUE;
  // Out of the topmost band and back: a change of order the screen shows.
  // Asynchronous, so that a program that does not answer holds nothing up.
  const UINT flags = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER | SWP_ASYNCWINDOWPOS;
  SetWindowPos(window, HWND_NOTOPMOST, 0, 0, 0, 0, flags);
  SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, flags);
  return TRUE;
}

void CDeviceShell::OnTodayActivated() {
  if (IsTodayWindow(GetForegroundWindow())) BringTodayToFront();
}

void CDeviceShell::BringTodayToFront() {
  if (bringingToday_) return;
  bringingToday_ = true;
  // Under Wine's virtual desktop only activation raises a window on the
  // screen, not a change of the z-order alone: each window of the group is
  // activated in turn, the Today screen first, so that the menu bar lies
  // above it and the desktop ends up the foreground window.
  todayInFront_ = true;
  menuBar_.Show(true);
  SetForegroundWindow(today_.Handle());
  SetForegroundWindow(menuBar_.Handle());
  SetForegroundWindow(desktop_.Handle());
  // Those activations put the Today group over every window on the screen,
  // also over programs' panels that float above everything without taking the
  // front (topmost, never activated); those go back on top once the screen
  // has settled.
  SetTimer(taskBar_.Handle(), kRaisePanelsTimer, kRaisePanelsDelayMs, nullptr);
  bringingToday_ = false;
  OnTick();
}

void CDeviceShell::OnTimer(UINT_PTR id) {
  if (id != kRaisePanelsTimer) {
    OnTick();
    return;
  }
  KillTimer(taskBar_.Handle(), kRaisePanelsTimer);
  EnumWindows(RaiseFloatingPanel, static_cast<LPARAM>(GetCurrentProcessId()));
}

void CDeviceShell::OnPowerRequest(WPARAM request) {
  switch (request) {
    case kPowerOff:
      power_.TurnOff();
      break;
    case kPowerOn:
      power_.TurnOn();
      break;
    case kRestart:
      platform::DeviceLog(L"%ls", kLogRestart);
      restart_ = true;
      PostQuitMessage(0);
      break;
    default:
      break;
  }
}

void CDeviceShell::DestroyWindows() {
  KillTimer(taskBar_.Handle(), 1);
  power_.SetLock(nullptr);
  lock_.Destroy();
  startMenu_.Destroy();
  power_.Stop();
  trayWindow_.Destroy();
  taskBar_.Destroy();
  menuBar_.Destroy();
  today_.UnloadItems();
  today_.Destroy();
  desktop_.Destroy();
}

int CDeviceShell::Run() {
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
    // A theme may have changed the menu bar's colour too.
    if (today_.ReloadIfRequested())
      RedrawWindow(menuBar_.Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
  }
  DestroyWindows();
  if (restart_) {
    const int ended = EndSuitePrograms();
    platform::DeviceLog(L"%ls%d", kLogProgramsEnded, ended);
    if (!StartShellAgain()) return 1;
  }
  return static_cast<int>(msg.wParam);
}

}  // namespace devshell
