// What only the emulated device has behind coredll: its own registry key with
// the state a handheld keeps in its hardware (battery, mains, OEM texts,
// volume, the display's power, storage cards, the clock's offset, run-at-time
// registrations), the system password's hash, the object store's databases
// and the device log lines. The platform, the tools and the tests include
// this; programs of the suite see only coredll.h.
//
// Names in this file:
//   TARVO_DEVICE_KEY, coredll::kDeviceKey and its value names, kRunAtTimeKey
//   the password hash's parameters, the defaults, kDatabasesKey
//   the device log lines of coredll (kLog...)
#pragma once
#include <windows.h>

// The device key under HKEY_LOCAL_MACHINE, spelt here only: the build reads
// this line into the file the scripts that test the device verbs source.
#define TARVO_DEVICE_KEY L"SOFTWARE\\Tarvo\\Device"

namespace coredll {

// The emulated device's own state, under HKEY_LOCAL_MACHINE. Missing values
// mean the defaults below; "./tarvo battery" writes the two power values.
constexpr wchar_t kDeviceKey[] = TARVO_DEVICE_KEY;
constexpr wchar_t kBatteryPercentValue[] = L"BatteryPercent";  // DWORD 0..100
constexpr wchar_t kACLineValue[] = L"ACLine";                   // DWORD 0 battery, 1 mains
constexpr wchar_t kOemInfoValue[] = L"OEMInfo";                 // string
constexpr wchar_t kPlatformTypeValue[] = L"PlatformType";       // string
constexpr wchar_t kWaveVolumeValue[] = L"WaveVolume";           // DWORD, left low, right high
constexpr wchar_t kCleanBootValue[] = L"CleanBoot";             // DWORD 1 after export 615
constexpr wchar_t kDisplayPowerValue[] = L"DisplayPower";       // DWORD kVideoPower..., on when missing
// REG_MULTI_SZ: the folders of the root that are storage cards (their names).
constexpr wchar_t kStorageCardsValue[] = L"StorageCards";
// Subkey of kDeviceKey: one value per registered program (its path), the
// local start time as a 16-byte SYSTEMTIME. The device shell starts each one
// at its time, with the command line kRunAtTimeCommandLine, also while the
// device is off, and removes the registration it ran.
constexpr wchar_t kRunAtTimeKey[] = TARVO_DEVICE_KEY L"\\RunAtTime";
// REG_QWORD: the device clock's distance from this machine's UTC, in 100 ns
// ticks (signed); missing means the device follows this machine's clock.
constexpr wchar_t kClockOffsetValue[] = L"ClockOffset";
// REG_BINARY in kDeviceKey: the system password's random salt followed by its
// PBKDF2-HMAC-SHA256 hash; no password is set while it is missing.
constexpr wchar_t kPasswordHashValue[] = L"PasswordHash";
constexpr DWORD kPasswordSaltBytes = 16;
constexpr DWORD kPasswordHashBytes = 32;
constexpr ULONG kPasswordIterations = 10000;

constexpr DWORD kDefaultBatteryPercent = 100;
constexpr DWORD kDefaultACLine = AC_LINE_OFFLINE;
constexpr wchar_t kDefaultOemInfo[] = L"Tarvo Emulated Device";
constexpr wchar_t kDefaultPlatformType[] = L"PocketPC";
constexpr DWORD kDefaultWaveVolume = 0xFFFFFFFF;

// Where the object store keeps its databases (object_store.h): one subkey
// per database under HKEY_LOCAL_MACHINE.
constexpr wchar_t kDatabasesKey[] = L"SOFTWARE\\Tarvo\\Databases";

// Device log lines (the log adds the time), printf formats where they take
// arguments.
constexpr wchar_t kLogRestart[] = L"core: restart requested (%ls)";  // "warm" or "clean"
constexpr wchar_t kLogCleanRestartArmed[] = L"core: the next restart is a clean one";
// "on", "off" or "restart", the state, ", forced" or nothing.
constexpr wchar_t kLogPowerRequest[] = L"core: power %ls requested (state 0x%08lX%ls)";
constexpr wchar_t kLogIdleTimerReset[] = L"core: idle timer reset";
constexpr wchar_t kLogRunAtTimeSet[] = L"run at time: %ls at %04u-%02u-%02u %02u:%02u:%02u";
constexpr wchar_t kLogRunAtTimeRemoved[] = L"run at time: %ls removed";
// The sound, its length in ms, ", async" or nothing, ", loop" or nothing.
constexpr wchar_t kLogSoundPlayed[] = L"sound: played %ls (%lu ms%ls%ls)";
constexpr wchar_t kLogSoundNotPlayed[] = L"sound: not played: %ls";
constexpr wchar_t kLogSoundStopped[] = L"sound: stopped";
constexpr wchar_t kLogVolume[] = L"sound: volume 0x%08lX";
// "on" or "off", the power state.
constexpr wchar_t kLogDisplayPower[] = L"display: power %ls (state %lu)";
// The device clock set, to its local time then.
constexpr wchar_t kLogClockSet[] = L"clock: set to %04u-%02u-%02u %02u:%02u:%02u";
// The password's changes (never the password itself).
constexpr wchar_t kLogPasswordSet[] = L"password: set";
constexpr wchar_t kLogPasswordRemoved[] = L"password: removed";

}  // namespace coredll
