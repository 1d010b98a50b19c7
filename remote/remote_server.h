// The parts of the display server Remote that do the work: its settings, the
// cursor marker, playback of the viewer's input, screen capture and the
// connection with its capture and receive threads.
//
// Classes in this file:
//   CRemoteSettings    the settings key, read with its defaults
//   CCursorMarker      the 3 x 3 square drawn on the screen where the viewer points
//   CInputPlayer       plays the viewer's messages back on the device
//   CRemoteConnection  one attempt or connection and its two threads
#pragma once
#include <winsock2.h>
#include <windows.h>

#include <cstdint>
#include <vector>

#include "remote.h"
#include "remote_protocol.h"
#include "scoped_lock.h"

namespace remote {

struct CRemoteSettings {
  wchar_t host[261];
  DWORD refreshTime;
  BOOL autoConnect;
  BOOL drawCursor;

  // Reads all four; a missing key or value gives the default.
  void Read();
  static BOOL ReadAutoConnect();
  static BOOL ReadDrawCursor();
};

class CCursorMarker {
 public:
  CCursorMarker() = default;
  ~CCursorMarker();
  CCursorMarker(const CCursorMarker&) = delete;
  CCursorMarker& operator=(const CCursorMarker&) = delete;

  // Takes the display context the marker is drawn on; 1 on success.
  int Create();
  // Walks the marker along the line to (x, y).
  void MoveTo(int x, int y);
  // Takes the marker off the screen when it is shown.
  void Hide();
  void Release();

 private:
  void Draw(int x, int y);

  HDC dc_ = nullptr;
  POINT at_ = {0, 0};
  bool shown_ = false;
};

// Called on the receive thread for every message of the viewer.
class CInputPlayer : public CViewerHandler {
 public:
  CInputPlayer(HWND window, int width, int height, HANDLE refresh, volatile LONG* pending,
               CCursorMarker* marker)
      : window_(window), width_(width), height_(height), refresh_(refresh), pending_(pending),
        marker_(marker) {}

  void OnPointer(uint16_t type, uint16_t x, uint16_t y) override;
  void OnKey(uint16_t type, uint16_t key) override;
  void OnWheel(uint16_t value) override;
  void OnClipboardText(const char* text, size_t length) override;
  void OnRequest(uint16_t type) override;

 private:
  HWND window_;
  int width_;
  int height_;
  HANDLE refresh_;
  volatile LONG* pending_;
  CCursorMarker* marker_;  // null when no marker is drawn
};

class CRemoteConnection {
 public:
  CRemoteConnection() = default;
  ~CRemoteConnection();
  CRemoteConnection(const CRemoteConnection&) = delete;
  CRemoteConnection& operator=(const CRemoteConnection&) = delete;

  // Makes the refresh event; the hello block is sent on every connection.
  int Create(HWND window, int width, int height, int depth, const uint8_t* hello,
             CCursorMarker* marker);
  // Starts an attempt with these settings unless one is running; 1 when started.
  int Connect(const CRemoteSettings& settings);
  // Ends the attempt or connection and waits for its threads.
  void Disconnect();
  // Up and not closing.
  bool IsConnected() const { return connected_ != 0 && ending_ == 0; }
  // True while an attempt or a connection exists; releases one that ended.
  bool IsRunning();

 private:
  static DWORD WINAPI CaptureThread(void* self);
  static DWORD WINAPI ReceiveThread(void* self);
  void Capture();
  // Releases the ended capture thread's handle and takes the marker away.
  void Reap();
  void SendFrames(SOCKET socket);
  void SendClipboard(SOCKET socket);
  // Closes the socket, once, whoever asks first; wakes the capture thread.
  void CloseSocket();

  HWND window_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  int depth_ = 0;
  uint8_t hello_[kHelloSize] = {};
  CCursorMarker* marker_ = nullptr;
  CRemoteSettings settings_ = {};

  HANDLE refresh_ = nullptr;
  HANDLE capture_ = nullptr;   // the UI thread's: made by Connect, released by Disconnect or the next Connect
  kit::CCriticalSection lock_;  // guards socket_ and stop_
  SOCKET socket_ = INVALID_SOCKET;
  bool stop_ = false;
  volatile LONG open_ = 0;
  volatile LONG connected_ = 0;
  volatile LONG ending_ = 0;   // the socket was closed: the threads are ending
  volatile LONG pending_ = 0;  // 0, kClipboardRequest or kCloseRequest
  SOCKET receiving_ = INVALID_SOCKET;
  CInputPlayer* player_ = nullptr;
};

}  // namespace remote
