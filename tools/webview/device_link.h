// The desktop end of the remote display behind the web page: it listens on
// the loopback address for the device's Remote, as the desktop viewer does,
// reads the hello block and the frames, keeps the latest screen, and sends
// the page's input back as viewer messages. POSIX sockets: it runs on this
// machine beside the emulated device.
//
// Classes in this file:
//   CDeviceLink   the listener, one device connection at a time, the latest frame
#pragma once
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace webview {

class CDeviceLink {
 public:
  CDeviceLink() = default;
  ~CDeviceLink();
  CDeviceLink(const CDeviceLink&) = delete;
  CDeviceLink& operator=(const CDeviceLink&) = delete;

  // Listens on address:port (address, in host byte order, one of this
  // machine's loopback addresses) and serves devices on a thread of its own; 1 on success.
  int Start(uint16_t port, uint32_t address);
  // Ends the listener and the connection and waits for the thread.
  void Stop();
  bool Connected() const;
  // Waits up to timeoutMs for a frame numbered above after; the number of
  // the latest frame (0: none yet) with its pixels, width and height.
  uint64_t WaitFrame(uint64_t after, int timeoutMs, std::vector<uint16_t>* pixels, int* width, int* height);
  // Sends viewer message bytes to the connected device; 1 when they went out.
  int Send(const std::vector<uint8_t>& bytes);

 private:
  void Serve();
  // Reads one device's stream until it ends.
  void ReadDevice(int socket);

  int listener_ = -1;
  int device_ = -1;  // guarded by lock_
  bool stopping_ = false;
  std::thread thread_;
  mutable std::mutex lock_;
  std::mutex sending_;
  std::condition_variable frameArrived_;
  uint64_t frameNumber_ = 0;
  std::vector<uint16_t> pixels_;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace webview
