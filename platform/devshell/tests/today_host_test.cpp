// The Today screen as the host of its items: real item libraries loaded from
// the registry, drawn in "Order" at their heights, refreshed, reloaded, drawn
// on the theme in force, and the broken ones skipped. Everything is read back
// from the screen, the registry and the device log.
#include <windows.h>

#include <string>

#include "commctrl_colour.h"
#include "device_input.h"
#include "device_log.h"
#include "device_shell_private.h"
#include "device_test.h"
#include "tests/shell_session.h"
#include "today_host.h"
#include "today_item.h"
#include "today_pages.h"
#include "today_theme.h"

using harness::DeviceTest;
using harness::Narrow;
using harness::ScreenPixel;
using harness::ScreenPixelIs;
using harness::WaitUntil;

namespace {

constexpr wchar_t kTestItem[] = L"\\Windows\\testitem.dll";
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0), kBlue = RGB(0, 0, 255);
constexpr COLORREF kYellow = RGB(255, 255, 0), kMagenta = RGB(255, 0, 255);
// Screen rows: the Today screen starts below the task bar; the items below its date line.
constexpr int kTodayTop = devshell::kTaskBarHeight;
constexpr int kItemsTop = kTodayTop + devshell::kDateLineHeight + 1;
// x in an item's own left half (its colour) and right half (the screen's background).
constexpr int kItemX = 40, kBackgroundX = 200;


// Waits until the screen shows colour at (x, y); the message says what it showed.
::testing::AssertionResult ShowsSoon(int x, int y, COLORREF colour, DWORD ms = 5000) {
  if (WaitUntil([&] { return ScreenPixelIs(x, y, colour); }, ms)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << x << ", " << y << ") shows 0x" << std::hex
                                       << ScreenPixel(x, y) << ", expected 0x" << colour;
}

std::wstring ItemKey(const wchar_t* name) { return std::wstring(today::kTodayItemsKey) + L"\\" + name; }

void SetDword(const std::wstring& key, const wchar_t* name, DWORD value) {
  ASSERT_EQ(ERROR_SUCCESS, RegSetKeyValueW(HKEY_LOCAL_MACHINE, key.c_str(), name, REG_DWORD, &value,
                                           sizeof(value)));
}

void SetString(HKEY root, const std::wstring& key, const wchar_t* name, const std::wstring& value) {
  ASSERT_EQ(ERROR_SUCCESS,
            RegSetKeyValueW(root, key.c_str(), name, REG_SZ, value.c_str(),
                            static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))));
}

DWORD ReadDword(const std::wstring& key, const wchar_t* name) {
  DWORD value = 0xdeadbeef, size = sizeof(value);
  RegGetValueW(HKEY_LOCAL_MACHINE, key.c_str(), name, RRF_RT_REG_DWORD, nullptr, &value, &size);
  return value;
}

// Registers a test item: a library item of the given order, height and colour.
void AddItem(const wchar_t* name, DWORD order, DWORD height, COLORREF colour, DWORD enabled = 1) {
  const std::wstring key = ItemKey(name);
  SetString(HKEY_LOCAL_MACHINE, key, today::kValueDll, kTestItem);
  SetDword(key, today::kValueType, today::kCustomItemType);
  SetDword(key, today::kValueEnabled, enabled);
  SetDword(key, today::kValueOrder, order);
  SetDword(key, L"Height", height);
  SetDword(key, L"Colour", colour);
}

std::string DeviceLog() { return harness::ReadFileBytes(platform::DeviceLogPath()); }

