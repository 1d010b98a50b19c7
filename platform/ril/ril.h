// The radio driver "RIL1:" as programs of the device reach it: a stream device
// opened by name with CreateFileW, two device control codes for
// DeviceIoControl (register for notifications, fetch the next one) and the
// notification buffer they fill; CloseHandle ends the registration.
//
// Windows CE routes CreateFile of a "XXXn:" name to the stream driver of that
// name. On the emulated device coredll's CreateFileW, DeviceIoControl and
// CloseHandle do (stream_device.h), so that a program reaches the radio
// through the ordinary calls, as on the handheld.
//
// Names in this file:
//   kRadioDevice, the control codes, notification codes and buffer layout
//   the ring tone setting the phone reads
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

// The phone picks its ring tone from this setting when a call rings: the file
// name of a sound in "\Windows\" or "\Windows\Rings\", under HKEY_CURRENT_USER.
constexpr wchar_t kRingToneKey[] = L"\\ControlPanel\\Sounds\\RingTone0";
constexpr wchar_t kRingToneValue[] = L"Sound";

}  // namespace ril
