// The test viewer: the desktop end of the remote display, in the test's own
// process. It listens on the loopback address only, takes one device at a
// time, reads its hello block, frames and clipboard texts, and sends it the
// viewer messages.
//
// Classes in this file:
//   CTestViewer   listener, connection and the reader thread
#pragma once
#include <winsock2.h>
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "hello_block.h"
#include "remote_wire.h"

namespace viewer {

class CTestViewer {
 public:
  CTestViewer() = default;
  ~CTestViewer();
  CTestViewer(const CTestViewer&) = delete;
  CTestViewer& operator=(const CTestViewer&) = delete;

  // Listens on 127.0.0.1:port; while another viewer holds the port, waits
  // up to waitMs for it. 1 on success.
  int Listen(uint16_t port = remote::kRemotePort, DWORD waitMs = 60000);
  // Waits up to timeoutMs for a device, reads its hello block and, unless
  // told not to, starts reading what it sends. 1 when a device connected and greeted.
  int Accept(DWORD timeoutMs, bool read = true);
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
  void CloseListener();

  SOCKET listener_ = INVALID_SOCKET;
  SOCKET client_ = INVALID_SOCKET;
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
};

}  // namespace viewer
