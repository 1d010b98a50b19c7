// Device state the suite shows or changes: memory and storage, battery and
// mains power, storage cards, sound volume, backlight brightness and the
// system control panels; a module's path; and a list of window names and
// classes to leave alone.
//
// Classes in this file:
//   CSI          static readers and setters of device state (no data)
//   CModuleInfo  a module's path and the parts of it
//   CWndList     window names and window classes to avoid
#pragma once
#include <windows.h>

#include "fennic_api.h"

namespace fennic_shell {

// Brightness values below HKEY_CURRENT_USER: one per power source.
constexpr wchar_t kBacklightKey[] = L"ControlPanel\\BackLight";
constexpr wchar_t kBrightnessOnMainsValue[] = L"ACBrightNess";
constexpr wchar_t kBrightnessOnBatteryValue[] = L"BrightNess";
// Set after a brightness change so that the backlight driver rereads it.
constexpr wchar_t kBacklightChangeEvent[] = L"BackLightChangeEvent";

// The control panel host and the panels LaunchCPL opens.
constexpr wchar_t kControlPanelHost[] = L"\\Windows\\ctlpnl.exe";
constexpr int kControlPanelCount = 19;

// Volume levels of GetVolume and SetVolume: 0 to kVolumeLevels.
constexpr int kVolumeLevels = 10;

// Characters of a storage card's name that GetSTCardInfo keeps (with the terminator).
constexpr int kCardNameChars = 32;
// A storage card is a folder of the root with both attributes.
constexpr DWORD kCardAttributes = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_TEMPORARY;

// CWndList: entries per list and characters per entry (with the terminator).
constexpr int kAvoidListSize = 32;
constexpr int kAvoidEntryChars = 128;

}  // namespace fennic_shell

class FENNIC_API CSI {
 public:
  CSI() = delete;

  // Available and total physical memory in bytes. Always 1.
  static BOOL GetMemoryStatus(DWORD* available, DWORD* total);
  // Free and total (used plus free) size of the store in bytes. Always 1.
  static BOOL GetStoreStatus(DWORD* free, DWORD* total);
  // Mains status (0 off line, 1 on line, 255 unknown) and the main and backup
  // batteries' charge in per cent, -1 when unknown. Always 1.
  static BOOL GetPowerInfo(int* mains, int* mainBattery, int* backupBattery);
  // Name (kCardNameChars characters), free and total kilobytes of the
  // index-th storage card; 0 when there is no such card.
  static BOOL GetSTCardInfo(int index, wchar_t* name, DWORD* free, DWORD* total);
  // The sound volume as a level from 0 to 10; 0 when it cannot be read.
  static int GetVolume();
  // Sets the sound volume to a level from 0 to 10 (a level outside is taken
  // as the nearest end) on both channels; 1 on success.
  static BOOL SetVolume(int level);
  // The backlight brightness for the current power source; 0 without one.
  static int GetBright();
  // Stores the brightness for the current power source and tells the
  // backlight driver. Always 1.
  static BOOL SetBright(int level);
  // Opens control panel index (0 to 18) in the control panel host; 0 for another index.
  static BOOL LaunchCPL(int index);
};

class FENNIC_API CModuleInfo {
 public:
  // The path of the resource instance's module.
  CModuleInfo();
  explicit CModuleInfo(HINSTANCE instance);
  explicit CModuleInfo(const wchar_t* path);

  // Takes the path of a module (null: the resource instance's). Always 1.
  BOOL SetModuleName(HINSTANCE instance);
  // The whole path (in the work buffer).
  wchar_t* GetFullPath();
  // The folder, without a trailing backslash (in the work buffer); null
  // when the path has no backslash.
  wchar_t* GetPath();
  // Both copy the name after the last backslash into buffer (MAX_PATH
  // characters) and return the whole path (in the work buffer); null when
  // the path has no backslash.
  wchar_t* GetPath(wchar_t* buffer);
  wchar_t* GetFileName(wchar_t* buffer);
  // Always null.
  wchar_t* GetFileName();

 private:
  wchar_t m_szPath[MAX_PATH];
  wchar_t m_szWork[MAX_PATH];
};

class FENNIC_API CWndList {
 public:
  CWndList();

  // Each appends (at most 127 characters) and returns 1; 0 when 32 are held.
  BOOL AddAvoidName(const wchar_t* name);
  BOOL AddAvoidClass(const wchar_t* className);
  void ResetAvoidList();

  int GetAvoidNameCount() const { return m_nNames; }
  int GetAvoidClassCount() const { return m_nClasses; }
  const wchar_t* GetAvoidName(int index) const { return m_szNames[index]; }
  const wchar_t* GetAvoidClass(int index) const { return m_szClasses[index]; }

 private:
  wchar_t m_szNames[fennic_shell::kAvoidListSize][fennic_shell::kAvoidEntryChars];
  int m_nNames;
  wchar_t m_szClasses[fennic_shell::kAvoidListSize][fennic_shell::kAvoidEntryChars];
  int m_nClasses;
};
