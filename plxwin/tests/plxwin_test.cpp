// PlxWin as a person meets it: started on a booted device, its four buttons
// over the Today menu bar switch the saved pages by taps; tap and hold opens
// its menu; a second start replaces the first; the buttons take the theme's
// menu bar colour.
#include <windows.h>

#include <string>
#include <vector>

#include "commctrl_colour.h"
#include "coredll.h"
#include "device_input.h"
#include "process_controls.h"
#include "switcher.h"
#include "switcher_windows.h"
#include "today_pages_device.h"
#include "today_theme.h"

using harness::Narrow;
using harness::ScreenPixel;
using harness::ScreenPixelIs;
using harness::WaitUntil;
using namespace pages_test;

namespace {

constexpr wchar_t kPlxWin[] = L"\\Windows\\PlxWin.exe";
// The switcher's top left corner on the screen: the menu bar's (0, 294) plus (33, 2).
constexpr int kLeft = 33;
constexpr int kTop = 320 - devshell::kMenuBarHeight + plxwin::kSwitcherY;
// Where a tap hits button i: the middle of its cell.
constexpr int ButtonX(int i) { return kLeft + plxwin::kButtonWidth * i + plxwin::kButtonWidth / 2; }
constexpr int kButtonY = kTop + 10;

constexpr COLORREF kWhite = RGB(255, 255, 255);

std::vector<HWND> Switchers() {
  std::vector<HWND> found;
  for (HWND w = FindWindowExW(nullptr, nullptr, plxwin::kSwitcherClass, nullptr); w;
       w = FindWindowExW(nullptr, w, plxwin::kSwitcherClass, nullptr))
    found.push_back(w);
  return found;
}

DWORD ProcessOf(HWND window) {
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  return pid;
}

DWORD Current() { return ReadDword(plexa::kPlexaKey, plexa::kValueCurrent, 0xdeadbeef); }

// A press at one point and a release at another, the stylus moved between.
void Drag(int x1, int x2, int y) {
  auto at = [](int x, int y, DWORD flags) {
    mouse_event(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | flags, x * 65535 / 239, y * 65535 / 319, 0, 0);
  };
  at(x1, y, 0);
  at(x1, y, MOUSEEVENTF_LEFTDOWN);
  Sleep(60);
  for (int x = x1; x != x2; x += (x2 > x1 ? 4 : -4)) at(x, y, 0);
  at(x2, y, 0);
  Sleep(60);
  at(x2, y, MOUSEEVENTF_LEFTUP);
}

// Top of an item's window on the screen; -1 when not shown.
LONG ItemTop(const wchar_t* name) {
  HWND screen = FindWindowW(devshell::kTodayClass, nullptr);
  HWND item = FindWindowExW(screen, nullptr, nullptr, name);
  RECT r = {};
  if (!item || !IsWindowVisible(item) || !GetWindowRect(item, &r)) return -1;
  return r.top;
}

void SaveShot(const char* name) {
  wchar_t results[MAX_PATH] = {};
  GetEnvironmentVariableW(L"TARVO_RESULTS_DIR", results, MAX_PATH);
  if (!results[0]) return;
  std::wstring path = std::wstring(results) + L"/plxwin_test-";
  for (const char* p = name; *p; ++p) path += static_cast<wchar_t>(*p);
  harness::SaveScreenshot((path + L".png").c_str());
}

TEST(SwitcherHitTest, CellBordersAndOutsideHitNoButton) {
  const struct {
    int x, button;
  } kCases[] = {{-5, -1}, {0, -1}, {1, 0}, {8, 0}, {15, 0}, {16, -1}, {17, 1}, {31, 1}, {32, -1},
                {33, 2},  {47, 2}, {48, -1}, {49, 3}, {63, 3}, {64, -1}, {65, -1}, {200, -1}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.x);
    EXPECT_EQ(c.button, plxwin::ButtonAt(c.x));
  }
}

