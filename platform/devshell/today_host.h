// The Today screen as the host of its items: the libraries registered under
// "SOFTWARE\Microsoft\Today\Items", loaded, given their records and laid out
// top to bottom by "Order", asked every two seconds whether they changed,
// told before they are unloaded, and reloaded with the theme when told so.
//
// Classes in this file:
//   CTodayItem   one loaded item: its record, library and window
//   CTodayHost   the items of the Today screen and the theme they are drawn on
//
// Names in this file:
//   kRefreshTimer, kRefreshMs, the device log lines of the host (kLogItem...)
#pragma once
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "today_background.h"
#include "today_item.h"

namespace devshell {

// The date line's height above the items; the line under it is one more pixel.
constexpr int kDateLineHeight = 22;
// The Today screen's timer that asks the items whether they changed.
constexpr UINT_PTR kRefreshTimer = 0x7D1;
constexpr UINT kRefreshMs = 2000;

// Device log lines of the host; each followed by the item's key name.
constexpr wchar_t kLogItemLoaded[] = L"today: item loaded %ls";
// The item's key name and why it is not shown.
constexpr wchar_t kLogItemSkipped[] = L"today: item skipped %ls: %ls";
// The item's key name and the exception's code.
constexpr wchar_t kLogItemCrashed[] = L"today: item skipped %ls: it crashed in its entry point (0x%08lX)";

struct CTodayItem {
  CTodayItem() = default;
  CTodayItem(const CTodayItem&) = delete;
  CTodayItem& operator=(const CTodayItem&) = delete;

  TODAYLISTITEM record = {};
  HMODULE library = nullptr;
  // Kept loaded after a crash: windows of the library may still exist.
  bool keepLoaded = false;
};

class CTodayHost {
 public:
  CTodayHost() = default;
  ~CTodayHost();
  CTodayHost(const CTodayHost&) = delete;
  CTodayHost& operator=(const CTodayHost&) = delete;

  // Reads the theme and loads the enabled items as children of screen, laid
  // out below the date line when it is shown; starts the refresh timer.
  void Load(HWND screen);
  // Tells every item, destroys its window and frees its library.
  void Unload();
  // Asks for a reload from the registry (of the theme alone when itemsToo is
  // false); it runs at ReloadIfRequested, when no item's code is running.
  void RequestReload(bool itemsToo);
  // Carries out a requested reload; true when it did.
  bool ReloadIfRequested();
  // The refresh tick: asks each item; lays out again when one answers 1.
  void QueryRefresh();
  // Answers an item's watermark request (lParam of TODAYM_DRAWWATERMARK).
  LRESULT DrawWatermark(LPARAM request) const;
  // Paints the theme's background over client, the screen's client area.
  void PaintBackground(HDC dc, const RECT& client) const;

  // Whether the screen shows its date line above the items, and its colours.
  bool DateShown() const { return dateShown_; }
  COLORREF TextColour() const { return background_.Text(); }
  COLORREF RuleColour() const { return background_.Rule(); }

 private:
  // Loads one item from its key; the loaded item or nullptr (logged).
  std::unique_ptr<CTodayItem> LoadItem(const TODAYLISTITEM& entry, const wchar_t* dll);
  void Layout();

  HWND screen_ = nullptr;
  CTodayBackground background_;
  std::vector<std::unique_ptr<CTodayItem>> items_;
  bool dateShown_ = true;
  enum class Reload { kNone, kTheme, kAll } reload_ = Reload::kNone;
};

}  // namespace devshell
