#include "remote_server.h"

#include <cstring>

#include "coredll.h"
#include "frame_encoder.h"
#include "registry.h"
#include "screen_565.h"

namespace remote {
namespace {

// The key state flags the arrow and Enter keys are posted with.
constexpr UINT kEnterDownState = 0x20000080;
constexpr UINT kArrowDownState = 0x00010080;
constexpr UINT kSpecialKeyUpState = 0x20010000;
// The wheel plays as the action key held around an arrow key.
constexpr BYTE kWheelModifierKey = 0x84;
// After input that changes the screen, the capture waits this much more.
constexpr DWORD kSettleAfterInput = 20;

bool IsPostedKey(uint16_t key) { return key == VK_RETURN || key == VK_UP || key == VK_DOWN; }

BOOL ReadFlag(const wchar_t* name) {
  CRegistry key;
  DWORD value = 0;
  if (!key.Open(HKEY_LOCAL_MACHINE, kRemoteSettingsKey, 1, 0, 0, 0) || !key.ReadDWORD(name, &value))
    return FALSE;
  return value != 0;
}

// Waits for a thread while answering messages sent to this thread's windows
// (the clipboard's owner is asked over them), so that no wait deadlocks.
void WaitAnswering(HANDLE thread) {
  for (;;) {
    // With one handle, WAIT_OBJECT_0 means the thread has ended and WAIT_OBJECT_0 + 1 that a sent
    // message is waiting. Any other result, a failed wait included, also leaves the loop, so it
    // cannot spin.
    const DWORD r = MsgWaitForMultipleObjects(1, &thread, FALSE, INFINITE, QS_SENDMESSAGE);
    if (r != WAIT_OBJECT_0 + 1) return;
    MSG msg;
    // Peeking delivers the sent messages to their window procedures; posted ones stay queued.
    PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
  }
}

}  // namespace

// --- settings --------------------------------------------------------------

void CRemoteSettings::Read() {
  CRegistry key;
  const BOOL open = key.Open(HKEY_LOCAL_MACHINE, kRemoteSettingsKey, 1, 0, 0, 0);
  DWORD length = sizeof host / sizeof host[0];
  if (!open || !key.ReadString(kHostValue, host, &length) || lstrcmpiW(host, kDesktopHost) == 0)
    lstrcpyW(host, kDefaultHost);
  DWORD value = kDefaultRefreshTime;
  if (!open || !key.ReadDWORD(kRefreshTimeValue, &value)) value = kDefaultRefreshTime;
  refreshTime = value < kMinRefreshTime ? kMinRefreshTime : value;
  autoConnect = ReadAutoConnect();
  drawCursor = ReadDrawCursor();
}

BOOL CRemoteSettings::ReadAutoConnect() { return ReadFlag(kAutoConnectValue); }
BOOL CRemoteSettings::ReadDrawCursor() { return ReadFlag(kDrawCursorValue); }

// --- cursor marker -----------------------------------------------------------

CCursorMarker::~CCursorMarker() { Release(); }

int CCursorMarker::Create() {
  dc_ = CreateDCW(L"DISPLAY", nullptr, nullptr, nullptr);
  if (!dc_) return 0;
  // With this mode and the default black pen a drawn pixel is inverted, so drawing the same square
  // twice restores the screen: 0x1234 becomes 0xEDCB, then 0x1234 again. Draw therefore both shows
  // and removes.
  SetROP2(dc_, R2_NOTXORPEN);
  return 1;
}

// Leaves a shown marker on the screen, so Hide has to come first.
void CCursorMarker::Release() {
  if (dc_) DeleteDC(dc_);
  dc_ = nullptr;
}

void CCursorMarker::Draw(int x, int y) {
  const POINT square[] = {{x, y}, {x + 2, y}, {x + 2, y + 2}, {x, y + 2}, {x, y}};
  Polyline(dc_, square, 5);
}

void CCursorMarker::MoveTo(int x, int y) {
  if (!dc_) return;
  if (!shown_) {
    // Nothing to take away yet: the marker simply appears.
    Draw(x, y);
    at_ = {x, y};
    shown_ = true;
    GdiFlush();
    return;
  }
  // Bresenham's walk from the marker to (x, y), both ends included.
  int cx = at_.x, cy = at_.y;
  // dx is the distance across, dy the distance down negated, so one error term serves both axes.
  // From (0, 0) to (3, 1), dx = 3, dy = -1 and the error starts at 2; the marker visits (1, 0),
  // (2, 1) and (3, 1).
  const int dx = x > cx ? x - cx : cx - x, sx = cx < x ? 1 : -1;
  const int dy = y > cy ? cy - y : y - cy, sy = cy < y ? 1 : -1;
  int error = dx + dy;
  for (;;) {
    if (cx != at_.x || cy != at_.y) {
      Draw(at_.x, at_.y);
      Draw(cx, cy);
      at_ = {cx, cy};
    }
    if (cx == x && cy == y) break;
    const int e2 = 2 * error;
    if (e2 >= dy) {
      error += dy;
      cx += sx;
    }
    if (e2 <= dx) {
      error += dx;
      cy += sy;
    }
  }
  GdiFlush();
}

void CCursorMarker::Hide() {
  if (!dc_ || !shown_) return;
  Draw(at_.x, at_.y);
  shown_ = false;
  GdiFlush();
}

// --- input playback ------------------------------------------------------------

void CInputPlayer::OnPointer(uint16_t type, uint16_t x, uint16_t y) {
  // A point past the screen's edge is taken at the edge: the viewer may
  // point anywhere, the marker's walk stays on the screen.
  const int px = x < width_ ? x : width_;
  const int py = y < height_ ? y : height_;
  const DWORD dx = static_cast<DWORD>(px) * 65535u / static_cast<DWORD>(width_);
  const DWORD dy = static_cast<DWORD>(py) * 65535u / static_cast<DWORD>(height_);
  mouse_event(MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE | type, dx, dy, 0, 0);
  if (marker_) marker_->MoveTo(px < width_ ? px : width_ - 1, py < height_ ? py : height_ - 1);
  if (type == kPointerDown) SetEvent(refresh_);
}

void CInputPlayer::OnKey(uint16_t type, uint16_t key) {
  const bool down = type == kKeyDown || type == kSysKeyDown;
  if (IsPostedKey(key)) {
    UINT state = kSpecialKeyUpState;
    if (down) state = key == VK_RETURN ? kEnterDownState : kArrowDownState;
    UINT shift = state;
    UINT character = key;
    PostKeybdMessage(reinterpret_cast<HWND>(-1), key, state, 1, &shift, &character);
  } else {
    keybd_event(static_cast<BYTE>(key & 0xFF), 0, down ? 0 : KEYEVENTF_KEYUP, 0);
  }
  if (type == kKeyUp || type == kSysKeyDown) SetEvent(refresh_);
}

void CInputPlayer::OnWheel(uint16_t value) {
  const BYTE key = WheelStepIsUp(value) ? VK_UP : VK_DOWN;
  // The modifier goes down before the arrow and is released before it. The pauses add up to 18 ms,
  // during which the receive thread reads no further message.
  keybd_event(kWheelModifierKey, 0, 0, 0);
  Sleep(4);
  keybd_event(key, 0, 0, 0);
  Sleep(10);
  keybd_event(kWheelModifierKey, 0, KEYEVENTF_KEYUP, 0);
  Sleep(4);
  keybd_event(key, 0, KEYEVENTF_KEYUP, 0);
  SetEvent(refresh_);
}

void CInputPlayer::OnClipboardText(const char* text, size_t length) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, (length + 1) * sizeof(wchar_t));
  if (!block) return;
  wchar_t* wide = static_cast<wchar_t*>(GlobalLock(block));
  // MultiByteToWideChar fails on a length of 0, so an empty text skips it; a failed conversion
  // also leaves an empty text.
  const int made = length ? MultiByteToWideChar(CP_ACP, 0, text, static_cast<int>(length), wide,
                                                static_cast<int>(length))
                          : 0;
  wide[made > 0 ? made : 0] = L'\0';
  GlobalUnlock(block);
  if (OpenClipboard(window_)) {
    EmptyClipboard();
    if (SetClipboardData(CF_UNICODETEXT, block)) block = nullptr;  // the clipboard owns it now
    CloseClipboard();
  }
  if (block) GlobalFree(block);
}

