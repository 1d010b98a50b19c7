// Toneward.exe: the ring tone service. A hidden window of class "TONEWARD"
// with a tray icon and menu; the work is done by CRingService.
#include <windows.h>
#include <shellapi.h>

#include <stddef.h>
#include <wchar.h>

#include "device_shell.h"
#include "resource.h"
#include "ring_io.h"
#include "ring_service.h"
#include "toneward.h"

namespace toneward {

namespace {

static_assert(offsetof(NOTIFYICONDATAW, szTip) + 64 * sizeof(wchar_t) == 152,
              "the notify-icon record is 152 bytes");
// The size ends right after a 64-character szTip: with 4-byte handles that field starts at 24, and
// 24 + 128 = 152. With 8-byte handles the fields before it grow and the assertion above stops the
// build.
constexpr DWORD kNotifyIconBytes = 152;
// How long a second start waits for the running copy to take the reload.
constexpr UINT kHandOverMs = 10000;

HINSTANCE g_instance;
CRingService* g_service;

// The shell finds an icon by the pair hWnd and uID, so adding and deleting both go through here to
// name the same icon.
void FillIconData(HWND hwnd, NOTIFYICONDATAW* nid) {
  ZeroMemory(nid, sizeof(*nid));
  nid->cbSize = kNotifyIconBytes;
  nid->hWnd = hwnd;
  nid->uID = kTrayIconId;
}

void AddTrayIcon(HWND hwnd) {
  NOTIFYICONDATAW nid;
  FillIconData(hwnd, &nid);
  nid.uFlags = NIF_MESSAGE | NIF_ICON;
  nid.uCallbackMessage = kTaskbarNotify;
  nid.hIcon = static_cast<HICON>(
      LoadImageW(g_instance, MAKEINTRESOURCEW(IDI_TONEWARD), IMAGE_ICON, 16, 16, 0));
  Shell_NotifyIconW(NIM_ADD, &nid);
}

void RemoveTrayIcon(HWND hwnd) {
  NOTIFYICONDATAW nid;
  FillIconData(hwnd, &nid);
  Shell_NotifyIconW(NIM_DELETE, &nid);
}

void ShowTrayMenu(HWND hwnd) {
  HMENU menu = CreatePopupMenu();
  if (!menu) return;
  // The entry reads "Stop" only when the service is both enabled and watching; if either is false
  // it reads "Start". The command is the same in both cases, since ToggleEnabled decides what
  // happens.
  const bool stop = g_service->IsEnabled() && g_service->IsWatching();
  AppendMenuW(menu, MF_STRING, kCmdStopStart, stop ? kTextStop : kTextStart);
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(menu, MF_STRING, kCmdReloadContacts, kTextReloadContacts);
  AppendMenuW(menu, MF_STRING, kCmdSettings, kTextSettings);
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(menu, MF_STRING, kCmdExit, kTextExit);
  // Without TPM_RETURNCMD the choice comes back as a WM_COMMAND message to hwnd, which WindowProc
  // hands to OnCommand.
  TrackPopupMenu(menu, 0, kMenuX, kMenuY, 0, hwnd, nullptr);
  DestroyMenu(menu);
}

void StartToneDesk() {
  wchar_t path[MAX_PATH];
  if (!ringfiles::ProgramFolder(path, MAX_PATH) ||
      wcslen(path) + wcslen(kToneDeskProgram) + 1 > MAX_PATH)
    return;
  // No separator is added here, so the folder has to end in a backslash already. The check above
  // counts the terminating null: with the 12 characters of "ToneDesk.exe" the folder may have at
  // most 247, as 247 + 12 + 1 = 260.
  wcscat(path, kToneDeskProgram);
  ringfiles::StartProgram(path);
}

// Ends the service: timer, watching and tray icon, then the message loop.
void Shutdown(HWND hwnd) {
  KillTimer(hwnd, kMinuteTimer);
  g_service->StopWatching();
  RemoveTrayIcon(hwnd);
  PostQuitMessage(0);
}

LRESULT OnCommand(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  switch (LOWORD(wParam)) {
    case kCmdStopStart:
      g_service->ToggleEnabled();
      return 0;
    case kCmdReloadContacts:
      g_service->ReloadContacts();
      return 0;
    case kCmdSettings:
      StartToneDesk();
      return 0;
    case kCmdExit:
    case IDM_EXIT_ACCEL:
      SendMessageW(hwnd, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(hwnd));
      // A sent message is handled before the call returns, so Shutdown has run by then and the
      // quit message is waiting for the loop in Run.
      SendMessageW(hwnd, WM_CLOSE, 0, 0);
      return 0;
    default:
      return DefWindowProcW(hwnd, WM_COMMAND, wParam, lParam);
  }
}

LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_CREATE:
      // This runs inside CreateWindowExW, so g_service must be set before the window is created.
      // The table is loaded before watching starts.
      AddTrayIcon(hwnd);
      g_service->LoadTable();
      g_service->StartWatching();
      SetTimer(hwnd, kMinuteTimer, kMinuteMs, nullptr);
      return 0;
    case kReloadMessage:
      // The sender is another copy blocked in SendMessageTimeoutW, which waits until this returns
      // or its time limit passes.
      g_service->Reload();
      return 0;
    case kTaskbarNotify:
      if (lParam == WM_LBUTTONDOWN) ShowTrayMenu(hwnd);
      return 0;
    case WM_TIMER:
      if (wParam == kMinuteTimer) g_service->OnMinute();
      return 0;
    case WM_COMMAND:
      return OnCommand(hwnd, wParam, lParam);
    case WM_CLOSE:
    case WM_DESTROY:
      // WM_CLOSE is not passed on to DefWindowProcW, so closing does not destroy the window; it
      // ends the service and the message loop.
      Shutdown(hwnd);
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // The pair marks the window as painted; without it Windows would keep generating WM_PAINT.
      BeginPaint(hwnd, &ps);
      EndPaint(hwnd, &ps);
      return 0;
    }
    default:
      return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}

