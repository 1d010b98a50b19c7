#include "viewer_window.h"

#include <string>

#include "remote_wire.h"

namespace deskviewer {

namespace {

constexpr UINT_PTR kTickTimer = 1;
constexpr UINT kTickMs = 40;
// How long one wait for the device lasts before the next.
constexpr DWORD kAcceptSliceMs = 1000;
// A wheel step up and one down, as the device reads them.
constexpr uint16_t kWheelUp = 0x0078;
constexpr uint16_t kWheelDown = 0xFF88;

HMENU MakeMenu() {
  HMENU bar = CreateMenu();
  HMENU view = CreatePopupMenu();
  AppendMenuW(view, MF_STRING | MF_CHECKED, kCmdZoom1, L"Actual size (1:1)");
  AppendMenuW(view, MF_STRING, kCmdZoom2, L"Double size (2:1)");
  HMENU device = CreatePopupMenu();
  AppendMenuW(device, MF_STRING, kCmdPaste, L"Paste clipboard text to the device");
  AppendMenuW(device, MF_STRING, kCmdDisconnect, L"Disconnect");
  AppendMenuW(device, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(device, MF_STRING, kCmdExit, L"Exit");
  AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(device), L"&Device");
  AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(view), L"&View");
  return bar;
}

}  // namespace

int CViewerWindow::Create(HINSTANCE instance, int show, uint16_t port) {
  port_ = port;
  wchar_t text[32] = {};
  DWORD size = sizeof(text);
  if (RegGetValueW(HKEY_CURRENT_USER, kViewerKey, kListenAddressValue, RRF_RT_REG_SZ, nullptr, text, &size) ==
      ERROR_SUCCESS) {
    char dotted[32] = {};
    WideCharToMultiByte(CP_ACP, 0, text, -1, dotted, sizeof(dotted) - 1, nullptr, nullptr);
    const unsigned long a = inet_addr(dotted);
    if (a != INADDR_NONE) address_ = ntohl(a);
  }
  WNDCLASSW wc = {};
  wc.lpfnWndProc = Proc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hIcon = LoadIcon(nullptr, IDI_APPLICATION);
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
  wc.lpszClassName = kViewerClass;
  if (!RegisterClassW(&wc)) return 0;
  wnd_ = CreateWindowW(kViewerClass, kViewerTitle, WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
                       CW_USEDEFAULT, CW_USEDEFAULT, 100, 100, nullptr, MakeMenu(), instance, this);
  if (!wnd_) return 0;
  SetZoom(1);
  UpdateTitle();
  CloseHandle(CreateThread(nullptr, 0, AcceptThread, this, 0, nullptr));
  ShowWindow(wnd_, show);
  UpdateWindow(wnd_);
  SetTimer(wnd_, kTickTimer, kTickMs, nullptr);
  return 1;
}

// Takes the device's connection whenever none is open, for as long as the
// program runs.
DWORD WINAPI CViewerWindow::AcceptThread(void *self) {
  auto *w = static_cast<CViewerWindow *>(self);
  // The port may be held for a while by another viewer: tried again each second.
  while (!w->link_.Listen(w->port_, 0, w->address_)) Sleep(kAcceptSliceMs);
  InterlockedExchange(&w->listening_, 1);
  for (;;) {
    if (!w->link_.Connected()) {
      w->link_.Disconnect();  // what a connection that ended left
      w->link_.Accept(kAcceptSliceMs);
    }
    Sleep(w->link_.Connected() ? 200 : 10);
  }
}

LRESULT CALLBACK CViewerWindow::Proc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_NCCREATE) {
    auto *cs = reinterpret_cast<CREATESTRUCTW *>(lp);
    SetWindowLongPtrW(wnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
    static_cast<CViewerWindow *>(cs->lpCreateParams)->wnd_ = wnd;
  }
  auto *self = reinterpret_cast<CViewerWindow *>(GetWindowLongPtrW(wnd, GWLP_USERDATA));
  if (self) return self->OnMessage(msg, wp, lp);
  return DefWindowProcW(wnd, msg, wp, lp);
}

