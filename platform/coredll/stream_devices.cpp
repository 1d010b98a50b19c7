// The handheld's file calls on stream devices: CreateFileW of a "XXXn:" name
// opens that driver, DeviceIoControl and CloseHandle reach it through the
// handle. The emulated device's one driver is the radio "RIL1:"
// (stream_device.h); every other name and handle goes to the desktop's calls.
#include <windows.h>

#include "stream_device.h"

extern "C" {

HANDLE WINAPI CoreCreateFileW(const wchar_t* name, DWORD access, DWORD share, SECURITY_ATTRIBUTES* security,
                              DWORD creation, DWORD flags, HANDLE templateFile) {
  return ril::StreamCreateFile(name, access, share, security, creation, flags, templateFile);
}

BOOL WINAPI CoreDeviceIoControl(HANDLE device, DWORD code, void* in, DWORD inSize, void* out, DWORD outSize,
                                DWORD* returned, OVERLAPPED* overlapped) {
  return ril::StreamDeviceIoControl(device, code, in, inSize, out, outSize, returned, overlapped);
}

BOOL WINAPI CoreCloseHandle(HANDLE handle) { return ril::StreamCloseHandle(handle); }

}  // extern "C"