class TodayHostTest : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    EndShell();
    // The plain default theme: no watermark picture.
    SetFileAttributesW(today::kTodayWatermark, FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(today::kTodayWatermark);
  }
  void TearDown() override {
    DeviceTest::TearDown();
    EndShell();
  }

  // Boots the shell and waits until its Today screen has painted.
  HWND StartShell() {
    if (!StartProgram(devshell::kShellProgram)) return nullptr;
    HWND screen = harness::WaitForWindow(devshell::kTodayClass);
    WaitUntil([] { return ScreenPixelIs(120, 1, RGB(0, 32, 128)); }, 5000);
    return screen;
  }

  static void EndShell() { devshell::EndDeviceShell(); }

  // The reload broadcast, sent: this desktop refuses to post the message.
  static void Reload() {
    DWORD_PTR answer = 0;
    EXPECT_TRUE(SendMessageTimeoutW(HWND_BROADCAST, WM_WININICHANGE, today::kReloadWParam, 0,
                                    SMTO_ABORTIFHUNG, 5000, &answer));
  }
};

// One band per item, from the top of the items: its colour over its left half
// and the screen's background over its right half.
struct Band {
  int top, height;
  COLORREF colour;
};

void ExpectBands(const Band* bands, size_t count, COLORREF background) {
  for (size_t i = 0; i < count; ++i) {
    const Band& b = bands[i];
    SCOPED_TRACE("band " + std::to_string(i) + " from y " + std::to_string(b.top));
    EXPECT_TRUE(ShowsSoon(kItemX, b.top + 1, b.colour));
    EXPECT_TRUE(ShowsSoon(kItemX, b.top + b.height - 1, b.colour));
    EXPECT_TRUE(ShowsSoon(kBackgroundX, b.top + b.height / 2, background));
  }
}

TEST_F(TodayHostTest, ItemsAreDrawnInOrderAtTheirHeightsBelowTheDateLine) {
  AddItem(L"Alpha", 30, 30, kRed);
  AddItem(L"Bravo", 10, 20, kGreen);
  AddItem(L"Charlie", 20, 40, kBlue);
  AddItem(L"Disabled", 15, 25, kYellow, 0);
  AddItem(L"Echo", 20, 10, kMagenta);  // the same order as Charlie: after it, by name
  ASSERT_TRUE(StartShell());
  const Band kBands[] = {{kItemsTop, 20, kGreen},
                         {kItemsTop + 20, 40, kBlue},
                         {kItemsTop + 60, 10, kMagenta},
                         {kItemsTop + 70, 30, kRed}};
  ExpectBands(kBands, 4, kWhite);
  EXPECT_TRUE(ShowsSoon(kItemX, kItemsTop + 101, kWhite));
  EXPECT_EQ(std::string::npos, DeviceLog().find("Disabled"));

  // A tap on an item reaches that item's window, in its own coordinates.
  device_input::DeviceTap(33, kItemsTop + 30);
  EXPECT_TRUE(WaitUntil([] { return ReadDword(ItemKey(L"Charlie"), L"Tapped") == 33; }, 3000));
  EXPECT_EQ(0xdeadbeefu, ReadDword(ItemKey(L"Bravo"), L"Tapped"));
}

TEST_F(TodayHostTest, AReloadBuildsTheScreenAgainFromTheRegistry) {
  AddItem(L"Alpha", 1, 20, kRed);
  AddItem(L"Bravo", 2, 20, kGreen);
  ASSERT_TRUE(StartShell());
  ASSERT_TRUE(ShowsSoon(kItemX, kItemsTop + 25, kGreen));

  // Alpha off, a new item first, and no date line.
  SetDword(ItemKey(L"Alpha"), today::kValueEnabled, 0);
  AddItem(L"Zulu", 0, 30, kBlue);
  SetDword(today::kTodayKey, today::kValueDate, 0);
  Reload();
  const Band kBands[] = {{kTodayTop, 30, kBlue}, {kTodayTop + 30, 20, kGreen}};
  ExpectBands(kBands, 2, kWhite);
  EXPECT_TRUE(ShowsSoon(kItemX, kTodayTop + 51, kWhite));
  // Each item loaded before was told before it went.
  EXPECT_EQ(1u, ReadDword(ItemKey(L"Alpha"), L"Cleared"));
  EXPECT_EQ(1u, ReadDword(ItemKey(L"Bravo"), L"Cleared"));

  // Sent to the screen itself, with the date line back.
  SetDword(today::kTodayKey, today::kValueDate, 1);
  SendMessageW(FindWindowW(devshell::kTodayClass, nullptr), WM_WININICHANGE, today::kReloadWParam, 0);
  EXPECT_TRUE(ShowsSoon(kItemX, kItemsTop + 1, kBlue));
  EXPECT_TRUE(ShowsSoon(kItemX, kItemsTop + 31, kGreen));
}