class PlxWinTest : public TodayPagesDevice {
 protected:
  // Starts PlxWin and waits until its window shows over the menu bar; the window.
  HWND StartSwitcher(HANDLE* process = nullptr) {
    HANDLE p = StartProgram(kPlxWin);
    if (process) *process = p;
    HWND window = nullptr;
    WaitUntil([&] {
      for (HWND w : Switchers())
        if (ProcessOf(w) == GetProcessId(p) && IsWindowVisible(w)) window = w;
      return window != nullptr;
    }, 10000);
    // Drawn: the selected button's white.
    if (window) WaitUntil([] { return ScreenPixelIs(ButtonX(Current() == 0xdeadbeef ? 0 : Current()), kTop + 1, kWhite); }, 5000);
    return window;
  }
};

TEST_F(PlxWinTest, SitsOverTheMenuBarAndASecondStartReplacesTheFirst) {
  ASSERT_TRUE(BootWithItems());
  HANDLE first = nullptr, second = nullptr;
  HWND window = StartSwitcher(&first);
  ASSERT_NE(nullptr, window);
  RECT r = {};
  GetWindowRect(window, &r);
  EXPECT_EQ(kLeft, r.left);
  EXPECT_EQ(kTop, r.top);
  EXPECT_EQ(plxwin::kSwitcherWidth, r.right - r.left);
  EXPECT_EQ(plxwin::kSwitcherHeight, r.bottom - r.top);
  EXPECT_EQ(FindWindowW(devshell::kMenuWorkerClass, nullptr), GetWindow(window, GW_OWNER));
  EXPECT_EQ(window, plxwin::FindSwitcherWindow());

  HWND replacement = StartSwitcher(&second);
  ASSERT_NE(nullptr, replacement);
  EXPECT_EQ(0u, WaitForExit(first));
  EXPECT_EQ(std::vector<HWND>{replacement}, Switchers());
  EXPECT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), WaitForSingleObject(second, 0));
}

TEST_F(PlxWinTest, TapsSwitchTheSavedPagesAndOnlyAClearTapOnAnotherPageRestores) {
  ASSERT_TRUE(BootWithItems());
  SavePages();
  ASSERT_NE(nullptr, StartSwitcher());
  SaveShot("page1-before");

  // Page 2: the battery above the calendar, no owner.
  device_input::DeviceTap(ButtonX(1), kButtonY);
  EXPECT_TRUE(WaitUntil([] { return ShownItems() == "CB"; }, 10000)) << ShownItems();
  EXPECT_EQ(1u, Current());
  EXPECT_TRUE(WaitUntil([] { return ItemTop(kBattery.name) >= 0 && ItemTop(kBattery.name) < ItemTop(kCalendar.name); }, 5000));
  EXPECT_TRUE(WaitUntil([] { return ScreenPixelIs(ButtonX(1), kTop + 1, kWhite); }, 3000));
  SaveShot("page2");

  // Page 3 by a tap; page 4, never saved, empties the screen.
  device_input::DeviceTap(ButtonX(2), kButtonY);
  EXPECT_TRUE(WaitUntil([] { return ShownItems() == "B" && Current() == 2; }, 10000)) << ShownItems();
  device_input::DeviceTap(ButtonX(3), kButtonY);
  EXPECT_TRUE(WaitUntil([] { return ShownItems().empty() && Current() == 3; }, 10000)) << ShownItems();

  // What restores nothing: a cell border, the current page, a press on one
  // button released on another. A restore would rewrite the sentinel.
  const std::wstring owner = std::wstring(today::kTodayItemsKey) + L"\\" + kOwner.name;
  SetDword(owner, today::kValueEnabled, 7);
  device_input::DeviceTap(kLeft + 16, kButtonY);
  device_input::DeviceTap(ButtonX(3), kButtonY);
  Drag(ButtonX(0), ButtonX(2), kButtonY);
  Sleep(1500);
  EXPECT_EQ(7u, ReadDword(owner.c_str(), today::kValueEnabled, 0));
  EXPECT_EQ(3u, Current());

  // Back to page 1 by a tap.
  device_input::DeviceTap(ButtonX(0), kButtonY);
  EXPECT_TRUE(WaitUntil([] { return ShownItems() == "O" && Current() == 0; }, 10000)) << ShownItems();
  SaveShot("page1-after");
}

