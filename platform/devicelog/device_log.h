// The device log: one text line per simulated hardware action (power off and
// on, a restart, a sound played, a volume set, a backlight change, a run-at-time
// registration, an incoming call ...), so that people and tests can see what
// the emulated device did. It lives at "\DeviceLog.txt" in the device root;
// "./tarvo log" prints it.
//
// Functions in this file:
//   DeviceLog        appends one formatted line
//   DeviceLogPath    the log's device path
#pragma once
#include <windows.h>

namespace platform {

// The log's device path.
const wchar_t* DeviceLogPath();

// Appends "<local time of the device clock> <text>" as one UTF-8 line;
// printf-style wide format.
// Safe from several threads and processes at once.
void DeviceLog(const wchar_t* format, ...);

}  // namespace platform
