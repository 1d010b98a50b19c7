// The Today pages end to end on a booted device, by taps only: PlxOption
// opened from the Start menu saves two pages with different items and
// themes; in tray mode the switcher on the menu bar switches them, in plug-in
// mode the Today item does. Each switch is read from the screen (the theme's
// background, the items that draw, the selected page's mark) and kept as a
// screenshot beside the results.
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "applet_rules.h"
#include "plxoption_session.h"
#include "process_controls.h"
#include "start_menu.h"
#include "switcher.h"
#include "today_pages_device.h"

namespace {

using harness::ScreenPixel;
using harness::ScreenPixelIs;
using namespace plxoption_session;

constexpr wchar_t kAppletClass[] = L"PlexaApplet";
// The switcher's button i on the screen: its cell's middle; its top row shows
// the selected button's white.
constexpr int kSwitcherTop = 320 - devshell::kMenuBarHeight + plxwin::kSwitcherY;
constexpr int SwitcherButtonX(int i) { return plxwin::kSwitcherX + plxwin::kButtonWidth * i + plxwin::kButtonWidth / 2; }
// The Today item's page button i: its column's middle; the mark behind the
// selected one shows in the row above the icons.
constexpr int AppletButtonX(int i) { return plxapplet::kDateRight + plxapplet::kColumnWidth * i + 8; }
constexpr COLORREF kWhite = RGB(255, 255, 255);
// A point of the Today screen's background below every item.
constexpr POINT kBackgroundPoint = {120, 150};

// The programs the Start menu lists, in its order: its folders' shortcuts by name, then Settings.
std::vector<std::wstring> StartMenuTitles() {
  std::vector<std::wstring> titles;
  for (const wchar_t* folder : {coredll::kStartMenuFolder, coredll::kProgramsFolder}) {
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((std::wstring(folder) + L"\\*.lnk").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) continue;
    do {
      if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        titles.push_back(std::wstring(found.cFileName, wcslen(found.cFileName) - 4));
    } while (FindNextFileW(search, &found));
    FindClose(search);
  }
  std::sort(titles.begin(), titles.end(),
            [](const std::wstring& a, const std::wstring& b) { return _wcsicmp(a.c_str(), b.c_str()) < 0; });
  titles.push_back(devshell::kSettingsTitle);
  return titles;
}

// Whether an item's window shows, drawing something other than the background colour.
bool ItemDraws(const wchar_t* name, COLORREF background) {
  HWND item = FindWindowExW(FindWindowW(devshell::kTodayClass, nullptr), nullptr, nullptr, name);
  RECT r = {};
  if (!item || !IsWindowVisible(item) || !GetWindowRect(item, &r) || r.bottom <= r.top) return false;
  const COLORREF bg = RGB(GetRValue(background) & 0xF8, GetGValue(background) & 0xFC, GetBValue(background) & 0xF8);
  for (DWORD pixel : harness::ScreenArea(r)) {
    const COLORREF seen = RGB((pixel >> 16) & 0xF8, (pixel >> 8) & 0xFC, pixel & 0xF8);
    if (seen != bg) return true;
  }
  return false;
}

// The sample items that show and draw, as "O", "C", "B" (pages_test::ShownItems, read from the pixels too).
std::string DrawnItems(COLORREF background) {
  std::string drawn;
  for (const auto* item : {&pages_test::kOwner, &pages_test::kCalendar, &pages_test::kBattery})
    if (ItemDraws(item->name, background)) drawn += harness::Narrow(item->name).substr(0, 1);
  return drawn;
}

DWORD CurrentPage() {
  return pages_test::ReadDword(plexa::kPlexaKey, plexa::kValueCurrent, 0xdeadbeef);
}

// The Today item's window once the Today screen has laid it out.
HWND AppletWindow(RECT* rect) {
  HWND item = FindWindowExW(FindWindowW(devshell::kTodayClass, nullptr), nullptr, kAppletClass, nullptr);
  if (!item || !IsWindowVisible(item) || !GetWindowRect(item, rect) || rect->bottom - rect->top != 20) return nullptr;
  return item;
}

// Whether the item shows colour at (x, y) of its own, within a margin.
bool ItemPixelNear(const RECT& item, int x, int y, COLORREF colour) {
  return pages_test::ScreenPixelNear(item.left + x, item.top + y, colour);
}

// The theme's text colour, which the Today item's page mark takes.
COLORREF ThemeTextColour() {
  return pages_test::ReadDword(L"Software\\Microsoft\\Color", L"4", RGB(0, 0, 0xA0));
}

class TodayPagesEndToEndTest : public TodayPagesScreenTest {
 protected:
  void TearDown() override {
    if (process_ && WaitForSingleObject(process_, 0) == WAIT_TIMEOUT) TerminateProcess(process_, 255);
    TodayPagesScreenTest::TearDown();
    if (tapped_) CloseHandle(tapped_);
  }

