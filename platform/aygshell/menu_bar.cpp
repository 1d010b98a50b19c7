#include "menu_bar.h"

#include <stdlib.h>

#include "aygshell_private.h"
#include "device_shell.h"
#include "shell_state.h"

namespace aygshell {

namespace {

// Finds the module from the address of this function itself, so the window classes belong to the
// library that holds the code and not to the program that loaded it. The reference count stays
// unchanged, so the handle needs no freeing.
HINSTANCE ThisModule() {
  HMODULE module = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&ThisModule), &module);
  return module;
}

// Looks the class up first because registering a name twice in one module fails, and a second bar
// could then not be made. When the class exists, proc is ignored.
bool RegisterOnce(const wchar_t* cls, WNDPROC proc) {
  WNDCLASSW wc = {};
  HINSTANCE module = ThisModule();
  if (GetClassInfoW(module, cls, &wc)) return true;
  wc.lpfnWndProc = proc;
  wc.hInstance = module;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.lpszClassName = cls;
  return RegisterClassW(&wc) != 0;
}

// The menu's item text without its mnemonic marks.
std::wstring ButtonText(const wchar_t* text) {
  std::wstring out;
  for (const wchar_t* p = text; *p; ++p) {
    // A lone mark is dropped and a doubled one gives a single character: "&Tools" becomes "Tools"
    // and "A&&B" becomes "A&B". A mark at the very end is followed by the terminator, so it is
    // dropped too.
    if (*p == L'&' && p[1] != L'&') continue;
    if (*p == L'&') ++p;
    out += *p;
  }
  return out;
}

// Puts a window on top on the screen as well as in the window order. Under
// Wine's virtual desktop a window is restacked on the screen only when a
// change of the window order leaves it first of all, so it passes through the
// topmost band; one that was not topmost goes back to the top of its own band,
// which leaves it where it now is on the screen.
void RaiseOnScreen(HWND hwnd) {
  const bool topmost = (GetWindowLongW(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
  const UINT flags = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER;
  if (topmost) SetWindowPos(hwnd, HWND_NOTOPMOST, 0, 0, 0, 0, flags);
  SetWindowPos(hwnd, HWND_TOPMOST, 0, 0, 0, 0, flags);
  if (!topmost) SetWindowPos(hwnd, HWND_NOTOPMOST, 0, 0, 0, 0, flags);
}

bool IsClass(HWND hwnd, const wchar_t* cls) {
  wchar_t name[32] = {};
  GetClassNameW(hwnd, name, 32);
  return lstrcmpiW(name, cls) == 0;
}

// Sees every window message of the thread return: after a tap, a focus
// change or a move in the window order, what the foreground window owns on
// the screen (its menu bars, then the caption OK) is put back above it. Wine
// lets a window rise over its owned windows, and on the screen over topmost
// ones, when a control of it takes the focus, without telling the window.
thread_local HHOOK t_orderHook = nullptr;

LRESULT CALLBACK OrderHook(int code, WPARAM wp, LPARAM lp) {
  const auto* msg = reinterpret_cast<const CWPRETSTRUCT*>(lp);
  if (code == HC_ACTION) {
    bool moved = msg->message == WM_MOUSEACTIVATE || msg->message == WM_SETFOCUS || msg->message == WM_ACTIVATE;
    if (msg->message == WM_WINDOWPOSCHANGED) {
      const auto* pos = reinterpret_cast<const WINDOWPOS*>(msg->lParam);
      moved = !(pos->flags & SWP_NOZORDER) && !IsClass(msg->hwnd, devshell::kMenuWorkerClass) &&
              !IsClass(msg->hwnd, kDoneButtonClass);
    }
    if (moved) DoneButton::ScheduleRaise();
  }
  return CallNextHookEx(t_orderHook, code, wp, lp);
}

// A visible menu bar owned by the window (LPARAM) comes to the top.
BOOL CALLBACK RaiseIfOwnedBar(HWND hwnd, LPARAM owner) {
  if (GetWindow(hwnd, GW_OWNER) == reinterpret_cast<HWND>(owner) && IsWindowVisible(hwnd) &&
      IsClass(hwnd, devshell::kMenuWorkerClass))
    RaiseOnScreen(hwnd);
  return TRUE;
}

constexpr UINT_PTR kTipSubclass = 1;
// Far from the toolbar's own timer identifiers.
constexpr UINT_PTR kTipTimer = 0x7A10;

LRESULT CALLBACK TipProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      RECT rc = {};
      GetClientRect(hwnd, &rc);
      FillRect(dc, &rc, GetSysColorBrush(COLOR_INFOBK));
      wchar_t text[128] = L"";
      GetWindowTextW(hwnd, text, 128);
      HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, GetSysColor(COLOR_INFOTEXT));
      DrawTextW(dc, text, -1, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
      SelectObject(dc, old);
      EndPaint(hwnd, &ps);
      return 0;
    }
    default:
      return DefWindowProcW(hwnd, msg, wp, lp);
  }
}

