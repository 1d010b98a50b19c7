// A loopback port for a test's own listener, so that tests of several trees
// on one machine never share one.
//
// Functions in this file:
//   FreeLoopbackPort   a port of 127.0.0.1 that nothing listens on now
#pragma once
#include <cstdint>

namespace harness {

// Asks the system for a port of 127.0.0.1 nothing holds; 0 when it gives none.
// Sockets must be started (WSAStartup).
uint16_t FreeLoopbackPort();

}  // namespace harness
