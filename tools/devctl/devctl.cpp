// devctl: the Linux side's hands on the running device. "./tarvo tap 10 20",
// "./tarvo key off", "./tarvo start \Windows\Rousa.exe 1", "./tarvo battery 40",
// "./tarvo clock", "./tarvo password" and "./tarvo owner"
// run it inside the device's prefix, with the device root as working folder.
// It answers in one line that begins "tarvo:", as the tarvo script does; the
// script has checked the arguments' form, this program what only the device
// knows (key names, what the device holds).
#include <windows.h>
#include <shellapi.h>

#include <stdio.h>
#include <stdlib.h>
#include <string>
#include <vector>
#include <wchar.h>

#include "coredll.h"
#include "coredll_private.h"
#include "device_formats.h"
#include "device_input.h"
#include "device_shell_private.h"
#include "device_log.h"
#include "device_settings.h"

namespace {

// Device log lines of the simulated hardware this program drives.
constexpr wchar_t kLogBattery[] = L"battery: %lu %% on %ls";
constexpr wchar_t kLogCardIn[] = L"storage card: %ls inserted";

int Say(const wchar_t* format, ...) {
  va_list args;
  va_start(args, format);
  fwprintf(stderr, L"tarvo: ");
  vfwprintf(stderr, format, args);
  fwprintf(stderr, L"\n");
  va_end(args);
  return 1;
}

int Usage() {
  Say(L"usage: ./tarvo tap X Y | hold X Y | key NAME | type TEXT | start PROGRAM [ARGS] |"
      L" battery PERCENT [ac|battery] | card NAME | clock [TEXT|now] | password set|clear |"
      L" owner NAME");
  return 1;
}

// A device path as this machine names it (the device root is the working
// folder, and the script names it in TARVO_DEVICE_ROOT).
std::wstring HostPathOf(const std::wstring& devicePath) {
  wchar_t root[MAX_PATH] = {};
  std::wstring host = GetEnvironmentVariableW(L"TARVO_DEVICE_ROOT", root, MAX_PATH) ? root : L"";
  std::wstring path = devicePath;
  if (path.size() >= 2 && path[1] == L':') path.erase(0, 2);
  for (wchar_t& c : path)
    if (c == L'\\') c = L'/';
  return host + path;
}

bool EndsWithNoCase(const std::wstring& text, const wchar_t* end) {
  const size_t n = wcslen(end);
  return text.size() >= n && _wcsicmp(text.c_str() + text.size() - n, end) == 0;
}

bool IsFile(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Where the shell finds what it is asked to start: a path as given, a bare
// name in "\Windows\". The device path looked at goes to *where.
bool FindOnDevice(const std::wstring& file, std::wstring* where) {
  *where = file.find(L'\\') == std::wstring::npos ? L"\\Windows\\" + file : file;
  return IsFile(*where);
}

// The program a device shortcut starts: the first word of its target, which
// may be quoted. False when the file is no shortcut.
bool ShortcutProgram(const std::wstring& shortcut, std::wstring* program) {
  HANDLE f = CreateFileW(shortcut.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE) return false;
  char bytes[coredll::kMaxShortcutFile];
  DWORD size = 0;
  const BOOL read = ReadFile(f, bytes, sizeof(bytes), &size, nullptr);
  CloseHandle(f);
  std::string target;
  if (!read || !coredll::ParseShortcut(bytes, size, &target)) return false;
  std::wstring wide(target.size(), L'\0');
  wide.resize(static_cast<size_t>(MultiByteToWideChar(CP_ACP, 0, target.data(), static_cast<int>(target.size()),
                                                      &wide[0], static_cast<int>(wide.size()))));
  size_t start = wide.find_first_not_of(L' ');
  if (start == std::wstring::npos) return false;
  if (wide[start] == L'"') {
    const size_t end = wide.find(L'"', start + 1);
    *program = wide.substr(start + 1, end == std::wstring::npos ? std::wstring::npos : end - start - 1);
  } else {
    *program = wide.substr(start, wide.find(L' ', start) - start);
  }
  return !program->empty();
}

// Starts a program the way the suite starts one: the shell's execute
// operation with no verb, normal show state and the "Desktop" window as owner.
// What is not there fails at once, naming where it was looked for; the shell
// is told never to wait for a person on a message box.
int Start(int argc, wchar_t** argv) {
  std::wstring file;
  if (!FindOnDevice(argv[2], &file))
    return Say(L"no %ls on the device (looked for %ls)", argv[2], HostPathOf(file).c_str());
  if (EndsWithNoCase(file, L".lnk")) {
    std::wstring program, where;
    if (!ShortcutProgram(file, &program)) return Say(L"%ls is no shortcut the device can read", file.c_str());
    if (!FindOnDevice(program, &where))
      return Say(L"the shortcut %ls starts %ls, which is not on the device (looked for %ls)", file.c_str(),
                 program.c_str(), HostPathOf(where).c_str());
  }
  std::wstring args;
  for (int i = 3; i < argc; ++i) {
    if (!args.empty()) args += L' ';
    // An argument with a space reaches the program as one argument again.
    bool quote = wcschr(argv[i], L' ') != nullptr;
    if (quote) args += L'"';
    args += argv[i];
    if (quote) args += L'"';
  }
  SHELLEXECUTEINFOW sei = {};
  sei.cbSize = sizeof(sei);
  sei.fMask = SEE_MASK_FLAG_NO_UI;
  sei.hwnd = FindWindowW(L"Desktop", nullptr);
  sei.lpFile = file.c_str();
  sei.lpParameters = args.empty() ? nullptr : args.c_str();
  sei.nShow = SW_SHOWNORMAL;
  if (!ShellExecuteExW(&sei)) {
    const DWORD error = GetLastError();
    wchar_t text[256] = {};
    FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0, text, 255, nullptr);
    for (wchar_t* p = text; *p; ++p)
      if (*p == L'\r' || *p == L'\n') *p = L' ';
    return Say(L"the device did not start %ls (error %lu %ls)", file.c_str(), error, text);
  }
  return 0;
}

// Polls done every 50 ms for at most seconds; true when it held in time.
template <typename Done>
bool PollFor(int seconds, Done done) {
  for (int waited = 0; waited < seconds * 1000; waited += 50) {
    if (done()) return true;
    Sleep(50);
  }
  return false;
}

// Waits until a top-level window of the class exists, shown or hidden; 0
// when it does in time.
int WaitForClass(const wchar_t* cls, int seconds) {
  if (PollFor(seconds, [cls] { return FindWindowW(cls, nullptr) != nullptr; })) return 0;
  return Say(L"no window of class %ls after %d s", cls, seconds);
}

// Waits until the device shell has booted; 0 when it has in time.
int WaitForBoot(int seconds) {
  if (PollFor(seconds, [] { return devshell::ShellHasBooted(); })) return 0;
  return Say(L"the device shell had not booted after %d s", seconds);
}

DWORD ReadDeviceDword(const wchar_t* name, DWORD fallback) {
  DWORD value = fallback, size = sizeof(value);
  if (RegGetValueW(HKEY_LOCAL_MACHINE, coredll::kDeviceKey, name, RRF_RT_REG_DWORD, nullptr, &value, &size) !=
      ERROR_SUCCESS)
    return fallback;
  return value;
}

BOOL WriteDeviceDword(const wchar_t* name, DWORD value) {
  return RegSetKeyValueW(HKEY_LOCAL_MACHINE, coredll::kDeviceKey, name, REG_DWORD, &value, sizeof(value)) ==
         ERROR_SUCCESS;
}

// The battery's charge and, when given, the power source, where the device's
// power status calls read them.
int Battery(int argc, wchar_t** argv) {
  const DWORD percent = wcstoul(argv[2], nullptr, 10);
  if (!WriteDeviceDword(coredll::kBatteryPercentValue, percent))
    return Say(L"the device registry did not take the battery state");
  if (argc > 3 && !WriteDeviceDword(coredll::kACLineValue, wcscmp(argv[3], L"ac") == 0 ? 1 : 0))
    return Say(L"the device registry did not take the power source");
  const bool mains = ReadDeviceDword(coredll::kACLineValue, coredll::kDefaultACLine) == 1;
  platform::DeviceLog(kLogBattery, percent, mains ? L"mains" : L"battery");
  Say(L"the battery is at %lu %%, the device on %ls", percent, mains ? L"mains" : L"battery");
  return 0;
}

// The names in the device key's list of storage cards.
std::vector<std::wstring> StorageCards() {
  std::vector<wchar_t> list(4096, L'\0');
  DWORD bytes = static_cast<DWORD>((list.size() - 2) * sizeof(wchar_t));
  std::vector<std::wstring> cards;
  if (RegGetValueW(HKEY_LOCAL_MACHINE, coredll::kDeviceKey, coredll::kStorageCardsValue, RRF_RT_REG_MULTI_SZ,
                   nullptr, list.data(), &bytes) != ERROR_SUCCESS)
    return cards;
  for (const wchar_t* card = list.data(); *card; card += wcslen(card) + 1) cards.emplace_back(card);
  return cards;
}

// Inserts a card: a folder of the device root, listed in the device key.
int Card(const wchar_t* name) {
  std::vector<std::wstring> cards = StorageCards();
  for (const std::wstring& card : cards)
    if (_wcsicmp(card.c_str(), name) == 0) return Say(L"a storage card called %ls is already in", name);
  const std::wstring folder = std::wstring(L"\\") + name;
  // A folder of the device's own ("Windows", "My Documents") is no card.
  if (GetFileAttributesW(folder.c_str()) != INVALID_FILE_ATTRIBUTES)
    return Say(L"the device root already holds %ls; a card needs a name of its own", name);
  if (!CreateDirectoryW(folder.c_str(), nullptr)) return Say(L"the card's folder %ls could not be made", name);
  cards.emplace_back(name);
  std::wstring list;
  for (const std::wstring& card : cards) list += card + L'\0';
  list += L'\0';
  if (RegSetKeyValueW(HKEY_LOCAL_MACHINE, coredll::kDeviceKey, coredll::kStorageCardsValue, REG_MULTI_SZ,
                      list.c_str(), static_cast<DWORD>(list.size() * sizeof(wchar_t))) != ERROR_SUCCESS) {
    RemoveDirectoryW(folder.c_str());
    return Say(L"the device registry did not take the card");
  }
  platform::DeviceLog(kLogCardIn, name);
  Say(L"storage card %ls inserted (%ls)", name, HostPathOf(folder).c_str());
  return 0;
}

}  // namespace