TEST_F(PlxWinTest, TapAndHoldOpensTheMenuAt257WhoseExitEndsTheSwitcher) {
  ASSERT_TRUE(BootWithItems());
  HANDLE process = nullptr;
  ASSERT_NE(nullptr, StartSwitcher(&process));
  device_input::DeviceHold(ButtonX(2), kTop + 17, 1200);
  HWND menu = harness::WaitForTrackedMenu();
  ASSERT_NE(nullptr, menu);
  RECT r = {};
  GetWindowRect(menu, &r);
  EXPECT_EQ(plxwin::kMenuTop, r.top);
  SaveShot("menu");
  // "Exit" is the second of the menu's two lines.
  const int lineHeight = (r.bottom - r.top) / 2;
  device_input::DeviceTap(r.left + 20, r.top + lineHeight + lineHeight / 2);
  EXPECT_EQ(0u, WaitForExit(process));
  EXPECT_TRUE(Switchers().empty());
}

TEST_F(PlxWinTest, SettingsInTheMenuRunsTheOptionsShortcut) {
  ASSERT_TRUE(BootWithItems());
  // The options shortcut points at a probe that records its start.
  DeleteFileW(plexa::kOptionsShortcut);
  ASSERT_TRUE(SHCreateShortcut(const_cast<wchar_t*>(plexa::kOptionsShortcut),
                               const_cast<wchar_t*>(L"\"\\Windows\\probe.exe\" regset Started settings")));
  ASSERT_NE(nullptr, StartSwitcher());
  device_input::DeviceHold(ButtonX(0), kButtonY, 1200);
  HWND menu = harness::WaitForTrackedMenu();
  ASSERT_NE(nullptr, menu);
  RECT r = {};
  GetWindowRect(menu, &r);
  device_input::DeviceTap(r.left + 20, r.top + (r.bottom - r.top) / 4);
  wchar_t started[32] = {};
  DWORD size = sizeof(started);
  EXPECT_TRUE(WaitUntil([&] {
    size = sizeof(started);
    return RegGetValueW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\KOVI\\Probe", L"Started", RRF_RT_REG_SZ, nullptr, started,
                        &size) == ERROR_SUCCESS;
  }, 10000));
  EXPECT_STREQ(L"settings", started);
  DeleteFileW(plexa::kOptionsShortcut);
}

TEST_F(PlxWinTest, ButtonsTakeTheMenuBarColourOfTheThemeInForce) {
  ASSERT_TRUE(BootWithItems());
  ASSERT_NE(nullptr, StartSwitcher());
  // No theme value: the colour query's answer, the default theme's menu bar colour.
  const COLORREF grey = today::DefaultThemeColour(today::kColourMenuBar);
  EXPECT_TRUE(WaitUntil([&] { return ScreenPixelIs(ButtonX(1), kTop, grey); }, 3000)) << std::hex << ScreenPixel(ButtonX(1), kTop);

  // A theme sets its menu bar colour and the Today screen is told to reload:
  // the switcher repaints in that colour.
  const COLORREF ocean = RGB(0xA8, 0xC8, 0xE8);
  SetDword(L"Software\\Microsoft\\Color", plxwin::kColourValue, ocean);
  DWORD_PTR answer = 0;
  SendMessageTimeoutW(HWND_BROADCAST, WM_SETTINGCHANGE, plexa::kReloadWParam, 0, SMTO_ABORTIFHUNG, 5000, &answer);
  EXPECT_TRUE(WaitUntil([&] { return ScreenPixelIs(ButtonX(2), kTop, ocean) && ScreenPixelIs(ButtonX(0), kTop + 1, kWhite); }, 5000))
      << std::hex << ScreenPixel(ButtonX(2), kTop) << " " << ScreenPixel(ButtonX(0), kTop + 1);
  SaveShot("ocean");

  // A colour changed without a broadcast shows at the next poll.
  SetDword(L"Software\\Microsoft\\Color", plxwin::kColourValue, RGB(200, 0, 0));
  EXPECT_TRUE(WaitUntil([&] { return ScreenPixelIs(ButtonX(3), kTop, RGB(200, 0, 0)); }, 5000)) << std::hex << ScreenPixel(ButtonX(3), kTop);
}

