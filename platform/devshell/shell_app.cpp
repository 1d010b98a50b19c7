#include "shell_app.h"

#include <string>

#include "boot.h"
#include "device_log.h"
#include "device_shell.h"
#include "run_at_time.h"

namespace devshell {

int CDeviceShell::Boot() {
  platform::DeviceLog(L"%ls", kLogBoot);
  if (!desktop_.Create()) return 0;
  if (!today_.Create(desktop_.Handle()) || !menuBar_.Create() || !taskBar_.Create() ||
      !trayWindow_.Create())
    return 0;
  if (!power_.Start(taskBar_.Handle(), RegisterWindowMessageW(kDevicePowerMessage))) return 0;
  desktop_.SetGroup(today_.Handle(), menuBar_.Handle());
  SetForegroundWindow(desktop_.Handle());
  desktop_.Arrange();
  OnTick();
  SetTimer(taskBar_.Handle(), 1, kTickMs, nullptr);
  RunStartupFolder(desktop_.Handle());
  return 1;
}

bool CDeviceShell::IsTodayWindow(HWND window) const {
  HWND root = GetAncestor(window, GA_ROOTOWNER);
  return root == desktop_.Handle() || root == today_.Handle() || root == menuBar_.Handle() ||
         root == taskBar_.Handle();
}

void CDeviceShell::OnTick() {
  HWND front = GetForegroundWindow();
  if (front) todayInFront_ = IsTodayWindow(front);
  menuBar_.Show(todayInFront_);
  if (todayInFront_) desktop_.Arrange();
  std::wstring title = kTodayTitle;
  if (!todayInFront_) {
    wchar_t text[128] = {};
    if (!GetWindowTextW(front, text, 128)) GetWindowTextW(GetAncestor(front, GA_ROOTOWNER), text, 128);
    title = text;
  }
  taskBar_.Show(title);
  today_.Refresh();
  if (tray_.DropOrphans()) menuBar_.RefreshTray();
  // The device wakes for a program whose time has come.
  if (RunDueApps(desktop_.Handle())) power_.TurnOn();
  power_.KeepDark();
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
  trayWindow_.Destroy();
  taskBar_.Destroy();
  menuBar_.Destroy();
  today_.Destroy();
  desktop_.Destroy();
}

int CDeviceShell::Run() {
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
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
