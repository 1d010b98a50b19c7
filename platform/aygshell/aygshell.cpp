// The library's exported calls. The menu bar and the OK button have their own
// classes (menu_bar.h); the input panel and the gesture live here.
#include "aygshell.h"
#include "aygshell_private.h"

#include <cstdlib>

#include "device_log.h"
#include "device_shell.h"
#include "menu_bar.h"
#include "shell_state.h"

namespace aygshell {
namespace {

bool g_input_panel_up = false;
bool g_sip_button_hidden = false;

HWND TaskBar() { return FindWindowW(devshell::kTaskBarClass, nullptr); }

void SetInputPanel(bool up) {
  if (up == g_input_panel_up) return;
  g_input_panel_up = up;
  platform::DeviceLog(up ? L"input panel up" : L"input panel down");
  MenuBar::RepaintAll();
}

// Marks an element of the task bar hidden or shown for the shell to draw.
void SetTaskBarProp(HWND taskbar, const wchar_t* prop, bool hidden) {
  if (!taskbar) return;
  if (hidden)
    SetPropW(taskbar, prop, reinterpret_cast<HANDLE>(1));
  else
    RemovePropW(taskbar, prop);
  InvalidateRect(taskbar, nullptr, TRUE);
}

// The screen area a dialog is sized to: below the task bar when one shows,
// down to the menu bar, or to the bottom of the screen for full-screen size.
RECT DialogArea(bool fullScreen) {
  RECT area = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  HWND taskbar = TaskBar();
  if (taskbar && IsWindowVisible(taskbar)) {
    RECT bar = {};
    GetWindowRect(taskbar, &bar);
    area.top = bar.bottom;
  }
  if (!fullScreen) area.bottom -= kMenuBarHeight;
  return area;
}

bool HasMoved(HWND hwnd, const MSG& m, POINT down) {
  POINT p = {static_cast<short>(LOWORD(m.lParam)), static_cast<short>(HIWORD(m.lParam))};
  MapWindowPoints(m.hwnd, hwnd, &p, 1);
  return std::abs(p.x - down.x) > kHoldSlop || std::abs(p.y - down.y) > kHoldSlop;
}

// Watches the stylus that is down on hwnd: true when it stays down, within
// the slop, for holdMs. The messages that end the watch stay queued for the
// window; small moves are consumed.
bool StylusHeld(HWND hwnd, POINT down, DWORD holdMs) {
  const DWORD start = GetTickCount();
  for (;;) {
    const DWORD elapsed = GetTickCount() - start;
    if (elapsed >= holdMs) return true;
    MSG m;
    if (PeekMessageW(&m, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_NOREMOVE)) {
      if (m.message != WM_MOUSEMOVE || HasMoved(hwnd, m, down)) return false;
      PeekMessageW(&m, m.hwnd, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE);
      continue;
    }
    MsgWaitForMultipleObjects(0, nullptr, FALSE, holdMs - elapsed, QS_MOUSE);
  }
}

}  // namespace

bool InputPanelUp() { return g_input_panel_up; }
bool SipButtonHidden() { return g_sip_button_hidden; }

}  // namespace aygshell

using namespace aygshell;

AYGSHELL_API BOOL WINAPI SHCreateMenuBar(SHMENUBARINFO* info) {
  if (info && info->cbSize == sizeof(SHMENUBARINFO)) info->hwndMB = nullptr;
  return MenuBar::Create(info) != nullptr;
}

