// Remote.exe: the display server. A hidden window of class "REMOTE_CLASS"
// owns the tray icon, the two-second timer and the connection.
#include <winsock2.h>
#include <windows.h>
#include <shellapi.h>

#include "coredll.h"
#include "device_shell.h"
#include "hello_block.h"
#include "remote.h"
#include "remote_server.h"
#include "remote_tray.h"

namespace {

using namespace remote;

// The caption OK button style the window is made with; it is never shown.
constexpr DWORD kRemoteExStyle = 0x80000000;

// The program-wide state the window procedure works on.
struct CRemoteApp {
  HINSTANCE instance = nullptr;
  HWND window = nullptr;
  int width = 0;
  int height = 0;
  int depth = 0;
  uint8_t hello[kHelloSize] = {};
  CCursorMarker marker;
  CTrayIcon tray;
  CRemoteConnection connection;
  bool released = false;
};
CRemoteApp* g_app = nullptr;

// The texts of the hello block from the platform; the host name within its 17 bytes.
void FillHello(CRemoteApp& app) {
  CHelloInfo info;
  info.width = static_cast<uint32_t>(app.width);
  info.height = static_cast<uint32_t>(app.height);
  info.depth = static_cast<uint32_t>(app.depth);
  // Each text ends within its field.
  wchar_t text[kHelloPlatformSize] = {};
  if (SystemParametersInfoW(SPI_GETPLATFORMTYPE, sizeof text, text, 0))
    info.platform = NarrowCut(text, kHelloPlatformSize - 1);
  text[0] = 0;
  if (SystemParametersInfoW(SPI_GETOEMINFO, sizeof text, text, 0))
    info.oem = NarrowCut(text, kHelloOemSize - 1);
  WSADATA data;
  if (WSAStartup(0x0101, &data) == 0) {
    char host[kHelloHostSize] = {};
    if (gethostname(host, sizeof host) == 0) {
      host[sizeof host - 1] = 0;
      info.host = host;
    }
    WSACleanup();
  }
  BuildHelloBlock(info, app.hello);
}

void Connect(CRemoteApp& app) {
  CRemoteSettings settings;
  settings.Read();
  app.connection.Connect(settings);
}

// Disconnects, also a connection that is ending or still being made, then connects.
void Reconnect(CRemoteApp& app) {
  app.connection.Disconnect();
  Connect(app);
}

// Everything the program holds, once, whichever way it ends.
void Release(CRemoteApp& app) {
  if (app.released) return;
  app.released = true;
  KillTimer(app.window, kTrayTimerId);
  app.tray.Remove();
  app.connection.Disconnect();
  app.marker.Release();
}

void StartOptions(CRemoteApp& app) {
  wchar_t path[MAX_PATH] = {};
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  wchar_t* slash = wcsrchr(path, L'\\');
  if (!length || length >= MAX_PATH || !slash ||
      static_cast<size_t>(slash + 1 - path) + lstrlenW(kOptionsProgram) >= MAX_PATH)
    return;
  lstrcpyW(slash + 1, kOptionsProgram);
  SHELLEXECUTEINFOW sei = {};
  sei.cbSize = sizeof sei;
  sei.hwnd = FindWindowW(devshell::kDesktopClass, nullptr);
  sei.lpFile = path;
  sei.nShow = SW_SHOWNORMAL;
  ShellExecuteExW(&sei);
}

void ShowTrayMenu(CRemoteApp& app) {
  HMENU menu = CreateTrayMenu(app.connection.IsConnected());
  if (!menu) return;
  TrackPopupMenuEx(menu, 0, app.width - kMenuOffsetX, app.height - kMenuOffsetY, app.window, nullptr);
  DestroyMenu(menu);
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  CRemoteApp& app = *g_app;
  switch (message) {
    case WM_CREATE:
      app.window = window;
      // The connection and its refresh event; the clipboard is opened for this window.
      // Made before the tray icon, so that a window that fails leaves no icon behind.
      if (!app.connection.Create(window, app.width, app.height, app.depth, app.hello, &app.marker))
        return -1;
      app.tray.Add(app.instance, window);
      // "AutoConnect" is read, and acted on, at every tick.
      SetTimer(window, kTrayTimerId, kTrayTimerPeriod, nullptr);
      return 0;
    case WM_DESTROY:
    case WM_CLOSE:
      KillTimer(window, kTrayTimerId);
      app.tray.Remove();
      PostQuitMessage(0);
      return 0;
    case WM_SETTINGCHANGE:
      // The flags are read again with the connection's other settings.
      if (app.connection.IsConnected()) Reconnect(app);
      return 0;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case kExitCommand:
          Release(app);
          DestroyWindow(window);
          return 0;
        case kConnectCommand:
          if (app.connection.IsConnected())
            app.connection.Disconnect();
          else
            Connect(app);
          return 0;
        case kSettingsCommand:
          StartOptions(app);
          return 0;
      }
      break;
    case WM_TIMER:
      if (wParam == kTrayTimerId) {
        app.tray.Show(app.connection.IsConnected());
        if (CRemoteSettings::ReadAutoConnect() && !app.connection.IsRunning()) Connect(app);
      }
      return 0;
    case kReconnectMessage:
      Reconnect(app);
      return 0;
    case kDisconnectMessage:
      if (app.connection.IsConnected()) app.connection.Disconnect();
      return 0;
    case kTrayCallbackMessage:
      if (lParam == WM_LBUTTONDOWN) ShowTrayMenu(app);
      return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, wchar_t*, int) {
  if (HWND today = FindWindowW(devshell::kTodayClass, nullptr)) SetForegroundWindow(today);
  if (HWND running = FindWindowW(kRemoteClass, nullptr)) {
    SendMessageW(running, kReconnectMessage, 0, 0);
    return 0;
  }
  static CRemoteApp app;
  g_app = &app;
  app.instance = instance;
  HDC screen = GetDC(nullptr);
  app.width = GetSystemMetrics(SM_CXSCREEN);
  app.height = GetSystemMetrics(SM_CYSCREEN);
  app.depth = GetDeviceCaps(screen, BITSPIXEL);
  ReleaseDC(nullptr, screen);
  FillHello(app);
  app.marker.Create();

  WNDCLASSW wc = {};
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = WindowProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  wc.lpszClassName = kRemoteClass;
  if (!RegisterClassW(&wc)) return 0;
  HWND window = CreateWindowExW(kRemoteExStyle, kRemoteClass, kRemoteTitle, 0, CW_USEDEFAULT, CW_USEDEFAULT,
                                CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, instance, nullptr);
  if (!window) return 0;
  SetWindowTextW(window, kRemoteTitle);

  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (IsDialogMessageW(window, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  Release(app);
  return static_cast<int>(msg.wParam);
}
