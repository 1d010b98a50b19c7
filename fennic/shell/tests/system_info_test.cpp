// CSI, CModuleInfo, CWndList and CApplet on the emulated device: its battery,
// volume and backlight settings, the control panel host it starts, and a
// Today item window answering the Today screen's messages.
#include <windows.h>

#include <string>
#include <vector>

#include "coredll.h"
#include "coredll_private.h"
#include "device_test.h"
#include "guarded_heap.h"
#include "shell_ops.h"
#include "system_info.h"
#include "test_window.h"
#include "today_applet.h"
#include "win_app.h"

using harness::DeviceLogText;
using harness::DeviceTest;

namespace {

// A failed ASSERT_EQ returns only from this helper. The calling test is marked failed but runs on
// with the old setting.
void SetDeviceDword(const wchar_t* name, DWORD value) {
  ASSERT_EQ(ERROR_SUCCESS, RegSetKeyValueW(HKEY_LOCAL_MACHINE, coredll::kDeviceKey, name, REG_DWORD,
                                           &value, sizeof(value)));
}

// A DWORD of HKCU "ControlPanel\BackLight", or -1 when missing.
long long Brightness(const wchar_t* name) {
  DWORD value = 0, size = sizeof(value);
  if (RegGetValueW(HKEY_CURRENT_USER, fennic_shell::kBacklightKey, name, RRF_RT_REG_DWORD, nullptr,
                   &value, &size) != ERROR_SUCCESS)
    return -1;
  // Widening to long long keeps a stored 0xFFFFFFFF as 4294967295, so it can't be mistaken for the
  // -1 of a missing value.
  return value;
}

class SystemInfoTest : public DeviceTest {};

TEST_F(SystemInfoTest, PowerInfoComesFromTheDeviceBatteryWithUnknownValuesAsMinusOne) {
  // Percentages above 100 (255 and 300) come back as -1, while 0 is a real reading and stays 0. A
  // line state of 7 comes back as 255, not -1.
  const struct {
    DWORD percent, line;
    int mains, main, backup;
  } kCases[] = {{57, 0, 0, 57, 100}, {100, 1, 1, 100, 100}, {255, 1, 1, -1, 100},
                {300, 0, 0, -1, 100}, {0, 7, 255, 0, 100}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.percent);
    SetDeviceDword(coredll::kBatteryPercentValue, c.percent);
    SetDeviceDword(coredll::kACLineValue, c.line);
    // No row expects 99, so an output that GetPowerInfo leaves unwritten fails its check.
    int mains = 99, main = 99, backup = 99;
    EXPECT_EQ(1, CSI::GetPowerInfo(&mains, &main, &backup));
    EXPECT_EQ(c.mains, mains);
    EXPECT_EQ(c.main, main);
    EXPECT_EQ(c.backup, backup);
  }
}

TEST_F(SystemInfoTest, VolumeLevelsMapToTheDeviceVolume) {
  // The rows fit low word * 10 / 65535, rounded down: 0x7FFF gives 4.99 and so 4, 0x199A (6554)
  // just reaches 1, and 0x1999 (6553) stays at 0. The high word has no effect, as 0xFFFF0000 reads
  // as 0.
  const struct {
    DWORD device;
    int level;
  } kReads[] = {{0xFFFFFFFF, 10}, {0x0000FFFF, 10}, {0xFFFF0000, 0}, {0x00007FFF, 4}, {0x199A, 1}, {0x1999, 0}};
  for (const auto& c : kReads) {
    SetDeviceDword(coredll::kWaveVolumeValue, c.device);
    EXPECT_EQ(c.level, CSI::GetVolume()) << std::hex << c.device;
  }
  // Levels are clamped to 0..10 first, so 11 writes as 10 and -2 as 0. The level * 65535 / 10,
  // rounded down, then goes into both words: 5 gives 32767, which is 0x7FFF7FFF. Rounding down
  // both ways means that level 5 reads back as 4.
  const struct {
    int level;
    DWORD device;
  } kWrites[] = {{5, 0x7FFF7FFF}, {10, 0xFFFFFFFF}, {0, 0}, {1, 0x19991999}, {11, 0xFFFFFFFF},
                 {-2, 0}};
  for (const auto& c : kWrites) {
    SCOPED_TRACE(c.level);
    EXPECT_EQ(1, CSI::SetVolume(c.level));
    DWORD volume = 0;
    ASSERT_EQ(MMSYSERR_NOERROR, waveOutGetVolume(nullptr, &volume));
    EXPECT_EQ(c.device, volume);
  }
}

