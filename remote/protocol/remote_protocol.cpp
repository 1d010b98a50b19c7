#include "remote_protocol.h"

#include <cstring>

namespace remote {
namespace {

// Reads whole parts from the socket, waiting for the viewer with select.
class CSocketSource : public CByteSource {
 public:
  explicit CSocketSource(SOCKET socket) : socket_(socket) {}
  int ReadWhole(void* buffer, size_t size) override {
    char* at = static_cast<char*>(buffer);
    while (size > 0) {
      fd_set readable;
      FD_ZERO(&readable);
      FD_SET(socket_, &readable);
      timeval wait = {kReceiveWaitSeconds, 0};
      const int ready = select(0, &readable, nullptr, nullptr, &wait);
      if (ready == 0) continue;
      if (ready == SOCKET_ERROR) return 0;
      const int part = size < 0x10000 ? static_cast<int>(size) : 0x10000;
      const int got = recv(socket_, at, part, 0);
      if (got == SOCKET_ERROR && WSAGetLastError() == WSAEWOULDBLOCK) continue;
      if (got <= 0) return 0;
      at += got;
      size -= static_cast<size_t>(got);
    }
    return 1;
  }

 private:
  SOCKET socket_;
};

// Sends all of size bytes on a non-blocking socket. While the viewer does
// not take them, waits in short slices, so that a socket closed by another
// thread (a disconnect) ends the wait at once; a viewer that takes nothing
// for kSendStallMs is taken as gone. 1 when everything went out.
int SendWhole(SOCKET socket, const void* data, size_t size) {
  const char* at = static_cast<const char*>(data);
  DWORD stalledSince = GetTickCount();
  while (size > 0) {
    const int part = size < 0x10000 ? static_cast<int>(size) : 0x10000;
    const int done = send(socket, at, part, 0);
    if (done > 0) {
      at += done;
      size -= static_cast<size_t>(done);
      stalledSince = GetTickCount();
      continue;
    }
    if (done == 0 || WSAGetLastError() != WSAEWOULDBLOCK) return 0;
    if (GetTickCount() - stalledSince >= kSendStallMs) return 0;
    fd_set writable;
    FD_ZERO(&writable);
    FD_SET(socket, &writable);
    timeval wait = {0, static_cast<long>(kSendSliceMs * 1000)};
    if (select(0, nullptr, &writable, nullptr, &wait) == SOCKET_ERROR) return 0;
  }
  return 1;
}

}  // namespace

intptr_t RemoteConnect(const wchar_t* host, const uint8_t* hello) {
  WSADATA data;
  if (WSAStartup(0x0101, &data) != 0) return kSocketsFailed;
  char name[kMaxHostBytes + 1] = {};
  WideCharToMultiByte(CP_ACP, 0, host, -1, name, kMaxHostBytes, nullptr, nullptr);
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_port = htons(kRemotePort);
  address.sin_addr.s_addr = inet_addr(name);
  if (address.sin_addr.s_addr == INADDR_NONE) {
    const hostent* entry = gethostbyname(name);
    if (!entry || entry->h_addrtype != AF_INET || entry->h_length != 4 || !entry->h_addr_list[0]) {
      WSACleanup();
      return kHostNotFound;
    }
    std::memcpy(&address.sin_addr, entry->h_addr_list[0], 4);
  }
  const SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
  if (s == INVALID_SOCKET) {
    WSACleanup();
    return kNoSocket;
  }
  if (connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) == SOCKET_ERROR) {
    RemoteClose(s);
    return kConnectFailed;
  }
  // Frames follow their header at once; no waiting for acknowledgements.
  const BOOL noDelay = TRUE;
  setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&noDelay), sizeof noDelay);
  if (send(s, reinterpret_cast<const char*>(hello), kHelloSize, 0) != static_cast<int>(kHelloSize)) {
    RemoteClose(s);
    return kHelloNotSent;
  }
  // From here on no send may block for good (see SendWhole).
  u_long nonBlocking = 1;
  if (ioctlsocket(s, FIONBIO, &nonBlocking) == SOCKET_ERROR) {
    RemoteClose(s);
    return kNoSocket;
  }
  return static_cast<intptr_t>(s);
}

std::string NarrowCut(const wchar_t* text, size_t maxBytes) {
  int length = lstrlenW(text);
  for (; length > 0; --length) {
    // Never between the two halves of a surrogate pair.
    if (text[length - 1] >= 0xD800 && text[length - 1] <= 0xDBFF) continue;
    const int bytes = WideCharToMultiByte(CP_ACP, 0, text, length, nullptr, 0, nullptr, nullptr);
    if (bytes > 0 && static_cast<size_t>(bytes) <= maxBytes) break;
  }
  std::string narrow(static_cast<size_t>(length) * 4, '\0');
  const int made = length ? WideCharToMultiByte(CP_ACP, 0, text, length, &narrow[0],
                                                static_cast<int>(narrow.size()), nullptr, nullptr)
                          : 0;
  narrow.resize(made > 0 ? static_cast<size_t>(made) : 0);
  return narrow;
}

void RemoteClose(SOCKET socket) {
  closesocket(socket);
  WSACleanup();
}

int SendFrame(SOCKET socket, const CFrameHeader& header, const uint8_t* payload) {
  // "CMD" and the header go out in one piece; on the wire that is the same.
  uint8_t head[kCommandPrefixSize + kFrameHeaderSize];
  std::memcpy(head, kCommandPrefix, kCommandPrefixSize);
  const uint32_t fields[] = {header.type, header.length, header.x, header.y, header.width, header.height};
  for (size_t i = 0; i < 6; ++i) WriteU32(head + kCommandPrefixSize + 4 * i, fields[i]);
  return SendWhole(socket, head, sizeof head) && SendWhole(socket, payload, header.length) ? 1 : 0;
}

void SendClipboardText(SOCKET socket, const wchar_t* text, size_t length) {
  const uint32_t bytes = static_cast<uint16_t>(static_cast<uint16_t>(length) * 2u);
  if (bytes == 0) return;
  uint8_t head[kCommandPrefixSize + kClipboardHeaderSize];
  std::memcpy(head, kCommandPrefix, kCommandPrefixSize);
  WriteU32(head + 3, kClipboardMessage);
  WriteU32(head + 7, 1);
  WriteU32(head + 11, bytes);
  if (!SendWhole(socket, head, sizeof head)) return;
  SendWhole(socket, text, bytes);
}

void ReceiveLoop(SOCKET socket, CViewerHandler& handler) {
  CSocketSource source(socket);
  while (ReadViewerMessage(source, handler)) {
  }
}

}  // namespace remote
