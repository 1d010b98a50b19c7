// Sound on the emulated device: every sound played and every volume set is a
// line of the device log; where the desktop has a wave-out device the sound
// is also played and the volume also set there. Without one, a synchronous
// play lasts as long as the sound would.
#include <windows.h>
#include <mmsystem.h>

#include "coredll.h"
#include "coredll_private.h"
#include "device_formats.h"
#include "device_log.h"
#include "device_state.h"

using namespace coredll;

namespace {

// Enough of a wave file to find its "fmt " and "data" chunks.
constexpr DWORD kWaveHeadBytes = 4096;

bool DesktopHasWaveOut() { return waveOutGetNumDevs() > 0; }

// Playing time of a wave file; false when it cannot be read as one.
bool WaveFileDuration(const wchar_t* path, uint32_t* ms) {
  HANDLE f = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE) return false;
  uint8_t head[kWaveHeadBytes];
  DWORD got = 0;
  LARGE_INTEGER size = {};
  bool ok = ReadFile(f, head, sizeof(head), &got, nullptr) && GetFileSizeEx(f, &size) &&
            WaveDurationMs(head, got, static_cast<uint64_t>(size.QuadPart), ms);
  CloseHandle(f);
  return ok;
}

}  // namespace

extern "C" {

BOOL WINAPI CoreSndPlaySoundW(const wchar_t* sound, UINT flags) {
  if (!sound) {
    platform::DeviceLog(kLogSoundStopped);
    if (DesktopHasWaveOut()) sndPlaySoundW(nullptr, flags);
    return TRUE;
  }
  uint32_t ms = 0;
  if ((flags & SND_MEMORY) || !WaveFileDuration(sound, &ms)) {
    platform::DeviceLog(kLogSoundNotPlayed, (flags & SND_MEMORY) ? L"(memory)" : sound);
    return FALSE;
  }
  platform::DeviceLog(kLogSoundPlayed, sound, static_cast<unsigned long>(ms),
                      (flags & SND_ASYNC) ? L", async" : L"", (flags & SND_LOOP) ? L", loop" : L"");
  // Playing aloud is a bonus: the emulated device played the sound either way.
  if (DesktopHasWaveOut() && sndPlaySoundW(sound, flags)) return TRUE;
  if (!(flags & SND_ASYNC)) Sleep(ms);
  return TRUE;
}

MMRESULT WINAPI CoreWaveOutGetVolume(HWAVEOUT, DWORD* volume) {
  if (!volume) return MMSYSERR_INVALPARAM;
  *volume = ReadDeviceDword(kWaveVolumeValue, kDefaultWaveVolume);
  return MMSYSERR_NOERROR;
}

MMRESULT WINAPI CoreWaveOutSetVolume(HWAVEOUT device, DWORD volume) {
  if (!WriteDeviceDword(kWaveVolumeValue, volume)) return MMSYSERR_ERROR;
  platform::DeviceLog(kLogVolume, volume);
  if (DesktopHasWaveOut()) waveOutSetVolume(device, volume);
  return MMSYSERR_NOERROR;
}

}  // extern "C"