// Whether the working folder is on the device's drive, where "\" is the
// device root; anywhere else a device path would name this machine's files.
bool OnDeviceDrive() {
  wchar_t root[MAX_PATH] = {};
  return GetFullPathNameW(L"\\", MAX_PATH, root, nullptr) && _wcsicmp(root, L"D:\\") == 0;
}

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) return Usage();
  if (!OnDeviceDrive()) return Say(L"devctl runs inside the device root only");
  std::wstring verb = argv[1];
  if (verb == L"clock") return devctl::ClockVerb(argc, argv);
  if (verb == L"password") return devctl::PasswordVerb(argc, argv);
  if (verb == L"owner") return devctl::OwnerVerb(argc, argv);
  if (argc < 3) return Usage();
  if ((verb == L"tap" || verb == L"hold") && argc == 4) {
    int x = _wtoi(argv[2]), y = _wtoi(argv[3]);
    if (verb == L"tap")
      device_input::DeviceTap(x, y);
    else
      device_input::DeviceHold(x, y);
  } else if (verb == L"key" && argc == 3) {
    const wchar_t* key = argv[2];
    const BYTE modifier = device_input::DeviceModifierFromName(argv[2], &key);
    const BYTE vk = device_input::DeviceKeyFromName(key);
    if (!vk) {
      return Say(L"no key \"%ls\"; the keys are %ls", argv[2], device_input::DeviceKeyNames().c_str());
    }
    device_input::DeviceKey(vk, modifier);
  } else if (verb == L"type" && argc == 3) {
    device_input::DeviceType(argv[2]);
  } else if (verb == L"start") {
    return Start(argc, argv);
  } else if (verb == L"battery" && (argc == 3 || argc == 4)) {
    return Battery(argc, argv);
  } else if (verb == L"card" && argc == 3) {
    return Card(argv[2]);
  } else if (verb == L"wait" && argc == 4) {
    return WaitForClass(argv[2], _wtoi(argv[3]));
  } else if (verb == L"booted" && argc == 3) {
    return WaitForBoot(_wtoi(argv[2]));
  } else {
    return Usage();
  }
  // Give the injected input time to reach its window before the process ends.
  Sleep(50);
  return 0;
}
