// The core calls of the handheld that desktop Win32 lacks, as coredll.dll in
// "\Windows\" offers them.
//
// coredll.dll also answers, under their desktop names, the few desktop calls
// whose handheld behaviour differs: SystemParametersInfoW (the OEM and
// platform-type texts), sndPlaySoundW, waveOutGetVolume, waveOutSetVolume,
// SHGetSpecialFolderPathW (the device's own folders), keybd_event (the
// handheld's key flags), MessageBoxW (a box that fits the screen), ExtEscape (the display's power state) and
// FindFirstFileW, FindNextFileW and FindClose (storage cards in the root),
// OutputDebugStringW (the device's debug output, its device log),
// CreateFileW, DeviceIoControl and CloseHandle (the stream drivers of
// "XXXn:" names: the radio "RIL1:", ril.h),
// and the time calls GetLocalTime, GetSystemTime, GetSystemTimeAsFileTime,
// SetLocalTime, SetSystemTime, GetTimeFormatW and GetDateFormatW (the device
// clock, device_clock.h; the two texts of "now" when given no time). A program gets those
// answers by linking coredll before the desktop libraries, which
// target_link_libraries(... coredll) does.
//
// Names in this file:
//   control codes, event, power, key-state and parameter constants
//   SYSTEM_POWER_STATUS_EX, STORE_INFORMATION, VIDEO_POWER_MANAGEMENT
//   the calls, in export order
//   the run-at-time command line, the owner key and password type, the device folders
//
// What only the emulated device has (its own registry key, the password's
// hash, the device log lines) is in coredll_private.h, for the platform, the
// tools and the tests.
#pragma once
#include <windows.h>

// --- constants of the calls -------------------------------------------------

// KernelIoControl: the hardware abstraction layer's restart request.
constexpr DWORD IOCTL_HAL_REBOOT = 0x0101003C;

// EventModify operations.
constexpr DWORD EVENT_PULSE = 1;
constexpr DWORD EVENT_RESET = 2;
constexpr DWORD EVENT_SET = 3;

// SetSystemPowerState states and options.
constexpr DWORD POWER_STATE_ON = 0x00010000;
constexpr DWORD POWER_STATE_OFF = 0x00020000;
constexpr DWORD POWER_STATE_CRITICAL = 0x00040000;
constexpr DWORD POWER_STATE_IDLE = 0x00100000;
constexpr DWORD POWER_STATE_SUSPEND = 0x00200000;
constexpr DWORD POWER_STATE_RESET = 0x00800000;
constexpr DWORD POWER_FORCE = 0x00001000;

// SYSTEM_POWER_STATUS_EX flags: AC_LINE_OFFLINE / _ONLINE / _UNKNOWN,
// BATTERY_FLAG_HIGH / _LOW / _CRITICAL / _CHARGING / _NO_BATTERY / _UNKNOWN,
// BATTERY_PERCENTAGE_UNKNOWN and BATTERY_LIFE_UNKNOWN are the desktop's
// (winbase.h), with the same values.

// SystemParametersInfoW actions of the handheld.
constexpr UINT SPI_GETPLATFORMTYPE = 257;
constexpr UINT SPI_GETOEMINFO = 258;

// keybd_event: the handheld's flag for a key event without the key click. The
// desktop gives bit 4 another meaning, so coredll's keybd_event takes it out.
constexpr DWORD KEYEVENTF_SILENT = 0x0004;

// ExtEscape on the screen's device context: the display's power state.
constexpr int SETPOWERMANAGEMENT = 6147;
constexpr int GETPOWERMANAGEMENT = 6148;
// Its power states: on, and three degrees of off that the emulated display
// treats alike (dark).
constexpr DWORD kVideoPowerOn = 1;
constexpr DWORD kVideoPowerStandBy = 2;
constexpr DWORD kVideoPowerSuspend = 3;
constexpr DWORD kVideoPowerOff = 4;

// PostKeybdMessage key-state flags.
constexpr UINT KeyStatePrevDownFlag = 0x0040;
constexpr UINT KeyStateDownFlag = 0x0080;
constexpr UINT KeyShiftNoCharacterFlag = 0x00010000;

// --- records ----------------------------------------------------------------

struct SYSTEM_POWER_STATUS_EX {
  BYTE ACLineStatus;
  BYTE BatteryFlag;
  BYTE BatteryLifePercent;
  BYTE Reserved1;
  DWORD BatteryLifeTime;
  DWORD BatteryFullLifeTime;
  BYTE Reserved2;
  BYTE BackupBatteryFlag;
  BYTE BackupBatteryLifePercent;
  BYTE Reserved3;
  DWORD BackupBatteryLifeTime;
  DWORD BackupBatteryFullLifeTime;
};
static_assert(sizeof(SYSTEM_POWER_STATUS_EX) == 24, "SYSTEM_POWER_STATUS_EX is 24 bytes");

struct STORE_INFORMATION {
  DWORD dwStoreSize;
  DWORD dwFreeSize;
};

struct VIDEO_POWER_MANAGEMENT {
  ULONG Length;
  ULONG DPMSVersion;
  ULONG PowerState;
};
static_assert(sizeof(VIDEO_POWER_MANAGEMENT) == 12, "VIDEO_POWER_MANAGEMENT is 12 bytes");

