/*
 * Runs the device's side of one TCP connection. RemoteConnect starts Windows Sockets, finds the
 * host, connects and sends the greeting; frames and clipboard text then go out on that socket,
 * while ReceiveLoop blocks its caller and decodes what comes in. Each successful RemoteConnect
 * needs one RemoteClose, which releases both the socket and the start of Windows Sockets.
 */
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
      // select overwrites the set and may change the timeout, so both are built anew on every
      // round. A timeout only leads to another wait; a silent viewer does not end the stream.
      fd_set readable;
      FD_ZERO(&readable);
      FD_SET(socket_, &readable);
      timeval wait = {kReceiveWaitSeconds, 0};
      const int ready = select(0, &readable, nullptr, nullptr, &wait);
      if (ready == 0) continue;
      if (ready == SOCKET_ERROR) return 0;
      const int part = size < 0x10000 ? static_cast<int>(size) : 0x10000;
      const int got = recv(socket_, at, part, 0);
      // 0 means that the viewer closed its end, a negative value that the socket failed; both end
      // the read, even with part of the buffer filled.
      if (got <= 0) return 0;
      at += got;
      size -= static_cast<size_t>(got);
    }
    return 1;
  }

 private:
  SOCKET socket_;
};

}  // namespace

intptr_t RemoteConnect(const wchar_t* host, const uint8_t* hello) {
  WSADATA data;
  if (WSAStartup(0x0101, &data) != 0) return kSocketsFailed;
  char name[kMaxHostBytes + 1] = {};
  // The array is zeroed and one byte longer than the conversion may fill, so name stays terminated
  // even when host does not fit.
  WideCharToMultiByte(CP_ACP, 0, host, -1, name, kMaxHostBytes, nullptr, nullptr);
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_port = htons(kRemotePort);
  address.sin_addr.s_addr = inet_addr(name);
  // INADDR_NONE means the text is not a dotted address, so it is looked up as a name.
  if (address.sin_addr.s_addr == INADDR_NONE) {
    const hostent* entry = gethostbyname(name);
    if (!entry || entry->h_addrtype != AF_INET || entry->h_length != 4 || !entry->h_addr_list[0]) {
      WSACleanup();
      return kHostNotFound;
    }
    // The entry belongs to Windows Sockets and may be overwritten by later calls, so the address
    // is copied out at once.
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
  return static_cast<intptr_t>(s);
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
  // The array order is the wire order: six values at offsets 3, 7, 11, 15, 19 and 23, 27 bytes
  // with the prefix.
  for (size_t i = 0; i < 6; ++i) WriteU32(head + kCommandPrefixSize + 4 * i, fields[i]);
  if (send(socket, reinterpret_cast<const char*>(head), sizeof head, 0) != static_cast<int>(sizeof head))
    return 0;
  size_t sent = 0;
  // send may take less than it is offered, so the loop goes on from what was accepted. If each
  // part is taken whole, 150000 bytes go out as 65536, 65536 and 18928. With length 0 the payload
  // is not touched.
  while (sent < header.length) {
    const size_t rest = header.length - sent;
    const int part = rest < 0x10000 ? static_cast<int>(rest) : 0x10000;
    const int done = send(socket, reinterpret_cast<const char*>(payload + sent), part, 0);
    if (done <= 0) return 0;
    sent += static_cast<size_t>(done);
  }
  return 1;
}

void SendClipboardText(SOCKET socket, const wchar_t* text, size_t length) {
  // Both the length and its double are kept to 16 bits: 5 characters give 10 bytes, 40000 give
  // 80000 - 65536 = 14464, and 32768 give 0, so nothing is sent.
  const uint32_t bytes = static_cast<uint16_t>(static_cast<uint16_t>(length) * 2u);
  if (bytes == 0) return;
  uint8_t head[kCommandPrefixSize + kClipboardHeaderSize];
  std::memcpy(head, kCommandPrefix, kCommandPrefixSize);
  WriteU32(head + 3, kClipboardMessage);
  WriteU32(head + 7, 1);
  WriteU32(head + 11, bytes);
  // Short sends are passed over, as the protocol has it; the viewer sees a cut message.
  if (send(socket, reinterpret_cast<const char*>(head), sizeof head, 0) != static_cast<int>(sizeof head))
    return;
  send(socket, reinterpret_cast<const char*>(text), static_cast<int>(bytes), 0);
}

void ReceiveLoop(SOCKET socket, CViewerHandler& handler) {
  CSocketSource source(socket);
  while (ReadViewerMessage(source, handler)) {
  }
}

}  // namespace remote