TEST_F(SystemInfoTest, BrightnessIsKeptPerPowerSourceAndTheDriverIsTold) {
  using namespace fennic_shell;
  // The event resets itself, so each successful wait uses up one signal, and the next wait can
  // succeed only if a later SetBright signals again.
  HANDLE changed = CreateEventW(nullptr, FALSE, FALSE, kBacklightChangeEvent);
  ASSERT_NE(nullptr, changed);
  // Without the key nothing is written, but the driver is still told.
  EXPECT_EQ(1, CSI::SetBright(5));
  EXPECT_EQ(-1, Brightness(kBrightnessOnBatteryValue));
  // The zero timeout requires the event to be set already when SetBright returns.
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(changed, 0));

  HKEY key = nullptr;
  // The key is created without values, so the GetBright below meets an existing key with no
  // brightness in it and has to answer 0.
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CURRENT_USER, kBacklightKey, 0, nullptr, 0,
                                           KEY_ALL_ACCESS, nullptr, &key, nullptr));
  RegCloseKey(key);
  SetDeviceDword(coredll::kACLineValue, AC_LINE_OFFLINE);
  EXPECT_EQ(0, CSI::GetBright());
  // A negative level is stored as 0, not refused.
  EXPECT_EQ(1, CSI::SetBright(-3));
  EXPECT_EQ(0, Brightness(kBrightnessOnBatteryValue));
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(changed, 0));
  EXPECT_EQ(1, CSI::SetBright(7));
  EXPECT_EQ(7, CSI::GetBright());
  // Setting the level on battery must not create the mains value. The next block relies on that
  // value still being missing.
  EXPECT_EQ(-1, Brightness(kBrightnessOnMainsValue));

  SetDeviceDword(coredll::kACLineValue, AC_LINE_ONLINE);
  // The battery value is 7 by now, so 0 shows that GetBright doesn't fall back on the other power
  // source's level.
  EXPECT_EQ(0, CSI::GetBright());
  EXPECT_EQ(1, CSI::SetBright(9));
  EXPECT_EQ(9, Brightness(kBrightnessOnMainsValue));
  EXPECT_EQ(7, Brightness(kBrightnessOnBatteryValue));
  EXPECT_EQ(9, CSI::GetBright());
  CloseHandle(changed);
}

TEST_F(SystemInfoTest, LaunchCplOpensThePanelOfTheDeviceModel) {
  // The panel depends on both the index and the OEM string: index 1 opens mycpl.cpl 2,0 on the
  // H3800 but cplmain.cpl 6,2 on the Jornada.
  const struct {
    const wchar_t* oem;
    int index;
    const char* panel;
  } kCases[] = {
      {L"Maker Pocket PC", 0, "cplmain.cpl 3,0"},    {L"Maker Pocket H3900", 0, "mycpl.cpl 5,0"},
      {L"Maker Pocket H3800", 0, "cplmain.cpl 3,0"}, {L"Maker Pocket H3800", 1, "mycpl.cpl 2,0"},
      {L"Maker Jornada 545", 1, "cplmain.cpl 6,2"},  {L"Maker Pocket PC", 18, "cplmain.cpl 17,0"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.panel);
    // The byte count of a REG_SZ includes the terminator: the 15 characters of "Maker Pocket PC"
    // make (15 + 1) * 2 = 32 bytes.
    ASSERT_EQ(ERROR_SUCCESS, RegSetKeyValueW(HKEY_LOCAL_MACHINE, coredll::kDeviceKey,
                                             coredll::kOemInfoValue, REG_SZ, c.oem,
                                             static_cast<DWORD>((wcslen(c.oem) + 1) * 2)));
    // The log is emptied for each row because the first and third rows expect the same line, and a
    // leftover one would satisfy the wait below.
    DeleteFileW(L"\\DeviceLog.txt");
    EXPECT_EQ(1, CSI::LaunchCPL(c.index));
    // The closing newline makes the match cover the end of the line, so a longer number after the
    // comma can't pass.
    const std::string line = std::string("control panel: ") + c.panel + "\n";
    EXPECT_TRUE(harness::WaitUntil(
        [&] { return DeviceLogText().find(line) != std::string::npos; }, 5000))
        << DeviceLogText();
    // The host has to be gone before the next row starts, and the check after the loop that no
    // CtlPnlHost window appears would also find a leftover one.
    CSH::KillApp(L"ctlpnl.exe");
    EXPECT_TRUE(harness::WaitUntil([] { return !FindWindowW(L"CtlPnlHost", nullptr); }, 5000));
  }
  DeleteFileW(L"\\DeviceLog.txt");
  // Index 18 was accepted above, so 19 is the first one past the end. Both calls must fail without
  // starting the host, which gets half a second to show itself.
  EXPECT_EQ(0, CSI::LaunchCPL(19));
  EXPECT_EQ(0, CSI::LaunchCPL(-1));
  EXPECT_EQ(nullptr, harness::WaitForWindow(L"CtlPnlHost", 500));
  EXPECT_EQ(std::string::npos, DeviceLogText().find("control panel:")) << DeviceLogText();
}

