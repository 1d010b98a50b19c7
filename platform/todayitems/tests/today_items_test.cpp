// The device's own Today items: each library loaded by the Today screen as the
// device image registers it, laid out at its height, and the battery item's
// options dialog run the way the page editor runs it.
#include <windows.h>

#include <string>
#include <thread>

#include "battery_item.h"
#include "device_shell_private.h"
#include "today_host.h"
#include "device_test.h"
#include "tests/shell_session.h"
#include "today_item.h"

using harness::Narrow;
using harness::WaitUntil;

namespace {

struct SampleItem {
  const wchar_t* name;
  const wchar_t* dll;
  DWORD order, height;
};
// As tools/device-prefix.reg registers them.
const SampleItem kSamples[] = {
    {L"Owner Info", L"\\Windows\\TodayOwner.dll", 10, 36},
    {L"Calendar", L"\\Windows\\TodayCalendar.dll", 20, 36},
    {L"Battery", L"\\Windows\\TodayBattery.dll", 30, 20},
};

std::wstring ItemKey(const wchar_t* name) { return std::wstring(today::kTodayItemsKey) + L"\\" + name; }

void Register(const SampleItem& item) {
  const std::wstring key = ItemKey(item.name);
  RegSetKeyValueW(HKEY_LOCAL_MACHINE, key.c_str(), today::kValueDll, REG_SZ, item.dll,
                  static_cast<DWORD>((wcslen(item.dll) + 1) * sizeof(wchar_t)));
  const DWORD type = today::kCustomItemType, one = 1;
  RegSetKeyValueW(HKEY_LOCAL_MACHINE, key.c_str(), today::kValueType, REG_DWORD, &type, sizeof(type));
  RegSetKeyValueW(HKEY_LOCAL_MACHINE, key.c_str(), today::kValueEnabled, REG_DWORD, &one, sizeof(one));
  RegSetKeyValueW(HKEY_LOCAL_MACHINE, key.c_str(), today::kValueOrder, REG_DWORD, &item.order, sizeof(DWORD));
}

class TodayItemsTest : public harness::DeviceTest {
 protected:
  void TearDown() override {
    DeviceTest::TearDown();
    devshell::EndDeviceShell();
  }
};

TEST_F(TodayItemsTest, TheSampleItemsLoadOneBelowTheOtherAtTheirHeights) {
  for (const SampleItem& item : kSamples) Register(item);
  ASSERT_TRUE(StartProgram(devshell::kShellProgram));
  HWND screen = harness::WaitForWindow(devshell::kTodayClass);
  ASSERT_TRUE(screen);
  int top = devshell::kDateLineHeight + 1;
  for (const SampleItem& item : kSamples) {
    SCOPED_TRACE(Narrow(item.name));
    HWND window = nullptr;
    RECT rect = {};
    // Laid out once every item has loaded.
    EXPECT_TRUE(WaitUntil([&] {
      window = FindWindowExW(screen, nullptr, nullptr, item.name);
      GetWindowRect(window, &rect);
      MapWindowPoints(HWND_DESKTOP, screen, reinterpret_cast<POINT*>(&rect), 2);
      return window && rect.bottom > rect.top;
    }, 5000));
    EXPECT_EQ(top, rect.top);
    EXPECT_EQ(static_cast<LONG>(item.height), rect.bottom - rect.top);
    EXPECT_TRUE(IsWindowVisible(window));
    top += item.height;
  }
}

// The page editor's way: the library's ordinal 241 over its dialog 500, the
// item's record as the parameter.
TEST_F(TodayItemsTest, TheBatteryItemsOptionsDialogWritesItsChoice) {
  Register(kSamples[2]);
  HMODULE library = LoadLibraryW(kSamples[2].dll);
  ASSERT_TRUE(library);
  auto options = reinterpret_cast<today::CustomItemOptionsProc>(
      GetProcAddress(library, MAKEINTRESOURCEA(today::kItemOptionsOrdinal)));
  ASSERT_TRUE(options);
  HRSRC found = FindResourceW(library, MAKEINTRESOURCEW(today::kItemOptionsDialog), MAKEINTRESOURCEW(5));
  ASSERT_TRUE(found);
  auto* dialogTemplate = static_cast<const DLGTEMPLATE*>(LockResource(LoadResource(library, found)));
  TODAYLISTITEM item = {};
  wcscpy(item.szName, kSamples[2].name);
  item.fEnabled = 1;
  item.fOptions = 1;
  item.hinstDLL = library;

  // Unchecking the box and OK: "ShowPercent" 0. The dialog is answered from another thread.
  std::thread user([] {
    HWND dialog = nullptr;
    WaitUntil([&] { return (dialog = FindWindowW(L"#32770", L"Battery")) != nullptr; }, 5000);
    WaitUntil([&] { return IsDlgButtonChecked(dialog, todayitems::kShowPercentCheck) == BST_CHECKED; }, 2000);
    SendDlgItemMessageW(dialog, todayitems::kShowPercentCheck, BM_CLICK, 0, 0);
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
  });
  const INT_PTR result = DialogBoxIndirectParamW(library, dialogTemplate, nullptr, options,
                                                 reinterpret_cast<LPARAM>(&item));
  user.join();
  EXPECT_EQ(IDOK, result);
  DWORD shown = 0xdeadbeef, size = sizeof(shown);
  RegGetValueW(HKEY_LOCAL_MACHINE, ItemKey(item.szName).c_str(), todayitems::kValueShowPercent,
               RRF_RT_REG_DWORD, nullptr, &shown, &size);
  EXPECT_EQ(0u, shown);
  FreeLibrary(library);
}

}  // namespace