LRESULT CViewerWindow::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_PAINT:
      OnPaint();
      return 0;
    case WM_ERASEBKGND:
      return pixels_.empty() ? DefWindowProcW(wnd_, msg, wp, lp) : 1;
    case WM_TIMER:
      OnTick();
      return 0;
    case WM_GETMINMAXINFO: {
      // The device screen at its size, even where this screen is smaller.
      RECT r = {0, 0, static_cast<LONG>(width_) * zoom_, static_cast<LONG>(height_) * zoom_};
      AdjustWindowRect(&r, GetWindowLongW(wnd_, GWL_STYLE), TRUE);
      auto *info = reinterpret_cast<MINMAXINFO *>(lp);
      if (info->ptMaxTrackSize.x < r.right - r.left) info->ptMaxTrackSize.x = r.right - r.left;
      if (info->ptMaxTrackSize.y < r.bottom - r.top) info->ptMaxTrackSize.y = r.bottom - r.top;
      return 0;
    }
    case WM_COMMAND:
      OnCommand(LOWORD(wp));
      return 0;
    case WM_LBUTTONDOWN:
      SetCapture(wnd_);
      pressed_ = true;
      SendPoint(2, lp);
      return 0;
    case WM_MOUSEMOVE:
      if (pressed_) SendPoint(0, lp);
      return 0;
    case WM_LBUTTONUP:
      if (pressed_) {
        pressed_ = false;
        ReleaseCapture();
        SendPoint(4, lp);
      }
      return 0;
    case WM_MOUSEWHEEL:
      if (connected_) link_.SendWheel(GET_WHEEL_DELTA_WPARAM(wp) > 0 ? kWheelUp : kWheelDown);
      return 0;
    case WM_KEYDOWN:
    case WM_KEYUP:
      if (connected_) link_.SendKey(msg == WM_KEYDOWN ? 256 : 257, static_cast<uint16_t>(wp));
      return 0;
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
      // Alt+F4 and the menu keys stay the desktop's.
      if (wp == VK_F4 || wp == VK_MENU || wp == VK_F10 || !connected_) break;
      link_.SendKey(msg == WM_SYSKEYDOWN ? 260 : 261, static_cast<uint16_t>(wp));
      return 0;
    case WM_DESTROY:
      KillTimer(wnd_, kTickTimer);
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcW(wnd_, msg, wp, lp);
}

void CViewerWindow::SetZoom(int zoom) {
  zoom_ = zoom;
  HMENU menu = GetMenu(wnd_);
  CheckMenuItem(menu, kCmdZoom1, zoom == 1 ? MF_CHECKED : MF_UNCHECKED);
  CheckMenuItem(menu, kCmdZoom2, zoom == 2 ? MF_CHECKED : MF_UNCHECKED);
  RECT r = {0, 0, static_cast<LONG>(width_) * zoom, static_cast<LONG>(height_) * zoom};
  AdjustWindowRect(&r, GetWindowLongW(wnd_, GWL_STYLE), TRUE);
  SetWindowPos(wnd_, nullptr, 0, 0, r.right - r.left, r.bottom - r.top, SWP_NOMOVE | SWP_NOZORDER);
  InvalidateRect(wnd_, nullptr, TRUE);
}

void CViewerWindow::UpdateTitle() {
  std::wstring title = kViewerTitle;
  if (!listening_) {
    title += L" - port " + std::to_wstring(port_) + L" is taken; trying again";
  } else if (!connected_) {
    title += L" - waiting for the device on port " + std::to_wstring(port_);
  } else {
    const remote::CHelloInfo &hello = link_.Hello();
    title += L" - connected to " + std::wstring(hello.host.begin(), hello.host.end()) + L", " +
             std::to_wstring(width_) + L" x " +
             std::to_wstring(height_) + (zoom_ == 2 ? L" (2:1)" : L" (1:1)");
  }
  SetWindowTextW(wnd_, title.c_str());
}

void CViewerWindow::OnTick() {
  if (listening_ != titleListening_) {
    titleListening_ = listening_;
    UpdateTitle();
  }
  const bool now = link_.Connected();
  if (now != connected_) {
    connected_ = now;
    if (now) {
      const remote::CHelloInfo &hello = link_.Hello();
      if (hello.width && hello.height && hello.width <= 4096 && hello.height <= 4096 &&
          (hello.width != width_ || hello.height != height_)) {
        width_ = hello.width;
        height_ = hello.height;
        SetZoom(zoom_);
      }
      frames_ = 0;
    }
    UpdateTitle();
  }
  if (!now) return;
  const int frames = link_.FrameCount();
  if (frames != frames_) {
    frames_ = frames;
    std::vector<uint16_t> pixels = link_.Pixels();
    if (pixels.size() == static_cast<size_t>(width_) * height_) {
      pixels_.swap(pixels);
      InvalidateRect(wnd_, nullptr, FALSE);
    }
  }
  TakeDeviceClipboard();
}

