#include "test_viewer.h"

#include <cstring>
#include <cwchar>

#include "frame_decoder.h"
#include "png_writer.h"
#include "viewer_messages.h"

namespace viewer {
namespace {

// The largest frame the viewer takes: a 1024 x 1024 screen in the worst case.
constexpr uint32_t kMaxFramePixels = 1024 * 1024;
// Two bytes a pixel plus one control byte for each 128-pixel literal packet, and one more for a
// partial packet: 2097152 + 8192 + 1 = 2105345 bytes.
constexpr uint32_t kMaxFramePayload = 2 * kMaxFramePixels + kMaxFramePixels / 128 + 1;

// Holds the critical section for the enclosing scope, so early returns release it too.
class CLock {
 public:
  explicit CLock(CRITICAL_SECTION* cs) : cs_(cs) { EnterCriticalSection(cs_); }
  ~CLock() { LeaveCriticalSection(cs_); }
  CLock(const CLock&) = delete;
  CLock& operator=(const CLock&) = delete;

 private:
  CRITICAL_SECTION* cs_;
};


}  // namespace

std::wstring PeerAddress() {
  wchar_t text[64] = {};
  const DWORD length = GetEnvironmentVariableW(L"TARVO_LOOPBACK", text, 64);
  return length > 0 && length < 64 ? text : L"127.0.0.1";
}

uint32_t PeerAddressValue() {
  unsigned a = 0, b = 0, c = 0, d = 0;
  wchar_t rest = 0;
  if (swscanf(PeerAddress().c_str(), L"%u.%u.%u.%u%lc", &a, &b, &c, &d, &rest) != 4 || a > 255 || b > 255 ||
      c > 255 || d > 255)
    return INADDR_LOOPBACK;
  return a << 24 | b << 16 | c << 8 | d;
}

// The order matters: the reader uses lock_ and frameEvent_, so Disconnect must end it before they
// go, and the sockets are closed while Winsock is still up.
CTestViewer::~CTestViewer() {
  Disconnect();
  CloseListener();
  if (frameEvent_) CloseHandle(frameEvent_);
  if (lockMade_) DeleteCriticalSection(&lock_);
  if (started_) WSACleanup();
}

int CTestViewer::Listen(uint16_t port, DWORD waitMs, uint32_t listenAddress) {
  if (!started_) {
    WSADATA data;
    if (WSAStartup(0x0202, &data) != 0) return 0;
    started_ = true;
    InitializeCriticalSection(&lock_);
    lockMade_ = true;
    frameEvent_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  }
  CloseListener();
  const DWORD start = GetTickCount();
  for (;;) {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    if (listener_ == INVALID_SOCKET) return 0;
    // Connections of earlier tests that linger must not keep the port.
    const BOOL reuse = TRUE;
    setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&reuse), sizeof reuse);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(listenAddress);
    if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        listen(listener_, 4) == 0)
      return 1;
    CloseListener();
    if (GetTickCount() - start > waitMs) return 0;
    Sleep(100);  // another run of the tests holds the port: wait for it
  }
}

void CTestViewer::CloseListener() {
  if (listener_ != INVALID_SOCKET) closesocket(listener_);
  listener_ = INVALID_SOCKET;
}

int CTestViewer::TakeConnection(DWORD timeoutMs) {
  Disconnect();
  if (listener_ == INVALID_SOCKET) return 0;
  // An accepted connection takes its buffer sizes from the listener.
  if (receiveBuffer_ > 0)
    setsockopt(listener_, SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&receiveBuffer_),
               sizeof receiveBuffer_);
  fd_set readable;
  FD_ZERO(&readable);
  FD_SET(listener_, &readable);
  timeval wait = {static_cast<long>(timeoutMs / 1000), static_cast<long>(timeoutMs % 1000) * 1000};
  if (select(0, &readable, nullptr, nullptr, &wait) != 1) return 0;
  client_ = accept(listener_, nullptr, nullptr);
  if (client_ == INVALID_SOCKET) return 0;
  // Input goes out as it is given: a small message held back until the
  // device acknowledges the one before waits for its delayed ACK (40 ms).
  const BOOL noDelay = TRUE;
  setsockopt(client_, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&noDelay), sizeof noDelay);
  return 1;
}

int CTestViewer::AcceptPartial(DWORD timeoutMs, size_t helloBytes) {
  if (!TakeConnection(timeoutMs)) return 0;
  uint8_t hello[remote::kHelloSize];
  if (helloBytes > sizeof hello) helloBytes = sizeof hello;
  ReadWhole(client_, hello, helloBytes);
  // Dropped at once: the device sees a reset rather than an orderly end.
  const linger abort = {1, 0};
  setsockopt(client_, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&abort), sizeof abort);
  Disconnect();
  return 1;
}