TEST_F(SystemInfoTest, StoreMemoryAndCardsAreTheDevicesOwn) {
  DWORD free = 0, total = 0;
  EXPECT_EQ(1, CSI::GetStoreStatus(&free, &total));
  STORE_INFORMATION info = {};
  ASSERT_TRUE(GetStoreInformation(&info));
  EXPECT_EQ(info.dwFreeSize, free);
  // The expected total is the sum of the two fields, so dwStoreSize counts here as the used part
  // and not as the whole store.
  EXPECT_EQ(info.dwStoreSize + info.dwFreeSize, total);
  EXPECT_EQ(1, CSI::GetMemoryStatus(&free, &total));
  EXPECT_GT(total, 0u);
  // Memory use changes from moment to moment, so only the relation between the two numbers is
  // checked.
  EXPECT_LE(free, total);
  // Without a card nothing is written.
  wchar_t name[32] = L"sentinel";
  DWORD cardFree = 7, cardTotal = 7;
  EXPECT_EQ(0, CSI::GetSTCardInfo(0, name, &cardFree, &cardTotal));
  EXPECT_STREQ(L"sentinel", name);
  EXPECT_EQ(7u, cardFree);
  EXPECT_EQ(7u, cardTotal);

  // A REG_MULTI_SZ list ends with two terminators: the written \0 and the literal's own. sizeof
  // counts both, giving (12 + 2) * 2 = 28 bytes.
  const wchar_t kCards[] = L"Storage Card\0";
  ASSERT_EQ(ERROR_SUCCESS, RegSetKeyValueW(HKEY_LOCAL_MACHINE, coredll::kDeviceKey,
                                           coredll::kStorageCardsValue, REG_MULTI_SZ, kCards,
                                           sizeof(kCards)));
  ASSERT_TRUE(CreateDirectoryW(L"\\Storage Card", nullptr));
  EXPECT_EQ(1, CSI::GetSTCardInfo(0, name, &cardFree, &cardTotal));
  EXPECT_STREQ(L"Storage Card", name);
  ULARGE_INTEGER available, bytes, freeBytes;
  ASSERT_TRUE(GetDiskFreeSpaceExW(L"\\Storage Card", &available, &bytes, &freeBytes));
  // The card's sizes are in kilobytes: the shift by 10 divides the byte count by 1024.
  EXPECT_EQ(static_cast<DWORD>(bytes.QuadPart >> 10), cardTotal);
  EXPECT_GT(cardTotal, 0u);
  EXPECT_LE(cardFree, cardTotal);
  // The list names one card, so index 1 is already past its end.
  EXPECT_EQ(0, CSI::GetSTCardInfo(1, name, &cardFree, &cardTotal));
}

TEST(ModuleInfoTest, PathPartsOfAModule) {
  CModuleInfo rousa(L"\\Windows\\Rousa.exe");
  EXPECT_STREQ(L"\\Windows\\Rousa.exe", rousa.GetFullPath());
  EXPECT_STREQ(L"\\Windows", rousa.GetPath());
  wchar_t name[MAX_PATH] = L"sentinel";
  // With a buffer, GetFileName and GetPath act alike: both return the full path and put the name
  // after the last backslash into the buffer.
  EXPECT_STREQ(L"\\Windows\\Rousa.exe", rousa.GetFileName(name));
  EXPECT_STREQ(L"Rousa.exe", name);
  wcscpy(name, L"sentinel");
  EXPECT_STREQ(L"\\Windows\\Rousa.exe", rousa.GetPath(name));
  EXPECT_STREQ(L"Rousa.exe", name);
  // Without a buffer GetFileName has nowhere to put the name and returns null, whereas GetPath
  // returns the folder.
  EXPECT_EQ(nullptr, rousa.GetFileName());

  CModuleInfo bare(L"Rousa.exe");
  wcscpy(name, L"sentinel");
  // With no backslash there is no folder to split off: both calls return null and the buffer keeps
  // its old text.
  EXPECT_EQ(nullptr, bare.GetPath());
  EXPECT_EQ(nullptr, bare.GetFileName(name));
  EXPECT_STREQ(L"sentinel", name);

  CModuleInfo library(GetModuleHandleW(L"Fennic.dll"));
  // The comparison ignores case because the loader may report the path in another case than the
  // one written here.
  EXPECT_EQ(0, _wcsicmp(L"D:\\Windows\\Fennic.dll", library.GetFullPath()));
  EXPECT_EQ(0, _wcsicmp(L"D:\\Windows", library.GetPath()));
}

