// devctl: the Linux side's hands on the running device. "./tarvo tap 10 20",
// "./tarvo key off", "./tarvo start \Windows\Rousa.exe 1" run it inside the
// device's prefix.
#include <windows.h>
#include <shellapi.h>

#include <stdio.h>
#include <stdlib.h>
#include <string>
#include <wchar.h>

#include "device_input.h"

namespace {

int Usage() {
  fwprintf(stderr,
           L"usage: devctl tap X Y | hold X Y | key NAME | type TEXT | start PROGRAM [ARGS] |"
           L" wait CLASS SECONDS\n");
  return 2;
}

// Starts a program the way the suite starts one: the shell's execute
// operation with no verb, normal show state and the "Desktop" window as owner.
int Start(int argc, wchar_t** argv) {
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
  sei.hwnd = FindWindowW(L"Desktop", nullptr);
  sei.lpFile = argv[2];
  sei.lpParameters = args.empty() ? nullptr : args.c_str();
  sei.nShow = SW_SHOWNORMAL;
  if (!ShellExecuteExW(&sei)) {
    fwprintf(stderr, L"devctl: cannot start %ls (error %lu)\n", argv[2], GetLastError());
    return 1;
  }
  return 0;
}

// Waits until a top-level window of the class exists; 0 when it does in time.
int WaitForClass(const wchar_t* cls, int seconds) {
  for (int waited = 0; waited < seconds * 1000; waited += 50) {
    if (FindWindowW(cls, nullptr)) return 0;
    Sleep(50);
  }
  fwprintf(stderr, L"devctl: no window of class %ls after %d s\n", cls, seconds);
  return 1;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) return Usage();
  std::wstring verb = argv[1];
  if ((verb == L"tap" || verb == L"hold") && argc == 4) {
    int x = _wtoi(argv[2]), y = _wtoi(argv[3]);
    if (verb == L"tap")
      device_input::DeviceTap(x, y);
    else
      device_input::DeviceHold(x, y);
  } else if (verb == L"key" && argc == 3) {
    BYTE vk = device_input::DeviceKeyFromName(argv[2]);
    if (!vk) {
      fwprintf(stderr, L"devctl: unknown key %ls\n", argv[2]);
      return 2;
    }
    device_input::DeviceKey(vk);
  } else if (verb == L"type" && argc == 3) {
    device_input::DeviceType(argv[2]);
  } else if (verb == L"start") {
    return Start(argc, argv);
  } else if (verb == L"wait" && argc == 4) {
    return WaitForClass(argv[2], _wtoi(argv[3]));
  } else {
    return Usage();
  }
  // Give the injected input time to reach its window before the process ends.
  Sleep(50);
  return 0;
}
