// PlxApplet: its rules (battery poll, battery icons, tap columns), its entry
// point and refresh answer as the Today screen calls them, and the item on a
// booted device: taps that open the control panel, switch pages and open the
// options program, and the battery icon the device's battery shows.
#include <windows.h>

#include <string>

#include "applet_rules.h"
#include "coredll.h"
#include "coredll_private.h"
#include "ctlpnl.h"
#include "device_input.h"
#include "process_controls.h"
#include "today_pages_device.h"

using harness::ScreenPixel;
using harness::ScreenPixelIs;
using harness::WaitUntil;
using namespace pages_test;
using namespace plxapplet;

namespace {

constexpr wchar_t kLibrary[] = L"\\Windows\\PlxApplet.dll";
constexpr wchar_t kItemClass[] = L"PlexaApplet";
constexpr SampleItem kPlexa = {L"KOVI Plexa", L"\\Windows\\PlxApplet.dll", 1};

TEST(AppletRules, BatteryTimeIsRaisedToTenDefaultsForNothingAndIsClamped) {
  const struct {
    bool present;
    DWORD value, seconds;
  } kCases[] = {{false, 0, 60}, {true, 0, 60},  {true, 5, 10},     {true, 9, 10},          {true, 10, 10},
                {true, 40, 40}, {true, 3600, 3600}, {true, 3601, 3600}, {true, 0xFFFFFFFF, 3600}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.present << " " << c.value);
    EXPECT_EQ(c.seconds, PollSeconds(c.present, c.value));
  }
}

TEST(AppletRules, BatteryIconsByStateInTheirOrder) {
  const struct {
    int read;
    BYTE line, flag, percent;
    int icon;
  } kCases[] = {{0, 0, 1, 90, kIconBatteryUnknown},   {1, 1, 255, 90, kIconBatteryUnknown},
                {1, 1, 8, 20, kIconBatteryMains},     {1, 0, 4, 39, kIconBatteryLow},
                {1, 0, 2, 40, kIconBatteryHalf},      {1, 0, 1, 79, kIconBatteryHalf},
                {1, 0, 1, 80, kIconBatteryFull},      {1, 0, 1, 100, kIconBatteryFull},
                {1, 0, 1, 0, kIconBatteryLow},        {1, 0, 1, 255, kIconBatteryUnknown}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.read << " " << int(c.line) << " " << int(c.flag) << " " << int(c.percent));
    EXPECT_EQ(c.icon, BatteryIconFor(c.read, c.line, c.flag, c.percent));
  }
}

TEST(AppletRules, TapColumns) {
  const struct {
    unsigned x;
    int current;
    TapAction action;
    int page;
  } kCases[] = {{0, 0, TapAction::kControlPanel, -1},   {149, 0, TapAction::kControlPanel, -1},
                {150, 1, TapAction::kPage, 0},          {167, 1, TapAction::kPage, 0},
                {168, 0, TapAction::kPage, 1},          {221, 0, TapAction::kPage, 3},
                {150, 0, TapAction::kNothing, -1},      {222, 0, TapAction::kOptions, -1},
                {239, 3, TapAction::kOptions, -1},      {240, 0, TapAction::kNothing, -1},
                {65535, 0, TapAction::kNothing, -1}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.x << " on page " << c.current);
    int page = -1;
    EXPECT_EQ(c.action, TapAt(c.x, c.current, &page));
    EXPECT_EQ(c.page, page);
  }
}

class EntryPointTest : public harness::DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    library_ = LoadLibraryW(kLibrary);
    ASSERT_NE(nullptr, library_);
    entry_ = reinterpret_cast<today::InitializeCustomItemFn>(
        GetProcAddress(library_, MAKEINTRESOURCEA(today::kInitializeItemOrdinal)));
    ASSERT_NE(nullptr, entry_);
    parent_ = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 240, 100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, parent_);
  }
  void TearDown() override {
    if (parent_) DestroyWindow(parent_);
    if (library_) FreeLibrary(library_);
    DeviceTest::TearDown();
  }
  HMODULE library_ = nullptr;
  today::InitializeCustomItemFn entry_ = nullptr;
  HWND parent_ = nullptr;
};

