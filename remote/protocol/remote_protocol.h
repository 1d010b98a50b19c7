// The device end of the remote display protocol on Windows Sockets 1.1:
// connecting and greeting, frames and clipboard text out, viewer messages in.
//
// Names in this file:
//   RemoteConnectError   RemoteConnect's negative results
//   CFrameHeader         the header of a frame message
//   RemoteConnect, RemoteClose, SendFrame, SendClipboardText, ReceiveLoop, NarrowCut
#pragma once
#include <winsock2.h>
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "remote_wire.h"
#include "viewer_messages.h"

namespace remote {

enum RemoteConnectError : int {
  kSocketsFailed = -1,
  kHostNotFound = -2,
  kNoSocket = -3,
  kConnectFailed = -4,
  kHelloNotSent = -5,
};

// Longest host text, in 8-bit bytes, that is looked up.
constexpr size_t kMaxHostBytes = 256;
// A send waits in slices of this many ms while the viewer takes nothing, and
// gives up after kSendStallMs without progress.
constexpr DWORD kSendSliceMs = 20;
constexpr DWORD kSendStallMs = 10000;
// ReceiveLoop waits this long for the viewer before it simply waits again.
constexpr long kReceiveWaitSeconds = 20;

struct CFrameHeader {
  uint32_t type;    // kFrameMessage
  uint32_t length;  // payload bytes
  uint32_t x;
  uint32_t y;
  uint32_t width;
  uint32_t height;
};

// Starts Windows Sockets, resolves host (a dotted address or a name),
// connects to the viewer's port and sends the hello block of kHelloSize
// bytes. The connected socket, non-blocking from then on, or a
// RemoteConnectError; on success the caller ends the connection with RemoteClose.
intptr_t RemoteConnect(const wchar_t* host, const uint8_t* hello);
// text in the 8-bit code page, cut to the longest run of whole characters
// that fits in maxBytes (a hello text longer than its field is cut, not lost).
std::string NarrowCut(const wchar_t* text, size_t maxBytes);
// Closes a socket RemoteConnect gave and balances its start of the sockets.
void RemoteClose(SOCKET socket);
// Sends "CMD", the header and the whole payload; 1 when all went out, else 0
// (the socket was closed, failed, or the viewer took nothing for kSendStallMs).
int SendFrame(SOCKET socket, const CFrameHeader& header, const uint8_t* payload);
// Sends length characters of text as a clipboard message (nothing when the
// length, kept to 16 bits as the protocol has it, is 0).
void SendClipboardText(SOCKET socket, const wchar_t* text, size_t length);
// Reads viewer messages and hands each to handler until the stream ends or
// fails (or the socket is shut down). Does not close the socket.
void ReceiveLoop(SOCKET socket, CViewerHandler& handler);

}  // namespace remote