// --- the calls ----------------------------------------------------------------

extern "C" {

// Sets (EVENT_SET), resets (EVENT_RESET) or pulses (EVENT_PULSE) an event.
BOOL WINAPI EventModify(HANDLE event, DWORD operation);

// Export 557. IOCTL_HAL_REBOOT restarts the device (logged; the device shell
// reboots); every other code fails with ERROR_NOT_SUPPORTED.
BOOL WINAPI KernelIoControl(DWORD code, void* in, DWORD inSize, void* out, DWORD outSize,
                            DWORD* returned);

// Export 615: the next restart is a clean one (a hard reset).
void WINAPI SetCleanRebootFlag();

// Powers the device on (POWER_STATE_ON), off (POWER_STATE_OFF, _SUSPEND,
// _CRITICAL) or restarts it (POWER_STATE_RESET); a state name, when given,
// ("on", "suspend", "off", "reset") takes the place of the state. Returns
// ERROR_SUCCESS, or ERROR_INVALID_PARAMETER for a state it does not know.
// The desktop's winbase.h declares another SetSystemPowerState, so callers
// look this one up by name, as the handheld's programs do, with this type;
// coredll exports CoreSetSystemPowerState under that name.
typedef DWORD(WINAPI* SetSystemPowerStateFn)(const wchar_t* stateName, DWORD state, DWORD options);
DWORD WINAPI CoreSetSystemPowerState(const wchar_t* stateName, DWORD state, DWORD options);

// Battery and mains state of the device; 1 on success.
BOOL WINAPI GetSystemPowerStatusEx(SYSTEM_POWER_STATUS_EX* status, BOOL update);

// Keeps the device from suspending for its idle time-out (logged).
void WINAPI SystemIdleTimerReset();

// Size and free space of the device's store; 1 on success.
BOOL WINAPI GetStoreInformation(STORE_INFORMATION* info);

// Posts the key messages of one key event to a window: hwnd null means the
// calling thread's focus window, (HWND)-1 the foreground thread's focus
// window. A key-down state posts WM_KEYDOWN and then one WM_CHAR per
// character whose shift state lacks KeyShiftNoCharacterFlag; otherwise WM_KEYUP.
BOOL WINAPI PostKeybdMessage(HWND hwnd, UINT vkey, UINT keyState, UINT characters,
                             UINT* shiftStates, UINT* chars);

// Writes the handheld's text shortcut (".lnk": count#target, 8-bit text);
// 0 when the file exists already, the target is empty or longer than 256.
BOOL WINAPI SHCreateShortcut(const wchar_t* shortcut, const wchar_t* target);

// Reads a shortcut's target (with its arguments) into target (size in
// characters); 0 when the file is missing or not a shortcut.
BOOL WINAPI SHGetShortcutTarget(const wchar_t* shortcut, wchar_t* target, int size);

// Registers app to be started at a local time, or with time null removes its
// registration (both logged). 1 on success.
BOOL WINAPI CeRunAppAtTime(const wchar_t* app, const SYSTEMTIME* time);

// Whether password is the system password. With no password set, the empty
// string and a null pointer are; with one set, neither is.
BOOL WINAPI CheckPassword(wchar_t* password);

// Replaces the system password when oldPassword is the current one; an empty
// or null newPassword removes it. Keeps the owner key's password type
// ("PowrPass") in step. 0 with ERROR_INVALID_PASSWORD for a wrong old one.
BOOL WINAPI SetPassword(wchar_t* oldPassword, wchar_t* newPassword);

}  // extern "C"

namespace coredll {

// The command line of a program started by its CeRunAppAtTime registration.
constexpr wchar_t kRunAtTimeCommandLine[] = L"AppRunAtTime";
// Longest password SetPassword takes, in characters.
constexpr size_t kPasswordMaxChars = 255;
// HKEY_CURRENT_USER: the owner key with the owner record (binary, 640
// bytes of text fields) and the one-byte password type.
constexpr wchar_t kOwnerKey[] = L"ControlPanel\\Owner";
constexpr wchar_t kOwnerValue[] = L"Owner";
constexpr wchar_t kPasswordTypeValue[] = L"PowrPass";
constexpr BYTE kPasswordTypePin = 1;     // four digits
constexpr BYTE kPasswordTypeStrong = 2;  // anything else
constexpr size_t kPinDigits = 4;

// The device folders that SHGetSpecialFolderPathW gives for the shell's
// folder numbers (CSIDL_...), made when missing, since the handheld always
// has them; the device shell runs the Startup folder's programs at boot.
constexpr wchar_t kStartupFolder[] = L"\\Windows\\StartUp";
constexpr wchar_t kProgramsFolder[] = L"\\Windows\\Start Menu\\Programs";
constexpr wchar_t kStartMenuFolder[] = L"\\Windows\\Start Menu";
constexpr wchar_t kDocumentsFolder[] = L"\\My Documents";
constexpr wchar_t kFavoritesFolder[] = L"\\Windows\\Favorites";
constexpr wchar_t kFontsFolder[] = L"\\Windows\\Fonts";
constexpr wchar_t kDesktopFolder[] = L"\\Windows\\Desktop";

}  // namespace coredll
