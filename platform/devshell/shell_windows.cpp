#include "shell_windows.h"

#include "aygshell.h"
#include "aygshell_private.h"
#include "device_shell_private.h"
#include "shell_app.h"
#include "today_theme.h"
#include "tray_icons.h"
#include "tray_record.h"

namespace devshell {
namespace {

// The shell's colours.
const COLORREF kTaskBarColour = RGB(0, 32, 128);
const COLORREF kTaskBarText = RGB(255, 255, 255);
const COLORREF kRuleColour = RGB(128, 128, 128);
// The Start icon's four panes, left to right and top to bottom.
const COLORREF kStartPanes[4] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 0)};

const int kScreenWidth = 240;
const int kScreenHeight = 320;
// Posted to itself by a window of the Today screen's group that something
// other than the shell activated.
const UINT kTodayActivated = WM_APP + 1;

// A Tahoma font of the given pixel height; the caller deletes it.
HFONT TahomaFont(int height, bool bold) {
  // A negative height asks GDI for the height of the characters themselves; a positive one would
  // include the internal leading and give smaller letters.
  return CreateFontW(-height, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET,
                     OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH,
                     L"Tahoma");
}

// Draws text in rect with font and colour, transparent background.
void DrawLabel(HDC dc, const std::wstring& text, RECT rect, HFONT font, COLORREF colour,
               UINT format) {
  HGDIOBJ old = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, colour);
  // DT_NOPREFIX keeps an ampersand in a program's title as it is instead of underlining the next
  // letter. DT_VCENTER takes effect only together with DT_SINGLELINE.
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &rect,
            format | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
  // The old font goes back before returning, because callers delete theirs afterwards and a font
  // must not be deleted while a DC holds it.
  SelectObject(dc, old);
}

void FillColour(HDC dc, const RECT& rect, COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  // FillRect leaves out the right and bottom edges, so a rectangle from y 0 to y 1 is a line one
  // pixel high.
  FillRect(dc, &rect, brush);
  DeleteObject(brush);
}

std::wstring ClockText() {
  wchar_t text[32] = {};
  // Without seconds the text changes once a minute, so at a tick of 200 ms some 300 calls of
  // CTaskBar::Show in a row find the same clock. If the call fails, the zeroed buffer gives an
  // empty text.
  GetTimeFormatW(LOCALE_USER_DEFAULT, TIME_NOSECONDS, nullptr, nullptr, text, 32);
  return text;
}

std::wstring DateText() {
  wchar_t text[80] = {};
  GetDateFormatW(LOCALE_USER_DEFAULT, DATE_LONGDATE, nullptr, nullptr, text, 80);
  return text;
}

}  // namespace

// --- CShellWindow -------------------------------------------------------------

CShellWindow::~CShellWindow() { Destroy(); }

void CShellWindow::Destroy() {
  if (hwnd_) {
    // The handle is cleared and the object detached before DestroyWindow, because that call sends
    // WM_DESTROY and WM_NCDESTROY while it runs. They then go to DefWindowProcW and not to an
    // object whose derived part may be gone already, as when the destructor calls this. A second
    // call finds no handle and does nothing.
    HWND hwnd = hwnd_;
    hwnd_ = nullptr;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    DestroyWindow(hwnd);
  }
}

int CShellWindow::CreateShellWindow(const wchar_t* cls, const wchar_t* title, DWORD style,
                                    DWORD exStyle, const RECT& rect, HWND parent,
                                    HBRUSH background) {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSW wc = {};
  // A class is registered once per name, so a later window of the same class gets the background
  // given the first time.
  if (!GetClassInfoW(instance, cls, &wc)) {
    wc.lpfnWndProc = Procedure;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = background;
    wc.lpszClassName = cls;
    if (!RegisterClassW(&wc)) return 0;
  }
  // The object travels as the creation parameter to Procedure, which sets hwnd_ at WM_NCCREATE, so
  // handlers that run inside this call already have a valid Handle(). Assigning the result again
  // puts hwnd_ back to null when creation fails after that point.
  hwnd_ = CreateWindowExW(exStyle, cls, title, style, rect.left, rect.top, rect.right - rect.left,
                          rect.bottom - rect.top, parent, nullptr, instance, this);
  return hwnd_ != nullptr;
}