void WatchWindowOrder() {
  if (!t_orderHook) t_orderHook = SetWindowsHookExW(WH_CALLWNDPROCRET, OrderHook, nullptr, GetCurrentThreadId());
}

}  // namespace

// --- MenuBar --------------------------------------------------------------

HWND MenuBar::Create(SHMENUBARINFO* info) {
  if (!info || info->cbSize != sizeof(SHMENUBARINFO)) return nullptr;
  if (!RegisterOnce(devshell::kMenuWorkerClass, WndProc)) return nullptr;
  INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_BAR_CLASSES};
  InitCommonControlsEx(&icc);

  MenuBar* bar = new MenuBar;
  bar->parent_ = info->hwndParent;
  bar->sip_button_ = !(info->dwFlags & SHCMBF_HIDESIPBUTTON);
  bar->background_ = CreateSolidBrush((info->dwFlags & SHCMBF_COLORBK) ? info->clrBk
                                                                        : GetSysColor(COLOR_BTNFACE));
  if (!(info->dwFlags & SHCMBF_EMPTYBAR)) {
    if (info->dwFlags & SHCMBF_HMENU) {
      bar->menu_ = reinterpret_cast<HMENU>(static_cast<UINT_PTR>(info->nToolBarId));
    } else {
      bar->menu_ = LoadMenuW(info->hInstRes, MAKEINTRESOURCEW(info->nToolBarId));
      bar->owns_menu_ = bar->menu_ != nullptr;
    }
    if (!bar->menu_) {
      delete bar;
      return nullptr;
    }
  }
  const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
  DWORD style = WS_POPUP | WS_CLIPCHILDREN | ((info->dwFlags & SHCMBF_HIDDEN) ? 0 : WS_VISIBLE);
  // Created hidden and shown once complete, so that it never shows half made.
  HWND hwnd = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, devshell::kMenuWorkerClass, L"",
                              style & ~WS_VISIBLE, 0, height - kMenuBarHeight, width, kMenuBarHeight,
                              info->hwndParent, nullptr, ThisModule(), bar);
  if (!hwnd) {
    delete bar;
    return nullptr;
  }
  bar->toolbar_ = CreateWindowExW(
      0, TOOLBARCLASSNAMEW, L"",
      WS_CHILD | WS_VISIBLE | TBSTYLE_FLAT | TBSTYLE_LIST | TBSTYLE_TOOLTIPS | CCS_NOPARENTALIGN |
          CCS_NORESIZE | CCS_NODIVIDER,
      0, 0, width - kSipButtonWidth, kMenuBarHeight, hwnd, nullptr, ThisModule(), nullptr);
  if (!bar->toolbar_ || !bar->AddMenuButtons()) {
    DestroyWindow(hwnd);  // deletes bar
    return nullptr;
  }
  SetWindowSubclass(bar->toolbar_, ToolbarProc, kTipSubclass, reinterpret_cast<DWORD_PTR>(bar));
  SendMessageW(bar->toolbar_, TB_SETBITMAPSIZE, 0, MAKELONG(16, 16));
  if (info->nBmpId && info->cBmpImages > 0)
    CommandBar_AddBitmap(hwnd, info->hInstRes, info->nBmpId, info->cBmpImages, 16, 16);
  if (style & WS_VISIBLE) ShowWindow(hwnd, SW_SHOWNOACTIVATE);
  WatchWindowOrder();
  info->hwndMB = hwnd;
  DoneButton::Update();
  return hwnd;
}

