#include "free_port.h"

#include <winsock2.h>

namespace harness {

uint16_t FreeLoopbackPort() {
  SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (s == INVALID_SOCKET) return 0;
  sockaddr_in at = {};
  at.sin_family = AF_INET;
  at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int size = sizeof(at);
  const bool ok = bind(s, reinterpret_cast<sockaddr *>(&at), sizeof(at)) == 0 &&
                  getsockname(s, reinterpret_cast<sockaddr *>(&at), &size) == 0;
  closesocket(s);
  return ok ? ntohs(at.sin_port) : 0;
}

}  // namespace harness
