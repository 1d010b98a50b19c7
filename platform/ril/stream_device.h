// The radio's stream driver behind coredll's CreateFileW, DeviceIoControl and
// CloseHandle: "RIL1:" is served here (registration and notifications through
// the radio exchange); every other name and handle goes on to the desktop's
// calls unchanged. Each call takes the arguments of the call it serves.
//
// Functions in this file:
//   StreamCreateFile, StreamDeviceIoControl, StreamCloseHandle
#pragma once
#include <windows.h>

namespace ril {

// Opens a stream device by its "XXXn:" name, or a file.
HANDLE StreamCreateFile(const wchar_t* name, DWORD access, DWORD share, SECURITY_ATTRIBUTES* security,
                        DWORD creation, DWORD flags, HANDLE templateFile);
// A control code on an opened stream device, or on any other handle.
BOOL StreamDeviceIoControl(HANDLE device, DWORD code, void* in, DWORD inSize, void* out, DWORD outSize,
                           DWORD* returned, OVERLAPPED* overlapped);
// Closes a stream device handle, or any other handle.
BOOL StreamCloseHandle(HANDLE handle);

}  // namespace ril