size_t CTestViewer::PendingBytes() const {
  u_long pending = 0;
  if (client_ == INVALID_SOCKET || ioctlsocket(client_, FIONREAD, &pending) != 0) return 0;
  return pending;
}

int CTestViewer::Accept(DWORD timeoutMs, bool read) {
  if (!TakeConnection(timeoutMs)) return 0;
  {
    CLock lock(&lock_);
    frames_ = 0;
    badFrames_ = 0;
    pixels_.clear();
    texts_.clear();
  }
  // The hello block must come within the time-out too.
  const DWORD recvWait = timeoutMs;
  setsockopt(client_, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&recvWait), sizeof recvWait);
  uint8_t hello[remote::kHelloSize];
  if (!ReadWhole(client_, hello, sizeof hello) || !remote::ParseHelloBlock(hello, sizeof hello, &hello_)) {
    Disconnect();
    return 0;
  }
  if (remote::ReadU32(hello + remote::kHelloFourOffset) != 4 || remote::ReadU32(hello + remote::kHelloZeroOffset) != 0)
    Fault("a hello block whose fixed values at 20 and 24 are not 4 and 0");
  for (size_t i = remote::kHelloHostOffset + remote::kHelloHostSize; i < remote::kHelloSize; ++i)
    if (hello[i] != 0) Fault("a hello block with byte " + std::to_string(i) + " not zero");
  const DWORD forever = 0;
  setsockopt(client_, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&forever), sizeof forever);
  InterlockedExchange(&connected_, 1);
  if (!read) return 1;
  reader_ = CreateThread(nullptr, 0, ReaderThread, this, 0, nullptr);
  return reader_ ? 1 : 0;
}

// Exchanging 0 for 0 changes nothing and serves as an atomic read; the cast is needed because the
// call takes a non-const pointer.
bool CTestViewer::Connected() const { return InterlockedCompareExchange(const_cast<LONG*>(&connected_), 0, 0) != 0; }

void CTestViewer::Disconnect() {
  // Closing the socket is what wakes a reader blocked in recv.
  if (client_ != INVALID_SOCKET) {
    shutdown(client_, SD_BOTH);
    closesocket(client_);
  }
  if (reader_) {
    WaitForSingleObject(reader_, 10000);
    CloseHandle(reader_);
    reader_ = nullptr;
  }
  // Cleared only after the wait, because a reader that starts late still takes its socket from
  // client_.
  client_ = INVALID_SOCKET;
  InterlockedExchange(&connected_, 0);
}

// Loops because one recv may return only part of the bytes. Gives 0 when the peer closes, an error
// occurs or the time-out passes; a size of 0 succeeds at once, which lets empty payloads through.
int CTestViewer::ReadWhole(SOCKET socket, void* buffer, size_t size) {
  char* at = static_cast<char*>(buffer);
  while (size > 0) {
    const int got = recv(socket, at, size < 0x10000 ? static_cast<int>(size) : 0x10000, 0);
    if (got <= 0) return 0;
    at += got;
    size -= static_cast<size_t>(got);
  }
  return 1;
}

DWORD WINAPI CTestViewer::ReaderThread(void* self) {
  static_cast<CTestViewer*>(self)->ReadStream();
  return 0;
}

