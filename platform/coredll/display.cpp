// The display's power state, kept for the emulated screen: the power
// management escapes of the screen's device context read and set it.
#include <windows.h>

#include "coredll.h"
#include "coredll_private.h"
#include "device_log.h"
#include "device_state.h"

using namespace coredll;

// The two power escapes are answered from the registry without using dc; other escapes go on to
// ExtEscape. Both return 1 when done and -1 for a missing or short buffer or a failed write.
extern "C" int WINAPI CoreExtEscape(HDC dc, int escape, int inSize, const char* in, int outSize,
                                    char* out) {
  if (escape == GETPOWERMANAGEMENT) {
    if (!out || outSize < static_cast<int>(sizeof(VIDEO_POWER_MANAGEMENT))) return -1;
    VIDEO_POWER_MANAGEMENT record = {};
    record.Length = sizeof(record);
    record.PowerState = ReadDeviceDword(kDisplayPowerValue, kVideoPowerOn);
    // Copied as bytes, since a char buffer need not be aligned for the record.
    CopyMemory(out, &record, sizeof(record));
    return 1;
  }
  if (escape == SETPOWERMANAGEMENT) {
    if (!in || inSize < static_cast<int>(sizeof(VIDEO_POWER_MANAGEMENT))) return -1;
    VIDEO_POWER_MANAGEMENT record;
    CopyMemory(&record, in, sizeof(record));
    // Checked before storing, so that a bad state leaves the registry value as it was.
    if (record.PowerState < kVideoPowerOn || record.PowerState > kVideoPowerOff) return -1;
    if (!WriteDeviceDword(kDisplayPowerValue, record.PowerState)) return -1;
    platform::DeviceLog(kLogDisplayPower,
                        record.PowerState == kVideoPowerOn ? L"on" : L"off", record.PowerState);
    return 1;
  }
  return ExtEscape(dc, escape, inSize, in, outSize, out);
}
