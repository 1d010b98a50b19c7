#include "today_host.h"

#include <algorithm>

#include "device_log.h"
#include "item_guard.h"

namespace devshell {
namespace {


DWORD ReadDword(HKEY key, const wchar_t* name, DWORD fallback) {
  DWORD value = 0, size = sizeof(value), type = 0;
  if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) !=
          ERROR_SUCCESS ||
      type != REG_DWORD || size != sizeof(value))
    return fallback;
  return value;
}

// The item's "DLL" into dll (MAX_PATH characters); the reason it cannot be
// used, or nullptr.
const wchar_t* ReadDll(HKEY key, wchar_t* dll) {
  DWORD type = 0, size = (MAX_PATH - 1) * sizeof(wchar_t);
  dll[0] = 0;
  const LONG result = RegQueryValueExW(key, today::kValueDll, nullptr, &type,
                                       reinterpret_cast<BYTE*>(dll), &size);
  if (result == ERROR_MORE_DATA) return L"its DLL is longer than 259 characters";
  if (result != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ))
    return L"it names no DLL";
  dll[std::min<DWORD>(size / sizeof(wchar_t), MAX_PATH - 1)] = 0;
  if (!dll[0]) return L"it names no DLL";
  return nullptr;
}

// The registered items that are to be shown, in screen order, with their libraries.
struct ItemEntry {
  TODAYLISTITEM record;
  wchar_t dll[MAX_PATH];
};

std::vector<std::unique_ptr<ItemEntry>> ReadEntries() {
  std::vector<std::unique_ptr<ItemEntry>> entries;
  HKEY items;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, today::kTodayItemsKey, 0, KEY_READ, &items) != ERROR_SUCCESS)
    return entries;
  for (DWORD index = 0;; ++index) {
    auto entry = std::make_unique<ItemEntry>();
    TODAYLISTITEM& record = entry->record;
    DWORD length = MAX_PATH;
    const LONG result = RegEnumKeyExW(items, index, record.szName, &length, nullptr, nullptr,
                                      nullptr, nullptr);
    if (result == ERROR_NO_MORE_ITEMS) break;
    if (result != ERROR_SUCCESS) {
      platform::DeviceLog(kLogItemSkipped, L"?", L"its key name is longer than 259 characters");
      continue;
    }
    HKEY key;
    if (RegOpenKeyExW(items, record.szName, 0, KEY_READ, &key) != ERROR_SUCCESS) continue;
    record.tlit = ReadDword(key, today::kValueType, 0);
    record.dwOrder = ReadDword(key, today::kValueOrder, 0);
    record.fEnabled = ReadDword(key, today::kValueEnabled, 0) == 1;
    record.fOptions = ReadDword(key, today::kValueOptions, 0) == 1;
    record.grfFlags = ReadDword(key, today::kValueFlags, 0);
    const wchar_t* problem = ReadDll(key, entry->dll);
    RegCloseKey(key);
    if (!record.fEnabled) continue;
    if (record.tlit != today::kCustomItemType) {
      platform::DeviceLog(kLogItemSkipped, record.szName, L"it is not a library item (Type 4)");
      continue;
    }
    if (problem) {
      platform::DeviceLog(kLogItemSkipped, record.szName, problem);
      continue;
    }
    entries.push_back(std::move(entry));
  }
  RegCloseKey(items);
  // By "Order" as an unsigned number; equal orders by name, so that the
  // screen looks the same at every load.
  std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
    if (a->record.dwOrder != b->record.dwOrder) return a->record.dwOrder < b->record.dwOrder;
    return _wcsicmp(a->record.szName, b->record.szName) < 0;
  });
  return entries;
}

std::vector<HWND> ChildrenOf(HWND parent) {
  std::vector<HWND> children;
  for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    children.push_back(child);
  return children;
}

}  // namespace

CTodayHost::~CTodayHost() { Unload(); }

void CTodayHost::Load(HWND screen) {
  screen_ = screen;
  background_.Load();
  DWORD date = 1, size = sizeof(date);
  if (RegGetValueW(HKEY_LOCAL_MACHINE, today::kTodayKey, today::kValueDate, RRF_RT_REG_DWORD,
                   nullptr, &date, &size) != ERROR_SUCCESS)
    date = 1;
  dateShown_ = date == 1;
  // A library that is not one must not make the loader ask the user.
  const UINT oldMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  for (auto& entry : ReadEntries()) {
    std::unique_ptr<CTodayItem> item = LoadItem(entry->record, entry->dll);
    if (item) items_.push_back(std::move(item));
  }
  SetErrorMode(oldMode);
  Layout();
  SetTimer(screen_, kRefreshTimer, kRefreshMs, nullptr);
}

