// tdyskin.exe: applies one theme file (see theme_file.h for its format).
#include <windows.h>

#include <string>

#include "device_log.h"
#include "tdyskin.h"
#include "theme_file.h"
#include "today_theme.h"

namespace {

using namespace today;

// The file's bytes, at most one more than the format allows so that an
// over-long file is seen as such; false when it cannot be read.
bool ReadThemeBytes(const wchar_t* path, std::string* bytes) {
  HANDLE f = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE) return false;
  bytes->assign(kMaxThemeFileBytes + 1, '\0');
  DWORD total = 0, got = 0;
  while (total < bytes->size() &&
         ReadFile(f, &(*bytes)[total], static_cast<DWORD>(bytes->size() - total), &got, nullptr) && got)
    total += got;
  CloseHandle(f);
  bytes->resize(total);
  return true;
}

std::wstring Widen(const std::string& text) {
  std::wstring out(text.size(), L'\0');
  const int n = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), &out[0],
                                    static_cast<int>(out.size()));
  out.resize(n > 0 ? n : 0);
  return out;
}

// Lays the theme's picture down as destination, or removes the old one when
// the theme has none; a picture that cannot be copied is logged.
void LayDownPicture(const std::string& picture, const wchar_t* destination) {
  SetFileAttributesW(destination, FILE_ATTRIBUTE_NORMAL);
  if (picture.empty()) {
    DeleteFileW(destination);
    return;
  }
  const std::wstring source = Widen(picture);
  if (_wcsicmp(source.c_str(), destination) == 0) return;
  if (!CopyFileW(source.c_str(), destination, FALSE)) {
    DeleteFileW(destination);
    platform::DeviceLog(kLogThemePictureMissing, source.c_str());
  }
}

// The colours a theme replaces as a whole; the others stay unless it sets them.
bool IsThemeOwnedColour(int n) { return (n >= 4 && n <= 14) || n == 25 || n == 26; }

// Writes the colours the theme sets and removes the theme-owned ones it leaves out.
void WriteColours(const ThemeFile& theme) {
  HKEY key;
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, kColourKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                      nullptr) != ERROR_SUCCESS)
    return;
  for (int n = 0; n < kThemeColourCount; ++n) {
    wchar_t name[12];
    _snwprintf(name, 12, L"%d", n);
    if (theme.colourSet & 1u << n) {
      const DWORD value = theme.colours[n];
      RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value));
    } else if (IsThemeOwnedColour(n)) {
      RegDeleteValueW(key, name);
    }
  }
  RegCloseKey(key);
}

// The path from the command line: the first argument, quotes removed.
std::wstring ThemePath(const wchar_t* commandLine) {
  int count = 0;
  wchar_t** args = CommandLineToArgvW(commandLine, &count);
  std::wstring path;
  // CommandLineToArgvW counts the program as argument 0 when the line is empty.
  if (args && count >= 1 && *commandLine) path = args[0];
  LocalFree(args);
  return path;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR commandLine, int) {
  const std::wstring path = ThemePath(commandLine);
  std::string bytes;
  ThemeFile theme;
  if (path.empty() || path.size() > kMaxThemePathChars) {
    platform::DeviceLog(kLogThemeRefused, path.c_str(), L"no theme file named");
    return 1;
  }
  if (!ReadThemeBytes(path.c_str(), &bytes)) {
    platform::DeviceLog(kLogThemeRefused, path.c_str(), L"it cannot be read");
    return 1;
  }
  if (!ParseThemeFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &theme)) {
    platform::DeviceLog(kLogThemeRefused, path.c_str(), L"not a theme file");
    return 1;
  }
  for (const std::string& line : theme.skipped)
    platform::DeviceLog(kLogThemeSkipped, path.c_str(), line.c_str());
  WriteColours(theme);
  LayDownPicture(theme.watermark, kTodayWatermark);
  LayDownPicture(theme.startWatermark, kStartWatermark);
  platform::DeviceLog(kLogThemeApplied, path.c_str());
  // Posted, never sent: the screen may be waiting for this program to end.
  PostMessageW(HWND_BROADCAST, RegisterWindowMessageW(kThemeAppliedMessage), 0, 0);
  return 0;
}
