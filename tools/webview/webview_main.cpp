// tarvo-webview: the running device in a web page, served on this machine
// only. It is the desktop end of the remote display (Remote connects to it
// on the viewer's port) and a small web server: the page shows the latest
// screen at 1:1 or 2:1, sends taps, holds, keys and typed text back, and
// shows the device log beside it.
//
//   tarvo-webview --port PORT --page PAGE.html --log DEVICELOG [--remote-port N] [--remote-address LOOPBACK]
#include <arpa/inet.h>
#include <httplib.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "device_link.h"
#include "frame_decoder.h"
#include "png_writer.h"
#include "remote_wire.h"
#include "viewer_messages.h"

namespace {

constexpr int kFrameWaitMs = 2000;  // a page's request for a newer frame waits this long
constexpr int kHoldMs = 1000;       // a hold keeps the stylus down this long
constexpr size_t kLogTail = 16384;  // the end of the device log that the page shows
constexpr size_t kMaxTyped = 256;   // characters one request may type
constexpr int kPortWaitSeconds = 120;

std::string ReadFile(const std::string& path, size_t tail = 0) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  std::string text = all.str();
  if (tail && text.size() > tail) text = text.substr(text.size() - tail);
  return text;
}

// A decimal parameter within [low, high]; false when missing or outside.
bool Number(const httplib::Request& request, const char* name, long low, long high, long* value) {
  if (!request.has_param(name)) return false;
  const std::string text = request.get_param_value(name);
  if (text.empty() || text.size() > 6 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  *value = std::strtol(text.c_str(), nullptr, 10);
  return *value >= low && *value <= high;
}

// The keys that type a character: letters and digits are their own virtual
// keys (capitals with shift held), a blank is the space bar, a line end Enter.
bool KeysOf(char c, uint16_t* key, bool* shift) {
  *shift = false;
  if (std::isdigit(static_cast<unsigned char>(c)) || (c >= 'a' && c <= 'z')) {
    *key = static_cast<uint16_t>(std::toupper(static_cast<unsigned char>(c)));
    return true;
  }
  if (c >= 'A' && c <= 'Z') {
    *key = static_cast<uint16_t>(c);
    *shift = true;
    return true;
  }
  if (c == ' ') *key = 0x20;
  else if (c == '\n') *key = 0x0D;
  else if (c == '.') *key = 0xBE;
  else if (c == ',') *key = 0xBC;
  else if (c == '-') *key = 0xBD;
  else return false;
  return true;
}

void AppendPress(std::vector<uint8_t>& out, uint16_t key) {
  remote::AppendKey(out, remote::kKeyDown, key);
  remote::AppendKey(out, remote::kKeyUp, key);
}

}  // namespace

