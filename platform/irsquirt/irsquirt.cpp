// irsquirt: stands in for the handheld's infrared send program. It is started
// with the path of the file to beam as its whole command line and logs what
// it would send; there is no infrared port on the emulated device.
// Exit code 0 when the file could be sent, 1 when there is nothing to send.
#include <windows.h>

#include <string>

#include "device_log.h"

namespace {

// Device log lines, with the path where they take one.
constexpr wchar_t kLogNothing[] = L"beam: nothing to send";
constexpr wchar_t kLogNotFound[] = L"beam: %ls not found";
constexpr wchar_t kLogFolder[] = L"beam: %ls is a folder";
constexpr wchar_t kLogBeamed[] = L"beam: %ls (%I64u bytes)";

// The command line as one path: blanks around it and enclosing quotes removed.
std::wstring PathOf(const wchar_t* commandLine) {
  std::wstring path = commandLine ? commandLine : L"";
  size_t first = path.find_first_not_of(L" \t");
  size_t last = path.find_last_not_of(L" \t");
  path = first == std::wstring::npos ? L"" : path.substr(first, last - first + 1);
  if (path.size() >= 2 && path.front() == L'"' && path.back() == L'"')
    path = path.substr(1, path.size() - 2);
  return path;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, wchar_t* commandLine, int) {
  const std::wstring path = PathOf(commandLine);
  if (path.empty()) {
    platform::DeviceLog(kLogNothing);
    return 1;
  }
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) {
    platform::DeviceLog(kLogNotFound, path.c_str());
    return 1;
  }
  if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
    platform::DeviceLog(kLogFolder, path.c_str());
    return 1;
  }
  const unsigned long long size =
      (static_cast<unsigned long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  platform::DeviceLog(kLogBeamed, path.c_str(), size);
  return 0;
}