// Only the latest request is kept until SendFrames takes it. No refresh is signalled, so the
// answer may wait for the regular refresh time.
void CInputPlayer::OnRequest(uint16_t type) { InterlockedExchange(pending_, type); }

// --- screen capture ---------------------------------------------------------------

// --- the connection -----------------------------------------------------------------

CRemoteConnection::~CRemoteConnection() {
  Disconnect();
  if (refresh_) CloseHandle(refresh_);
}

int CRemoteConnection::Create(HWND window, int width, int height, int depth, const uint8_t* hello,
                              CCursorMarker* marker) {
  window_ = window;
  width_ = width;
  height_ = height;
  depth_ = depth;
  std::memcpy(hello_, hello, kHelloSize);
  marker_ = marker;
  refresh_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  return refresh_ ? 1 : 0;
}

bool CRemoteConnection::IsRunning() {
  if (!capture_) return false;
  if (WaitForSingleObject(capture_, 0) == WAIT_TIMEOUT) return true;
  Reap();  // an attempt or connection that ended on its own
  return false;
}

void CRemoteConnection::Reap() {
  // The capture thread must have ended. It waits for the receive thread, so by now this connection
  // no longer moves the marker.
  CloseHandle(capture_);
  capture_ = nullptr;
  InterlockedExchange(&connected_, 0);
  // Done here, on the thread with the message loop, so that the screen shows it.
  if (marker_) marker_->Hide();
}