// Bars are recognised by class name, so no list of them is kept. Returning TRUE lets the
// enumeration go on to further windows.
BOOL CALLBACK RepaintIfMenuBar(HWND hwnd, LPARAM) {
  wchar_t cls[32] = {};
  GetClassNameW(hwnd, cls, 32);
  if (!lstrcmpiW(cls, devshell::kMenuWorkerClass)) InvalidateRect(hwnd, nullptr, TRUE);
  return TRUE;
}

void MenuBar::RepaintAll() { EnumThreadWindows(GetCurrentThreadId(), RepaintIfMenuBar, 0); }

// A loaded menu is not attached to the window, so Windows would not free it with the bar. The
// toolbar needs no step here, being a child window that goes with its parent.
MenuBar::~MenuBar() {
  if (owns_menu_) DestroyMenu(menu_);
  if (background_) DeleteObject(background_);
}

// Adds the menu's items in order and counts the buttons, so that ToolTipOf can tell them from
// those added later. Fails only when the toolbar refuses a button.
bool MenuBar::AddMenuButtons() {
  // The toolbar has to know the structure's size before it takes buttons. This is sent even
  // without a menu, since programs can add buttons to an empty bar.
  SendMessageW(toolbar_, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
  if (!menu_) return true;
  const int count = GetMenuItemCount(menu_);
  for (int i = 0; i < count; ++i) {
    wchar_t text[64] = {};
    MENUITEMINFOW mii = {};
    mii.cbSize = sizeof(mii);
    mii.fMask = MIIM_ID | MIIM_SUBMENU | MIIM_STRING | MIIM_FTYPE;
    mii.dwTypeData = text;
    mii.cch = 63;
    if (!GetMenuItemInfoW(menu_, i, TRUE, &mii) || (mii.fType & MFT_SEPARATOR)) continue;
    std::wstring label = ButtonText(text);
    TBBUTTON b = {};
    b.iBitmap = I_IMAGENONE;
    // A popup's command holds its position in the menu, skipped separators included, because
    // OpenPopup hands that position to GetSubMenu. A popup at position 2 gets 0xFF00 + 2 = 0xFF02.
    b.idCommand = mii.hSubMenu ? static_cast<int>(kFirstPopupCommand + i) : static_cast<int>(mii.wID);
    b.fsState = TBSTATE_ENABLED;
    b.fsStyle = BTNS_AUTOSIZE | BTNS_SHOWTEXT;
    b.iString = reinterpret_cast<INT_PTR>(label.c_str());
    if (!SendMessageW(toolbar_, TB_ADDBUTTONSW, 1, reinterpret_cast<LPARAM>(&b))) return false;
    ++menu_buttons_;
  }
  return true;
}

// Stays in the menu's own message loop until the popup closes, so the button is set pressed before
// that call and released after it.
void MenuBar::OpenPopup(UINT index) {
  HMENU popup = GetSubMenu(menu_, index);
  if (!popup) return;
  const UINT command = kFirstPopupCommand + index;
  RECT button = {};
  SendMessageW(toolbar_, TB_GETRECT, command, reinterpret_cast<LPARAM>(&button));
  // Treats the rectangle as two points and turns them from toolbar into screen coordinates, which
  // TrackPopupMenuEx expects.
  MapWindowPoints(toolbar_, nullptr, reinterpret_cast<POINT*>(&button), 2);
  RECT bar = {};
  GetWindowRect(hwnd_, &bar);
  SendMessageW(toolbar_, TB_PRESSBUTTON, command, TRUE);
  // The popup's commands go straight to the program's window.
  TrackPopupMenuEx(popup, TPM_LEFTALIGN | TPM_BOTTOMALIGN, button.left, bar.top,
                   parent_ ? parent_ : hwnd_, nullptr);
  SendMessageW(toolbar_, TB_PRESSBUTTON, command, FALSE);
}

// A program's image button is as wide as its image, as on the handheld's
// command bar; the toolbar would otherwise give it the width of the widest
// menu text, which pushes later buttons off the bar.
LRESULT MenuBar::AddProgramButtons(UINT msg, WPARAM wp, LPARAM lp) {
  const UINT count = msg == TB_ADDBUTTONSW ? static_cast<UINT>(wp) : 1;
  std::vector<TBBUTTON> buttons(reinterpret_cast<const TBBUTTON*>(lp), reinterpret_cast<const TBBUTTON*>(lp) + count);
  for (TBBUTTON& b : buttons)
    if (!(b.fsStyle & BTNS_SEP) && (b.iString == 0 || b.iString == -1)) {
      b.fsStyle |= BTNS_AUTOSIZE;
      b.iString = -1;
    }
  return SendMessageW(toolbar_, msg, wp, reinterpret_cast<LPARAM>(buttons.data()));
}

LRESULT CALLBACK MenuBar::ToolbarProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR ref) {
  auto* bar = reinterpret_cast<MenuBar*>(ref);
  switch (msg) {
    case WM_LBUTTONDOWN:
      bar->down_ = {static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
      SetTimer(hwnd, kTipTimer, kHoldMs, nullptr);
      break;
    case WM_MOUSEMOVE:
      if (abs(static_cast<short>(LOWORD(lp)) - bar->down_.x) > kHoldSlop ||
          abs(static_cast<short>(HIWORD(lp)) - bar->down_.y) > kHoldSlop)
        KillTimer(hwnd, kTipTimer);
      break;
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED:
    case WM_CANCELMODE:
      KillTimer(hwnd, kTipTimer);
      bar->HideTip();
      break;
    case WM_TIMER:
      if (wp != kTipTimer) break;
      KillTimer(hwnd, kTipTimer);
      if (GetKeyState(VK_LBUTTON) & 0x8000) bar->ShowTip();
      return 0;
    case WM_NCDESTROY:
      KillTimer(hwnd, kTipTimer);
      RemoveWindowSubclass(hwnd, ToolbarProc, kTipSubclass);
      break;
    default:
      break;
  }
  return DefSubclassProc(hwnd, msg, wp, lp);
}

void MenuBar::ShowTip() {
  POINT at = down_;
  const LRESULT index = SendMessageW(toolbar_, TB_HITTEST, 0, reinterpret_cast<LPARAM>(&at));
  TBBUTTON button = {};
  if (index < 0 || !SendMessageW(toolbar_, TB_GETBUTTON, index, reinterpret_cast<LPARAM>(&button))) return;
  const wchar_t* text = ToolTipOf(static_cast<UINT>(button.idCommand));
  if (!text || !*text) return;
  if (!tip_) {
    if (!RegisterOnce(kBarTipClass, TipProc)) return;
    // Owned by the bar, so it goes with it.
    tip_ = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kBarTipClass, L"", WS_POPUP | WS_BORDER,
                           0, 0, 0, 0, hwnd_, nullptr, ThisModule(), nullptr);
    if (!tip_) return;
  }
  SetWindowTextW(tip_, text);
  HDC dc = GetDC(tip_);
  HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  SIZE size = {};
  GetTextExtentPoint32W(dc, text, lstrlenW(text), &size);
  SelectObject(dc, old);
  ReleaseDC(tip_, dc);
  const int width = size.cx + 10, height = size.cy + 6;
  RECT item = {};
  SendMessageW(toolbar_, TB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&item));
  MapWindowPoints(toolbar_, nullptr, reinterpret_cast<POINT*>(&item), 2);
  RECT bar = {};
  GetWindowRect(hwnd_, &bar);
  const int screen = GetSystemMetrics(SM_CXSCREEN);
  const int x = item.left + width > screen ? screen - width : item.left;
  SetWindowPos(tip_, HWND_TOPMOST, x < 0 ? 0 : x, bar.top - height - 2, width, height,
               SWP_NOACTIVATE | SWP_SHOWWINDOW);
  InvalidateRect(tip_, nullptr, TRUE);
}