std::unique_ptr<CTodayItem> CTodayHost::LoadItem(const TODAYLISTITEM& entry, const wchar_t* dll) {
  const wchar_t* name = entry.szName;
  HMODULE library = LoadLibraryW(dll);
  if (!library) {
    platform::DeviceLog(kLogItemSkipped, name, L"its DLL does not load as a library");
    return nullptr;
  }
  auto initialize = reinterpret_cast<today::InitializeCustomItemFn>(
      GetProcAddress(library, MAKEINTRESOURCEA(today::kInitializeItemOrdinal)));
  if (!initialize) {
    FreeLibrary(library);
    platform::DeviceLog(kLogItemSkipped, name, L"its DLL has no entry at ordinal 240");
    return nullptr;
  }
  auto item = std::make_unique<CTodayItem>();
  item->record = entry;
  item->library = library;
  TODAYLISTITEM& record = item->record;
  wcsncpy(record.szDLLPath, dll, MAX_PATH - 1);
  record.hinstDLL = library;
  const std::vector<HWND> before = ChildrenOf(screen_);
  HWND window = nullptr;
  DWORD code = 0;
  if (!CallItemEntryGuarded(initialize, &record, screen_, &window, &code)) {
    // What it made before it crashed goes; its library stays, in case a
    // window of it is still about.
    for (HWND child : ChildrenOf(screen_))
      if (std::find(before.begin(), before.end(), child) == before.end()) DestroyWindow(child);
    platform::DeviceLog(kLogItemCrashed, name, code);
    return nullptr;
  }
  if (!window || !IsWindow(window)) {
    FreeLibrary(library);
    platform::DeviceLog(kLogItemSkipped, name, L"its entry point made no window");
    return nullptr;
  }
  record.hwndCustom = window;
  platform::DeviceLog(kLogItemLoaded, name);
  return item;
}

void CTodayHost::Layout() {
  RECT client;
  GetClientRect(screen_, &client);
  const int height = client.bottom - client.top;
  int top = dateShown_ ? kDateLineHeight + 1 : 0;
  for (auto& item : items_) {
    HWND window = item->record.hwndCustom;
    if (!IsWindow(window)) continue;
    const int cyp = static_cast<int>(std::min<DWORD>(item->record.cyp, static_cast<DWORD>(height)));
    SetWindowPos(window, nullptr, 0, top, client.right, cyp,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    top = std::min(top + cyp, height);
  }
  RedrawWindow(screen_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void CTodayHost::QueryRefresh() {
  bool changed = false;
  for (auto& item : items_) {
    TODAYLISTITEM& record = item->record;
    if (!IsWindow(record.hwndCustom)) continue;
    const LRESULT answer =
        SendMessageW(record.hwndCustom, today::WM_TODAYCUSTOM_QUERYREFRESHCACHE,
                     reinterpret_cast<WPARAM>(&record), reinterpret_cast<LPARAM>(&record));
    if (answer == 1) changed = true;
  }
  if (changed) Layout();
}

void CTodayHost::Unload() {
  if (screen_) KillTimer(screen_, kRefreshTimer);
  for (auto& item : items_) {
    TODAYLISTITEM& record = item->record;
    if (!IsWindow(record.hwndCustom)) continue;
    SendMessageW(record.hwndCustom, today::WM_TODAYCUSTOM_CLEARCACHE,
                 reinterpret_cast<WPARAM>(&record), reinterpret_cast<LPARAM>(&record));
    DestroyWindow(record.hwndCustom);
  }
  // Libraries go once every window of theirs is gone; one library may serve several items.
  for (auto& item : items_)
    if (item->library && !item->keepLoaded) FreeLibrary(item->library);
  items_.clear();
}

void CTodayHost::RequestReload(bool itemsToo) {
  if (itemsToo || reload_ == Reload::kNone) reload_ = itemsToo ? Reload::kAll : Reload::kTheme;
  // Wakes the message loop also when the request was sent, not posted.
  PostMessageW(screen_, WM_NULL, 0, 0);
}

bool CTodayHost::ReloadIfRequested() {
  const Reload reload = reload_;
  reload_ = Reload::kNone;
  if (reload == Reload::kNone) return false;
  if (reload == Reload::kTheme) {
    background_.Load();
    RedrawWindow(screen_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    return true;
  }
  Unload();
  Load(screen_);
  return true;
}

LRESULT CTodayHost::DrawWatermark(LPARAM request) const {
  const auto* info = reinterpret_cast<const TODAYDRAWWATERMARKINFO*>(request);
  if (!info || !info->hdc) return 0;
  HWND window = info->hwnd ? info->hwnd : screen_;
  if (window != screen_ && !IsChild(screen_, window)) return 0;
  POINT origin = {0, 0};
  MapWindowPoints(window, screen_, &origin, 1);
  RECT area = info->rc;
  OffsetRect(&area, origin.x, origin.y);
  background_.Paint(info->hdc, area, origin);
  return 1;
}

void CTodayHost::PaintBackground(HDC dc, const RECT& client) const {
  background_.Paint(dc, client, POINT{0, 0});
}

}  // namespace devshell