void CViewerWindow::OnPaint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(wnd_, &ps);
  if (pixels_.size() == static_cast<size_t>(width_) * height_) {
    // The device's 5-6-5 pixels as they are, rows top to bottom.
    struct {
      BITMAPINFOHEADER h;
      DWORD masks[3];
    } bmi = {};
    bmi.h.biSize = sizeof(BITMAPINFOHEADER);
    bmi.h.biWidth = static_cast<LONG>(width_);
    bmi.h.biHeight = -static_cast<LONG>(height_);
    bmi.h.biPlanes = 1;
    bmi.h.biBitCount = 16;
    bmi.h.biCompression = BI_BITFIELDS;
    bmi.masks[0] = 0xF800;
    bmi.masks[1] = 0x07E0;
    bmi.masks[2] = 0x001F;
    StretchDIBits(dc, 0, 0, width_ * zoom_, height_ * zoom_, 0, 0, width_, height_, pixels_.data(),
                  reinterpret_cast<BITMAPINFO *>(&bmi), DIB_RGB_COLORS, SRCCOPY);
  } else {
    RECT r;
    GetClientRect(wnd_, &r);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(255, 255, 255));
    DrawTextW(dc, connected_ ? L"Connected; waiting for the screen" : L"Waiting for the device", -1, &r,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
  EndPaint(wnd_, &ps);
}

void CViewerWindow::SendPoint(uint16_t type, LPARAM lp) {
  if (!connected_) return;
  int x = static_cast<short>(LOWORD(lp)) / zoom_, y = static_cast<short>(HIWORD(lp)) / zoom_;
  x = x < 0 ? 0 : (x >= static_cast<int>(width_) ? width_ - 1 : x);
  y = y < 0 ? 0 : (y >= static_cast<int>(height_) ? height_ - 1 : y);
  link_.SendPointer(type, static_cast<uint16_t>(x), static_cast<uint16_t>(y));
}

void CViewerWindow::PasteToDevice() {
  if (!connected_ || !OpenClipboard(wnd_)) return;
  std::wstring text;
  if (HANDLE h = GetClipboardData(CF_UNICODETEXT)) {
    if (const wchar_t *p = static_cast<const wchar_t *>(GlobalLock(h))) {
      text = p;
      GlobalUnlock(h);
    }
  }
  CloseClipboard();
  if (text.empty()) return;
  // The device takes 8-bit text in its code page.
  int n = WideCharToMultiByte(CP_ACP, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string bytes(n > 0 ? n : 0, '\0');
  if (n > 0) WideCharToMultiByte(CP_ACP, 0, text.c_str(), static_cast<int>(text.size()), &bytes[0], n, nullptr, nullptr);
  if (bytes.size() > 0xFFFF) bytes.resize(0xFFFF);
  link_.SendClipboardText(bytes);
}

// The device's clipboard text, when it sent new text, becomes the desktop's.
// While another program has the clipboard open, the text waits for a later tick.
void CViewerWindow::TakeDeviceClipboard() {
  const std::vector<std::wstring> texts = link_.ClipboardTexts();
  if (texts.size() <= texts_) return;
  if (!OpenClipboard(wnd_)) return;
  texts_ = texts.size();
  const std::wstring &text = texts.back();
  EmptyClipboard();
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
  if (h) {
    memcpy(GlobalLock(h), text.c_str(), (text.size() + 1) * sizeof(wchar_t));
    GlobalUnlock(h);
    if (!SetClipboardData(CF_UNICODETEXT, h)) GlobalFree(h);
  }
  CloseClipboard();
}

void CViewerWindow::OnCommand(UINT id) {
  switch (id) {
    case kCmdZoom1:
    case kCmdZoom2:
      SetZoom(id == kCmdZoom2 ? 2 : 1);
      UpdateTitle();
      break;
    case kCmdPaste:
      PasteToDevice();
      break;
    case kCmdDisconnect:
      // Asks the device to close, then drops the connection; the next
      // "Connect" of the device is taken again.
      link_.SendRequest(1027);
      link_.Disconnect();
      break;
    case kCmdExit:
      DestroyWindow(wnd_);
      break;
  }
}

}  // namespace deskviewer