void MenuBar::HideTip() {
  if (tip_) ShowWindow(tip_, SW_HIDE);
}

// Replaces the earlier texts; a null array just clears them. A null entry becomes an empty text so
// that the entries after it keep their index.
void MenuBar::SetToolTips(int count, const wchar_t* const* texts) {
  tips_.clear();
  for (int i = 0; texts && i < count; ++i) tips_.emplace_back(texts[i] ? texts[i] : L"");
}

// Texts are counted from the first button after the menu's own. With two menu buttons, the button
// at index 3 has text 3 - 2 = 1, while the one at index 1 gives -1 and so null. An unknown command
// has index -1 and ends the same way.
const wchar_t* MenuBar::ToolTipOf(UINT command) const {
  const LRESULT index = SendMessageW(toolbar_, TB_COMMANDTOINDEX, command, 0) - menu_buttons_;
  if (index < 0 || static_cast<size_t>(index) >= tips_.size()) return nullptr;
  return tips_[static_cast<size_t>(index)].c_str();
}

RECT MenuBar::SipButtonRect() const {
  RECT rc = {};
  GetClientRect(hwnd_, &rc);
  rc.left = rc.right - kSipButtonWidth;
  return rc;
}

// The bar's background and, unless hidden, the input-panel button: a small
// keyboard, drawn pressed while the input panel is up.
void MenuBar::Paint() {
  // Needed even when no button is drawn, since BeginPaint marks the area valid and so stops
  // further paint messages.
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd_, &ps);
  if (sip_button_ && !SipButtonHidden()) {
    RECT key = SipButtonRect();
    // On a 240-pixel bar the button spans x 214 to 240 and y 0 to 26, and the keyboard x 218 to
    // 236 and y 7 to 19. The dots start at x = 221, 225 and 229; 233 already fails the loop's
    // test.
    InflateRect(&key, -4, -7);
    DrawEdge(dc, &key, InputPanelUp() ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    for (int x = key.left + 3; x < key.right - 3; x += 4) {
      RECT dot = {x, key.top + 4, x + 2, key.top + 6};
      FillRect(dc, &dot, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    }
  }
  EndPaint(hwnd_, &ps);
}

LRESULT CALLBACK MenuBar::WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_NCCREATE) {
    auto* bar = static_cast<MenuBar*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams);
    bar->hwnd_ = hwnd;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(bar));
  }
  // Null before WM_NCCREATE and again after WM_NCDESTROY, when messages get the default handling.
  auto* bar = reinterpret_cast<MenuBar*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (!bar) return DefWindowProcW(hwnd, msg, wp, lp);
  if (msg == WM_NCDESTROY) {
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    delete bar;
    return DefWindowProcW(hwnd, msg, wp, lp);
  }
  return bar->OnMessage(msg, wp, lp);
}