TEST(WndListTest, EachListHoldsThirtyTwoEntriesOf127Characters) {
  CWndList list;
  for (int i = 0; i < 32; ++i) {
    EXPECT_EQ(1, list.AddAvoidName(L"name"));
    EXPECT_EQ(1, list.AddAvoidClass(L"class"));
  }
  EXPECT_EQ(0, list.AddAvoidName(L"33rd"));
  EXPECT_EQ(0, list.AddAvoidClass(L"33rd"));
  // The refused 33rd name must not change the count.
  EXPECT_EQ(32, list.GetAvoidNameCount());
  list.ResetAvoidList();
  EXPECT_EQ(0, list.GetAvoidNameCount());
  EXPECT_EQ(0, list.GetAvoidClassCount());
  const std::wstring longName(200, L'x');
  // A name that is too long is still accepted with 1 and cut to its first 127 characters.
  EXPECT_EQ(1, list.AddAvoidName(longName.c_str()));
  EXPECT_EQ(std::wstring(127, L'x'), list.GetAvoidName(0));
}

// What reached the item window's own class procedure (default processing).
std::vector<UINT> g_defaultMessages;

LRESULT CALLBACK ItemClassProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  g_defaultMessages.push_back(m);
  return DefWindowProcW(h, m, w, l);
}

// Its memory faults on any use after it is deleted.
class CountingApplet : public CApplet, public harness::GuardedHeap<CountingApplet> {
 public:
  BOOL OnTodayClearCache() override {
    ++clears;
    // The base returns 1 here, yet the message must answer 0. The test thereby shows that this
    // result doesn't reach the sender.
    return CApplet::OnTodayClearCache();
  }
  BOOL OnTodayQueryRefreshCache(TODAYLISTITEM* item) override {
    lastItem = item;
    return refresh;
  }
  int clears = 0;
  TODAYLISTITEM* lastItem = nullptr;
  BOOL refresh = 1;
};

TEST(AppletTest, TodayCacheMessagesAreAnsweredWithoutDefaultProcessing) {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  SetIceInstance(instance);
  ASSERT_TRUE(harness::RegisterTestClass(L"TODAY_ITEM_TEST", ItemClassProc));
  HWND today = CreateWindowW(L"STATIC", L"Today", WS_POPUP, 0, 26, 240, 268, nullptr, nullptr,
                             instance, nullptr);
  ASSERT_NE(nullptr, today);

  auto* applet = new CountingApplet;
  const RECT rect = {0, 40, 240, 60};
  ASSERT_EQ(applet, applet->Create(L"TODAY_ITEM_TEST", rect, today));
  HWND item = applet->GetHWnd();
  EXPECT_EQ(today, GetParent(item));
  EXPECT_EQ(static_cast<DWORD>(WS_CHILD), GetWindowLongW(item, GWL_STYLE) & (WS_CHILD | WS_VISIBLE));
  RECT placed = {};
  GetWindowRect(item, &placed);
  EXPECT_EQ(20, placed.bottom - placed.top);

  g_defaultMessages.clear();
  auto* record = reinterpret_cast<TODAYLISTITEM*>(0x1234);
  EXPECT_EQ(1, SendMessageW(item, fennic_shell::kTodayQueryRefreshCacheMessage,
                            reinterpret_cast<WPARAM>(record), 0));
  EXPECT_EQ(record, applet->lastItem);
  applet->refresh = 0;
  EXPECT_EQ(0, SendMessageW(item, fennic_shell::kTodayQueryRefreshCacheMessage, 0, 0));
  EXPECT_EQ(0, SendMessageW(item, fennic_shell::kTodayClearCacheMessage, 0, 0));
  EXPECT_EQ(1, applet->clears);
  EXPECT_TRUE(g_defaultMessages.empty());
  SendMessageW(item, WM_USER + 7, 0, 0);
  EXPECT_EQ(std::vector<UINT>{WM_USER + 7}, g_defaultMessages);

  // The base item has nothing to refresh.
  CApplet plain;
  ASSERT_NE(nullptr, plain.Create(L"TODAY_ITEM_TEST", rect, today));
  EXPECT_EQ(0, SendMessageW(plain.GetHWnd(), fennic_shell::kTodayQueryRefreshCacheMessage, 0, 0));

  // The Today screen owns the window: deleting the object leaves it, and the
  // Today screen's next messages reach the item's own class, not the object.
  delete applet;
  EXPECT_TRUE(IsWindow(item));
  g_defaultMessages.clear();
  EXPECT_EQ(0, SendMessageW(item, fennic_shell::kTodayQueryRefreshCacheMessage, 0, 0));
  EXPECT_EQ(0, SendMessageW(item, fennic_shell::kTodayClearCacheMessage, 0, 0));
  const std::vector<UINT> toClass = {fennic_shell::kTodayQueryRefreshCacheMessage,
                                     fennic_shell::kTodayClearCacheMessage};
  EXPECT_EQ(toClass, g_defaultMessages);
  DestroyWindow(today);
  SetIceInstance(nullptr);
}

}  // namespace
