// ctlpnl: the control panel host. Suite programs start it with a panel
// ("cplmain.cpl 1,0", "mycpl.cpl 2,0" ...); it logs the request and shows a
// window below the task bar naming the panel, until it is closed. The system
// panels of "cplmain.cpl" that it has (the password panel) open over it, and
// the host ends when such a panel is closed.
#include <windows.h>

#include <string>

#include "cplmain.h"
#include "ctlpnl.h"
#include "device_log.h"

namespace {

// Below the shell's 26-pixel task bar, the rest of the 240 x 320 screen.
constexpr int kTop = 26;

LRESULT CALLBACK PanelProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

// Runs applet N of "cplmain.cpl N,page" when the module has it; false when
// the panel is another module's or the applet does not open.
bool RunSystemPanel(HWND host, const std::wstring& panel) {
  const size_t nameLength = wcslen(cplmain::kModuleName);
  if (panel.size() <= nameLength || panel[nameLength] != L' ' ||
      _wcsnicmp(panel.c_str(), cplmain::kModuleName, nameLength) != 0) {
    return false;
  }
  const LPARAM applet = wcstol(panel.c_str() + nameLength + 1, nullptr, 10);
  HMODULE module = LoadLibraryW(cplmain::kModuleName);
  if (!module) return false;
  typedef LONG(WINAPI * CPlAppletFn)(HWND, UINT, LPARAM, LPARAM);
  auto appletProc =
      reinterpret_cast<CPlAppletFn>(GetProcAddress(module, cplmain::kCPlAppletExport));
  bool opened = false;
  if (appletProc && appletProc(host, cplmain::kCplInit, 0, 0)) {
    if (applet < appletProc(host, cplmain::kCplGetCount, 0, 0)) {
      opened = appletProc(host, cplmain::kCplDblClk, applet, 0) != 0;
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
  if (panel.empty()) panel = ctlpnl::kMainPage;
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
  const std::wstring text = L"Control panel\r\n\r\n" + panel;
  RECT client;
  GetClientRect(hwnd, &client);
  HWND label = CreateWindowExW(0, L"STATIC", text.c_str(), WS_CHILD | WS_VISIBLE | SS_LEFT, 8, 8,
                               client.right - 16, client.bottom - 16, hwnd,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(ctlpnl::kPanelTextId)),
                               inst, nullptr);
  SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), 0);
  ShowWindow(hwnd, show ? show : SW_SHOWNORMAL);
  UpdateWindow(hwnd);
  if (RunSystemPanel(hwnd, panel) && IsWindow(hwnd)) PostMessageW(hwnd, WM_CLOSE, 0, 0);
  MSG m;
  while (GetMessageW(&m, nullptr, 0, 0) > 0) {
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
  return 0;
}