// The handheld's senders post the reload message; this desktop refuses to
// post it (it may carry a pointer), so the suite sends it from a thread of its
// own and the tests above send it. Once this starts failing, posting works here
// and the reload test should post it as the handheld does.
TEST_F(TodayHostTest, ThisDesktopRefusesToPostTheReloadMessage) {
  SetLastError(0xdeadbeef);
  EXPECT_FALSE(PostMessageW(HWND_BROADCAST, WM_WININICHANGE, today::kReloadWParam, 0));
  EXPECT_EQ(static_cast<DWORD>(ERROR_MESSAGE_SYNC_ONLY), GetLastError());
}

TEST_F(TodayHostTest, AnItemThatGrowsOnARefreshMovesTheItemsBelowIt) {
  AddItem(L"Alpha", 1, 20, kRed);
  AddItem(L"Bravo", 2, 20, kGreen);
  ASSERT_TRUE(StartShell());
  ASSERT_TRUE(ShowsSoon(kItemX, kItemsTop + 21, kGreen));
  SetDword(ItemKey(L"Alpha"), L"NextHeight", 50);
  // The next refresh query, at most two seconds away, finds the new height.
  EXPECT_TRUE(ShowsSoon(kItemX, kItemsTop + 49, kRed, 2 * devshell::kRefreshMs + 1000));
  EXPECT_TRUE(ShowsSoon(kItemX, kItemsTop + 51, kGreen));
  EXPECT_TRUE(ShowsSoon(kItemX, kItemsTop + 71, kWhite));
}

TEST_F(TodayHostTest, BrokenItemsAreSkippedAndLoggedWhileTheRestIsDrawn) {
  // Not a library: a text file with the name of one.
  HANDLE f = CreateFileW(L"\\My Documents\\notes.dll", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, f);
  DWORD written = 0;
  WriteFile(f, "not a library", 13, &written, nullptr);
  CloseHandle(f);

  AddItem(L"First", 1, 20, kGreen);
  const struct {
    const wchar_t* name;
    const char* reason;
  } kBroken[] = {
      {L"NoDll", "it names no DLL"},
      {L"LongDll", "its DLL is longer than 259 characters"},
      {L"TextFile", "its DLL does not load as a library"},
      {L"MissingFile", "its DLL does not load as a library"},
      {L"NoEntry", "its DLL has no entry at ordinal 240"},
      {L"NoWindow", "its entry point made no window"},
      {L"Crashing", "it crashed in its entry point (0xC0000005)"},
  };
  DWORD order = 2;
  for (const auto& b : kBroken) AddItem(b.name, order++, 20, kYellow);
  ASSERT_EQ(ERROR_SUCCESS, RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, ItemKey(L"NoDll").c_str(), today::kValueDll));
  SetString(HKEY_LOCAL_MACHINE, ItemKey(L"LongDll"), today::kValueDll,
            L"\\Windows\\" + std::wstring(300, L'x') + L".dll");
  SetString(HKEY_LOCAL_MACHINE, ItemKey(L"TextFile"), today::kValueDll, L"\\My Documents\\notes.dll");
  SetString(HKEY_LOCAL_MACHINE, ItemKey(L"MissingFile"), today::kValueDll, L"\\Windows\\gone.dll");
  SetString(HKEY_LOCAL_MACHINE, ItemKey(L"NoEntry"), today::kValueDll, L"\\Windows\\imgdecmp.dll");
  SetDword(ItemKey(L"NoWindow"), L"NoWindow", 1);
  SetDword(ItemKey(L"Crashing"), L"Crash", 1);
  // An order past every other: still placed, last.
  AddItem(L"Last", 0xFFFFFFFF, 20, kBlue);

  ASSERT_TRUE(StartShell());
  const Band kBands[] = {{kItemsTop, 20, kGreen}, {kItemsTop + 20, 20, kBlue}};
  ExpectBands(kBands, 2, kWhite);
  const std::string log = DeviceLog();
  for (const auto& b : kBroken) {
    SCOPED_TRACE(Narrow(b.name));
    EXPECT_NE(std::string::npos,
              log.find("today: item skipped " + Narrow(b.name) + ": " + b.reason)) << log;
  }
  // The shell lives on: a reload after the crash still works.
  SetDword(ItemKey(L"Crashing"), L"Crash", 0);
  Reload();
  EXPECT_TRUE(ShowsSoon(kItemX, kItemsTop + 21, kYellow));
  EXPECT_TRUE(WaitUntil([] { return DeviceLog().find("today: item loaded Crashing") != std::string::npos; }, 3000));
}