AYGSHELL_API BOOL WINAPI SHInitDialog(SHINITDLGINFO* info) {
  if (!info || !(info->dwMask & SHIDIM_FLAGS) || !IsWindow(info->hDlg)) return FALSE;
  const DWORD flags = info->dwFlags;
  if (flags & (SHIDIF_SIZEDLG | SHIDIF_SIZEDLGFULLSCREEN)) {
    RECT area = DialogArea((flags & SHIDIF_SIZEDLGFULLSCREEN) != 0);
    SetWindowPos(info->hDlg, nullptr, area.left, area.top, area.right - area.left,
                 area.bottom - area.top, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (flags & SHIDIF_SIPDOWN) SetInputPanel(false);
  if (flags & SHIDIF_DONEBUTTON)
    DoneButton::SetWanted(info->hDlg, true);
  else
    DoneButton::Update();
  return TRUE;
}

AYGSHELL_API BOOL WINAPI SHFullScreen(HWND hwnd, DWORD state) {
  if (!IsWindow(hwnd)) return FALSE;
  HWND taskbar = TaskBar();
  if (taskbar && (state & (SHFS_HIDETASKBAR | SHFS_SHOWTASKBAR))) {
    const bool hide = (state & SHFS_HIDETASKBAR) != 0;
    // Full screen is the window's: the shell follows it as it comes and goes.
    if (hide)
      SetPropW(taskbar, kFullScreenWindowProp, GetAncestor(hwnd, GA_ROOT));
    else
      RemovePropW(taskbar, kFullScreenWindowProp);
    ShowWindow(taskbar, hide ? SW_HIDE : SW_SHOWNA);
  }
  if (state & (SHFS_HIDESTARTICON | SHFS_SHOWSTARTICON))
    SetTaskBarProp(taskbar, kStartIconHiddenProp, (state & SHFS_HIDESTARTICON) != 0);
  if (state & (SHFS_HIDESIPBUTTON | SHFS_SHOWSIPBUTTON)) {
    g_sip_button_hidden = (state & SHFS_HIDESIPBUTTON) != 0;
    SetTaskBarProp(taskbar, kSipButtonHiddenProp, g_sip_button_hidden);
    MenuBar::RepaintAll();
  }
  DoneButton::Update();
  return TRUE;
}

AYGSHELL_API DWORD WINAPI SHRecognizeGesture(SHRGINFO* info) {
  if (!info || info->cbSize != sizeof(SHRGINFO) || !IsWindow(info->hwndClient)) return 0;
  // Only a stylus that is really down can be held (a message sent by a program is no press).
  if (!(GetKeyState(VK_LBUTTON) & 0x8000)) return 0;
  HWND hwnd = info->hwndClient;
  const bool captured = GetCapture() == hwnd;
  if (!captured) SetCapture(hwnd);
  const bool held =
      StylusHeld(hwnd, info->ptDown, (info->dwFlags & SHRG_LONGDELAY) ? kLongHoldMs : kHoldMs);
  if (!captured && GetCapture() == hwnd) ReleaseCapture();
  if (!held) return 0;
  if (info->dwFlags & SHRG_NOTIFYPARENT) {
    NMRGINFO nm = {};
    nm.hdr.hwndFrom = hwnd;
    nm.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(hwnd));
    nm.hdr.code = GN_CONTEXTMENU;
    nm.ptAction = info->ptDown;
    ClientToScreen(hwnd, &nm.ptAction);
    HWND parent = GetParent(hwnd);
    if (parent) SendMessageW(parent, WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm));
  }
  return GN_CONTEXTMENU;
}

AYGSHELL_API BOOL WINAPI SHHandleWMActivate(HWND hwnd, WPARAM wParam, LPARAM, SHACTIVATEINFO* info,
                                            DWORD) {
  if (!info || info->cbSize != sizeof(SHACTIVATEINFO)) return FALSE;
  if (LOWORD(wParam) == WA_INACTIVE) {
    // Remember the input panel so that it comes back with the window.
    info->fActive = 0;
    info->fSipOnDeactivation = InputPanelUp();
    info->hwndLastFocus = GetFocus();
  } else {
    info->fActive = 1;
    if (info->fSipOnDeactivation) SetInputPanel(true);
    info->fSipOnDeactivation = 0;
  }
  info->fSipUp = InputPanelUp();
  DoneButton::Update();
  return TRUE;
}

// The input panel of this device covers no part of the screen, so a setting
// change never asks a window to make room for it.
AYGSHELL_API BOOL WINAPI SHHandleWMSettingChange(HWND, WPARAM, LPARAM, SHACTIVATEINFO* info) {
  return info && info->cbSize == sizeof(SHACTIVATEINFO);
}

AYGSHELL_API BOOL WINAPI SHSipPreference(HWND, SIPSTATE state) {
  switch (state) {
    case SIP_UP:
    case SIP_INPUTDIALOG:
      SetInputPanel(true);
      return TRUE;
    case SIP_DOWN:
    case SIP_FORCEDOWN:
      SetInputPanel(false);
      return TRUE;
    case SIP_UNCHANGED:
      return TRUE;
  }
  return FALSE;
}

AYGSHELL_API BOOL WINAPI SHInitExtraControls() {
  INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
  return InitCommonControlsEx(&controls);
}

AYGSHELL_API BOOL WINAPI SHDoneButton(HWND hwnd, DWORD state) {
  if (!IsWindow(hwnd) || !(state & (SHDB_SHOW | SHDB_HIDE))) return FALSE;
  DoneButton::SetWanted(hwnd, (state & SHDB_SHOW) != 0);
  return TRUE;
}

// The task bar shows the foreground window's title, so the text becomes it.
AYGSHELL_API BOOL WINAPI SHSetNavBarText(HWND hwnd, LPCWSTR text) {
  if (!IsWindow(hwnd) || !SetWindowTextW(hwnd, text ? text : L"")) return FALSE;
  HWND taskbar = TaskBar();
  if (taskbar) InvalidateRect(taskbar, nullptr, TRUE);
  return TRUE;
}
