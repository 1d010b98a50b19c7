#include "device_state.h"

#include "coredll.h"
#include "coredll_private.h"

namespace coredll {

DWORD ReadDeviceDword(const wchar_t* name, DWORD fallback) {
  DWORD value = 0, size = sizeof(value);
  if (RegGetValueW(HKEY_LOCAL_MACHINE, kDeviceKey, name, RRF_RT_REG_DWORD, nullptr, &value,
                   &size) != ERROR_SUCCESS)
    return fallback;
  return value;
}

BOOL WriteDeviceDword(const wchar_t* name, DWORD value) {
  return RegSetKeyValueW(HKEY_LOCAL_MACHINE, kDeviceKey, name, REG_DWORD, &value,
                         sizeof(value)) == ERROR_SUCCESS;
}

BOOL DeleteDeviceValue(const wchar_t* name) {
  LONG rc = RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, kDeviceKey, name);
  // A value that was never there counts as deleted, so repeated calls succeed.
  return rc == ERROR_SUCCESS || rc == ERROR_FILE_NOT_FOUND;
}

void ReadDeviceString(const wchar_t* name, const wchar_t* fallback, wchar_t* buffer, size_t size) {
  if (!buffer || size == 0) return;
  wchar_t value[260] = {};
  DWORD bytes = sizeof(value) - sizeof(wchar_t);
  const wchar_t* text = fallback;
  if (RegGetValueW(HKEY_LOCAL_MACHINE, kDeviceKey, name, RRF_RT_REG_SZ, nullptr, value, &bytes) ==
          ERROR_SUCCESS &&
      value[0])
    text = value;
  // The copy keeps at most size - 1 characters and ends with a terminator.
  lstrcpynW(buffer, text, static_cast<int>(size));
}

BOOL AskDeviceShell(devshell::DevicePowerRequest request) {
  HWND bar = FindWindowW(devshell::kTaskBarClass, nullptr);
  UINT message = RegisterWindowMessageW(devshell::kDevicePowerMessage);
  // Success means the message was queued, not that the shell acted on it.
  return bar && message && PostMessageW(bar, message, request, 0);
}

}  // namespace coredll
