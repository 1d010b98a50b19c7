// Restart.exe, the turn-off screen.
#include "restart.h"

#include <shlobj.h>

#include <cwchar>

#include "coredll.h"
#include "cplmain.h"
#include "device_shell.h"
#include "program_folder.h"
#include "redirect_lift.h"
#include "registry.h"
#include "resource.h"
#include "shell_ops.h"
#include "startup_shortcut.h"

namespace restart {
namespace {

// Raises the panel again a moment after the Today screen came to the front.
constexpr UINT_PTR kRaiseTimer = 1;
constexpr UINT kRaiseDelayMs = 500;

// The shell's activation record of a 32-bit build.
static_assert(sizeof(SHACTIVATEINFO) == 12, "SHACTIVATEINFO is 12 bytes");

// The password type as the owner key holds it, read into a zeroed number:
// a missing key or value reads as 0, no password.
DWORD ReadPasswordType() {
  DWORD type = 0;
  CRegistry key;
  if (key.Open(HKEY_CURRENT_USER, coredll::kOwnerKey, TRUE, FALSE, FALSE, 0)) {
    DWORD length = sizeof(type);
    if (!key.ReadBlob(coredll::kPasswordTypeValue, reinterpret_cast<BYTE*>(&type), &length)) type = 0;
  }
  return type;
}

// A folder of the shortcut's name is no shortcut.
bool FileExists(const wchar_t* path) {
  const DWORD attributes = GetFileAttributesW(path);
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

void Tell(HWND owner, const wchar_t* format, const wchar_t* path) {
  wchar_t text[MAX_PATH + 200];
  swprintf(text, sizeof(text) / sizeof(text[0]), format, path);
  MessageBoxW(owner, text, kMessageCaption, MB_OK | MB_ICONEXCLAMATION | MB_TOPMOST);
}

}  // namespace

int AreaAt(POINT point) {
  for (int i = 0; i < kAreaCount; ++i)
    if (PtInRect(&kAreas[i], point)) return i;
  return -1;
}

int CTurnOffScreen::Run(HINSTANCE instance, int show) {
  if (HWND running = FindWindowW(kRestartClass, nullptr)) {
    // A second start shows the running copy, also one hidden in the tray.
    ShowWindow(running, SW_SHOWNA);
    SetWindowPos(running, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    return 0;
  }
  // A lift that a killed copy left unfinished is put back first.
  gardo::RecoverRedirectLift();
  instance_ = instance;
  WNDCLASSW wc = {};
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = WindowProc;
  wc.hInstance = instance;
  wc.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(IDI_RESTART));
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
  wc.lpszClassName = kRestartClass;
  if (!RegisterClassW(&wc)) return 0;
  // No caption: the face is the whole window.
  if (!CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kRestartClass, L"", WS_POPUP, kPanelX,
                       kPanelY, kPanelWidth, kPanelHeight, nullptr, nullptr, instance, this)) {
    return 0;
  }
  wchar_t shortcut[MAX_PATH];
  if (kit::StartupShortcutPath(kStartupShortcut, shortcut, MAX_PATH) && FileExists(shortcut)) {
    EnterResident();
  } else {
    // Started, the panel is in front with the keyboard, so that its keys
    // (Ctrl+Q) reach it; its taps never take the activation from another.
    ShowWindow(window_, show == SW_HIDE ? SW_HIDE : SW_SHOWNORMAL);
    SetForegroundWindow(window_);
    UpdateWindow(window_);
  }
  HACCEL accelerators = LoadAcceleratorsW(instance, MAKEINTRESOURCEW(IDR_ACCELERATORS));
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (accelerators && window_ && TranslateAcceleratorW(window_, accelerators, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return static_cast<int>(message.wParam);
}

LRESULT CALLBACK CTurnOffScreen::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* self = static_cast<CTurnOffScreen*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    self->window_ = window;
  }
  auto* self = reinterpret_cast<CTurnOffScreen*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!self) return DefWindowProcW(window, message, wParam, lParam);
  const LRESULT result = self->OnMessage(message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    self->window_ = nullptr;
  }
  return result;
}

