// What the Callora tests ask of the phone: the ring tone setting as it stands,
// and a call placed through the radio with the sound the phone rang with.
//
// Functions in this file:
//   RingToneSetting, RingWith
#pragma once
#include <windows.h>
#include <shellapi.h>

#include <string>

#include "device_log.h"
#include "device_test.h"
#include "ril.h"

namespace callora_test {

// The ring tone setting, or "<missing>".
inline std::wstring RingToneSetting() {
  wchar_t value[MAX_PATH];
  DWORD size = sizeof(value);
  if (RegGetValueW(HKEY_CURRENT_USER, ril::kRingToneKey + 1, ril::kRingToneValue, RRF_RT_REG_SZ, nullptr, value,
                   &size) != ERROR_SUCCESS)
    return L"<missing>";
  return value;
}

// Places a call from number and returns the sound the phone rang with, from
// the device log; the whole log when the phone did not ring.
inline std::string RingWith(const wchar_t* number) {
  DeleteFileW(platform::DeviceLogPath());
  const std::wstring args = std::wstring(L"call ") + number;
  SHELLEXECUTEINFOW sei = {};
  sei.cbSize = sizeof(sei);
  sei.fMask = SEE_MASK_NOCLOSEPROCESS;
  sei.lpFile = L"\\Windows\\radio.exe";
  sei.lpParameters = args.c_str();
  sei.nShow = SW_SHOWNORMAL;
  if (!ShellExecuteExW(&sei) || !sei.hProcess) return "<radio not started>";
  const bool ended = WaitForSingleObject(sei.hProcess, 10000) == WAIT_OBJECT_0;
  CloseHandle(sei.hProcess);
  if (!ended) return "<radio did not end>";
  const std::string log = harness::DeviceLogText();
  const size_t at = log.find("phone rings with ");
  return at == std::string::npos ? log : log.substr(at + 17, log.find_first_of("\r\n", at) - at - 17);
}

}  // namespace callora_test