LRESULT MenuBar::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_MOUSEACTIVATE:
      // Tapping the bar leaves the program's window active.
      return MA_NOACTIVATE;
    case WM_ERASEBKGND: {
      // Also the background of the flat toolbar, which asks its parent for it.
      RECT rc = {};
      GetClientRect(hwnd_, &rc);
      FillRect(reinterpret_cast<HDC>(wp), &rc, background_);
      // A line parts the bar from the program's window above it.
      rc.bottom = rc.top + 1;
      FillRect(reinterpret_cast<HDC>(wp), &rc, GetSysColorBrush(COLOR_BTNSHADOW));
      return 1;
    }
    case WM_PAINT:
      Paint();
      return 0;
    case WM_LBUTTONUP: {
      POINT pt = {static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
      RECT sip = SipButtonRect();
      if (sip_button_ && !SipButtonHidden() && PtInRect(&sip, pt))
        SHSipPreference(parent_, InputPanelUp() ? SIP_DOWN : SIP_UP);
      return 0;
    }
    case WM_COMMAND: {
      const UINT id = LOWORD(wp);
      if (menu_ && id >= kFirstPopupCommand && id < kFirstPopupCommand + 0x100) {
        OpenPopup(id - kFirstPopupCommand);
        return 0;
      }
      // A plain item or a program's button: its command goes to the program's window.
      if (parent_) SendMessageW(parent_, WM_COMMAND, MAKEWPARAM(id, 0), 0);
      return 0;
    }
    case WM_NOTIFY: {
      auto* hdr = reinterpret_cast<NMHDR*>(lp);
      if (hdr->code == TTN_GETDISPINFOW) {
        auto* info = reinterpret_cast<NMTTDISPINFOW*>(lp);
        const wchar_t* tip = ToolTipOf(static_cast<UINT>(hdr->idFrom));
        info->lpszText = const_cast<wchar_t*>(tip ? tip : L"");
        info->hinst = nullptr;
        return 0;
      }
      return parent_ ? SendMessageW(parent_, WM_NOTIFY, wp, lp) : 0;
    }
    case TB_SETTOOLTIPS_CE:
      SetToolTips(static_cast<int>(wp), reinterpret_cast<const wchar_t* const*>(lp));
      return TRUE;
    default:
      break;
  }
  if ((msg == TB_ADDBUTTONSW || msg == TB_INSERTBUTTONW) && lp) return AddProgramButtons(msg, wp, lp);
  // The toolbar's own messages (buttons, bitmaps, states) are the bar's.
  if (msg >= WM_USER && msg < WM_USER + 0x100) return SendMessageW(toolbar_, msg, wp, lp);
  return DefWindowProcW(hwnd_, msg, wp, lp);
}