LRESULT CTurnOffScreen::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: {
      activation_.cbSize = sizeof(activation_);
      HDC dc = GetDC(window_);
      face_.LoadFromResource(dc, IDR_FACE);
      ReleaseDC(window_, dc);
      check_ = static_cast<HICON>(
          LoadImageW(instance_, MAKEINTRESOURCEW(IDI_RESIDENT_CHECK), IMAGE_ICON, 16, 16, LR_DEFAULTCOLOR));
      return 0;
    }
    case WM_DESTROY:
      tray_.Remove();
      if (check_) DestroyIcon(check_);
      check_ = nullptr;
      PostQuitMessage(0);
      return 0;
    case WM_ACTIVATE:
      SHHandleWMActivate(window_, wParam, lParam, &activation_, FALSE);
      return 0;
    case WM_SETTINGCHANGE:
      SHHandleWMSettingChange(window_, wParam, lParam, &activation_);
      return 0;
    case WM_PAINT:
      Paint();
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDM_QUIT) {
        SendMessageW(window_, WM_ACTIVATE, WA_INACTIVE, 0);
        SendMessageW(window_, WM_CLOSE, 0, 0);
      }
      return 0;
    case WM_TIMER:
      if (wParam == kRaiseTimer) {
        KillTimer(window_, kRaiseTimer);
        // On the emulated screen only a window shown anew goes above one
        // that was activated after it.
        if (IsWindowVisible(window_)) {
          ShowWindow(window_, SW_HIDE);
          ShowWindow(window_, SW_SHOWNA);
        }
      }
      return 0;
    case WM_LBUTTONDOWN:
      PenDown({static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
      return 0;
    case WM_LBUTTONUP:
      PenUp({static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
      return 0;
    case kTrayMessage:
      if (lParam == WM_LBUTTONDOWN) {
        ShowWindow(window_, SW_SHOWNA);
        SetWindowPos(window_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
      }
      return 0;
  }
  return DefWindowProcW(window_, message, wParam, lParam);
}

void CTurnOffScreen::Paint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window_, &ps);
  if (face_.IsLoaded()) {
    face_.Draw(dc, 0, 0, kNoTransparency);
  } else {
    RECT all = {0, 0, kPanelWidth, kPanelHeight};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
  }
  if (resident_ && check_) DrawIconEx(dc, kCheckX, kCheckY, check_, 0, 0, 0, nullptr, DI_NORMAL);
  EndPaint(window_, &ps);
}

void CTurnOffScreen::PenDown(POINT point) {
  SetCapture(window_);
  penArea_ = AreaAt(point);
}

void CTurnOffScreen::PenUp(POINT point) {
  ReleaseCapture();
  const int area = AreaAt(point);
  const int remembered = penArea_;
  penArea_ = -1;
  if (area < 0 || area != remembered) return;
  Act(area);
}

void CTurnOffScreen::Act(int area) {
  switch (area) {
    case kLockArea:
      Lock();
      Finish();
      return;
    case kTurnOffArea:
      CSH::PowerOff();
      Finish();
      return;
    case kRestartArea:
      CSH::Reset();
      return;
    case kCloseArea:
      Finish();
      return;
    case kResidentArea:
      ToggleResident();
      return;
    case kSettingsArea:
      if (!gardo::OpenSystemPasswordPanel(kPanelLiftMs))
        MessageBoxW(window_, gardo::kPanelFailedText, kMessageCaption, MB_OK | MB_ICONEXCLAMATION | MB_TOPMOST);
      Finish();
      return;
  }
}

void CTurnOffScreen::Lock() {
  // With no password there is nothing to lock with: the settings instead.
  if (ReadPasswordType() == 0) {
    if (!gardo::OpenSystemPasswordPanel(kPanelLiftMs))
      MessageBoxW(window_, gardo::kPanelFailedText, kMessageCaption, MB_OK | MB_ICONEXCLAMATION | MB_TOPMOST);
    return;
  }
  HMODULE panel = LoadLibraryW(cplmain::kModuleName);
  if (!panel) return;
  auto prompt = reinterpret_cast<PromptForPasswdFn>(GetProcAddress(panel, cplmain::kPromptForPasswdExport));
  if (prompt) {
    // The accepted password is not wanted here: wiped and freed at once.
    wchar_t* password = prompt(window_, TRUE);
    if (password) {
      SecureZeroMemory(password, wcslen(password) * sizeof(wchar_t));
      LocalFree(password);
    }
  }
  FreeLibrary(panel);
}

void CTurnOffScreen::ToggleResident() {
  if (HWND today = FindWindowW(devshell::kTodayClass, nullptr)) {
    SetForegroundWindow(today);
    // The panel stays above what came to the front: once the shell has
    // settled the Today screen in front, the panel is shown anew.
    SetTimer(window_, kRaiseTimer, kRaiseDelayMs, nullptr);
  }
  wchar_t shortcut[MAX_PATH];
  if (!kit::StartupShortcutPath(kStartupShortcut, shortcut, MAX_PATH)) return;
  // The shortcut first: when it cannot follow, resident mode stays as it was.
  if (!resident_) {
    wchar_t folder[MAX_PATH];
    wchar_t target[MAX_PATH + 2];
    bool made = false;
    if (kit::ProgramFolder(folder, MAX_PATH)) {
      const int length = lstrlenW(folder);
      if (length > 0 && folder[length - 1] == L'\\') folder[length - 1] = L'\0';
      if (lstrlenW(folder) + lstrlenW(kRestartProgram) + 4 < MAX_PATH) {
        swprintf(target, sizeof(target) / sizeof(target[0]), L"\"%ls\\%ls\"", folder, kRestartProgram);
        made = SHCreateShortcut(shortcut, target) || FileExists(shortcut);
      }
    }
    if (!made) {
      Tell(window_, kShortcutNotMadeText, shortcut);
      return;
    }
    resident_ = true;
    tray_.Add(window_, kit::LoadTrayIcon(instance_, IDI_RESTART));
  } else {
    SetFileAttributesW(shortcut, FILE_ATTRIBUTE_NORMAL);
    if (!DeleteFileW(shortcut) && FileExists(shortcut)) {
      Tell(window_, kShortcutNotRemovedText, shortcut);
      return;
    }
    resident_ = false;
    tray_.Remove();
  }
  InvalidateRect(window_, nullptr, FALSE);
}

void CTurnOffScreen::Finish() {
  if (resident_) {
    // A hidden panel leaves nothing of it in front.
    if (GetForegroundWindow() == window_) {
      if (HWND today = FindWindowW(devshell::kTodayClass, nullptr)) SetForegroundWindow(today);
    }
    ShowWindow(window_, SW_HIDE);
  } else {
    PostMessageW(window_, WM_CLOSE, 0, 0);
  }
}

void CTurnOffScreen::EnterResident() {
  resident_ = true;
  if (!tray_.IsAdded()) tray_.Add(window_, kit::LoadTrayIcon(instance_, IDI_RESTART));
  ShowWindow(window_, SW_HIDE);
}

}  // namespace restart

namespace {
restart::CTurnOffScreen g_screen;
}

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int show) { return g_screen.Run(instance, show); }