TEST_F(EntryPointTest, ItemWindowHeightAndOneCachedBlockForEveryCall) {
  TODAYLISTITEM disabled = {};
  disabled.cyp = 77;
  EXPECT_EQ(nullptr, entry_(&disabled, parent_));
  EXPECT_EQ(77u, disabled.cyp);
  EXPECT_EQ(nullptr, entry_(nullptr, parent_));

  TODAYLISTITEM first = {}, second = {};
  first.fEnabled = second.fEnabled = 1;
  HWND a = entry_(&first, parent_);
  HWND b = entry_(&second, parent_);
  ASSERT_NE(nullptr, a);
  ASSERT_NE(nullptr, b);
  wchar_t cls[64] = {}, title[64] = {};
  GetClassNameW(a, cls, 64);
  GetWindowTextW(a, title, 64);
  EXPECT_STREQ(kItemClass, cls);
  EXPECT_STREQ(L"Plexa Applet", title);
  EXPECT_EQ(parent_, GetParent(a));
  EXPECT_TRUE(GetWindowLongW(a, GWL_STYLE) & WS_CHILD);
  EXPECT_EQ(20u, first.cyp);
  EXPECT_EQ(10u, first.cbCachedData);
  ASSERT_NE(nullptr, first.prgbCachedData);
  // No new block per call: the Today screen never frees one.
  EXPECT_EQ(first.prgbCachedData, second.prgbCachedData);

  const struct {
    DWORD cyp;
    LRESULT answer;
  } kQueries[] = {{20, 0}, {35, 1}, {0, 1}, {20, 0}};
  for (const auto& q : kQueries) {
    SCOPED_TRACE(q.cyp);
    first.cyp = q.cyp;
    EXPECT_EQ(q.answer, SendMessageW(a, today::WM_TODAYCUSTOM_QUERYREFRESHCACHE,
                                     reinterpret_cast<WPARAM>(&first), reinterpret_cast<LPARAM>(&first)));
    EXPECT_EQ(20u, first.cyp);
  }
  DestroyWindow(a);
  DestroyWindow(b);
}

// The item on the Today screen of a booted device.
class PlxAppletTest : public TodayPagesDevice {
 protected:
  // Boots with the item first and the three sample items; the item's window.
  HWND BootWithApplet() {
    RegisterItem(kPlexa);
    if (!BootWithItems()) return nullptr;
    return WaitForItem();
  }
  // The item's window once the Today screen has laid it out (also again after a reload).
  HWND WaitForItem() {
    HWND item = nullptr;
    WaitUntil([&] {
      item = FindWindowExW(FindWindowW(devshell::kTodayClass, nullptr), nullptr, kItemClass, nullptr);
      return item && IsWindowVisible(item) && GetWindowRect(item, &rect_) && rect_.bottom - rect_.top == 20;
    }, 10000);
    return item;
  }
  // The pages as the options program saves them in plug-in mode: each with the item.
  static void SavePagesWithApplet() {
    SavePages();
    for (int page = 0; page < plexa::kPageCount; ++page) {
      const std::wstring key = std::wstring(plexa::kPageKeys[page]) + L"\\" + kPlexa.name;
      SetDword(key, plexa::kValueEnabled, 1);
      SetDword(key, plexa::kValueOrder, 1);
    }
  }
  void TapItem(int x) { device_input::DeviceTap(rect_.left + x, rect_.top + 10); }
  bool ItemPixelIs(int x, int y, COLORREF colour) const { return ScreenPixelIs(rect_.left + x, rect_.top + y, colour); }
  bool ItemPixelNear(int x, int y, COLORREF colour) const { return ScreenPixelNear(rect_.left + x, rect_.top + y, colour); }
  COLORREF ItemPixel(int x, int y) const { return ScreenPixel(rect_.left + x, rect_.top + y); }
  RECT rect_ = {};
};

// Where the battery icons show their state: the cell's lower inside, at (222, 14).
constexpr int kCellX = 222, kCellY = 14;
constexpr COLORREF kLowRed = RGB(0xE0, 0x10, 0x10);
constexpr COLORREF kHalfYellow = RGB(0xE0, 0xC0, 0x10);
constexpr COLORREF kFullGreen = RGB(0x10, 0xC0, 0x10);

TEST_F(PlxAppletTest, SitsFirstOnTheTodayScreenTwentyPixelsHigh) {
  HWND item = BootWithApplet();
  ASSERT_NE(nullptr, item);
  EXPECT_EQ(20, rect_.bottom - rect_.top);
  EXPECT_EQ(240, rect_.right - rect_.left);
  HWND owner = FindWindowExW(FindWindowW(devshell::kTodayClass, nullptr), nullptr, nullptr, kOwner.name);
  RECT ownerRect = {};
  // Laid out once every item has loaded: the owner right below the item.
  EXPECT_TRUE(WaitUntil([&] { return GetWindowRect(owner, &ownerRect) && GetWindowRect(item, &rect_) && rect_.bottom == ownerRect.top; }, 5000))
      << rect_.bottom << " " << ownerRect.top;
  // The selected page's mark in the default text colour, dark blue, behind button 1.
  EXPECT_TRUE(WaitUntil([&] { return ItemPixelIs(151, 1, RGB(0, 0, 0xA0)); }, 5000)) << std::hex << ItemPixel(151, 1);
  // The background is the Today screen's own, white on the default theme.
  EXPECT_TRUE(ItemPixelIs(20, 10, RGB(255, 255, 255))) << std::hex << ItemPixel(20, 10);
}

