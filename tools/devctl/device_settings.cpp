#include "device_settings.h"

#include <windows.h>

#include <stdio.h>
#include <string.h>
#include <wchar.h>

#include <string>

#include "coredll.h"
#include "coredll_private.h"
#include "device_clock.h"
#include "device_formats.h"

namespace devctl {
namespace {

// The owner record: 640 bytes of UTF-16 fields; the name is the first, 36
// characters with its terminator.
constexpr DWORD kOwnerRecordBytes = 640;
constexpr size_t kOwnerNameChars = 36;

// A call of the device's own coredll ("\Windows\coredll.dll"), looked up by
// name as the handheld's programs do; null when the device has none.
template <typename Fn>
Fn CoreCall(const char* name) {
  static HMODULE core = LoadLibraryW(L"\\Windows\\coredll.dll");
  Fn call = core ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(core, name))) : nullptr;
  if (!call) fwprintf(stderr, L"tarvo: the device has no coredll.dll with %hs\n", name);
  return call;
}
typedef void(WINAPI* GetLocalTimeFn)(SYSTEMTIME*);
typedef BOOL(WINAPI* SetLocalTimeFn)(const SYSTEMTIME*);
typedef BOOL(WINAPI* SetPasswordFn)(wchar_t*, wchar_t*);

int PrintClock() {
  auto getLocalTime = CoreCall<GetLocalTimeFn>("GetLocalTime");
  if (!getLocalTime) return 1;
  SYSTEMTIME now;
  getLocalTime(&now);
  wprintf(L"%04u-%02u-%02u %02u:%02u:%02u\n", now.wYear, now.wMonth, now.wDay, now.wHour,
          now.wMinute, now.wSecond);
  return 0;
}

int SetClock(const wchar_t* text) {
  // Only ASCII can be a clock text; anything else fails the parse.
  std::string narrow;
  for (const wchar_t* c = text; *c; ++c) narrow += *c < 0x80 ? static_cast<char>(*c) : '?';
  coredll::ClockFields f;
  if (!coredll::ParseClockText(narrow.data(), narrow.size(), &f)) {
    fwprintf(stderr, L"tarvo: \"%ls\" is not a clock time; the clock takes %hs, or now\n", text,
             coredll::kClockTextFormat);
    return 1;
  }
  SYSTEMTIME local = {};
  local.wYear = static_cast<WORD>(f.year);
  local.wMonth = static_cast<WORD>(f.month);
  local.wDay = static_cast<WORD>(f.day);
  local.wHour = static_cast<WORD>(f.hour);
  local.wMinute = static_cast<WORD>(f.minute);
  local.wSecond = static_cast<WORD>(f.second);
  auto setLocalTime = CoreCall<SetLocalTimeFn>("SetLocalTime");
  if (!setLocalTime) return 1;
  if (!setLocalTime(&local)) {
    fwprintf(stderr, L"tarvo: the device clock did not take %ls (error %lu)\n", text,
             GetLastError());
    return 1;
  }
  return 0;
}

// Standard input as UTF-16, without a final line end; false when it cannot be read.
bool ReadSecretLine(std::wstring* text) {
  std::string bytes;
  char buf[256];
  size_t got;
  while ((got = fread(buf, 1, sizeof(buf), stdin)) > 0) {
    bytes.append(buf, got);
    if (bytes.size() > 4096) return false;
  }
  while (!bytes.empty() && (bytes.back() == '\n' || bytes.back() == '\r')) bytes.pop_back();
  text->assign(bytes.size() + 1, L'\0');
  int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data(),
                              static_cast<int>(bytes.size()), &(*text)[0],
                              static_cast<int>(text->size()));
  SecureZeroMemory(&bytes[0], bytes.size());
  if (n <= 0 && !bytes.empty()) return false;
  text->resize(n > 0 ? n : 0);
  return true;
}

}  // namespace

int ClockVerb(int argc, wchar_t** argv) {
  if (argc == 2) return PrintClock();
  if (argc != 3) {
    fwprintf(stderr, L"tarvo: usage: devctl clock [%hs|now]\n", coredll::kClockTextFormat);
    return 1;
  }
  if (wcscmp(argv[2], L"now") == 0) {
    if (!platform::FollowHostClock()) {
      fwprintf(stderr, L"tarvo: the device clock still keeps its own time\n");
      return 1;
    }
    return 0;
  }
  return SetClock(argv[2]);
}

int PasswordVerb(int argc, wchar_t** argv) {
  const bool set = argc == 3 && wcscmp(argv[2], L"set") == 0;
  if (!set && !(argc == 3 && wcscmp(argv[2], L"clear") == 0)) {
    fwprintf(stderr, L"tarvo: usage: devctl password set (the password on standard input) | clear\n");
    return 1;
  }
  std::wstring secret;
  if (set && (!ReadSecretLine(&secret) || secret.empty())) {
    fwprintf(stderr, L"tarvo: no password given; clear removes it\n");
    return 1;
  }
  if (secret.size() > coredll::kPasswordMaxChars) {
    fwprintf(stderr, L"tarvo: a password has at most %u characters\n",
             static_cast<unsigned>(coredll::kPasswordMaxChars));
    SecureZeroMemory(&secret[0], secret.size() * sizeof(wchar_t));
    return 1;
  }
  // This machine stands where the owner would hard-reset the device: the old
  // password is not asked. Its hash goes, then the platform's own call sets
  // the new one (or none) and keeps the owner key's password type in step.
  auto setPassword = CoreCall<SetPasswordFn>("SetPassword");
  BOOL ok = FALSE;
  if (setPassword) {
    RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, coredll::kDeviceKey, coredll::kPasswordHashValue);
    ok = setPassword(nullptr, set ? &secret[0] : nullptr);
  }
  if (!secret.empty()) SecureZeroMemory(&secret[0], secret.size() * sizeof(wchar_t));
  if (!ok) {
    if (setPassword)
      fwprintf(stderr, L"tarvo: the device did not take the password (error %lu)\n",
               GetLastError());
    return 1;
  }
  return 0;
}

int OwnerVerb(int argc, wchar_t** argv) {
  if (argc != 3 || wcslen(argv[2]) >= kOwnerNameChars) {
    fwprintf(stderr, L"tarvo: usage: devctl owner NAME   (at most %u characters)\n",
             static_cast<unsigned>(kOwnerNameChars - 1));
    return 1;
  }
  HKEY key;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, coredll::kOwnerKey, 0, nullptr, 0,
                      KEY_READ | KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS) {
    fwprintf(stderr, L"tarvo: the owner key cannot be opened\n");
    return 1;
  }
  wchar_t record[kOwnerRecordBytes / sizeof(wchar_t)] = {};
  DWORD size = sizeof(record), type = 0;
  if (RegQueryValueExW(key, coredll::kOwnerValue, nullptr, &type, reinterpret_cast<BYTE*>(record),
                       &size) != ERROR_SUCCESS ||
      type != REG_BINARY)
    memset(record, 0, sizeof(record));
  // The name field is replaced whole: no rest of a longer old name stays.
  memset(record, 0, kOwnerNameChars * sizeof(wchar_t));
  wcsncpy(record, argv[2], kOwnerNameChars - 1);
  LONG rc = RegSetValueExW(key, coredll::kOwnerValue, 0, REG_BINARY,
                           reinterpret_cast<const BYTE*>(record), sizeof(record));
  RegCloseKey(key);
  if (rc != ERROR_SUCCESS) {
    fwprintf(stderr, L"tarvo: the owner record was not written (error %ld)\n", rc);
    return 1;
  }
  return 0;
}

}  // namespace devctl
