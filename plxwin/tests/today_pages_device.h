// What the tests of the page switchers share: a booted device whose Today
// screen shows the device's own items, four saved pages of them, and a look
// at which items the Today screen shows.
//
// Names in this file:
//   kOwner, kCalendar, kBattery, ItemShown, ShownItems, SetDword, ScreenPixelNear
//   TodayPagesDevice   the fixture
#pragma once
#include <windows.h>

#include <stdlib.h>

#include <string>

#include "device_shell_private.h"
#include "device_test.h"
#include "tests/shell_session.h"
#include "today_item.h"
#include "today_pages.h"

namespace pages_test {

using harness::WaitUntil;

// The device's own Today items, as the device image registers them.
struct SampleItem {
  const wchar_t* name;
  const wchar_t* dll;
  DWORD order;
};
constexpr SampleItem kOwner = {L"Owner Info", L"\\Windows\\TodayOwner.dll", 10};
constexpr SampleItem kCalendar = {L"Calendar", L"\\Windows\\TodayCalendar.dll", 20};
constexpr SampleItem kBattery = {L"Battery", L"\\Windows\\TodayBattery.dll", 30};

inline void SetDword(const std::wstring& key, const wchar_t* name, DWORD value) {
  RegSetKeyValueW(HKEY_LOCAL_MACHINE, key.c_str(), name, REG_DWORD, &value, sizeof(value));
}
inline void SetString(const std::wstring& key, const wchar_t* name, const wchar_t* value) {
  RegSetKeyValueW(HKEY_LOCAL_MACHINE, key.c_str(), name, REG_SZ, value,
                  static_cast<DWORD>((wcslen(value) + 1) * sizeof(wchar_t)));
}
inline DWORD ReadDword(const wchar_t* key, const wchar_t* name, DWORD fallback) {
  DWORD value = fallback, size = sizeof(value);
  if (RegGetValueW(HKEY_LOCAL_MACHINE, key, name, RRF_RT_REG_DWORD, nullptr, &value, &size) != ERROR_SUCCESS)
    return fallback;
  return value;
}

inline void RegisterItem(const SampleItem& item, DWORD enabled = 1) {
  const std::wstring key = std::wstring(today::kTodayItemsKey) + L"\\" + item.name;
  SetString(key, today::kValueDll, item.dll);
  SetDword(key, today::kValueType, today::kCustomItemType);
  SetDword(key, today::kValueEnabled, enabled);
  SetDword(key, today::kValueOrder, item.order);
}

// Whether the Today screen shows an item window titled name.
inline bool ItemShown(const wchar_t* name) {
  HWND screen = FindWindowW(devshell::kTodayClass, nullptr);
  HWND window = screen ? FindWindowExW(screen, nullptr, nullptr, name) : nullptr;
  return window && IsWindowVisible(window);
}

// Whether the screen shows colour at (x, y) within a margin: icons are drawn
// through their alpha channel, which may round a channel by a step of the
// 16-bit screen.
inline bool ScreenPixelNear(int x, int y, COLORREF colour) {
  const COLORREF seen = harness::ScreenPixel(x, y);
  for (int shift = 0; shift < 24; shift += 8)
    if (abs(static_cast<int>((seen >> shift) & 0xFF) - static_cast<int>((colour >> shift) & 0xFF)) > 12) return false;
  return true;
}

// The sample items the Today screen shows, as "O", "C", "B" in that order ("OC", "" ...).
inline std::string ShownItems() {
  std::string shown;
  if (ItemShown(kOwner.name)) shown += "O";
  if (ItemShown(kCalendar.name)) shown += "C";
  if (ItemShown(kBattery.name)) shown += "B";
  return shown;
}

class TodayPagesDevice : public harness::DeviceTest {
 protected:
  // The pages as a person saves them in the options program: page 1 the
  // owner, page 2 the calendar and the battery (battery first), page 3 the
  // battery, page 4 never saved.
  static void SavePages() {
    const struct {
      int page;
      const SampleItem* item;
      DWORD order;
    } kEntries[] = {{0, &kOwner, 10}, {1, &kCalendar, 40}, {1, &kBattery, 5}, {2, &kBattery, 30}};
    for (const auto& e : kEntries) {
      const std::wstring key = std::wstring(plexa::kPageKeys[e.page]) + L"\\" + e.item->name;
      SetDword(key, plexa::kValueEnabled, 1);
      SetDword(key, plexa::kValueOrder, e.order);
    }
    for (int page = 0; page < 3; ++page) SetDword(plexa::kPageKeys[page], plexa::kValueDate, 1);
  }

  // Boots the shell with the three items and waits for them.
  bool BootWithItems() {
    RegisterItem(kOwner);
    RegisterItem(kCalendar);
    RegisterItem(kBattery);
    if (!StartProgram(devshell::kShellProgram)) return false;
    return WaitUntil([] { return ShownItems() == "OCB"; }, 10000);
  }

  void TearDown() override {
    DeviceTest::TearDown();
    devshell::EndDeviceShell();
  }
};

}  // namespace pages_test
