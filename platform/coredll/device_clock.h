// The device clock: the time every program of the device reads, kept apart
// from this machine's clock so that a person or a test can set it freely. It
// is this machine's UTC plus an offset kept in the device key; it runs on
// from wherever it was set, and the device's time zone turns it into local
// time. coredll's time calls answer from it; the device log stamps its lines
// with it.
//
// Functions in this file:
//   DeviceClockFileTime, DeviceClockSystemTime, DeviceClockLocalTime   read it
//   SetDeviceClockSystemTime, SetDeviceClockLocalTime                  set it
//   FollowHostClock                                                    drop the offset
#pragma once
#include <windows.h>

namespace platform {

// The device's UTC as a file time.
void DeviceClockFileTime(FILETIME* now);
// The device's UTC.
void DeviceClockSystemTime(SYSTEMTIME* now);
// The device's local time (its time zone, with daylight saving as the zone has it).
void DeviceClockLocalTime(SYSTEMTIME* now);
// Sets the device clock to a UTC time; 0 with ERROR_INVALID_PARAMETER for a
// time that is no real date, or the registry's error.
BOOL SetDeviceClockSystemTime(const SYSTEMTIME* utc);
// Sets the device clock to a local time of the device's zone; as above.
BOOL SetDeviceClockLocalTime(const SYSTEMTIME* local);
// The device clock follows this machine's clock again; 1 on success.
BOOL FollowHostClock();

}  // namespace platform