// --- DoneButton -----------------------------------------------------------

namespace {
constexpr wchar_t kWantsDoneProp[] = L"TarvoWantsDoneButton";
constexpr UINT_PTR kPollTimer = 1;
constexpr UINT kPollMs = 100;
// Posted to the button by OrderHook; the raise follows once the window
// manager has done what the tap set off.
constexpr UINT kScheduleRaiseMessage = WM_APP + 1;
constexpr UINT_PTR kRaiseTimer = 2;
constexpr UINT kRaiseDelayMs = 50;
HWND g_done = nullptr;
}  // namespace

// The property's values: given the button, or refused it (a window whose
// style asks for the button can still hide it with SHDoneButton).
constexpr UINT_PTR kGiven = 1, kRefused = 2;

// An explicit SetWanted outranks the window's style. GetPropW gives null for a window without the
// property, which is why both stored values are nonzero.
bool DoneButton::Wanted(HWND hwnd) {
  if (!hwnd) return false;
  const UINT_PTR prop = reinterpret_cast<UINT_PTR>(GetPropW(hwnd, kWantsDoneProp));
  if (prop) return prop == kGiven;
  return (GetWindowLongW(hwnd, GWL_EXSTYLE) & WS_EX_CAPTIONOKBTN) != 0;
}

void DoneButton::SetWanted(HWND hwnd, bool wanted) {
  SetPropW(hwnd, kWantsDoneProp, reinterpret_cast<HANDLE>(wanted ? kGiven : kRefused));
  Update();
}