TEST_F(PlxAppletTest, TapsOpenTheControlPanelSwitchPagesAndOpenTheOptions) {
  SavePagesWithApplet();
  SetDword(plexa::kPlexaKey, plexa::kValueCurrent, 1);
  ASSERT_NE(nullptr, BootWithApplet());
  DeleteFileW(plexa::kOptionsShortcut);
  ASSERT_TRUE(SHCreateShortcut(const_cast<wchar_t*>(plexa::kOptionsShortcut),
                               const_cast<wchar_t*>(L"\"\\Windows\\probe.exe\" regset Started options")));

  // 149: the date area opens the control panel on the system's page 16.
  TapItem(149);
  EXPECT_TRUE(WaitUntil([] { return harness::DeviceLogText().find("control panel: cplmain.cpl 16,0") != std::string::npos; }, 10000))
      << harness::DeviceLogText();
  // Sent behind the Today screen by the task bar's close button, as a person does.
  ASSERT_NE(nullptr, harness::WaitForWindow(ctlpnl::kControlPanelClass, 5000));
  // The task bar shows the control panel's title and its close button once it is in front.
  EXPECT_TRUE(WaitUntil([] {
    wchar_t title[64] = {};
    GetWindowTextW(FindWindowW(devshell::kTaskBarClass, nullptr), title, 64);
    return IsWindowVisible(FindWindowW(ctlpnl::kControlPanelClass, nullptr)) && wcscmp(title, devshell::kTodayTitle) != 0;
  }, 5000));
  device_input::DeviceTap(229, 10);
  EXPECT_TRUE(WaitUntil([] {
    wchar_t cls[64] = {};
    GetClassNameW(GetForegroundWindow(), cls, 64);
    return wcscmp(cls, devshell::kDesktopClass) == 0;
  }, 5000));

  // 150: page 1, the owner alone, without the Today screen's own date line.
  HWND before = WaitForItem();
  TapItem(150);
  EXPECT_TRUE(WaitUntil([] { return ShownItems() == "O" && ReadDword(plexa::kPlexaKey, plexa::kValueCurrent, 9) == 0; }, 10000))
      << ShownItems();
  EXPECT_EQ(0u, ReadDword(plexa::kTodayKey, plexa::kValueDate, 9));
  // The item is made again by the reload; page 2 from the new one.
  ASSERT_TRUE(WaitUntil([&] { HWND now = WaitForItem(); return now && now != before; }, 10000));
  TapItem(150 + 18 + 8);
  EXPECT_TRUE(WaitUntil([] { return ShownItems() == "CB" && ReadDword(plexa::kPlexaKey, plexa::kValueCurrent, 9) == 1; }, 10000))
      << ShownItems();

  // 222: the options program through its shortcut.
  ASSERT_NE(nullptr, WaitForItem());
  TapItem(222);
  wchar_t started[32] = {};
  EXPECT_TRUE(WaitUntil([&] {
    DWORD size = sizeof(started);
    return RegGetValueW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\KOVI\\Probe", L"Started", RRF_RT_REG_SZ, nullptr, started,
                        &size) == ERROR_SUCCESS;
  }, 10000));
  EXPECT_STREQ(L"options", started);
  DeleteFileW(plexa::kOptionsShortcut);
  harness::EndProgramOfWindow(ctlpnl::kControlPanelClass);
}

TEST_F(PlxAppletTest, BatteryIconFollowsTheDeviceBattery) {
  const std::wstring device = coredll::kDeviceKey;
  SetDword(device, coredll::kACLineValue, 0);
  SetDword(device, coredll::kBatteryPercentValue, 40);
  SetDword(plexa::kPlexaKey, plexa::kValueBatteryTime, 5);
  ASSERT_NE(nullptr, BootWithApplet());
  EXPECT_TRUE(WaitUntil([&] { return ItemPixelNear(kCellX, kCellY, kHalfYellow); }, 5000)) << std::hex << ItemPixel(kCellX, kCellY);
  // Checked every 10 s at the most often.
  SetDword(device, coredll::kBatteryPercentValue, 80);
  EXPECT_TRUE(WaitUntil([&] { return ItemPixelNear(kCellX, kCellY, kFullGreen); }, 15000)) << std::hex << ItemPixel(kCellX, kCellY);
  SetDword(device, coredll::kBatteryPercentValue, 39);
  EXPECT_TRUE(WaitUntil([&] { return ItemPixelNear(kCellX, kCellY, kLowRed); }, 15000)) << std::hex << ItemPixel(kCellX, kCellY);
}

