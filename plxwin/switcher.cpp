/*
 * Keeps a strip of page buttons lying on the Today menu bar and restores the page whose button is
 * tapped. Run waits for the bar, creates the window and pumps messages until it is destroyed;
 * Procedure finds the object through g_switcher and passes the messages to OnMessage. Two timers
 * keep the strip in step with the system: one rereads the colour, the other copies the bar's
 * visibility and position and ends the program once the bar is gone. A press and its release are
 * paired through pressed_, while current_ holds the page drawn as selected.
 */
#include "switcher.h"

#include <windowsx.h>

#include "commctrl_colour.h"
#include "device_shell.h"
#include "registry.h"
#include "resource.h"
#include "switcher_windows.h"
#include "today_pages.h"

#include "shell_start.h"

namespace plxwin {

namespace {

constexpr int kTextChars = 100;
constexpr wchar_t kColourKey[] = L"Software\\Microsoft\\Color";

// The program's one switcher, for the window procedure.
CSwitcher* g_switcher = nullptr;

// The menu bar, looked for again while it is hidden, for kMenuBarWaitMs.
HWND WaitForTodayMenuBar() {
  const DWORD start = GetTickCount();
  for (;;) {
    if (HWND bar = FindTodayMenuBar()) return bar;
    // The unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 it
    // gives 32 ms.
    if (GetTickCount() - start >= kMenuBarWaitMs) return nullptr;
    Sleep(kMenuBarLookMs);
  }
}

}  // namespace

// Returns 0 and leaves place untouched if the bar's coordinates can't be converted, so callers
// test the result first.
int SwitcherPlace(HWND bar, RECT* place) {
  POINT origin = {kSwitcherX, kSwitcherY};
  if (!ClientToScreen(bar, &origin)) return 0;
  *place = RECT{origin.x, origin.y, origin.x + kSwitcherWidth, origin.y + kSwitcherHeight};
  return 1;
}

// Returns -1 outside the strip and on the first pixel of each cell: x = kButtonWidth belongs to no
// button, kButtonWidth + 1 gives button 1.
int ButtonAt(int x) {
  if (x <= 0 || x >= kButtonCount * kButtonWidth || x % kButtonWidth == 0) return -1;
  return x / kButtonWidth;
}

// The registry value wins; without it the control library is asked by ordinal. If neither can be
// had, previous comes back, so a failed read keeps the colour in use.
COLORREF ReadSwitcherColour(COLORREF previous) {
  CRegistry key;
  DWORD value = 0;
  if (key.Open(HKEY_LOCAL_MACHINE, kColourKey, 1, 0, 0, 0) && key.ReadDWORD(kColourValue, &value))
    return value;
  HMODULE library = LoadLibraryW(commctrl::kCommCtrlPath);
  if (!library) return previous;
  auto query = reinterpret_cast<commctrl::ColourQueryFn>(
      GetProcAddress(library, MAKEINTRESOURCEA(commctrl::kColourQueryOrdinal)));
  const COLORREF colour = query ? query(kColourQuery) : previous;
  FreeLibrary(library);
  return colour;
}

int CSwitcher::Run(HINSTANCE instance) {
  instance_ = instance;
  // Must be set before CreateWindowExW, which sends WM_NCCREATE and WM_CREATE through Procedure
  // before it returns.
  g_switcher = this;
  wchar_t className[kTextChars] = {}, title[kTextChars] = {};
  LoadStringW(instance, IDS_CLASS, className, kTextChars);
  LoadStringW(instance, IDS_TITLE, title, kTextChars);
  // Sent, not posted, so the earlier window has handled its exit command before this one is
  // created.
  if (HWND earlier = FindSwitcherWindow()) SendMessageW(earlier, WM_COMMAND, IDM_EXIT, 0);

  colour_ = ReadSwitcherColour(colour_);
  HBRUSH background = CreateSolidBrush(colour_);
  WNDCLASSW wc = {};
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = Procedure;
  wc.hInstance = instance;
  wc.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(IDI_PLXWIN));
  wc.hbrBackground = background;
  wc.lpszClassName = className;
  RegisterClassW(&wc);

