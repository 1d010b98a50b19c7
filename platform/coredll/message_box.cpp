// Message boxes that fit the handheld's screen. The desktop lays a message box
// out for a desktop screen: a long text makes it wider than the 240 pixels of
// the device, cut off on both sides. The handheld's box wraps its text to the
// screen's width, so the box is laid out again, narrower and taller, before it
// shows.
#include <windows.h>

#include <algorithm>
#include <vector>

namespace {

// Identifier of a message box's text control.
constexpr int kTextId = 0xFFFF;
// Room kept between the box and the screen's edges.
constexpr int kScreenMargin = 2;

thread_local HHOOK t_fitHook = nullptr;

bool IsDialog(HWND hwnd) {
  wchar_t cls[16] = L"";
  GetClassNameW(hwnd, cls, 16);
  return lstrcmpW(cls, L"#32770") == 0;
}

// Narrows a laid-out box to the screen: the text wraps to the narrower width,
// the buttons move below it, centred, and the box is centred on the screen.
void FitToScreen(HWND box) {
  HWND text = GetDlgItem(box, kTextId);
  RECT outer;
  if (!text || !GetWindowRect(box, &outer)) return;
  const int screen = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
  const int width = outer.right - outer.left, fitted = screen - 2 * kScreenMargin;
  if (width <= fitted) return;
  const int narrower = width - fitted;
  RECT textRect;
  GetWindowRect(text, &textRect);
  MapWindowPoints(nullptr, box, reinterpret_cast<POINT*>(&textRect), 2);
  const int textWidth = std::max<int>(textRect.right - textRect.left - narrower, 40);
  // The height the text needs at that width, in its own font.
  const int length = GetWindowTextLengthW(text);
  std::vector<wchar_t> words(static_cast<size_t>(length) + 1);
  GetWindowTextW(text, words.data(), length + 1);
  HDC dc = GetDC(text);
  HGDIOBJ oldFont = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(text, WM_GETFONT, 0, 0)));
  RECT needed = {0, 0, textWidth, 0};
  DrawTextW(dc, words.data(), -1, &needed, DT_LEFT | DT_EXPANDTABS | DT_WORDBREAK | DT_CALCRECT | DT_NOPREFIX);
  SelectObject(dc, oldFont);
  ReleaseDC(text, dc);
  const int taller = std::max<int>(needed.bottom - (textRect.bottom - textRect.top), 0);
  MoveWindow(text, textRect.left, textRect.top, textWidth, (textRect.bottom - textRect.top) + taller, FALSE);

  RECT client;
  GetClientRect(box, &client);
  const int clientWidth = client.right - narrower;
  // The buttons: one row below the text, centred again in the narrower box.
  std::vector<HWND> buttons;
  int left = INT_MAX, right = INT_MIN;
  for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    wchar_t cls[16] = L"";
    GetClassNameW(child, cls, 16);
    if (lstrcmpiW(cls, L"Button") != 0) continue;
    RECT r;
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, box, reinterpret_cast<POINT*>(&r), 2);
    left = std::min<int>(left, r.left);
    right = std::max<int>(right, r.right);
    buttons.push_back(child);
  }
  const int shift = buttons.empty() ? 0 : (clientWidth - (right - left)) / 2 - left;
  for (HWND button : buttons) {
    RECT r;
    GetWindowRect(button, &r);
    MapWindowPoints(nullptr, box, reinterpret_cast<POINT*>(&r), 2);
    SetWindowPos(button, nullptr, r.left + shift, r.top + taller, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  const int height = std::min<int>(outer.bottom - outer.top + taller, screenHeight);
  SetWindowPos(box, nullptr, kScreenMargin, std::max<int>((screenHeight - height) / 2, 0), fitted, height,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

// Sees the box's WM_INITDIALOG return: it is laid out and not yet shown.
LRESULT CALLBACK FitHook(int code, WPARAM wp, LPARAM lp) {
  const auto* msg = reinterpret_cast<const CWPRETSTRUCT*>(lp);
  if (code == HC_ACTION && msg->message == WM_INITDIALOG && IsDialog(msg->hwnd)) FitToScreen(msg->hwnd);
  return CallNextHookEx(t_fitHook, code, wp, lp);
}

}  // namespace

extern "C" int WINAPI CoreMessageBoxW(HWND owner, const wchar_t* text, const wchar_t* caption, UINT type) {
  // A box inside a box's own message loop keeps the outer hook.
  const bool outer = t_fitHook == nullptr;
  if (outer) t_fitHook = SetWindowsHookExW(WH_CALLWNDPROCRET, FitHook, nullptr, GetCurrentThreadId());
  const int answer = MessageBoxW(owner, text, caption, type);
  if (outer && t_fitHook) {
    UnhookWindowsHookEx(t_fitHook);
    t_fitHook = nullptr;
  }
  return answer;
}