int main(int argc, char** argv) {
  long port = 0, remotePort = remote::kRemotePort;
  std::string page, log;
  in_addr remoteAddress = {htonl(INADDR_LOOPBACK)};
  bool addressOk = true;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string option = argv[i], value = argv[i + 1];
    if (option == "--port") port = std::strtol(value.c_str(), nullptr, 10);
    else if (option == "--remote-port") remotePort = std::strtol(value.c_str(), nullptr, 10);
    else if (option == "--remote-address") addressOk = inet_pton(AF_INET, value.c_str(), &remoteAddress) == 1;
    else if (option == "--page") page = value;
    else if (option == "--log") log = value;
  }
  if (port < 1 || port > 65535 || remotePort < 1 || remotePort > 65535 || !addressOk || page.empty()) {
    std::fprintf(stderr,
                 "usage: tarvo-webview --port PORT --page PAGE.html --log DEVICELOG [--remote-port N]"
                 " [--remote-address LOOPBACK]\n");
    return 2;
  }
  const std::string html = ReadFile(page);
  if (html.empty()) {
    std::fprintf(stderr, "tarvo-webview: no page at %s\n", page.c_str());
    return 1;
  }
  // Another viewer (a test run's, a person's) may hold the viewer's port for
  // a while: wait for it, as the device's Remote would.
  webview::CDeviceLink link;
  for (int waited = 0; !link.Start(static_cast<uint16_t>(remotePort), ntohl(remoteAddress.s_addr)); ++waited) {
    if (waited == 0) std::fprintf(stderr, "tarvo: port %ld is held by another viewer; waiting for it\n", remotePort);
    if (waited == kPortWaitSeconds * 10) {
      std::fprintf(stderr, "tarvo: port %ld stayed taken\n", remotePort);
      return 1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }

  httplib::Server server;
  server.Get("/", [&](const httplib::Request&, httplib::Response& response) {
    response.set_content(html, "text/html; charset=utf-8");
  });
  server.Get("/status", [&](const httplib::Request&, httplib::Response& response) {
    std::vector<uint16_t> pixels;
    int width = 0, height = 0;
    const uint64_t frame = link.WaitFrame(~0ull, 0, &pixels, &width, &height);
    response.set_content("{\"connected\":" + std::string(link.Connected() ? "true" : "false") +
                             ",\"frame\":" + std::to_string(frame) + "}",
                         "application/json");
  });
  // The latest screen as a PNG; with after=N it waits for a frame newer than N.
  server.Get("/frame.png", [&](const httplib::Request& request, httplib::Response& response) {
    long after = 0;
    const bool waits = Number(request, "after", 0, 999999, &after);
    std::vector<uint16_t> pixels;
    int width = 0, height = 0;
    const uint64_t frame = link.WaitFrame(waits ? static_cast<uint64_t>(after) : ~0ull, waits ? kFrameWaitMs : 0,
                                          &pixels, &width, &height);
    if (pixels.empty()) {
      response.status = 503;
      response.set_content("no frame from the device yet", "text/plain");
      return;
    }
    const std::vector<uint8_t> png = harness::EncodePng(width, height, viewer::ToRgb(pixels));
    response.set_header("X-Frame", std::to_string(frame));
    response.set_header("Cache-Control", "no-store");
    response.set_content(std::string(png.begin(), png.end()), "image/png");
  });
  auto answer = [&](httplib::Response& response, int sent) {
    response.status = sent ? 200 : 409;
    response.set_content(sent ? "ok" : "no device is connected", "text/plain");
  };
  auto point = [&](const httplib::Request& request, httplib::Response& response, bool hold) {
    long x = 0, y = 0;
    if (!Number(request, "x", 0, 0xFFFF, &x) || !Number(request, "y", 0, 0xFFFF, &y)) {
      response.status = 400;
      response.set_content("x and y: the point in device pixels", "text/plain");
      return;
    }
    std::vector<uint8_t> down, up;
    remote::AppendPointer(down, remote::kPointerMove, static_cast<uint16_t>(x), static_cast<uint16_t>(y));
    remote::AppendPointer(down, remote::kPointerDown, static_cast<uint16_t>(x), static_cast<uint16_t>(y));
    remote::AppendPointer(up, remote::kPointerUp, static_cast<uint16_t>(x), static_cast<uint16_t>(y));
    int sent = link.Send(down);
    if (sent && hold) std::this_thread::sleep_for(std::chrono::milliseconds(kHoldMs));
    answer(response, sent && link.Send(up));
  };
  server.Post("/tap", [&](const httplib::Request& q, httplib::Response& r) { point(q, r, false); });
  server.Post("/hold", [&](const httplib::Request& q, httplib::Response& r) { point(q, r, true); });
  server.Post("/key", [&](const httplib::Request& request, httplib::Response& response) {
    long key = 0;
    if (!Number(request, "vk", 1, 254, &key)) {
      response.status = 400;
      response.set_content("vk: a virtual-key code from 1 to 254", "text/plain");
      return;
    }
    std::vector<uint8_t> bytes;
    AppendPress(bytes, static_cast<uint16_t>(key));
    answer(response, link.Send(bytes));
  });
  server.Post("/type", [&](const httplib::Request& request, httplib::Response& response) {
    if (request.body.size() > kMaxTyped) {
      response.status = 400;
      response.set_content("at most 256 characters at a time", "text/plain");
      return;
    }
    std::vector<uint8_t> bytes;
    for (char c : request.body) {
      uint16_t key = 0;
      bool shift = false;
      if (!KeysOf(c, &key, &shift)) continue;  // a character no key of the device types
      if (shift) remote::AppendKey(bytes, remote::kKeyDown, 0x10);
      AppendPress(bytes, key);
      if (shift) remote::AppendKey(bytes, remote::kKeyUp, 0x10);
    }
    answer(response, bytes.empty() || link.Send(bytes));
  });
  server.Get("/log", [&](const httplib::Request&, httplib::Response& response) {
    response.set_header("Cache-Control", "no-store");
    response.set_content(log.empty() ? std::string() : ReadFile(log, kLogTail), "text/plain; charset=utf-8");
  });

  if (!server.bind_to_port("127.0.0.1", static_cast<int>(port))) {
    std::fprintf(stderr, "tarvo-webview: port %ld of this machine is taken\n", port);
    return 1;
  }
  std::printf("tarvo: the device is at http://127.0.0.1:%ld/\n", port);
  std::fflush(stdout);
  server.listen_after_bind();
  link.Stop();
  return 0;
}