LRESULT CShellWindow::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_PAINT) {
    PAINTSTRUCT ps;
    // BeginPaint also marks the area as valid; without it the system would keep on asking for a
    // repaint.
    HDC dc = BeginPaint(hwnd_, &ps);
    Paint(dc);
    EndPaint(hwnd_, &ps);
    return 0;
  }
  return DefWindowProcW(hwnd_, msg, wp, lp);
}

LRESULT CALLBACK CShellWindow::Procedure(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_NCCREATE) {
    auto* self = static_cast<CShellWindow*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams);
    self->hwnd_ = hwnd;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  // There is no object before WM_NCCREATE (WM_GETMINMAXINFO can come earlier) nor after Destroy
  // has cleared the pointer; such messages get the default handling.
  auto* self = reinterpret_cast<CShellWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  return self ? self->OnMessage(msg, wp, lp) : DefWindowProcW(hwnd, msg, wp, lp);
}

// --- CTaskBar -----------------------------------------------------------------

int CTaskBar::Create() {
  // The system gives the same number to each process that registers this string, so senders need
  // to share only the string.
  powerMessage_ = RegisterWindowMessageW(kDevicePowerMessage);
  // A tool window: never one of the programs' application windows.
  return CreateShellWindow(kTaskBarClass, L"", WS_POPUP | WS_VISIBLE,
                           WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE,
                           RECT{0, 0, kScreenWidth, kTaskBarHeight}, nullptr, nullptr);
}

void CTaskBar::Show(const std::wstring& title, bool programInFront) {
  std::wstring clock = ClockText();
  if (title == title_ && clock == clock_ && programInFront == programInFront_) return;
  if (title != title_) SetWindowTextW(Handle(), title.c_str());
  title_ = title;
  clock_ = clock;
  programInFront_ = programInFront;
  // No erasing is needed: Paint fills the whole bar, and the class has no background brush.
  InvalidateRect(Handle(), nullptr, FALSE);
}

void CTaskBar::Paint(HDC dc) {
  RECT all = {0, 0, kScreenWidth, kTaskBarHeight};
  FillColour(dc, all, kTaskBarColour);
  HFONT bold = TahomaFont(13, true), plain = TahomaFont(12, false);
  const int closeLeft = kScreenWidth - kCloseButtonWidth;
  // The clock's right edge stays left of the close button's place even when no button is drawn, so
  // it does not jump as programs come and go.
  DrawLabel(dc, clock_, RECT{150, 0, closeLeft - 2, kTaskBarHeight}, plain, kTaskBarText, DT_RIGHT);
  int titleLeft = 6;
  // A program in full screen may hide the Start icon (aygshell's SHFullScreen).
  if (!GetPropW(Handle(), aygshell::kStartIconHiddenProp)) {
    const int top = (kTaskBarHeight - kStartIconSize) / 2, half = kStartIconSize / 2;
    for (int i = 0; i < 4; ++i) {
      // Each pane is 7 by 7 pixels with a gap of one to the next. For i = 3, column and row are
      // both 1: x = 4 + 8 = 12 and y = top + 8.
      const int x = kStartIconLeft + (i % 2) * half, y = top + (i / 2) * half;
      FillColour(dc, RECT{x, y, x + half - 1, y + half - 1}, kStartPanes[i]);
    }
    // With the icon the title starts at 4 + 16 + 4 = 24, without it at 6.
    titleLeft = kStartIconLeft + kStartIconSize + 4;
  }
  DrawLabel(dc, title_, RECT{titleLeft, 0, 148, kTaskBarHeight}, bold, kTaskBarText, DT_LEFT);
  if (programInFront_) {
    // A white ring with an X: the close button.
    HPEN pen = CreatePen(PS_SOLID, 2, kTaskBarText);
    HGDIOBJ oldPen = SelectObject(dc, pen), oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    const int cx = closeLeft + kCloseButtonWidth / 2, cy = kTaskBarHeight / 2;
    Ellipse(dc, cx - 8, cy - 8, cx + 8, cy + 8);
    MoveToEx(dc, cx - 3, cy - 3, nullptr);
    // LineTo leaves out its end point, so aiming at +4 makes the stroke end at +3, matching its
    // start at -3.
    LineTo(dc, cx + 4, cy + 4);
    MoveToEx(dc, cx + 3, cy - 3, nullptr);
    LineTo(dc, cx - 4, cy + 4);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
  }
  DeleteObject(bold);
  DeleteObject(plain);
}