int CRemoteConnection::Connect(const CRemoteSettings& settings) {
  if (!refresh_) return 0;
  // ending_ tells a closing connection from an attempt still connecting; the latter has it at 0,
  // and IsRunning below turns the call down.
  if (capture_ && ending_) {
    // A connection on its way out: let it finish, then start anew.
    WaitAnswering(capture_);
    Reap();
  }
  if (IsRunning()) return 0;
  // No thread of this connection runs here, so these are set without the lock, but they must be in
  // place before CreateThread.
  settings_ = settings;
  stop_ = false;
  InterlockedExchange(&ending_, 0);
  capture_ = CreateThread(nullptr, 0, CaptureThread, this, 0, nullptr);
  return capture_ ? 1 : 0;
}

void CRemoteConnection::Disconnect() {
  if (!capture_) return;
  {
    kit::CScopedLock hold(lock_);
    stop_ = true;  // an attempt still connecting gives up when it gets through
  }
  CloseSocket();
  WaitAnswering(capture_);
  Reap();
}

void CRemoteConnection::CloseSocket() {
  {
    kit::CScopedLock hold(lock_);
    if (socket_ != INVALID_SOCKET) closesocket(socket_);  // wakes the threads that use it
    socket_ = INVALID_SOCKET;
    InterlockedExchange(&open_, 0);
    InterlockedExchange(&ending_, 1);
  }
  if (refresh_) SetEvent(refresh_);
}

DWORD WINAPI CRemoteConnection::CaptureThread(void* self) {
  static_cast<CRemoteConnection*>(self)->Capture();
  return 0;
}

DWORD WINAPI CRemoteConnection::ReceiveThread(void* self) {
  auto* c = static_cast<CRemoteConnection*>(self);
  ReceiveLoop(c->receiving_, *c->player_);
  // The viewer has gone: the connection is over.
  c->CloseSocket();
  return 0;
}