  HWND bar = WaitForTodayMenuBar();
  RECT place = {};
  if (bar && SwitcherPlace(bar, &place))
    CreateWindowExW(kSwitcherExStyle, className, title, WS_POPUP | WS_VISIBLE, place.left, place.top,
                    kSwitcherWidth, kSwitcherHeight, bar, nullptr, instance, nullptr);
  // Procedure fills window_ during creation; it stays null when no bar turned up in time or its
  // place could not be read.
  if (!window_) {
    UnregisterClassW(className, instance);
    DeleteObject(background);
    return 0;
  }
  // Set before the timers start, because FollowMenuBar destroys the window when bar_ is not a live
  // window.
  bar_ = bar;
  SetWindowPos(window_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  UpdateWindow(window_);
  SetTimer(window_, kColourTimer, kColourPollMs, nullptr);
  SetTimer(window_, kFollowTimer, kFollowMs, nullptr);

  HACCEL accelerators = LoadAcceleratorsW(instance, MAKEINTRESOURCEW(IDR_ACCELERATORS));
  MSG msg = {};
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (accelerators && msg.hwnd && TranslateAcceleratorW(msg.hwnd, accelerators, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  UnregisterClassW(className, instance);
  DeleteObject(background);
  return static_cast<int>(msg.wParam);
}

LRESULT CALLBACK CSwitcher::Procedure(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  CSwitcher* self = g_switcher;
  if (msg == WM_NCCREATE && self) self->window_ = hwnd;
  if (!self || self->window_ != hwnd) return DefWindowProcW(hwnd, msg, wp, lp);
  return self->OnMessage(msg, wp, lp);
}

LRESULT CSwitcher::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CREATE:
      OnCreate();
      return 0;
    case WM_DESTROY:
      OnDestroy();
      return 0;
    case WM_ACTIVATE:
      SHHandleWMActivate(window_, wp, lp, &activation_, 0);
      return 0;
    case WM_PAINT:
      OnPaint();
      return 0;
    case WM_SETTINGCHANGE:
      SHHandleWMSettingChange(window_, wp, lp, &activation_);
      // A page reload repaints even if the colour is unchanged.
      if (wp == plexa::kReloadWParam) ReadColour(true);
      return 0;
    case WM_COMMAND:
      switch (LOWORD(wp)) {
        case IDM_EXIT:
        case IDM_CLOSE:
          SendMessageW(window_, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(window_));
          SendMessageW(window_, WM_CLOSE, 0, 0);
          return 0;
        case IDM_SETTINGS:
          kit::ShellStart(plexa::kOptionsShortcut);
          return 0;
        default:
          break;
      }
      break;
    case WM_TIMER:
      if (wp == kColourTimer) ReadColour(false);
      if (wp == kFollowTimer) FollowMenuBar();
      return 0;
    // The tap still arrives as a button message, but the window in front keeps the activation.
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;
    case WM_LBUTTONDOWN:
      OnButtonDown(GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
      return 0;
    case WM_LBUTTONUP:
      OnButtonUp(GET_X_LPARAM(lp));
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window_, msg, wp, lp);
}

void CSwitcher::OnCreate() {
  activation_ = SHACTIVATEINFO{};
  activation_.cbSize = sizeof(SHACTIVATEINFO);
  // Icon numbers must stay consecutive: i = 2 loads 102 + 2 = 104, IDI_PAGE3. A failed load leaves
  // null, which DrawButton skips.
  for (int i = 0; i < kButtonCount; ++i)
    icons_[i] = static_cast<HICON>(LoadImageW(instance_, MAKEINTRESOURCEW(IDI_PAGE1 + i), IMAGE_ICON, 0, 0, 0));
  CRegistry settings;
  DWORD current = 0;
  // Compared while still unsigned, so a huge stored value can't turn into a negative index; a
  // rejected one leaves current_ as it was.
  if (settings.Open(HKEY_LOCAL_MACHINE, plexa::kPlexaKey, 1, 0, 0, 0) &&
      settings.ReadDWORD(plexa::kValueCurrent, &current) && current < kButtonCount)
    current_ = static_cast<int>(current);
  const bool todayInFront = GetForegroundWindow() == FindWindowW(devshell::kDesktopClass, nullptr);
  ShowWindow(window_, todayInFront ? SW_SHOWNA : SW_HIDE);
}

void CSwitcher::FollowMenuBar() {
  if (!IsWindow(bar_)) {
    // The shell that owned the bar has gone.
    DestroyWindow(window_);
    return;
  }
  const bool barShown = IsWindowVisible(bar_) != FALSE;
  // Acts only on a difference, so the frequent polling causes no needless redraws; SW_SHOWNA shows
  // the strip without activating it.
  if (barShown != (IsWindowVisible(window_) != FALSE))
    ShowWindow(window_, barShown ? SW_SHOWNA : SW_HIDE);
  RECT place = {}, now = {};
  if (SwitcherPlace(bar_, &place) && GetWindowRect(window_, &now) &&
      (place.left != now.left || place.top != now.top))
    SetWindowPos(window_, nullptr, place.left, place.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CSwitcher::OnDestroy() {
  KillTimer(window_, kColourTimer);
  for (HICON& icon : icons_) {
    if (icon) DestroyIcon(icon);
    icon = nullptr;
  }
  // Ends the message loop in Run, which then frees the class and its brush.
  PostQuitMessage(0);
}

void CSwitcher::OnPaint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window_, &ps);
  RECT client;
  GetClientRect(window_, &client);
  // The class brush keeps the colour read at the start, so later changes show only through this
  // fill.
  HBRUSH brush = CreateSolidBrush(colour_);
  FillRect(dc, &client, brush);
  DeleteObject(brush);
  EndPaint(window_, &ps);
  // DrawButton takes its own DC, which lets a press redraw one cell outside WM_PAINT; here it must
  // follow the fill, which would cover the buttons.
  DrawButtons();
}

void CSwitcher::DrawButton(int i, bool selected) {
  HDC dc = GetDC(window_);
  if (!dc) return;
  const RECT cell = {kButtonWidth * i, 0, kButtonWidth * i + kButtonWidth, kSwitcherHeight};
  if (selected) {
    // A fresh DC has a black pen and a white brush, so the selected cell is white inside a
    // one-pixel black outline.
    Rectangle(dc, cell.left, cell.top, cell.right, cell.bottom);
  } else {
    HBRUSH brush = CreateSolidBrush(colour_);
    FillRect(dc, &cell, brush);
    DeleteObject(brush);
  }
  if (icons_[i]) DrawIconEx(dc, cell.left, kIconTop, icons_[i], 0, 0, 0, nullptr, DI_NORMAL);
  ReleaseDC(window_, dc);
}

void CSwitcher::DrawButtons() {
  for (int i = 0; i < kButtonCount; ++i) DrawButton(i, i == current_);
}

void CSwitcher::ReadColour(bool repaintAlways) {
  const COLORREF colour = ReadSwitcherColour(colour_);
  if (colour == colour_ && !repaintAlways) return;
  colour_ = colour;
  InvalidateRect(window_, nullptr, TRUE);
}

void CSwitcher::OnButtonDown(int x, int y) {
  SetCapture(window_);
  SHRGINFO gesture = {};
  gesture.cbSize = sizeof(SHRGINFO);
  gesture.hwndClient = window_;
  gesture.ptDown = POINT{x, y};
  gesture.dwFlags = SHRG_RETURNCMD;
  // Waits until the touch proves to be a tap or a hold; a hold opens the menu and leaves pressed_
  // alone.
  if (SHRecognizeGesture(&gesture) == GN_CONTEXTMENU) {
    ShowMenu(x, y);
    return;
  }
  pressed_ = ButtonAt(x);
  if (pressed_ >= 0) DrawButton(pressed_, true);
}

void CSwitcher::OnButtonUp(int x) {
  if (GetCapture() == window_) ReleaseCapture();
  const int button = ButtonAt(x);
  // A press on button 0 released over button 1 switches nothing, nor does a tap on the page
  // already selected.
  if (button < 0 || button != pressed_ || button == current_) return;
  current_ = button;
  pressed_ = -1;
  // The new mark is drawn before the restore starts, so the tap is answered at once.
  DrawButtons();
  plexa::RestorePage(button, 0, 0);
}

void CSwitcher::ShowMenu(int x, int y) {
  if (GetCapture() == window_) ReleaseCapture();
  POINT at = {x, y};
  ClientToScreen(window_, &at);
  HMENU menu = CreatePopupMenu();
  if (!menu) return;
  AppendMenuW(menu, MF_STRING, IDM_SETTINGS, L"Settings");
  AppendMenuW(menu, MF_STRING, IDM_EXIT, L"Exit");
  // The choice comes back to OnMessage as WM_COMMAND; the menu follows the touch only sideways,
  // its top being fixed.
  TrackPopupMenuEx(menu, 0, at.x, kMenuTop, window_, nullptr);
  DestroyMenu(menu);
}

}  // namespace plxwin
