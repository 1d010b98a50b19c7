#include "device_link.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

#include "frame_decoder.h"
#include "frame_encoder.h"
#include "hello_block.h"
#include "remote_wire.h"

namespace webview {
namespace {

// The largest screen a device may announce.
constexpr uint32_t kMaxSide = 1024;

int ReadWhole(int socket, void* buffer, size_t size) {
  auto* at = static_cast<uint8_t*>(buffer);
  while (size > 0) {
    const ssize_t got = recv(socket, at, size, 0);
    if (got <= 0) return 0;
    at += got;
    size -= static_cast<size_t>(got);
  }
  return 1;
}

}  // namespace

CDeviceLink::~CDeviceLink() { Stop(); }

int CDeviceLink::Start(uint16_t port, uint32_t address) {
  listener_ = socket(AF_INET, SOCK_STREAM, 0);
  if (listener_ < 0) return 0;
  const int yes = 1;
  setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in at = {};
  at.sin_family = AF_INET;
  at.sin_port = htons(port);
  at.sin_addr.s_addr = htonl(address);
  if (bind(listener_, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0 || listen(listener_, 4) != 0) {
    close(listener_);
    listener_ = -1;
    return 0;
  }
  thread_ = std::thread([this] { Serve(); });
  return 1;
}

void CDeviceLink::Stop() {
  {
    std::lock_guard<std::mutex> guard(lock_);
    stopping_ = true;
    if (device_ >= 0) shutdown(device_, SHUT_RDWR);
  }
  if (listener_ >= 0) shutdown(listener_, SHUT_RDWR);
  if (thread_.joinable()) thread_.join();
  if (listener_ >= 0) close(listener_);
  listener_ = -1;
  frameArrived_.notify_all();
}

bool CDeviceLink::Connected() const {
  std::lock_guard<std::mutex> guard(lock_);
  return device_ >= 0;
}

void CDeviceLink::Serve() {
  for (;;) {
    pollfd wait = {listener_, POLLIN, 0};
    const int ready = poll(&wait, 1, 200);
    {
      std::lock_guard<std::mutex> guard(lock_);
      if (stopping_) return;
    }
    if (ready <= 0) continue;
    const int s = accept(listener_, nullptr, nullptr);
    if (s < 0) continue;
    const int yes = 1;
    setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    ReadDevice(s);
    std::lock_guard<std::mutex> one(sending_);  // no send is under way on it
    close(s);
  }
}

void CDeviceLink::ReadDevice(int s) {
  uint8_t hello[remote::kHelloSize];
  remote::CHelloInfo info;
  if (!ReadWhole(s, hello, sizeof hello) || !remote::ParseHelloBlock(hello, sizeof hello, &info) ||
      info.width == 0 || info.height == 0 || info.width > kMaxSide || info.height > kMaxSide)
    return;
  {
    std::lock_guard<std::mutex> guard(lock_);
    if (stopping_) return;
    device_ = s;
  }
  const size_t count = static_cast<size_t>(info.width) * info.height;
  const size_t maxPayload = remote::MaxEncodedSize(count);
  std::vector<uint8_t> payload;
  for (;;) {
    uint8_t head[remote::kCommandPrefixSize + 4];
    if (!ReadWhole(s, head, sizeof head) || std::memcmp(head, remote::kCommandPrefix, 3) != 0) break;
    const uint32_t type = remote::ReadU32(head + 3);
    if (type == remote::kFrameMessage) {
      uint8_t rest[remote::kFrameHeaderSize - 4];
      if (!ReadWhole(s, rest, sizeof rest)) break;
      const uint32_t length = remote::ReadU32(rest);
      if (length > maxPayload || remote::ReadU32(rest + 12) != info.width ||
          remote::ReadU32(rest + 16) != info.height)
        break;
      payload.resize(length);
      if (!ReadWhole(s, payload.data(), length)) break;
      std::vector<uint16_t> pixels(count);
      if (!viewer::DecodeFrame(payload.data(), length, pixels.data(), count)) continue;
      std::lock_guard<std::mutex> guard(lock_);
      pixels_.swap(pixels);
      width_ = static_cast<int>(info.width);
      height_ = static_cast<int>(info.height);
      ++frameNumber_;
      frameArrived_.notify_all();
    } else if (type == remote::kClipboardMessage) {
      uint8_t rest[remote::kClipboardHeaderSize - 4];
      if (!ReadWhole(s, rest, sizeof rest)) break;
      payload.resize(remote::ReadU32(rest + 4) & 0xFFFF);
      if (!ReadWhole(s, payload.data(), payload.size())) break;  // the page has no use for it
    } else {
      break;
    }
  }
  std::lock_guard<std::mutex> guard(lock_);
  device_ = -1;
}

uint64_t CDeviceLink::WaitFrame(uint64_t after, int timeoutMs, std::vector<uint16_t>* pixels, int* width,
                                int* height) {
  std::unique_lock<std::mutex> guard(lock_);
  frameArrived_.wait_for(guard, std::chrono::milliseconds(timeoutMs),
                         [&] { return stopping_ || frameNumber_ > after; });
  *pixels = pixels_;
  *width = width_;
  *height = height_;
  return frameNumber_;
}

int CDeviceLink::Send(const std::vector<uint8_t>& bytes) {
  std::lock_guard<std::mutex> one(sending_);  // messages never interleave
  int s;
  {
    std::lock_guard<std::mutex> guard(lock_);
    s = device_;
  }
  if (s < 0) return 0;
  size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t done = send(s, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (done <= 0) return 0;
    sent += static_cast<size_t>(done);
  }
  return 1;
}

}  // namespace webview