// Device messages: "CMD", a u32 type, then the rest of its header and payload.
void CTestViewer::ReadStream() {
  const SOCKET s = client_;
  std::vector<uint8_t> payload;
  for (;;) {
    uint8_t head[remote::kCommandPrefixSize + 4];
    if (!ReadWhole(s, head, sizeof head)) break;
    if (std::memcmp(head, remote::kCommandPrefix, 3) != 0) {
      Fault("a message without its \"CMD\" prefix");
      break;
    }
    const uint32_t type = remote::ReadU32(head + 3);
    if (type == remote::kFrameMessage) {
      uint8_t rest[remote::kFrameHeaderSize - 4];
      if (!ReadWhole(s, rest, sizeof rest)) break;
      const uint32_t length = remote::ReadU32(rest);
      const uint32_t x = remote::ReadU32(rest + 4);
      const uint32_t y = remote::ReadU32(rest + 8);
      const uint32_t width = remote::ReadU32(rest + 12);
      const uint32_t height = remote::ReadU32(rest + 16);
      // A frame is always the whole screen the hello block announced.
      if (x != 0 || y != 0 || width != hello_.width || height != hello_.height)
        Fault("a frame at " + std::to_string(x) + "," + std::to_string(y) + " of " + std::to_string(width) +
              " x " + std::to_string(height));
      if (length > kMaxFramePayload || width > 1024 || height > 1024) {
        Fault("a frame of " + std::to_string(length) + " bytes");
        break;
      }
      payload.resize(length);
      if (!ReadWhole(s, payload.data(), length)) break;
      std::vector<uint16_t> pixels(static_cast<size_t>(width) * height);
      const int good = DecodeFrame(payload.data(), length, pixels.data(), pixels.size());
      CLock lock(&lock_);
      if (good) {
        pixels_.swap(pixels);
        ++frames_;
        SetEvent(frameEvent_);
      } else {
        ++badFrames_;
      }
    } else if (type == remote::kClipboardMessage) {
      uint8_t rest[remote::kClipboardHeaderSize - 4];
      if (!ReadWhole(s, rest, sizeof rest)) break;
      const uint32_t one = remote::ReadU32(rest);
      const uint32_t length = remote::ReadU32(rest + 4);
      if (one != 1) Fault("a clipboard message with " + std::to_string(one) + " where 1 stands");
      if (length % 2 != 0 || length > 0xFFFF) {
        Fault("clipboard text of " + std::to_string(length) + " bytes");
        break;
      }
      std::wstring text(length / 2, L'\0');
      payload.resize(length);
      if (!ReadWhole(s, payload.data(), length)) break;
      if (length >= 2) std::memcpy(&text[0], payload.data(), text.size() * 2);
      CLock lock(&lock_);
      texts_.push_back(text);
    } else {
      Fault("a message of type " + std::to_string(type));  // nothing else is ever sent
      break;
    }
  }
  InterlockedExchange(&connected_, 0);
}

void CTestViewer::Fault(const std::string& what) {
  CLock lock(&lock_);
  faults_.push_back(what);
}

std::vector<std::string> CTestViewer::Faults() const {
  CLock lock(&lock_);
  return faults_;
}

int CTestViewer::FrameCount() const {
  CLock lock(&lock_);
  return frames_;
}

// Pass the count already seen: 0 waits for the first frame of the connection, and the result of
// FrameCount for the next one.
bool CTestViewer::WaitForFrame(int count, DWORD timeoutMs) const {
  const DWORD start = GetTickCount();
  for (;;) {
    {
      CLock lock(&lock_);
      if (frames_ > count) return true;
      // Reset under the lock that the reader holds while it sets the event, so a frame arriving
      // after the check above still wakes the wait.
      ResetEvent(frameEvent_);
    }
    const DWORD spent = GetTickCount() - start;
    if (spent >= timeoutMs) return false;
    WaitForSingleObject(frameEvent_, timeoutMs - spent);
  }
}

std::vector<uint16_t> CTestViewer::Pixels() const {
  CLock lock(&lock_);
  return pixels_;
}

int CTestViewer::BadFrames() const {
  CLock lock(&lock_);
  return badFrames_;
}

std::vector<std::wstring> CTestViewer::ClipboardTexts() const {
  CLock lock(&lock_);
  return texts_;
}

int CTestViewer::SavePng(const std::string& path) const {
  const std::vector<uint16_t> pixels = Pixels();
  const size_t width = hello_.width;
  if (pixels.empty() || width == 0) return 0;
  return harness::WritePng(path, static_cast<int>(width), static_cast<int>(pixels.size() / width), ToRgb(pixels)) ? 1
                                                                                                                   : 0;
}

// Repeats until all bytes are out, since send may take only part of them.
int CTestViewer::SendBytes(const std::vector<uint8_t>& bytes) {
  if (client_ == INVALID_SOCKET) return 0;
  size_t sent = 0;
  while (sent < bytes.size()) {
    const int done = send(client_, reinterpret_cast<const char*>(bytes.data() + sent),
                          static_cast<int>(bytes.size() - sent), 0);
    if (done <= 0) return 0;
    sent += static_cast<size_t>(done);
  }
  return 1;
}

int CTestViewer::SendPointer(uint16_t type, uint16_t x, uint16_t y) {
  std::vector<uint8_t> s;
  remote::AppendPointer(s, type, x, y);
  return SendBytes(s);
}

int CTestViewer::SendKey(uint16_t type, uint16_t key) {
  std::vector<uint8_t> s;
  remote::AppendKey(s, type, key);
  return SendBytes(s);
}

int CTestViewer::SendWheel(uint16_t value) {
  std::vector<uint8_t> s;
  remote::AppendWheel(s, value);
  return SendBytes(s);
}

int CTestViewer::SendClipboardText(const std::string& text) {
  std::vector<uint8_t> s;
  remote::AppendClipboardText(s, text);
  return SendBytes(s);
}

int CTestViewer::SendRequest(uint16_t type) {
  std::vector<uint8_t> s;
  remote::AppendRequest(s, type);
  return SendBytes(s);
}

}  // namespace viewer