  // A tap on the Start icon, then on PlxOption's row, as a person opens it.
  void OpenFromTheStartMenu() {
    HWND menu = harness::WaitForWindow(devshell::kStartMenuClass);
    ASSERT_NE(nullptr, menu);
    const std::vector<std::wstring> titles = StartMenuTitles();
    const auto row = std::find(titles.begin(), titles.end(), L"PlxOption") - titles.begin();
    ASSERT_LT(row, static_cast<long>(titles.size())) << "no PlxOption in the Start menu";
    // The Today screen in front: a menu opened while another window hands the activation back closes at once.
    ASSERT_TRUE(WaitUntil([] { return GetForegroundWindow() == FindWindowW(devshell::kDesktopClass, nullptr); }, 10000));
    device_input::DeviceTap(devshell::kStartIconCentre, devshell::kTaskBarHeight / 2);
    ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(menu) != FALSE; }, 5000));
    const POINT at = {40, devshell::kTaskBarHeight + 1 + static_cast<int>(row) * devshell::kStartMenuRowHeight +
                              devshell::kStartMenuRowHeight / 2};
    ASSERT_TRUE(WaitUntil([&] { return WindowFromPoint(at) == menu; }, 5000));
    KeepTappedOpen([&] { device_input::DeviceTap(at.x, at.y); });
  }

  // Runs tap, which starts PlxOption, and waits for its window; the program
  // is the one closing waits for.
  template <typename Tap>
  void KeepTappedOpen(Tap tap) {
    const HWND previous = main_;
    tap();
    WaitForOpened(previous);
    if (HasFatalFailure()) return;
    DWORD pid = 0;
    GetWindowThreadProcessId(main_, &pid);
    if (tapped_) CloseHandle(tapped_);
    tapped_ = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, pid);
    process_ = tapped_;
    ASSERT_NE(nullptr, process_);
  }

  // Taps a button of the advanced page (a mode, the battery check) until it reads state.
  void Tick(int control, UINT state) {
    TapBarButton(IDM_ADVANCED);
    HWND page = nullptr;
    // Found by a control of its own: the battery check's number is also the editor's Remove's.
    ASSERT_TRUE(WaitUntil([&] { return (page = Page(IDC_TEST_MODE)) != nullptr; }, 5000));
    TapControl(GetDlgItem(page, control));
    ASSERT_TRUE(WaitUntil([&] { return IsDlgButtonChecked(page, control) == state; }, 5000));
  }

  // Whether the Today screen shows a page: its theme's background, these items drawn.
  static bool ShowsPage(COLORREF background, const std::string& items) {
    return ScreenPixelIs(kBackgroundPoint.x, kBackgroundPoint.y, background) && pages_test::ShownItems() == items &&
           DrawnItems(background) == items;
  }
  static std::string Seen(COLORREF background) {
    return "background " + std::to_string(ScreenPixel(kBackgroundPoint.x, kBackgroundPoint.y)) + ", shown " +
           pages_test::ShownItems() + ", drawn " + DrawnItems(background);
  }

  HANDLE tapped_ = nullptr;
};

