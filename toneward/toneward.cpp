// Toneward.exe: the ring tone service. A hidden window of class "TONEWARD"
// with a tray icon and menu; the work is done by CRingService.
#include <windows.h>

#include <memory>

#include "hidden_window_program.h"
#include "program_folder.h"
#include "resource.h"
#include "ring_service.h"
#include "shell_start.h"
#include "toneward.h"
#include "tray_icon.h"

namespace toneward {

namespace {

// How long a second start waits for the running copy to take the reload.
constexpr UINT kHandOverMs = 10000;

class CToneward : public kit::CHiddenWindowProgram {
 public:
  CToneward() : CHiddenWindowProgram(kTonewardClass), tray_(kTrayIconId, kTaskbarNotify) {}

 protected:
  // A running copy takes over: it reloads and this one ends without touching
  // the ring tone setting.
  void HandOver(HWND running) override {
    DWORD_PTR result = 0;
    SendMessageTimeoutW(running, kReloadMessage, 0, 0, SMTO_ABORTIFHUNG, kHandOverMs, &result);
  }
  int OnStart() override {
    wchar_t folder[MAX_PATH];
    if (!kit::ProgramFolder(folder, MAX_PATH)) return 0;
    service_.reset(new CRingService(folder));
    service_->SaveRingTone();
    accel_ = LoadAcceleratorsW(Instance(), MAKEINTRESOURCEW(IDR_ACCELERATORS));
    return 1;
  }
  void OnRegisterClass(WNDCLASSW& wc) override { wc.hIcon = LoadIconW(Instance(), MAKEINTRESOURCEW(IDI_TONEWARD)); }
  LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
  int PreTranslate(MSG* msg) override { return accel_ && TranslateAcceleratorW(Window(), accel_, msg); }
  // A switch still in its three seconds restores first; then the saved ring
  // tone goes back once more.
  void OnEnd() override {
    service_->StopWatching();
    service_->WaitForThreads(kSwitchMs + 2000);
    service_->RestoreRingTone();
    service_.reset();
  }

 private:
  void ShowTrayMenu();
  LRESULT OnCommand(WPARAM wParam, LPARAM lParam);
  // Ends the service: timer, watching and tray icon, then the message loop.
  void Shutdown();

  std::unique_ptr<CRingService> service_;
  HACCEL accel_ = nullptr;
  kit::CTrayIcon tray_;
};

void CToneward::ShowTrayMenu() {
  HMENU menu = CreatePopupMenu();
  if (!menu) return;
  const bool stop = service_->IsEnabled() && service_->IsWatching();
  AppendMenuW(menu, MF_STRING, kCmdStopStart, stop ? kTextStop : kTextStart);
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(menu, MF_STRING, kCmdReloadContacts, kTextReloadContacts);
  AppendMenuW(menu, MF_STRING, kCmdSettings, kTextSettings);
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(menu, MF_STRING, kCmdExit, kTextExit);
  TrackPopupMenu(menu, 0, kMenuX, kMenuY, 0, Window(), nullptr);
  DestroyMenu(menu);
}

void CToneward::Shutdown() {
  KillTimer(Window(), kMinuteTimer);
  service_->StopWatching();
  tray_.Remove();
  PostQuitMessage(0);
}

LRESULT CToneward::OnCommand(WPARAM wParam, LPARAM lParam) {
  switch (LOWORD(wParam)) {
    case kCmdStopStart:
      service_->ToggleEnabled();
      return 0;
    case kCmdReloadContacts:
      service_->ReloadContacts();
      return 0;
    case kCmdSettings:
      kit::ShellStartBesideProgram(kToneDeskProgram);
      return 0;
    case kCmdExit:
    case IDM_EXIT_ACCEL:
      SendMessageW(Window(), WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(Window()));
      SendMessageW(Window(), WM_CLOSE, 0, 0);
      return 0;
    default:
      return DefWindowProcW(Window(), WM_COMMAND, wParam, lParam);
  }
}

LRESULT CToneward::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_CREATE:
      tray_.Add(Window(), kit::LoadTrayIcon(Instance(), IDI_TONEWARD));
      service_->LoadTable();
      service_->StartWatching();
      SetTimer(Window(), kMinuteTimer, kMinuteMs, nullptr);
      return 0;
    case kReloadMessage:
      service_->Reload();
      return 0;
    case kTaskbarNotify:
      if (lParam == WM_LBUTTONDOWN) ShowTrayMenu();
      return 0;
    case WM_TIMER:
      if (wParam == kMinuteTimer) service_->OnMinute();
      return 0;
    case WM_COMMAND:
      return OnCommand(wParam, lParam);
    case WM_CLOSE:
    case WM_DESTROY:
      Shutdown();
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      BeginPaint(Window(), &ps);
      EndPaint(Window(), &ps);
      return 0;
    }
    default:
      return CHiddenWindowProgram::OnMessage(msg, wParam, lParam);
  }
}

}  // namespace

}  // namespace toneward

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  toneward::CToneward program;
  return program.Run(instance);
}