LRESULT CTaskBar::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == powerMessage_ && powerMessage_) {
    shell_.OnPowerRequest(wp);
    return 0;
  }
  switch (msg) {
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;
    case WM_LBUTTONUP: {
      const int x = static_cast<short>(LOWORD(lp));
      if (programInFront_ && x >= kScreenWidth - kCloseButtonWidth)
        shell_.SendForegroundBack();
      else if (x < kStartIconLeft + kStartIconSize + 4 && !GetPropW(Handle(), aygshell::kStartIconHiddenProp))
        shell_.ToggleStartMenu();
      return 0;
    }
    case WM_TIMER:
      shell_.OnTimer(wp);
      return 0;
    case WM_CLOSE:
      return 0;  // the task bar lives as long as the shell
    default:
      return CShellWindow::OnMessage(msg, wp, lp);
  }
}

// --- CTodayFront ---------------------------------------------------------------

LRESULT CTodayFront::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_ACTIVATE:
      if (LOWORD(wp) != WA_INACTIVE && !shell_.IsBringingToday())
        PostMessageW(Handle(), kTodayActivated, 0, 0);
      return CShellWindow::OnMessage(msg, wp, lp);
    case kTodayActivated:
      shell_.OnTodayActivated();
      return 0;
    case WM_CLOSE:
      return 0;  // lives as long as the shell
    default:
      return CShellWindow::OnMessage(msg, wp, lp);
  }
}

// --- CDesktop -----------------------------------------------------------------

int CDesktop::Create() {
  // Without area: it is there to be the foreground window and the owner of
  // programs' starts, never to cover the Today screen.
  return CreateShellWindow(kDesktopClass, L"", WS_POPUP | WS_VISIBLE, 0,
                           RECT{0, kTaskBarHeight, 0, kTaskBarHeight}, nullptr, nullptr);
}

// --- CTodayScreen -------------------------------------------------------------

int CTodayScreen::Create() {
  date_ = DateText();
  themeApplied_ = RegisterWindowMessageW(today::kThemeAppliedMessage);
  // Clipping its children: the items paint themselves over the background.
  if (!CreateShellWindow(kTodayClass, kTodayTitle, WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0,
                         RECT{0, kTaskBarHeight, kScreenWidth, kScreenHeight - kMenuBarHeight},
                         nullptr, nullptr))
    return 0;
  host_.Load(Handle());
  return 1;
}

void CTodayScreen::UnloadItems() { host_.Unload(); }

bool CTodayScreen::ReloadIfRequested() { return host_.ReloadIfRequested(); }

void CTodayScreen::Refresh() {
  std::wstring date = DateText();
  if (date == date_) return;
  date_ = date;
  InvalidateRect(Handle(), nullptr, FALSE);
}

void CTodayScreen::Paint(HDC dc) {
  RECT client;
  GetClientRect(Handle(), &client);
  host_.PaintBackground(dc, client);
  if (!host_.DateShown()) return;
  HFONT bold = TahomaFont(13, true);
  DrawLabel(dc, date_, RECT{6, 0, client.right - 6, kDateLineHeight}, bold, host_.TextColour(),
            DT_LEFT);
  DeleteObject(bold);
  FillColour(dc, RECT{0, kDateLineHeight, client.right, kDateLineHeight + 1}, host_.RuleColour());
}

LRESULT CTodayScreen::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == themeApplied_ && themeApplied_) {
    host_.RequestReload(false);
    return 0;
  }
  switch (msg) {
    case WM_ERASEBKGND:
      return 1;  // the paint covers it all
    case WM_TIMER:
      if (wp != kRefreshTimer) break;
      host_.QueryRefresh();
      return 0;
    case WM_WININICHANGE:
      if (wp == today::kReloadWParam) host_.RequestReload(true);
      return 0;
    case today::TODAYM_DRAWWATERMARK:
      return host_.DrawWatermark(lp);
    default:
      break;
  }
  return CTodayFront::OnMessage(msg, wp, lp);
}

// --- CTodayMenuBar ------------------------------------------------------------

