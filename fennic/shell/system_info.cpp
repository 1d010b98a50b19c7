// CSI, CModuleInfo and CWndList.
#include "system_info.h"

#include <windows.h>
#include <mmsystem.h>

#include <wchar.h>

#include "coredll.h"
#include "registry.h"
#include "shell_ops.h"
#include "win_app.h"

using namespace fennic_shell;

namespace {

// The arguments of the control panels, by index; models 1 and 2 open some
// panels of their own.
const wchar_t* const kPanelArguments[kControlPanelCount] = {
    L"cplmain.cpl 3,0",  L"cplmain.cpl 6,2",  L"cplmain.cpl 9,0",  L"cplmain.cpl 16,0",
    L"cplmain.cpl 4,0",  L"cplmain.cpl 4,1",  L"cplmain.cpl 12,0", L"cplmain.cpl 8,0",
    L"cplmain.cpl 11,0", L"cplmain.cpl 2,0",  L"cplmain.cpl 1,0",  L"cplmain.cpl 13,0",
    L"cplmain.cpl 5,0",  L"cplmain.cpl 18,0", L"cplmain.cpl 10,0", L"cplmain.cpl 7,0",
    L"cplmain.cpl 15,0", L"cplmain.cpl 19,0", L"cplmain.cpl 17,0",
};
const wchar_t kModel2PowerPanel[] = L"mycpl.cpl 5,0";
const wchar_t kModelBacklightPanel[] = L"mycpl.cpl 2,0";

// Charges run from 0 to 100 or are -1; mains holds the system's own AC line status.
struct PowerState {
  int backupBattery;
  int mainBattery;
  int mains;
};

// A charge in per cent, or -1 when the battery is absent or its charge unknown.
int Charge(BYTE flag, BYTE percent) {
  // A flag of 0 gives -1 whatever the percentage says, and 255, the system's value for an unknown
  // charge, fails the upper bound: 80 stays 80, 255 becomes -1.
  return flag != 0 && percent <= 100 ? percent : -1;
}

PowerState ReadPowerState() {
  SYSTEM_POWER_STATUS_EX status = {};
  // These defaults are the answer when the system call below fails.
  PowerState state = {-1, -1, AC_LINE_UNKNOWN};
  if (GetSystemPowerStatusEx(&status, TRUE)) {
    state.backupBattery = Charge(status.BackupBatteryFlag, status.BackupBatteryLifePercent);
    state.mainBattery = Charge(status.BatteryFlag, status.BatteryLifePercent);
    state.mains = status.ACLineStatus;
  }
  return state;
}

// The brightness value for the current power source.
const wchar_t* BrightnessValue() {
  // Only status 0 picks the battery value. AC_LINE_UNKNOWN is not zero, so an unknown source, or a
  // failed reading, counts as mains.
  return ReadPowerState().mains ? kBrightnessOnMainsValue : kBrightnessOnBatteryValue;
}

// Copies at most count - 1 characters and the terminator.
void CopyBounded(wchar_t* to, const wchar_t* from, size_t count) {
  // lstrcpynW counts characters, not bytes, and terminates the copy even when it cuts it. A null
  // source is copied as an empty string.
  lstrcpynW(to, from ? from : L"", static_cast<int>(count));
}

}  // namespace

BOOL CSI::GetMemoryStatus(DWORD* available, DWORD* total) {
  MEMORYSTATUS status = {};
  status.dwLength = sizeof(status);
  GlobalMemoryStatus(&status);
  *available = static_cast<DWORD>(status.dwAvailPhys);
  *total = static_cast<DWORD>(status.dwTotalPhys);
  return 1;
}

BOOL CSI::GetStoreStatus(DWORD* free, DWORD* total) {
  STORE_INFORMATION info = {};
  GetStoreInformation(&info);
  *free = info.dwFreeSize;
  *total = info.dwStoreSize + info.dwFreeSize;
  return 1;
}

BOOL CSI::GetPowerInfo(int* mains, int* mainBattery, int* backupBattery) {
  const PowerState state = ReadPowerState();
  *mains = state.mains;
  *mainBattery = state.mainBattery;
  *backupBattery = state.backupBattery;
  return 1;
}

// Finds the card by walking the root folder, then asks for its space. The three outputs are
// written only when the card is found, so a caller must check the result before using them.
BOOL CSI::GetSTCardInfo(int index, wchar_t* name, DWORD* free, DWORD* total) {
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(L"\\*", &found);
  if (search == INVALID_HANDLE_VALUE) return 0;
  wchar_t card[kCardNameChars] = {};
  int seen = 0;
  bool have = false;
  do {
    // INVALID_FILE_ATTRIBUTES has all bits set and would pass the mask test, so it is ruled out
    // first. The continue jumps to the loop condition, which still fetches the next entry.
    if (found.dwFileAttributes == INVALID_FILE_ATTRIBUTES ||
        (found.dwFileAttributes & kCardAttributes) != kCardAttributes)
      continue;
    // Only cards advance the count: for index 1 the first card compares 0 and the second compares
    // 1 and matches. A negative index never matches.
    if (seen++ == index) {
      CopyBounded(card, found.cFileName, kCardNameChars);
      have = true;
    }
  } while (!have && FindNextFileW(search, &found));
  FindClose(search);
  if (!have) return 0;
  DWORD cardFree = 0, cardTotal = 0;
  ULARGE_INTEGER available, bytes, freeBytes;
  // When the query fails the card is still reported, with both sizes 0.
  if (GetDiskFreeSpaceExW(card, &available, &bytes, &freeBytes)) {
    // Shifting by 10 turns bytes into kilobytes before the cut to 32 bits: 67108864 bytes become
    // 65536.
    cardTotal = static_cast<DWORD>(bytes.QuadPart >> 10);
    cardFree = static_cast<DWORD>(freeBytes.QuadPart >> 10);
  }
  CopyBounded(name, card, kCardNameChars);
  *free = cardFree;
  *total = cardTotal;
  return 1;
}

