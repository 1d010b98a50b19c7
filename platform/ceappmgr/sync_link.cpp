/*
 * Sends one package over a loopback TCP connection and turns the reply into a result and a
 * wide-character text. SendPackage starts Winsock, connects, writes the tag, then name and
 * cabinet, each after its length, and reads status and text. The socket methods loop until the
 * whole buffer is through or return 0, so calls chain with && and stop at the first failure. Their
 * shared state is the socket handle, INVALID_SOCKET while nothing is open.
 */
#include "sync_link.h"

#include <cstring>

#include "package_cabinet.h"

namespace ceappmgr {

uint16_t LinkPortOf() {
  HKEY key;
  DWORD port = kDefaultLinkPort, size = sizeof(port), type = 0;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kLinkKey, 0, KEY_READ, &key) == ERROR_SUCCESS) {
    // Read into a variable of its own, so a value of another type or out of range leaves the
    // default in port. The range 1 to 65535 also means the final cast loses nothing.
    DWORD v = 0;
    if (RegQueryValueExW(key, kLinkPortValue, nullptr, &type, reinterpret_cast<BYTE *>(&v), &size) ==
            ERROR_SUCCESS &&
        type == REG_DWORD && v > 0 && v < 65536)
      port = v;
    RegCloseKey(key);
  }
  return static_cast<uint16_t>(port);
}

int CLinkSocket::Connect(uint16_t port) {
  Close();
  s_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (s_ == INVALID_SOCKET) return 0;
  sockaddr_in to = {};
  to.sin_family = AF_INET;
  to.sin_port = htons(port);
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(s_, reinterpret_cast<sockaddr *>(&to), sizeof(to)) != 0) {
    Close();
    return 0;
  }
  return 1;
}

int CLinkSocket::Write(const void *data, size_t size) {
  const char *p = static_cast<const char *>(data);
  while (size) {
    const int chunk = size > 65536 ? 65536 : static_cast<int>(size);
    const int sent = send(s_, p, chunk, 0);
    if (sent <= 0) return 0;
    p += sent;
    size -= sent;
  }
  return 1;
}

int CLinkSocket::WriteU32(uint32_t v) {
  const unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                              static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
  return Write(b, 4);
}

int CLinkSocket::Read(void *data, size_t size) {
  char *p = static_cast<char *>(data);
  while (size) {
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(s_, &readable);
    timeval wait = {static_cast<long>(kLinkTimeoutMs / 1000), 0};
    // Winsock ignores the first argument. A connection the peer has closed counts as readable too;
    // recv then returns 0 and the read fails.
    if (select(0, &readable, nullptr, nullptr, &wait) != 1) return 0;
    const int chunk = size > 65536 ? 65536 : static_cast<int>(size);
    const int got = recv(s_, p, chunk, 0);
    if (got <= 0) return 0;
    p += got;
    size -= got;
  }
  return 1;
}

int CLinkSocket::ReadU32(uint32_t *v) {
  unsigned char b[4];
  if (!Read(b, 4)) return 0;
  *v = b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint32_t>(b[3]) << 24);
  return 1;
}

void CLinkSocket::Close() {
  if (s_ != INVALID_SOCKET) closesocket(s_);
  s_ = INVALID_SOCKET;
}

SendResult SendPackage(uint16_t port, const std::string &product, const std::string &cabinet,
                       std::wstring *answer) {
  WSADATA wsa;
  if (WSAStartup(MAKEWORD(2, 2), &wsa) != 0) return kSendNoDevice;
  CLinkSocket link;
  if (!link.Connect(port)) {
    WSACleanup();
    return kSendNoDevice;
  }
  // Remains the result if a later step fails. The answer alone may have been lost, so it does not
  // prove that nothing was installed.
  SendResult result = kSendBroken;
  uint32_t status = 0, length = 0;
  if (link.Write(kRequestTag, 4) && link.WriteU32(static_cast<uint32_t>(product.size())) &&
      link.Write(product.data(), product.size()) && link.WriteU32(static_cast<uint32_t>(cabinet.size())) &&
      link.Write(cabinet.data(), cabinet.size()) && link.ReadU32(&status) && link.ReadU32(&length) &&
      length <= kMaxAnswerBytes) {
    std::string text(length, '\0');
    if (link.Read(&text[0], length)) {
      // This call only counts the characters. An empty text gives n = 0 and an empty answer, and
      // status still decides the result.
      int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
      answer->assign(n > 0 ? n : 0, L'\0');
      if (n > 0) MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &(*answer)[0], n);
      result = status == 1 ? kSendInstalled : kSendRefused;
    }
  }
  // Closed before WSACleanup ends Winsock; the destructor then finds INVALID_SOCKET and does
  // nothing.
  link.Close();
  WSACleanup();
  return result;
}

}  // namespace ceappmgr