// Page 1 shows the owner and the battery with the date line on the blue
// theme, page 2 the battery alone on the orange theme.
TEST_F(TodayPagesEndToEndTest, PagesSavedByTapsSwitchFromTheMenuBarSwitcherAndFromTheTodayItem) {
  OpenFromTheStartMenu();
  ASSERT_FALSE(HasFailure());
  MakeTwoPagesByTaps();
  ASSERT_FALSE(HasFailure());

  // Tray mode (the default): OK restores page 2 and puts the switcher on the menu bar.
  EXPECT_EQ("Battery;", TapOkAndWatchTheReload(kEmber));
  HWND switcher = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (switcher = FindWindowW(plxoption::kSwitcherClass, nullptr)) && IsWindowVisible(switcher); }, 10000));
  const POINT corner = {plxwin::kSwitcherX, kSwitcherTop};
  EXPECT_EQ(switcher, WindowFromPoint(corner));
  EXPECT_TRUE(WaitUntil([] { return ShowsPage(kEmber, "B") && ScreenPixelIs(SwitcherButtonX(1), kSwitcherTop + 1, kWhite); }, 10000))
      << Seen(kEmber);
  KeepScreenshot("switcher-page2");

  // The switcher's button 1: page 1 with its theme, items and date line.
  ASSERT_TRUE(WaitUntil([&] { return WindowFromPoint(POINT{SwitcherButtonX(0), kSwitcherTop + 10}) == switcher; }, 5000));
  device_input::DeviceTap(SwitcherButtonX(0), kSwitcherTop + 10);
  EXPECT_TRUE(WaitUntil([] { return ShowsPage(kOcean, "OB") && CurrentPage() == 0; }, 20000)) << Seen(kOcean);
  EXPECT_TRUE(WaitUntil([] { return ScreenPixelIs(SwitcherButtonX(0), kSwitcherTop + 1, kWhite); }, 5000));
  EXPECT_FALSE(ScreenPixelIs(SwitcherButtonX(1), kSwitcherTop + 1, kWhite));
  EXPECT_EQ(1u, pages_test::ReadDword(plexa::kTodayKey, plexa::kValueDate, 9));
  KeepScreenshot("switcher-page1");
  // And its button 2 again.
  device_input::DeviceTap(SwitcherButtonX(1), kSwitcherTop + 10);
  EXPECT_TRUE(WaitUntil([] { return ShowsPage(kEmber, "B") && CurrentPage() == 1; }, 20000)) << Seen(kEmber);
  EXPECT_TRUE(WaitUntil([] { return ScreenPixelIs(SwitcherButtonX(1), kSwitcherTop + 1, kWhite); }, 5000));

  // The switcher's "Settings" (tap and hold) opens PlxOption; plug-in mode chosen there.
  KeepTappedOpen([&] {
    device_input::DeviceHold(SwitcherButtonX(2), kSwitcherTop + 10, 1200);
    HWND menu = harness::WaitForTrackedMenu();
    ASSERT_NE(nullptr, menu);
    RECT r = {};
    GetWindowRect(menu, &r);
    device_input::DeviceTap(r.left + 20, r.top + (r.bottom - r.top) / 4);
  });
  ASSERT_FALSE(HasFailure());
  Tick(IDC_PLUGIN_MODE, BST_CHECKED);
  ASSERT_FALSE(HasFailure());
  TapOk();

  // Closed in plug-in mode: the switcher is gone, the Today item heads page 2.
  EXPECT_TRUE(WaitUntil([] { return FindWindowW(plxoption::kSwitcherClass, nullptr) == nullptr; }, 10000));
  RECT item = {};
  ASSERT_TRUE(WaitUntil([&] { return AppletWindow(&item) && ShowsPage(kEmber, "B"); }, 20000)) << Seen(kEmber);
  EXPECT_TRUE(WaitUntil([&] {
    return AppletWindow(&item) && ScreenPixelIs(item.left + AppletButtonX(1), item.top + 1, ThemeTextColour());
  }, 5000)) << std::hex << ScreenPixel(item.left + AppletButtonX(1), item.top + 1);
  EXPECT_EQ(0u, pages_test::ReadDword(plexa::kTodayKey, plexa::kValueDate, 9));
  KeepScreenshot("item-page2");

  // The item's button 1: page 1, the owner and the battery under the item, no date line.
  device_input::DeviceTap(item.left + AppletButtonX(0), item.top + 10);
  EXPECT_TRUE(WaitUntil([&] { return AppletWindow(&item) && ShowsPage(kOcean, "OB") && CurrentPage() == 0; }, 20000))
      << Seen(kOcean);
  EXPECT_TRUE(WaitUntil([&] {
    return AppletWindow(&item) && ScreenPixelIs(item.left + AppletButtonX(0), item.top + 1, ThemeTextColour());
  }, 5000)) << std::hex << ScreenPixel(item.left + AppletButtonX(0), item.top + 1);
  EXPECT_FALSE(ScreenPixelIs(item.left + AppletButtonX(1), item.top + 1, ThemeTextColour()));
  EXPECT_EQ(0u, pages_test::ReadDword(plexa::kTodayKey, plexa::kValueDate, 9));
  KeepScreenshot("item-page1");

  // And its button 2 again.
  device_input::DeviceTap(item.left + AppletButtonX(1), item.top + 10);
  EXPECT_TRUE(WaitUntil([&] { return AppletWindow(&item) && ShowsPage(kEmber, "B") && CurrentPage() == 1; }, 20000))
      << Seen(kEmber);
  KeepScreenshot("item-page2-again");

  // The item's options icon opens PlxOption; the battery taken off there, the
  // item made again after the closing shows the options icon in its place.
  EXPECT_TRUE(WaitUntil([&] { return ItemPixelNear(item, 222, 14, RGB(0x10, 0xC0, 0x10)); }, 5000));
  KeepTappedOpen([&] { device_input::DeviceTap(item.left + 230, item.top + 10); });
  ASSERT_FALSE(HasFailure());
  Tick(IDC_BATTERY_ON, BST_UNCHECKED);
  ASSERT_FALSE(HasFailure());
  TapOk();
  EXPECT_TRUE(WaitUntil([&] {
    return AppletWindow(&item) && ShowsPage(kEmber, "B") && ItemPixelNear(item, 229, 10, RGB(0x30, 0x30, 0x30)) &&
           ItemPixelNear(item, 222, 14, kEmber);
  }, 20000)) << Seen(kEmber) << std::hex << " " << ScreenPixel(item.left + 229, item.top + 10);
  KeepScreenshot("item-without-battery");
}

}  // namespace
