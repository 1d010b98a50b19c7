// Power and restart: the device shell owns the screen and the boot, so these
// calls log what the device does and ask the shell to do it.
#include <windows.h>

#include <wchar.h>

#include "coredll.h"
#include "coredll_private.h"
#include "device_log.h"
#include "device_state.h"

using namespace coredll;

namespace {

// Turns power and restart calls into device log lines and requests to the device shell, and
// answers battery queries from stored device values. SetCleanRebootFlag and KernelIoControl share
// one stored value: the first sets it, and the next reboot request reads and removes it.
// CoreSetSystemPowerState reduces a state name or state bits to one shell request, while
// GetSystemPowerStatusEx derives its flags from the stored charge and mains values.
struct PowerStateName {
  const wchar_t* name;
  DWORD state;
};
const PowerStateName kPowerStateNames[] = {
    {L"on", POWER_STATE_ON},         {L"off", POWER_STATE_OFF},
    {L"suspend", POWER_STATE_SUSPEND}, {L"critical", POWER_STATE_CRITICAL},
    {L"reset", POWER_STATE_RESET},
};

// The main battery's flags for a charge level; a level that is not low
// counts as high, so that every known level comes with a nonzero flag.
BYTE BatteryFlagFor(DWORD percent, bool mains) {
  if (percent > 100) return BATTERY_FLAG_UNKNOWN;
  BYTE flag = percent >= 33 ? BATTERY_FLAG_HIGH : BATTERY_FLAG_LOW;
  // Critical is added to low and does not replace it: 3 percent off mains gives LOW | CRITICAL.
  if (percent < 5) flag |= BATTERY_FLAG_CRITICAL;
  // A full battery on mains is not charging: 55 percent gives HIGH | CHARGING, 100 percent just
  // HIGH.
  if (mains && percent < 100) flag |= BATTERY_FLAG_CHARGING;
  return flag;
}

}  // namespace

extern "C" {

BOOL WINAPI KernelIoControl(DWORD code, void*, DWORD, void*, DWORD, DWORD* returned) {
  if (code != IOCTL_HAL_REBOOT) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
  }
  if (returned) *returned = 0;
  // Read before the delete, so that one armed flag marks one restart; if the value stayed, later
  // restarts would be logged as clean too.
  const bool clean = ReadDeviceDword(kCleanBootValue, 0) != 0;
  DeleteDeviceValue(kCleanBootValue);
  platform::DeviceLog(kLogRestart, clean ? L"clean" : L"warm");
  AskDeviceShell(devshell::kRestart);
  return TRUE;
}

void WINAPI SetCleanRebootFlag() {
  WriteDeviceDword(kCleanBootValue, 1);
  platform::DeviceLog(kLogCleanRestartArmed);
}

DWORD WINAPI CoreSetSystemPowerState(const wchar_t* stateName, DWORD state, DWORD options) {
  if (stateName && stateName[0]) {
    // A name overrides the state argument, so an unknown name leaves 0 and ends in
    // ERROR_INVALID_PARAMETER even if the caller passed valid bits.
    state = 0;
    for (const PowerStateName& n : kPowerStateNames)
      if (_wcsicmp(n.name, stateName) == 0) state = n.state;
  }
  const wchar_t* what = nullptr;
  devshell::DevicePowerRequest request = devshell::kPowerOn;
  // The order matters when several bits are set: on wins over the off group, and reset counts
  // last.
  if (state & POWER_STATE_ON) {
    what = L"on";
  } else if (state & (POWER_STATE_OFF | POWER_STATE_SUSPEND | POWER_STATE_CRITICAL)) {
    what = L"off";
    request = devshell::kPowerOff;
  } else if (state & POWER_STATE_RESET) {
    what = L"restart";
    request = devshell::kRestart;
  }
  if (!what) return ERROR_INVALID_PARAMETER;
  platform::DeviceLog(kLogPowerRequest, what, state,
                      (options & POWER_FORCE) ? L", forced" : L"");
  AskDeviceShell(request);
  return ERROR_SUCCESS;
}

BOOL WINAPI GetSystemPowerStatusEx(SYSTEM_POWER_STATUS_EX* status, BOOL) {
  if (!status) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const DWORD percent = ReadDeviceDword(kBatteryPercentValue, kDefaultBatteryPercent);
  const DWORD line = ReadDeviceDword(kACLineValue, kDefaultACLine);
  *status = SYSTEM_POWER_STATUS_EX{};
  // The stored value can be any DWORD; 7, for example, is reported as unknown.
  status->ACLineStatus = line <= AC_LINE_ONLINE ? static_cast<BYTE>(line) : AC_LINE_UNKNOWN;
  status->BatteryFlag = BatteryFlagFor(percent, line == AC_LINE_ONLINE);
  status->BatteryLifePercent = percent <= 100 ? static_cast<BYTE>(percent) : BATTERY_PERCENTAGE_UNKNOWN;
  status->BatteryLifeTime = BATTERY_LIFE_UNKNOWN;
  status->BatteryFullLifeTime = BATTERY_LIFE_UNKNOWN;
  status->BackupBatteryFlag = BATTERY_FLAG_HIGH;
  status->BackupBatteryLifePercent = 100;
  status->BackupBatteryLifeTime = BATTERY_LIFE_UNKNOWN;
  status->BackupBatteryFullLifeTime = BATTERY_LIFE_UNKNOWN;
  return TRUE;
}

void WINAPI SystemIdleTimerReset() { platform::DeviceLog(kLogIdleTimerReset); }

}  // extern "C"
