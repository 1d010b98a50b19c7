// Remote.exe: the display server. A hidden window of class "REMOTE_CLASS"
// owns the tray icon, the two-second timer and the connection.
#include <winsock2.h>
#include <windows.h>

#include "aygshell.h"
#include "coredll.h"
#include "hello_block.h"
#include "hidden_window_program.h"
#include "remote.h"
#include "remote_server.h"
#include "remote_tray.h"
#include "shell_start.h"

namespace {

using namespace remote;

// The texts of the hello block from the platform; the host name within its 17 bytes.
void FillHello(int width, int height, int depth, uint8_t* hello) {
  CHelloInfo info;
  info.width = static_cast<uint32_t>(width);
  info.height = static_cast<uint32_t>(height);
  info.depth = static_cast<uint32_t>(depth);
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
  BuildHelloBlock(info, hello);
}

class CRemote : public kit::CHiddenWindowProgram {
 public:
  // The window carries the caption OK style; it is never shown.
  CRemote() : CHiddenWindowProgram(kRemoteClass, kRemoteTitle, WS_EX_CAPTIONOKBTN) {}

 protected:
  // A second start: disconnect if connected, then connect.
  void HandOver(HWND running) override { SendMessageW(running, kReconnectMessage, 0, 0); }
  int OnStart() override {
    HDC screen = GetDC(nullptr);
    width_ = GetSystemMetrics(SM_CXSCREEN);
    height_ = GetSystemMetrics(SM_CYSCREEN);
    depth_ = GetDeviceCaps(screen, BITSPIXEL);
    ReleaseDC(nullptr, screen);
    FillHello(width_, height_, depth_, hello_);
    marker_.Create();
    return 1;
  }
  void OnRegisterClass(WNDCLASSW& wc) override { wc.hCursor = LoadCursorW(nullptr, IDC_ARROW); }
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  int PreTranslate(MSG* msg) override { return IsDialogMessageW(Window(), msg); }
  void OnEnd() override { Release(); }

 private:
  void Connect() {
    CRemoteSettings settings;
    settings.Read();
    connection_.Connect(settings);
  }
  // Disconnects, also a connection that is ending or still being made, then connects.
  void Reconnect() {
    connection_.Disconnect();
    Connect();
  }
  // Everything the program holds, once, whichever way it ends.
  void Release();
  void ShowTrayMenu();

  int width_ = 0;
  int height_ = 0;
  int depth_ = 0;
  uint8_t hello_[kHelloSize] = {};
  CCursorMarker marker_;
  CConnectionIcon tray_;
  CRemoteConnection connection_;
  bool released_ = false;
};

void CRemote::Release() {
  if (released_) return;
  released_ = true;
  KillTimer(Window(), kTrayTimerId);
  tray_.Remove();
  connection_.Disconnect();
  marker_.Release();
}

void CRemote::ShowTrayMenu() {
  HMENU menu = CreateTrayMenu(connection_.IsConnected());
  if (!menu) return;
  TrackPopupMenuEx(menu, 0, width_ - kMenuOffsetX, height_ - kMenuOffsetY, Window(), nullptr);
  DestroyMenu(menu);
}

LRESULT CRemote::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      // The connection and its refresh event; the clipboard is opened for this window.
      // Made before the tray icon, so that a window that fails leaves no icon behind.
      if (!connection_.Create(Window(), width_, height_, depth_, hello_, &marker_)) return -1;
      tray_.Add(Instance(), Window());
      // "AutoConnect" is read, and acted on, at every tick.
      SetTimer(Window(), kTrayTimerId, kTrayTimerPeriod, nullptr);
      return 0;
    case WM_DESTROY:
    case WM_CLOSE:
      KillTimer(Window(), kTrayTimerId);
      tray_.Remove();
      PostQuitMessage(0);
      return 0;
    case WM_SETTINGCHANGE:
      // The flags are read again with the connection's other settings.
      if (connection_.IsConnected()) Reconnect();
      return 0;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case kExitCommand:
          Release();
          DestroyWindow(Window());
          return 0;
        case kConnectCommand:
          if (connection_.IsConnected())
            connection_.Disconnect();
          else
            Connect();
          return 0;
        case kSettingsCommand:
          kit::ShellStartBesideProgram(kOptionsProgram);
          return 0;
      }
      break;
    case WM_TIMER:
      if (wParam == kTrayTimerId) {
        tray_.Show(connection_.IsConnected());
        if (CRemoteSettings::ReadAutoConnect() && !connection_.IsRunning()) Connect();
      }
      return 0;
    case kReconnectMessage:
      Reconnect();
      return 0;
    case kDisconnectMessage:
      if (connection_.IsConnected()) connection_.Disconnect();
      return 0;
    case kTrayCallbackMessage:
      if (lParam == WM_LBUTTONDOWN) ShowTrayMenu();
      return 0;
  }
  return CHiddenWindowProgram::OnMessage(message, wParam, lParam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, wchar_t*, int) {
  static CRemote program;
  return program.Run(instance);
}
