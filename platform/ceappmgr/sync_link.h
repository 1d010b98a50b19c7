// The synchronisation link between the desktop and the device, as it runs
// here: a TCP connection on this machine's loopback address. The device's
// link agent listens; the desktop's application manager connects, sends one
// product package (its name and its cabinet's bytes) and reads the answer.
//
//   request   "TPKG", u32 name length, name (8-bit), u32 cabinet length, cabinet
//   answer    u32 1 (installed) or 0 (refused), u32 text length, text (UTF-8)
// All numbers little-endian.
//
// Classes in this file:
//   CLinkSocket   one connection, whole reads and writes with a time limit
// Functions in this file:
//   SendPackage   the desktop's end: one package, one answer
//   LinkPortOf    the port the link uses on this machine
#pragma once
#include <winsock2.h>
#include <windows.h>

#include <cstdint>
#include <string>

namespace ceappmgr {

// The link's port unless the registry names another (HKLM kLinkKey "Port").
constexpr uint16_t kDefaultLinkPort = 26675;
constexpr wchar_t kLinkKey[] = L"Software\\Tarvo\\SyncLink";
constexpr wchar_t kLinkPortValue[] = L"Port";
constexpr char kRequestTag[] = "TPKG";
constexpr uint32_t kMaxNameBytes = 31;
constexpr uint32_t kMaxCabinetBytes = 64u * 1024 * 1024;
constexpr uint32_t kMaxAnswerBytes = 4096;
// How long either end waits for the other's next bytes.
constexpr DWORD kLinkTimeoutMs = 60000;

// The port of the registry's link key, or the default.
uint16_t LinkPortOf();

class CLinkSocket {
 public:
  explicit CLinkSocket(SOCKET s = INVALID_SOCKET) : s_(s) {}
  ~CLinkSocket() { Close(); }
  CLinkSocket(const CLinkSocket &) = delete;
  CLinkSocket &operator=(const CLinkSocket &) = delete;

  // Connects to 127.0.0.1:port; 1 on success.
  int Connect(uint16_t port);
  int Write(const void *data, size_t size);
  int WriteU32(uint32_t v);
  // Reads exactly size bytes, waiting at most kLinkTimeoutMs for each part.
  int Read(void *data, size_t size);
  int ReadU32(uint32_t *v);
  void Close();
  SOCKET Handle() const { return s_; }

 private:
  SOCKET s_;
};

enum SendResult { kSendRefused = 0, kSendInstalled = 1, kSendNoDevice = -1, kSendBroken = -2 };

// Sends one package over the link and waits for the device's answer.
SendResult SendPackage(uint16_t port, const std::string &product, const std::string &cabinet,
                       std::wstring *answer);

}  // namespace ceappmgr