int CTodayMenuBar::Create() {
  const RECT rect = {0, kScreenHeight - kMenuBarHeight, kScreenWidth, kScreenHeight};
  if (!CreateShellWindow(kMenuWorkerClass, L"", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN,
                         WS_EX_NOACTIVATE, rect, nullptr, nullptr))
    return 0;
  return worker_.Create(Handle());
}

void CTodayMenuBar::Show(bool show) {
  if (show == (IsWindowVisible(Handle()) != FALSE)) return;
  if (show) {
    ShowWindow(Handle(), SW_SHOWNA);
    return;
  }
  // Wine restacks the windows a window owns whenever it is shown or hidden,
  // after the window given as the one to go behind, even with the order left
  // alone; a plain hide puts them on top, so a program's panel on the bar
  // would rise over the command bar of the program now in front and catch
  // its taps until the panel hides too. "Behind the bottom" is the one place
  // that leaves them where they are.
  SetWindowPos(Handle(), HWND_BOTTOM, 0, 0, 0, 0,
               SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CTodayMenuBar::RefreshTray() {
  RECT area = worker_.TrayArea();
  // The area is in the worker's client coordinates, so the worker is invalidated and not the bar
  // around it.
  InvalidateRect(worker_.Handle(), &area, TRUE);
}

int CTodayMenuBar::CWorker::Create(HWND bar) {
  return CreateShellWindow(kWorkerClass, L"", WS_CHILD | WS_VISIBLE, 0,
                           RECT{0, 0, kScreenWidth, kMenuBarHeight}, bar, nullptr);
}

RECT CTodayMenuBar::CWorker::TrayArea() const {
  // The right half less a margin of 2, x from 120 to 238. Drawing, taps and RefreshTray share it,
  // so icons are hit where they are drawn.
  return RECT{kScreenWidth / 2, 0, kScreenWidth - 2, kMenuBarHeight};
}

void CTodayMenuBar::CWorker::Paint(HDC dc) {
  FillColour(dc, RECT{0, 0, kScreenWidth, kMenuBarHeight},
             today::ReadThemeColour(today::kColourMenuBar));
  FillColour(dc, RECT{0, 0, kScreenWidth, 1}, kRuleColour);
  tray_.Draw(dc, TrayArea());
}

LRESULT CTodayMenuBar::CWorker::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP: {
      const int x = static_cast<short>(LOWORD(lp));
      tray_.Tap(TrayArea(), x, msg);
      return 0;
    }
    default:
      return CShellWindow::OnMessage(msg, wp, lp);
  }
}

// --- CTrayWindow --------------------------------------------------------------

int CTrayWindow::Create() {
  // Never shown; topmost so that a search for the tray finds this one first.
  return CreateShellWindow(kTrayWindowClass, L"", WS_POPUP, WS_EX_TOPMOST | WS_EX_TOOLWINDOW,
                           RECT{0, 0, 0, 0}, nullptr, nullptr);
}

LRESULT CTrayWindow::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
  if (msg != WM_COPYDATA) return CShellWindow::OnMessage(msg, wp, lp);
  // The sender's data is valid only while this message is handled, so it is parsed and applied
  // before returning. The result goes back to the sender; a record that cannot be parsed gives
  // FALSE.
  const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lp);
  TrayRecord record;
  if (!data || !data->lpData ||
      !ParseTrayRecord(static_cast<const uint8_t*>(data->lpData), data->cbData, &record))
    return FALSE;
  const int done = tray_.Apply(static_cast<DWORD>(data->dwData), record);
  if (done) bar_.RefreshTray();
  return done;
}

// --- CDarkScreen --------------------------------------------------------------

int CDarkScreen::Create() {
  // There is no Paint here: the black class brush fills the window when BeginPaint erases the
  // background.
  return CreateShellWindow(L"TarvoDarkScreen", L"", WS_POPUP,
                           WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE,
                           RECT{0, 0, kScreenWidth, kScreenHeight}, nullptr,
                           static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
}

void CDarkScreen::Show(bool show) {
  if (show) {
    // Raised first, so that it does not appear below another topmost window, then painted at once
    // by UpdateWindow without waiting for the message loop.
    KeepOnTop();
    ShowWindow(Handle(), SW_SHOWNA);
    UpdateWindow(Handle());
  } else {
    ShowWindow(Handle(), SW_HIDE);
  }
}

void CDarkScreen::KeepOnTop() {
  SetWindowPos(Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

}  // namespace devshell