int CSI::GetVolume() {
  DWORD volume = 0;
  if (waveOutGetVolume(nullptr, &volume) != MMSYSERR_NOERROR) return 0;
  // The low word is the left channel, and the right one is ignored. 0xFFFF gives level 10, and the
  // division rounds down.
  return static_cast<int>((volume & 0xFFFF) * kVolumeLevels / 0xFFFF);
}

BOOL CSI::SetVolume(int level) {
  if (level < 0) level = 0;
  if (level > kVolumeLevels) level = kVolumeLevels;
  // Level 10 gives 0xFFFF, so the value fits one word and can be repeated in the high word for the
  // right channel.
  const DWORD value = static_cast<DWORD>(level) * 0xFFFF / kVolumeLevels;
  return waveOutSetVolume(nullptr, (value & 0xFFFF) | (value << 16)) == MMSYSERR_NOERROR ? 1 : 0;
}

int CSI::GetBright() {
  const wchar_t* value = BrightnessValue();
  CRegistry key;
  DWORD level = 0;
  // The level stays 0 when the key cannot be opened.
  if (key.Open(HKEY_CURRENT_USER, kBacklightKey, TRUE, FALSE, FALSE, 0)) key.ReadDWORD(value, &level);
  return static_cast<int>(level);
}

BOOL CSI::SetBright(int level) {
  // Only the lower end is limited here; a large level is stored as given.
  if (level < 0) level = 0;
  const wchar_t* value = BrightnessValue();
  CRegistry key;
  if (key.Open(HKEY_CURRENT_USER, kBacklightKey, FALSE, FALSE, FALSE, 0))
    key.WriteDWORD(value, static_cast<DWORD>(level));
  // The event follows the registry write, since a driver woken earlier could read the old value.
  // CreateEventW opens the event if it already exists under this name.
  HANDLE changed = CreateEventW(nullptr, FALSE, FALSE, kBacklightChangeEvent);
  if (changed) {
    EventModify(changed, EVENT_SET);
    CloseHandle(changed);
  }
  return 1;
}

BOOL CSI::LaunchCPL(int index) {
  // This check also guards the table lookup below.
  if (index < 0 || index >= kControlPanelCount) return 0;
  const int model = CSH::GetDeviceModel();
  const wchar_t* argument = kPanelArguments[index];
  // Index 0 differs on one model only, index 1 on two; every other index uses the table on all
  // models.
  if (index == 0 && model == kModelH3900) argument = kModel2PowerPanel;
  if (index == 1 && (model == kModelH3800 || model == kModelH3900)) argument = kModelBacklightPanel;
  CSH::Execute(kControlPanelHost, argument);
  return 1;
}

CModuleInfo::CModuleInfo() { SetModuleName(nullptr); }

CModuleInfo::CModuleInfo(HINSTANCE instance) { SetModuleName(instance); }

CModuleInfo::CModuleInfo(const wchar_t* path) {
  CopyBounded(m_szPath, path, MAX_PATH);
  m_szWork[0] = L'\0';
}

BOOL CModuleInfo::SetModuleName(HINSTANCE instance) {
  // Both buffers are emptied first, so the path is an empty string if the module's name cannot be
  // read.
  m_szPath[0] = m_szWork[0] = L'\0';
  GetModuleFileNameW(instance ? instance : IceGetInstance(), m_szPath, MAX_PATH);
  return 1;
}

wchar_t* CModuleInfo::GetFullPath() {
  // The path getters all refill this one buffer, so a pointer returned earlier shows the new text
  // after the next call.
  CopyBounded(m_szWork, m_szPath, MAX_PATH);
  return m_szWork;
}

wchar_t* CModuleInfo::GetPath() {
  // The cut is made in the copy, and m_szPath stays whole. "\Windows\a.exe" gives "\Windows", and
  // "\a.exe" gives an empty string.
  wchar_t* slash = wcsrchr(GetFullPath(), L'\\');
  if (!slash) return nullptr;
  *slash = L'\0';
  return m_szWork;
}

wchar_t* CModuleInfo::GetPath(wchar_t* buffer) { return GetFileName(buffer); }

wchar_t* CModuleInfo::GetFileName(wchar_t* buffer) {
  const wchar_t* slash = wcsrchr(GetFullPath(), L'\\');
  if (!slash) return nullptr;
  CopyBounded(buffer, slash + 1, MAX_PATH);
  return m_szWork;
}

wchar_t* CModuleInfo::GetFileName() { return nullptr; }

// The text arrays are left unset; only entries below the counts are valid to read.
CWndList::CWndList() : m_nNames(0), m_nClasses(0) {}

BOOL CWndList::AddAvoidName(const wchar_t* name) {
  if (m_nNames >= kAvoidListSize) return 0;
  CopyBounded(m_szNames[m_nNames++], name, kAvoidEntryChars);
  return 1;
}

BOOL CWndList::AddAvoidClass(const wchar_t* className) {
  if (m_nClasses >= kAvoidListSize) return 0;
  CopyBounded(m_szClasses[m_nClasses++], className, kAvoidEntryChars);
  return 1;
}

// Only the counts go back to 0; the old text stays until new entries overwrite it.
void CWndList::ResetAvoidList() { m_nNames = m_nClasses = 0; }