int Run(HINSTANCE instance) {
  g_instance = instance;
  if (HWND today = FindWindowW(devshell::kTodayClass, nullptr)) SetForegroundWindow(today);
  // A running copy takes over: it reloads and this one ends without touching
  // the ring tone setting.
  if (HWND running = FindWindowW(kTonewardClass, nullptr)) {
    DWORD_PTR result = 0;
    // The outcome is not looked at: this copy ends whether the other one answered, hung or ran out
    // of time.
    SendMessageTimeoutW(running, kReloadMessage, 0, 0, SMTO_ABORTIFHUNG, kHandOverMs, &result);
    return 0;
  }
  wchar_t folder[MAX_PATH];
  if (!ringfiles::ProgramFolder(folder, MAX_PATH)) return 0;
  CRingService service(folder);
  // The ring tone is saved before the window exists, because WM_CREATE already starts watching.
  // RestoreRingTone at the end relies on this order.
  service.SaveRingTone();
  g_service = &service;

  WNDCLASSW wc = {};
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = WindowProc;
  wc.hInstance = instance;
  wc.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(IDI_TONEWARD));
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  wc.lpszClassName = kTonewardClass;
  if (!RegisterClassW(&wc)) return 0;
  HWND hwnd = CreateWindowExW(0, kTonewardClass, nullptr, 0, 0, 0, 0, 0, nullptr, nullptr, instance, nullptr);
  if (!hwnd) return 0;
  ShowWindow(hwnd, SW_HIDE);

  HACCEL accel = LoadAcceleratorsW(instance, MAKEINTRESOURCEW(IDR_ACCELERATORS));
  MSG msg;
  // The comparison with zero ends the loop on WM_QUIT, which gives 0, and also on an error, which
  // gives -1.
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    // A translated key has already been delivered as a command, so dispatching it as well would
    // handle it twice.
    if (accel && TranslateAcceleratorW(hwnd, accel, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  // A switch still in its three seconds restores first; then the saved ring
  // tone goes back once more.
  service.StopWatching();
  // The wait is two seconds longer than a switch lasts, so that a switch begun just before the
  // exit can finish its own restore first.
  service.WaitForThreads(kSwitchMs + 2000);
  service.RestoreRingTone();
  g_service = nullptr;
  return static_cast<int>(msg.wParam);
}

}  // namespace

}  // namespace toneward

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) { return toneward::Run(instance); }