HWND DoneButton::Target() {
  HWND fg = GetForegroundWindow();
  DWORD pid = 0;
  if (!fg || !GetWindowThreadProcessId(fg, &pid) || pid != GetCurrentProcessId()) return nullptr;
  if (!Wanted(fg)) return nullptr;
  // With the task bar hidden (full screen), its OK button is hidden too.
  HWND taskbar = FindWindowW(devshell::kTaskBarClass, nullptr);
  // A missing task bar does not count as hidden; only one that exists and is invisible takes the
  // button away.
  if (taskbar && !IsWindowVisible(taskbar)) return nullptr;
  return fg;
}

HWND DoneButton::Window() {
  if (g_done && IsWindow(g_done)) return g_done;
  if (!RegisterOnce(kDoneButtonClass, WndProc)) return nullptr;
  const int width = GetSystemMetrics(SM_CXSCREEN);
  g_done = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kDoneButtonClass, L"ok",
                           WS_POPUP, width - kDoneButtonWidth, 0, kDoneButtonWidth, kTaskBarHeight,
                           nullptr, nullptr, ThisModule(), nullptr);
  // The foreground window can change without any call of ours (another
  // program comes to the front), so the button keeps looking.
  if (g_done) SetTimer(g_done, kPollTimer, kPollMs, nullptr);
  WatchWindowOrder();
  return g_done;
}

void DoneButton::ScheduleRaise() {
  if (g_done) PostMessageW(g_done, kScheduleRaiseMessage, 0, 0);
}

void DoneButton::RaiseOwnedWindows() {
  HWND fg = GetForegroundWindow();
  DWORD pid = 0;
  if (!fg || !GetWindowThreadProcessId(fg, &pid) || pid != GetCurrentProcessId()) return;
  EnumWindows(RaiseIfOwnedBar, reinterpret_cast<LPARAM>(fg));
  if (g_done && IsWindowVisible(g_done)) RaiseOnScreen(g_done);
}

void DoneButton::Update() {
  HWND button = Window();
  if (!button) return;
  const bool show = Target() != nullptr;
  if (show != (IsWindowVisible(button) != FALSE)) {
    SetWindowPos(button, HWND_TOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
    return;
  }
  // The task bar raises itself when it is shown again (a program leaving full
  // screen); the button it holds stays above it.
  HWND taskbar = FindWindowW(devshell::kTaskBarClass, nullptr);
  if (!show || !taskbar) return;
  for (HWND above = GetWindow(button, GW_HWNDPREV); above; above = GetWindow(above, GW_HWNDPREV))
    if (above == taskbar) {
      SetWindowPos(button, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
      return;
    }
}

LRESULT CALLBACK DoneButton::WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;
    case kScheduleRaiseMessage:
      SetTimer(hwnd, kRaiseTimer, kRaiseDelayMs, nullptr);
      return 0;
    case WM_TIMER:
      if (wp == kRaiseTimer) {
        KillTimer(hwnd, kRaiseTimer);
        RaiseOwnedWindows();
        return 0;
      }
      Update();
      return 0;
    case WM_LBUTTONUP: {
      HWND target = Target();
      if (target) PostMessageW(target, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
      return 0;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      RECT rc = {};
      GetClientRect(hwnd, &rc);
      HBRUSH fill = CreateSolidBrush(RGB(0, 0, 128));
      FillRect(dc, &rc, fill);
      DeleteObject(fill);
      HFONT font = CreateFontW(-12, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Tahoma");
      HGDIOBJ old = SelectObject(dc, font);
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, RGB(255, 255, 255));
      DrawTextW(dc, L"ok", -1, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
      SelectObject(dc, old);
      DeleteObject(font);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_DESTROY:
      KillTimer(hwnd, kPollTimer);
      KillTimer(hwnd, kRaiseTimer);
      if (g_done == hwnd) g_done = nullptr;
      return 0;
    default:
      return DefWindowProcW(hwnd, msg, wp, lp);
  }
}

}  // namespace aygshell
