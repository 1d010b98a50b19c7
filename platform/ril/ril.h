// The radio driver "RIL1:" as programs of the device reach it: a stream device
// opened by name, two device control codes (register for notifications, fetch
// the next one) and the notification buffer they fill.
//
// Windows CE routes CreateFile of a "XXXn:" name to the stream driver of that
// name; the desktop has no such drivers, so callers of one go through the
// Stream* calls below, which serve the driver names they know and hand every
// other name and handle to the ordinary file calls.
//
// Names in this file:
//   kRadioDevice, the control codes, notification codes and buffer layout
//   StreamCreateFile, StreamDeviceIoControl, StreamCloseHandle
#pragma once
#include <windows.h>

namespace ril {

constexpr wchar_t kRadioDevice[] = L"RIL1:";

// Input: the client's name (zero-terminated wide string). Output: the
// zero-terminated wide name of the event the driver signals while
// notifications are queued for the client.
constexpr DWORD kRegisterCode = 0x03000010;
// Output: the next notification in the caller's buffer, whose first word holds
// its capacity in bytes.
constexpr DWORD kFetchCode = 0x03000014;

// Notification buffer: capacity, payload size, code, unused, then the payload.
constexpr DWORD kNotifyCapacityOffset = 0;
constexpr DWORD kNotifySizeOffset = 4;
constexpr DWORD kNotifyCodeOffset = 8;
constexpr DWORD kNotifyHeaderBytes = 16;

// Notification codes.
constexpr DWORD kNotifyCallerId = 0x00080001;
constexpr DWORD kNotifyRadioEquipmentState = 0x00800001;

// Payload of a caller-ID notification: the remote party record, the caller's
// number a zero-terminated wide string at byte 24 of it.
constexpr DWORD kRemotePartyBytes = 1576;
constexpr DWORD kRemotePartyNumberOffset = 24;
constexpr DWORD kRemotePartyNumberChars = 256;
// Payload of a radio equipment state notification: one word.
constexpr DWORD kEquipmentOff = 0;
constexpr DWORD kEquipmentOn = 1;

// Opens a stream device by its "XXXn:" name, or a file.
HANDLE StreamCreateFile(const wchar_t* name, DWORD access, DWORD share, DWORD creation,
                        DWORD flags);
// A control code on an opened stream device, or on any other handle.
BOOL StreamDeviceIoControl(HANDLE device, DWORD code, void* in, DWORD inSize, void* out,
                           DWORD outSize, DWORD* returned);
// Closes a stream device handle, or any other handle.
BOOL StreamCloseHandle(HANDLE handle);

}  // namespace ril

namespace ril {

// The phone picks its ring tone from this setting when a call rings: the file
// name of a sound in "\Windows\" or "\Windows\Rings\", under HKEY_CURRENT_USER.
constexpr wchar_t kRingToneKey[] = L"\\ControlPanel\\Sounds\\RingTone0";
constexpr wchar_t kRingToneValue[] = L"Sound";
// The phone starts ringing this long after the caller's number has been
// fetched by every client, as a handheld's phone does.
constexpr DWORD kRingDelayMs = 1000;

}  // namespace ril
