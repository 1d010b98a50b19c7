// synclink.exe: the device's end of the synchronisation link. It listens on
// this machine's loopback address for the desktop's application manager and
// installs each package it is sent, after checking it as the desktop did: a
// peer on the link is not trusted to have checked anything. One package at a
// time; each step goes into the device log. Started with the port to listen
// on, or the registry's, or the default.
#include <winsock2.h>
#include <windows.h>

#include <cstdlib>
#include <string>

#include "device_log.h"
#include "package_cabinet.h"
#include "package_installer.h"
#include "sync_link.h"

namespace {

using namespace ceappmgr;

constexpr wchar_t kInstanceMutex[] = L"TarvoSyncLinkAgent";
// Where a package waits while it is checked; removed afterwards.
constexpr wchar_t kWorkFolder[] = L"\\Temp\\synclink";

void Answer(CLinkSocket &link, int installed, const std::wstring &text) {
  const std::string bytes = Utf8Of(text).substr(0, kMaxAnswerBytes);
  link.WriteU32(installed ? 1 : 0);
  link.WriteU32(static_cast<uint32_t>(bytes.size()));
  link.Write(bytes.data(), bytes.size());
}

// Reads one request; 0 (and an answer) when it is not whole or not well formed.
int ReadRequest(CLinkSocket &link, std::string *product, std::string *cabinet) {
  char tag[4];
  uint32_t nameLength = 0, cabLength = 0;
  if (!link.Read(tag, 4) || memcmp(tag, kRequestTag, 4) != 0 || !link.ReadU32(&nameLength) ||
      nameLength == 0 || nameLength > kMaxNameBytes)
    return 0;
  product->assign(nameLength, '\0');
  if (!link.Read(&(*product)[0], nameLength) || !link.ReadU32(&cabLength) || cabLength > kMaxCabinetBytes)
    return 0;
  cabinet->assign(cabLength, '\0');
  return cabLength == 0 || link.Read(&(*cabinet)[0], cabLength);
}

void Serve(CLinkSocket &link) {
  std::string product, cabinet;
  if (!ReadRequest(link, &product, &cabinet)) {
    platform::DeviceLog(L"synclink: refused a request that was cut short or not a package");
    Answer(link, 0, L"the request was cut short or is not a package");
    return;
  }
  const std::wstring name = Widen(product);
  platform::DeviceLog(L"synclink: installing %ls (%u bytes)", name.c_str(), static_cast<unsigned>(cabinet.size()));
  CreateDirectoryW(L"\\Temp", nullptr);
  CreateDirectoryW(kWorkFolder, nullptr);
  const std::wstring cabPath = std::wstring(kWorkFolder) + L"\\package.cab";
  const std::wstring extracted = std::wstring(kWorkFolder) + L"\\package";
  HANDLE f = CreateFileW(cabPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD done = 0;
  const bool written = f != INVALID_HANDLE_VALUE &&
                       WriteFile(f, cabinet.data(), static_cast<DWORD>(cabinet.size()), &done, nullptr) &&
                       done == cabinet.size();
  if (f != INVALID_HANDLE_VALUE) CloseHandle(f);

  CPackageCabinet package;
  std::wstring error, summary;
  int ok = 0;
  if (!written) {
    error = L"the device has no room for the package";
  } else if (package.Open(cabPath, extracted, &error)) {
    if (package.Package().product != product)
      error = L"the package is of " + Widen(package.Package().product) + L", not " + name;
    else
      ok = CPackageInstaller::Install(package, &summary, &error);
  }
  CPackageCabinet::RemoveFolder(kWorkFolder);
  if (ok) {
    platform::DeviceLog(L"synclink: installed %ls", summary.c_str());
    Answer(link, 1, summary);
  } else {
    platform::DeviceLog(L"synclink: refused %ls: %ls", name.c_str(), error.c_str());
    Answer(link, 0, error);
  }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, wchar_t *arguments, int) {
  HANDLE instance = CreateMutexW(nullptr, TRUE, kInstanceMutex);
  if (GetLastError() == ERROR_ALREADY_EXISTS) return 0;
  const long asked = arguments && *arguments ? wcstol(arguments, nullptr, 10) : 0;
  const uint16_t port = asked > 0 && asked < 65536 ? static_cast<uint16_t>(asked) : LinkPortOf();

  WSADATA wsa;
  if (WSAStartup(MAKEWORD(2, 2), &wsa) != 0) return 1;
  SOCKET listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in at = {};
  at.sin_family = AF_INET;
  at.sin_port = htons(port);
  at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);  // this machine only
  if (listener == INVALID_SOCKET || bind(listener, reinterpret_cast<sockaddr *>(&at), sizeof(at)) != 0 ||
      listen(listener, 4) != 0) {
    platform::DeviceLog(L"synclink: port %u is taken; no link", static_cast<unsigned>(port));
    return 1;
  }
  platform::DeviceLog(L"synclink: listening on port %u", static_cast<unsigned>(port));
  for (;;) {
    sockaddr_in from = {};
    int fromSize = sizeof(from);
    SOCKET s = accept(listener, reinterpret_cast<sockaddr *>(&from), &fromSize);
    if (s == INVALID_SOCKET) break;
    CLinkSocket link(s);
    if (from.sin_addr.s_addr == htonl(INADDR_LOOPBACK)) Serve(link);
  }
  closesocket(listener);
  WSACleanup();
  CloseHandle(instance);
  return 0;
}
