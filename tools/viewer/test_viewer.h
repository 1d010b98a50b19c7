// The test viewer: the desktop end of the remote display, in the test's own
// process. It listens on the loopback address only, takes one device at a
// time, reads its hello block, frames and clipboard texts, and sends it the
// viewer messages.
//
// Classes in this file:
//   CTestViewer   listener, connection and the reader thread
//   PeerAddress, PeerAddressValue   the address of this machine the device's "PPP_PEER" names
#pragma once
#include <winsock2.h>
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "hello_block.h"
#include "remote_wire.h"

namespace viewer {

// The loopback address that the device's "PPP_PEER" and "localhost" name, as
// text: a test run's own (TARVO_LOOPBACK), so that runs side by side on one
// machine never reach each other's viewer on the fixed port; 127.0.0.1
// outside a test run.
std::wstring PeerAddress();
// The same in host byte order (127.0.0.1 for text that is no dotted address).
uint32_t PeerAddressValue();

class CTestViewer {
 public:
  CTestViewer() = default;
  ~CTestViewer();
  CTestViewer(const CTestViewer&) = delete;
  CTestViewer& operator=(const CTestViewer&) = delete;

  // Listens on the peer address's port (or another address of this machine,
  // in host byte order); while another viewer holds the port, waits up to
  // waitMs for it. 1 on success.
  int Listen(uint16_t port = remote::kRemotePort, DWORD waitMs = 60000, uint32_t address = PeerAddressValue());
  // Waits up to timeoutMs for a device, reads its hello block and, unless
  // told not to, starts reading what it sends. 1 when a device connected and greeted.
  int Accept(DWORD timeoutMs, bool read = true);
  // Sets the receive buffer of the connections accepted from now on (0: the system's).
  void SetReceiveBuffer(int bytes) { receiveBuffer_ = bytes; }
  // A viewer that breaks off: waits up to timeoutMs for a device, reads only
  // helloBytes of its hello block and drops the connection. 1 when a device came.
  int AcceptPartial(DWORD timeoutMs, size_t helloBytes);
  // Bytes the device sent that this viewer has not read yet (a viewer
  // that does not read sees them pile up).
  size_t PendingBytes() const;
  // True while a device is connected and its stream has not ended.
  bool Connected() const;
  // Ends the connection (the listener stays).
  void Disconnect();

  const remote::CHelloInfo& Hello() const { return hello_; }

  // Frames received on this connection so far.
  int FrameCount() const;
  // Waits until more than count frames have arrived; true when they did.
  bool WaitForFrame(int count, DWORD timeoutMs) const;
  // The latest frame's pixels (5-6-5), rows top to bottom; empty if none.
  std::vector<uint16_t> Pixels() const;
  // Frames that arrived that did not decode to their width x height.
  int BadFrames() const;
  // Every fixed field of what the device sent that did not hold its fixed
  // value ("CMD", the frame's place and size, the clipboard's constant, an
  // unknown message type), one line each, on every connection so far.
  std::vector<std::string> Faults() const;
  // Clipboard texts received (UTF-16).
  std::vector<std::wstring> ClipboardTexts() const;
  // Saves the latest frame as a PNG; 1 on success.
  int SavePng(const std::string& path) const;

  // Viewer messages to the device; 1 when the bytes went out.
  int SendPointer(uint16_t type, uint16_t x, uint16_t y);
  int SendKey(uint16_t type, uint16_t key);
  int SendWheel(uint16_t value);
  int SendClipboardText(const std::string& text);
  int SendRequest(uint16_t type);
  int SendBytes(const std::vector<uint8_t>& bytes);

 private:
  static DWORD WINAPI ReaderThread(void* self);
  void ReadStream();
  static int ReadWhole(SOCKET socket, void* buffer, size_t size);
  // Waits up to timeoutMs for a device and takes its connection as client_.
  int TakeConnection(DWORD timeoutMs);
  void CloseListener();
  void Fault(const std::string& what);

  SOCKET listener_ = INVALID_SOCKET;
  SOCKET client_ = INVALID_SOCKET;
  int receiveBuffer_ = 0;
  HANDLE reader_ = nullptr;
  bool started_ = false;
  volatile LONG connected_ = 0;
  remote::CHelloInfo hello_;
  mutable CRITICAL_SECTION lock_;
  bool lockMade_ = false;
  HANDLE frameEvent_ = nullptr;  // set whenever a frame arrives
  int frames_ = 0;
  int badFrames_ = 0;
  std::vector<uint16_t> pixels_;
  std::vector<std::wstring> texts_;
  std::vector<std::string> faults_;
};

}  // namespace viewer