// No page saved but one whose items are gone (a library deleted, a key
// removed): each tap empties the Today screen, and the switcher still draws
// the page chosen and answers the next tap.
TEST_F(PlxWinTest, WithoutSavedPagesOrTheirItemsTheButtonsStillDrawAndSwitch) {
  const std::wstring weather = std::wstring(plexa::kDumpKey) + L"\\Weather";
  SetString(weather, plexa::kValueDll, L"\\Windows\\Weather.dll");
  SetDword(weather, plexa::kValueType, plexa::kCustomItemType);
  for (const wchar_t* name : {L"Weather", L"Clock"}) SetDword(std::wstring(plexa::kPageKeys[1]) + L"\\" + name, plexa::kValueEnabled, 1);
  ASSERT_TRUE(BootWithItems());
  ASSERT_NE(nullptr, StartSwitcher());
  int previous = 0;
  for (int page : {1, 2, 0}) {
    SCOPED_TRACE(page);
    device_input::DeviceTap(ButtonX(page), kButtonY);
    EXPECT_TRUE(WaitUntil([&] { return ShownItems().empty() && Current() == static_cast<DWORD>(page); }, 10000)) << ShownItems();
    EXPECT_TRUE(WaitUntil([&] { return ScreenPixelIs(ButtonX(page), kTop + 1, kWhite) && !ScreenPixelIs(ButtonX(previous), kTop + 1, kWhite); }, 5000));
    previous = page;
  }
  // The item whose library is gone is taken out of the dump and the page.
  EXPECT_EQ(0xdeadu, ReadDword(weather.c_str(), plexa::kValueType, 0xdead));
  EXPECT_EQ(0xdeadu, ReadDword((std::wstring(plexa::kPageKeys[1]) + L"\\Weather").c_str(), plexa::kValueEnabled, 0xdead));
  SaveShot("pages-gone");
}

// Started while a program hides the menu bar (as the options program starts
// it while closing), the switcher waits for the bar.
TEST_F(PlxWinTest, StartedWhileTheMenuBarIsHiddenItWaitsForTheBar) {
  ASSERT_TRUE(BootWithItems());
  HANDLE probe = StartProgram(L"\\Windows\\probe.exe", L"window");
  ASSERT_NE(nullptr, probe);
  HWND window = harness::WaitForWindow(L"TARVO_PROBE");
  ASSERT_NE(nullptr, window);
  SetForegroundWindow(window);
  HWND bar = FindWindowW(devshell::kMenuWorkerClass, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(bar); }, 5000));
  HANDLE process = StartProgram(kPlxWin);
  ASSERT_NE(nullptr, process);
  Sleep(1000);
  EXPECT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), WaitForSingleObject(process, 0));
  PostMessageW(window, WM_CLOSE, 0, 0);
  EXPECT_TRUE(WaitUntil([&] {
    HWND s = plxwin::FindSwitcherWindow();
    return s && IsWindowVisible(s) && ProcessOf(s) == GetProcessId(process);
  }, 10000));
}

}  // namespace