COLORREF QueryColour(DWORD which) {
  HMODULE library = LoadLibraryW(commctrl::kCommCtrlPath);
  if (!library) return 0xdeadbeef;
  auto query = reinterpret_cast<commctrl::ColourQueryFn>(
      GetProcAddress(library, MAKEINTRESOURCEA(commctrl::kColourQueryOrdinal)));
  const COLORREF colour = query ? query(which) : 0xdeadbeef;
  FreeLibrary(library);
  return colour;
}

TEST_F(TodayHostTest, AThemeSwitchRepaintsTheBackgroundUnderTheItemsAndTheColourQuery) {
  // The theme class as the device image registers it (other tests replace it).
  SetString(HKEY_CLASSES_ROOT, std::wstring(today::kThemeClass) + L"\\shell\\open\\command", L"",
            L"\"D:\\Windows\\tdyskin.exe\" \"%1\"");
  AddItem(L"Alpha", 1, 40, kRed);
  ASSERT_TRUE(StartShell());
  ASSERT_TRUE(ShowsSoon(kBackgroundX, kItemsTop + 20, kWhite));
  EXPECT_EQ(RGB(255, 255, 255), QueryColour(commctrl::kThemeColourFlag | today::kColourBackground));

  const struct {
    const wchar_t* file;
    COLORREF background, menuBar, picture;
  } kThemes[] = {
      {L"\\Windows\\Themes\\Ocean.tsk", RGB(0xD8, 0xE8, 0xF8), RGB(0xA8, 0xC8, 0xE8), RGB(0x88, 0xB0, 0xD8)},
      {L"\\Windows\\Themes\\Ember.tsk", RGB(0xF8, 0xE8, 0xD0), RGB(0xF0, 0xB0, 0x70), RGB(0xF0, 0xB0, 0x70)},
  };
  for (const auto& t : kThemes) {
    SCOPED_TRACE(Narrow(t.file));
    // As a Today page with a theme is restored: run and waited for.
    ASSERT_EQ(1, plexa::ApplyTheme(t.file));
    // Under the item (its watermark request), beside the items, and the menu bar.
    EXPECT_TRUE(ShowsSoon(kBackgroundX, kItemsTop + 20, t.background));
    EXPECT_TRUE(ShowsSoon(kItemX, kItemsTop + 20, kRed));
    EXPECT_TRUE(ShowsSoon(120, 150, t.background));
    EXPECT_TRUE(ShowsSoon(120, 310, t.menuBar));
    // The watermark picture's lower right corner.
    EXPECT_TRUE(ShowsSoon(210, 285, t.picture));
    EXPECT_EQ(t.background, QueryColour(commctrl::kThemeColourFlag | today::kColourBackground));
    EXPECT_EQ(t.menuBar, QueryColour(commctrl::kThemeColourFlag | today::kColourMenuBar));
  }
  // Any other argument is a system colour.
  EXPECT_EQ(GetSysColor(COLOR_WINDOW), QueryColour(COLOR_WINDOW));
}

}  // namespace