void CRemoteConnection::Capture() {
  const intptr_t connected = RemoteConnect(settings_.host, hello_);
  if (connected < 0) return;  // RemoteConnect has released what it took
  const SOCKET s = static_cast<SOCKET>(connected);
  bool stop = false;
  {
    kit::CScopedLock hold(lock_);
    stop = stop_;
    if (!stop) {
      socket_ = s;
      InterlockedExchange(&open_, 1);
    }
  }
  if (stop) {
    RemoteClose(s);
    return;
  }
  InterlockedExchange(&pending_, 0);
  CInputPlayer player(window_, width_, height_, refresh_, &pending_,
                      settings_.drawCursor ? marker_ : nullptr);
  player_ = &player;
  receiving_ = s;
  HANDLE receive = CreateThread(nullptr, 0, ReceiveThread, this, 0, nullptr);
  if (receive) {
    InterlockedExchange(&connected_, 1);
    if (depth_ == 16) SendFrames(s);
  }
  CloseSocket();
  if (receive) {
    WaitForSingleObject(receive, INFINITE);
    CloseHandle(receive);
  }
  WSACleanup();  // balances RemoteConnect's start of the sockets
  InterlockedExchange(&connected_, 0);
}

void CRemoteConnection::SendFrames(SOCKET s) {
  kit::CScreen565 grabber;
  if (!grabber.Create(width_, height_)) return;
  const size_t count = static_cast<size_t>(width_) * height_;
  std::vector<uint8_t> encoded(MaxEncodedSize(count));
  // The pixels of the last frame sent: a screen that did not change is
  // neither encoded nor sent again (equal pixels give equal bytes).
  std::vector<uint16_t> last(count);
  bool anySent = false;
  // Sends the screen just grabbed when it differs from the last frame sent,
  // and the first always; false when the connection has ended.
  auto sendIfChanged = [&]() -> bool {
    if (anySent && std::memcmp(grabber.Pixels(), last.data(), count * sizeof(uint16_t)) == 0) return true;
    const size_t length = EncodeFrame(grabber.Pixels(), count, encoded.data());
    const CFrameHeader header = {kFrameMessage, static_cast<uint32_t>(length), 0, 0,
                                 static_cast<uint32_t>(width_), static_cast<uint32_t>(height_)};
    // A frame cut short leaves the viewer's stream out of step, and a viewer
    // that stopped taking frames is gone: either way the connection ends.
    if (!SendFrame(s, header, encoded.data())) {
      CloseSocket();
      return false;
    }
    std::memcpy(last.data(), grabber.Pixels(), count * sizeof(uint16_t));
    anySent = true;
    return true;
  };
  while (open_) {
    if (WaitForSingleObject(refresh_, settings_.refreshTime) == WAIT_OBJECT_0 && open_) {
      // Input that changes the screen is followed by a pause before the
      // capture, so that its effect has been drawn. Through the pause the
      // screen is also looked at, 1, 3, 7 and 15 ms in, so that an effect
      // drawn at once goes out at once; the capture after the pause follows
      // as always.
      const DWORD start = GetTickCount();
      for (DWORD wait = 1; open_ && GetTickCount() - start + wait < kSettleAfterInput; wait *= 2) {
        Sleep(wait);
        grabber.Grab();
        if (!sendIfChanged()) return;
      }
      const DWORD passed = GetTickCount() - start;
      if (open_ && passed < kSettleAfterInput) Sleep(kSettleAfterInput - passed);
    }
    if (!open_) break;
    grabber.Grab();
    ResetEvent(refresh_);
    if (!sendIfChanged()) break;
    const LONG command = InterlockedExchange(&pending_, 0);
    if (command == kClipboardRequest) SendClipboard(s);
    if (command == kCloseRequest) CloseSocket();
  }
}

void CRemoteConnection::SendClipboard(SOCKET s) {
  if (!OpenClipboard(window_)) return;
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    if (const wchar_t* text = static_cast<const wchar_t*>(GlobalLock(data))) {
      // The block's size bounds the text, terminator or not.
      const size_t room = GlobalSize(data) / sizeof(wchar_t);
      size_t length = 0;
      while (length < room && text[length]) ++length;
      SendClipboardText(s, text, length);
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
}

}  // namespace remote
