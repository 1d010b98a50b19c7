// The desktop viewer's window: the device screen at 1:1 or 2:1, and the
// person's pointer, keys, wheel and clipboard text sent back to the device.
// The connection itself (listening, the hello block, frames, the viewer
// messages) is the remote display's viewer end in tools/viewer.
//
// Classes in this file:
//   CViewerWindow   the window, its menu and its link to the device
#pragma once
#include <winsock2.h>
#include <windows.h>

#include <cstdint>
#include <vector>

#include "test_viewer.h"

namespace deskviewer {

constexpr wchar_t kViewerClass[] = L"TarvoDesktopViewer";
constexpr wchar_t kViewerTitle[] = L"Mirrview";
// The address of this machine it listens on (HKCU string, dotted), when not
// the loopback address 127.0.0.1: where the device's Remote is told to connect.
constexpr wchar_t kViewerKey[] = L"Software\\Tarvo\\Mirrview";
constexpr wchar_t kListenAddressValue[] = L"ListenAddress";
// Menu commands.
enum : UINT { kCmdZoom1 = 101, kCmdZoom2 = 102, kCmdPaste = 103, kCmdDisconnect = 104, kCmdExit = 105 };

class CViewerWindow {
 public:
  CViewerWindow() = default;
  CViewerWindow(const CViewerWindow &) = delete;
  CViewerWindow &operator=(const CViewerWindow &) = delete;

  // Makes the window and starts listening for the device on port (the
  // remote display's own unless told); 0 when the window cannot be made.
  int Create(HINSTANCE instance, int show, uint16_t port);
  HWND Handle() const { return wnd_; }

 private:
  static LRESULT CALLBACK Proc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp);
  static DWORD WINAPI AcceptThread(void *self);
  LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp);
  void OnPaint();
  void OnTick();
  void OnCommand(UINT id);
  void SetZoom(int zoom);
  void SendPoint(uint16_t type, LPARAM lp);
  void PasteToDevice();
  void TakeDeviceClipboard();
  void UpdateTitle();

  HWND wnd_ = nullptr;
  viewer::CTestViewer link_;
  uint16_t port_ = 0;
  uint32_t address_ = INADDR_LOOPBACK;  // host byte order
  volatile LONG listening_ = 0;  // set by the accept thread once the port is held
  LONG titleListening_ = 0;
  int zoom_ = 1;
  int frames_ = 0;
  size_t texts_ = 0;
  bool pressed_ = false;
  bool connected_ = false;
  uint32_t width_ = 240, height_ = 320;
  std::vector<uint16_t> pixels_;
};

}  // namespace deskviewer