TEST_F(PlxAppletTest, WithoutTheBatteryTheOptionsIconTakesItsPlace) {
  SetDword(plexa::kPlexaKey, plexa::kValueBatteryOn, 0);
  SetDword(coredll::kDeviceKey, coredll::kBatteryPercentValue, 40);
  ASSERT_NE(nullptr, BootWithApplet());
  // The options arrow at (222, 2) draws from x 229; no battery cell at (222, 14).
  EXPECT_TRUE(WaitUntil([&] { return ItemPixelNear(229, 10, RGB(0x30, 0x30, 0x30)); }, 5000)) << std::hex << ItemPixel(229, 10);
  EXPECT_TRUE(ItemPixelIs(kCellX, kCellY, RGB(255, 255, 255))) << std::hex << ItemPixel(kCellX, kCellY);
}

// What a person may meet: no page saved, a page whose items are gone (one's
// library deleted, another's key removed), a battery of unknown charge. The
// item draws and answers every tap, and stays to switch back with.
TEST_F(PlxAppletTest, WithoutSavedPagesOrItemsAndWithAnUnknownBatteryItDrawsAndAnswersTaps) {
  SetDword(coredll::kDeviceKey, coredll::kACLineValue, 0);
  SetDword(coredll::kDeviceKey, coredll::kBatteryPercentValue, 255);
  // Page 3 alone names items: the owner, one whose library is gone, one no key holds.
  const std::wstring weather = std::wstring(plexa::kDumpKey) + L"\\Weather";
  SetString(weather, plexa::kValueDll, L"\\Windows\\Weather.dll");
  SetDword(weather, plexa::kValueType, plexa::kCustomItemType);
  for (const wchar_t* name : {kOwner.name, L"Weather", L"Clock"}) {
    const std::wstring entry = std::wstring(plexa::kPageKeys[2]) + L"\\" + name;
    SetDword(entry, plexa::kValueEnabled, 1);
    SetDword(entry, plexa::kValueOrder, 20);
  }
  ASSERT_NE(nullptr, BootWithApplet());
  // Page 1's mark; the unknown battery's grey question mark, no charge drawn below it.
  EXPECT_TRUE(WaitUntil([&] { return ItemPixelIs(151, 1, RGB(0, 0, 0xA0)); }, 5000)) << std::hex << ItemPixel(151, 1);
  EXPECT_TRUE(WaitUntil([&] { return ItemPixelNear(222, 7, RGB(0x80, 0x80, 0x80)); }, 5000)) << std::hex << ItemPixel(222, 7);
  EXPECT_TRUE(ItemPixelNear(kCellX, kCellY, RGB(255, 255, 255))) << std::hex << ItemPixel(kCellX, kCellY);

  const struct {
    int page;
    const char* shown;
  } kTaps[] = {{1, ""}, {2, "O"}, {0, ""}};
  for (const auto& t : kTaps) {
    SCOPED_TRACE(t.page);
    HWND before = WaitForItem();
    ASSERT_NE(nullptr, before);
    TapItem(150 + 18 * t.page + 8);
    EXPECT_TRUE(WaitUntil([&] {
      HWND now = WaitForItem();
      return now && now != before && ShownItems() == t.shown &&
             ReadDword(plexa::kPlexaKey, plexa::kValueCurrent, 9) == static_cast<DWORD>(t.page);
    }, 10000)) << ShownItems();
    EXPECT_TRUE(WaitUntil([&] { return ItemPixelIs(151 + 18 * t.page, 1, RGB(0, 0, 0xA0)); }, 5000))
        << std::hex << ItemPixel(151 + 18 * t.page, 1);
    EXPECT_TRUE(ItemPixelNear(222, 7, RGB(0x80, 0x80, 0x80))) << std::hex << ItemPixel(222, 7);
  }
  // The item whose library is gone is taken out of the dump and of the page.
  EXPECT_NE(ERROR_SUCCESS, RegGetValueW(HKEY_LOCAL_MACHINE, weather.c_str(), plexa::kValueDll, RRF_RT_REG_SZ, nullptr,
                                        nullptr, nullptr));
  EXPECT_EQ(0xdeadu, ReadDword((std::wstring(plexa::kPageKeys[2]) + L"\\Weather").c_str(), plexa::kValueEnabled, 0xdead));
}

}  // namespace
