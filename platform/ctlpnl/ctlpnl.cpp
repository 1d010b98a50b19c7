// ctlpnl: the control panel host. Suite programs start it with a panel
// ("cplmain.cpl 1,0", "mycpl.cpl 2,0" ...), and the shell's execute operation
// with a started ".cpl" file; it logs the request and shows a window below the
// task bar naming the panel, until it is closed. The applet the panel names
// (the password panel of "cplmain.cpl", a suite applet) opens over it, and the
// host ends once the applet has opened and closed.
#include <windows.h>

#include <string>

#include "applet_list.h"
#include "cplmain.h"
#include "ctlpnl.h"
#include "device_log.h"

namespace {

// Below the shell's 26-pixel task bar, the rest of the 240 x 320 screen.
constexpr int kTop = 26;

// The main page's applets, while it is shown.
ctlpnl::CAppletList g_applets;
// Posted by the list when a tap chose an entry: opened once the tap is over.
constexpr UINT kOpenChosen = WM_APP + 1;

LRESULT CALLBACK PanelProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    case WM_MEASUREITEM:
      reinterpret_cast<MEASUREITEMSTRUCT*>(lp)->itemHeight = ctlpnl::kAppletRowHeight;
      return TRUE;
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
      if (item->itemID >= g_applets.Entries().size()) return TRUE;
      const auto& entry = g_applets.Entries()[item->itemID];
      FillRect(item->hDC, &item->rcItem, GetSysColorBrush(COLOR_WINDOW));
      const int top = item->rcItem.top + (ctlpnl::kAppletRowHeight - 32) / 2;
      if (entry.icon) DrawIconEx(item->hDC, item->rcItem.left + 4, top, entry.icon, 32, 32, 0, nullptr, DI_NORMAL);
      RECT text = item->rcItem;
      text.left += 44;
      SetBkMode(item->hDC, TRANSPARENT);
      SetTextColor(item->hDC, GetSysColor(COLOR_WINDOWTEXT));
      DrawTextW(item->hDC, entry.name.c_str(), -1, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
      return TRUE;
    }
    case WM_COMMAND:
      if (LOWORD(wp) == ctlpnl::kAppletListId && HIWORD(wp) == LBN_SELCHANGE)
        PostMessageW(hwnd, kOpenChosen, 0, 0);
      return 0;
    case kOpenChosen: {
      HWND list = GetDlgItem(hwnd, ctlpnl::kAppletListId);
      const LRESULT chosen = SendMessageW(list, LB_GETCURSEL, 0, 0);
      // No entry stays chosen: the next tap on it opens it again.
      SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
      if (chosen >= 0) g_applets.Open(static_cast<size_t>(chosen), hwnd);
      return 0;
    }
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

// The main page: a list of the applets of every ".cpl" in "\Windows\".
void ShowAppletList(HWND hwnd, HINSTANCE inst) {
  g_applets.Load(ctlpnl::kAppletFolder);
  RECT client;
  GetClientRect(hwnd, &client);
  HWND list = CreateWindowExW(0, L"LISTBOX", L"",
                              WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_NOTIFY | LBS_OWNERDRAWFIXED |
                                  LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT,
                              0, 0, client.right, client.bottom, hwnd,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(ctlpnl::kAppletListId)),
                              inst, nullptr);
  SendMessageW(list, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), 0);
  for (const auto& entry : g_applets.Entries())
    SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.name.c_str()));
}

// Splits a panel request, "module.cpl" or "module.cpl N,page" (the module
// quoted or not, as the shell's execute operation passes a started ".cpl"),
// into the module and its applet number (0 when none is given).
bool ParsePanel(const std::wstring& panel, std::wstring* module, LPARAM* applet) {
  size_t rest;
  if (!panel.empty() && panel[0] == L'"') {
    const size_t close = panel.find(L'"', 1);
    if (close == std::wstring::npos) return false;
    *module = panel.substr(1, close - 1);
    rest = close + 1;
  } else {
    rest = panel.find(L' ');
    *module = panel.substr(0, rest);
  }
  const size_t n = module->size();
  if (n < 5 || _wcsicmp(module->c_str() + n - 4, L".cpl") != 0) return false;
  *applet = rest < panel.size() ? wcstol(panel.c_str() + rest, nullptr, 10) : 0;
  return *applet >= 0;
}

// Opens the applet a panel request names through the module's CPlApplet, as
// the handheld's control panel does; false when the module or the applet is
// not there or the applet did not open.
bool RunPanel(HWND host, const std::wstring& panel) {
  std::wstring name;
  LPARAM applet = 0;
  if (!ParsePanel(panel, &name, &applet)) return false;
  HMODULE module = LoadLibraryW(name.c_str());
  if (!module) return false;
  typedef LONG(WINAPI * CPlAppletFn)(HWND, UINT, LPARAM, LPARAM);
  auto appletProc =
      reinterpret_cast<CPlAppletFn>(GetProcAddress(module, cplmain::kCPlAppletExport));
  bool opened = false;
  if (appletProc && appletProc(host, cplmain::kCplInit, 0, 0)) {
    // An applet that has opened answers the double tap with 0.
    if (applet < appletProc(host, cplmain::kCplGetCount, 0, 0)) {
      opened = appletProc(host, cplmain::kCplDblClk, applet, 0) == 0;
    }
    appletProc(host, cplmain::kCplStop, applet, 0);
  }
  FreeLibrary(module);
  return opened;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE inst, HINSTANCE, wchar_t* commandLine, int show) {
  std::wstring panel = commandLine ? commandLine : L"";
  size_t first = panel.find_first_not_of(L" \t");
  panel = first == std::wstring::npos ? L"" : panel.substr(first);
  const bool mainPage = panel.empty();
  if (mainPage) panel = ctlpnl::kMainPage;
  platform::DeviceLog(ctlpnl::kLogPanel, panel.c_str());

  WNDCLASSW wc = {};
  wc.lpfnWndProc = PanelProc;
  wc.hInstance = inst;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = ctlpnl::kControlPanelClass;
  if (!RegisterClassW(&wc)) return 1;
  const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN) - kTop;
  HWND hwnd = CreateWindowExW(0, ctlpnl::kControlPanelClass, ctlpnl::kControlPanelTitle,
                              WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, kTop, width, height, nullptr,
                              nullptr, inst, nullptr);
  if (!hwnd) return 1;
  if (mainPage) {
    ShowAppletList(hwnd, inst);
  } else {
    const std::wstring text = L"Control panel\r\n\r\n" + panel;
    RECT client;
    GetClientRect(hwnd, &client);
    HWND label = CreateWindowExW(0, L"STATIC", text.c_str(), WS_CHILD | WS_VISIBLE | SS_LEFT, 8, 8,
                                 client.right - 16, client.bottom - 16, hwnd,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(ctlpnl::kPanelTextId)),
                                 inst, nullptr);
    SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), 0);
  }
  ShowWindow(hwnd, show ? show : SW_SHOWNORMAL);
  UpdateWindow(hwnd);
  if (RunPanel(hwnd, panel) && IsWindow(hwnd)) PostMessageW(hwnd, WM_CLOSE, 0, 0);
  MSG m;
  while (GetMessageW(&m, nullptr, 0, 0) > 0) {
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
  return 0;
}
