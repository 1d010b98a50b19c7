// What the parts of coredll share: the emulated device's registry key and the
// requests to the device shell.
//
// Functions in this file:
//   ReadDeviceDword, WriteDeviceDword, DeleteDeviceValue, ReadDeviceString
//   AskDeviceShell
#pragma once
#include <windows.h>

#include <cstddef>

#include "device_shell_private.h"

namespace coredll {

// A DWORD of the device key (coredll::kDeviceKey), or fallback when missing.
DWORD ReadDeviceDword(const wchar_t* name, DWORD fallback);
// Writes a DWORD into the device key, creating the key; 1 on success.
BOOL WriteDeviceDword(const wchar_t* name, DWORD value);
// Removes a value of the device key; 1 when it is gone.
BOOL DeleteDeviceValue(const wchar_t* name);
// A string of the device key into buffer (size in characters, cut to fit),
// or fallback when missing or empty.
void ReadDeviceString(const wchar_t* name, const wchar_t* fallback, wchar_t* buffer, size_t size);

// Posts a power request to the device shell's task bar; 0 when no shell runs.
BOOL AskDeviceShell(devshell::DevicePowerRequest request);

}  // namespace coredll
