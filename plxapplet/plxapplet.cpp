// PlxApplet.dll: the Plexa item of the Today screen. One 20-pixel line: the
// date (a tap opens the control panel), four page buttons (a tap restores
// that page), the battery state and the options icon (a tap opens the
// options program).
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>

#include "applet_rules.h"
#include "coredll.h"
#include "registry.h"
#include "shell_start.h"
#include "today_item.h"
#include "today_pages.h"

namespace plxapplet {
namespace {

constexpr wchar_t kWindowClass[] = L"PlexaApplet";
constexpr wchar_t kWindowTitle[] = L"Plexa Applet";
constexpr DWORD kItemHeight = 20;
constexpr UINT_PTR kBatteryTimer = 1002;
// The record's cached data: a block the item never writes into.
constexpr DWORD kCachedDataBytes = 10;
constexpr wchar_t kColourKey[] = L"Software\\Microsoft\\Color";
constexpr wchar_t kTextColourValue[] = L"4";
constexpr COLORREF kTextColourDefault = 0xA00000;
constexpr wchar_t kDatePicture[] = L"dddd',' MMM dd";
constexpr int kDateChars = 64;
constexpr RECT kDateRect = {30, 2, 150, 20};
constexpr wchar_t kControlPanel[] = L"\\Windows\\ctlpnl.exe";
constexpr wchar_t kControlPanelPage[] = L"cplmain.cpl 16,0";
// Where the icons sit: page button i at (150 + 18 i, 2), the battery at
// (220, 2) with the options icon over it at (226, 5), or the options icon
// alone at (222, 2).
constexpr int kIconTop = 2;
constexpr POINT kBatteryAt = {220, 2};
constexpr POINT kOptionsOverBatteryAt = {226, 5};
constexpr POINT kOptionsAloneAt = {222, 2};
constexpr POINT kItemIconAt = {2, 2};
constexpr RECT kBatteryArea = {219, 0, 239, 19};

// Library-wide state; it lasts while the Today screen keeps the library.
HINSTANCE g_instance = nullptr;
int g_current = 0;
int g_batteryOn = 1;
DWORD g_pollSeconds = kPollSecondsDefault;
int g_batteryIcon = kIconBatteryUnknown;
int g_testMode = 0;
// One block for every record handed to the entry point, freed with the library.
BYTE* g_cachedData = nullptr;

int ReadBatteryIcon() {
  SYSTEM_POWER_STATUS_EX status = {};
  const int read = GetSystemPowerStatusEx(&status, FALSE) ? 1 : 0;
  return BatteryIconFor(read, status.ACLineStatus, status.BatteryFlag, status.BatteryLifePercent);
}

COLORREF TextColour() {
  CRegistry key;
  DWORD value = 0;
  if (key.Open(HKEY_LOCAL_MACHINE, kColourKey, 1, 0, 0, 0) && key.ReadDWORD(kTextColourValue, &value))
    return value;
  return kTextColourDefault;
}

void DrawIcon(HDC dc, int id, POINT at) {
  HICON icon = static_cast<HICON>(LoadImageW(g_instance, MAKEINTRESOURCEW(id), IMAGE_ICON, 0, 0, 0));
  if (!icon) return;
  DrawIconEx(dc, at.x, at.y, icon, 0, 0, 0, nullptr, DI_NORMAL);
  DestroyIcon(icon);
}

// Asks the Today screen to paint its background under area of window.
void DrawBackground(HWND window, HDC dc, const RECT& area) {
  TODAYDRAWWATERMARKINFO info = {};
  info.hdc = dc;
  info.rc = area;
  info.hwnd = window;
  SendMessageW(GetParent(window), today::TODAYM_DRAWWATERMARK, 0, reinterpret_cast<LPARAM>(&info));
}

void ReadSettings() {
  CRegistry settings;
  if (!settings.Open(HKEY_LOCAL_MACHINE, plexa::kPlexaKey, 1, 0, 0, 0)) return;
  DWORD value = 0;
  if (settings.ReadDWORD(plexa::kValueCurrent, &value) && value < plexa::kPageCount)
    g_current = static_cast<int>(value);
  if (settings.ReadDWORD(plexa::kValueBatteryOn, &value)) g_batteryOn = value == 1 ? 1 : 0;
  if (settings.ReadDWORD(plexa::kValueBatteryTime, &value)) g_pollSeconds = PollSeconds(true, value);
  if (settings.ReadDWORD(plexa::kValueAdvanced, &value)) g_testMode = static_cast<int>(value);
}

void Paint(HWND window) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window, &ps);
  HFONT font = CreateFontW(13, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Tahoma");
  HGDIOBJ oldFont = SelectObject(dc, font);
  const COLORREF colour = TextColour();
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, colour);

  wchar_t date[kDateChars] = {};
  GetDateFormatW(LOCALE_SYSTEM_DEFAULT, 0, nullptr, kDatePicture, date, kDateChars);
  RECT dateRect = kDateRect;
  DrawTextW(dc, date, -1, &dateRect, 0);

  HBRUSH mark = CreateSolidBrush(colour);
  const RECT markRect = {151 + kColumnWidth * g_current, 1, 165 + kColumnWidth * g_current, 19};
  FillRect(dc, &markRect, mark);
  for (int page = 0; page < plexa::kPageCount; ++page)
    DrawIcon(dc, kIconPage1 + page, POINT{kDateRight + kColumnWidth * page, kIconTop});
  if (g_batteryOn) {
    DrawIcon(dc, g_batteryIcon, kBatteryAt);
    DrawIcon(dc, kIconOptions, kOptionsOverBatteryAt);
  } else {
    DrawIcon(dc, kIconOptions, kOptionsAloneAt);
  }
  DrawIcon(dc, kIconItem, kItemIconAt);

  SelectObject(dc, oldFont);
  DeleteObject(font);
  DeleteObject(mark);
  EndPaint(window, &ps);
}

// Redraws only the battery area, through the window's own painting, when the
// state changed since it was drawn last.
void RefreshBattery(HWND window) {
  const int icon = ReadBatteryIcon();
  if (icon == g_batteryIcon) return;
  g_batteryIcon = icon;
  RECT area = kBatteryArea;
  InvalidateRect(window, &area, TRUE);
}

// A page that does not name the item (one never saved) takes the item off
// the Today screen with the restore, and with it every button to switch
// back: the item's key is enabled again. The Today screen reloads only once
// this thread, its own, takes messages again, so it finds the key so.
void KeepOwnItemShown() {
  wchar_t path[MAX_PATH];
  _snwprintf(path, MAX_PATH, L"%ls\\%ls", plexa::kTodayItemsKey, plexa::kOwnItemName);
  path[MAX_PATH - 1] = L'\0';
  CRegistry item;
  if (item.Open(HKEY_LOCAL_MACHINE, path, 0, 0, 0, 0)) item.WriteDWORD(plexa::kValueEnabled, 1);
}

void Tap(unsigned x) {
  int page = 0;
  switch (TapAt(x, g_current, &page)) {
    case TapAction::kControlPanel:
      kit::ShellStart(kControlPanel, kControlPanelPage);
      break;
    case TapAction::kOptions:
      kit::ShellStart(plexa::kOptionsShortcut);
      break;
    case TapAction::kPage:
      g_current = page;
      plexa::RestorePage(page, 1, g_testMode);
      KeepOwnItemShown();
      break;
    case TapAction::kNothing:
      break;
  }
}

LRESULT CALLBACK ItemProcedure(HWND window, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CREATE:
      ReadSettings();
      // The state is read at once, so that the first drawing shows it.
      g_batteryIcon = ReadBatteryIcon();
      if (g_batteryOn) SetTimer(window, kBatteryTimer, g_pollSeconds * 1000, nullptr);
      break;
    case WM_DESTROY:
      if (g_batteryOn) KillTimer(window, kBatteryTimer);
      break;
    case WM_PAINT:
      Paint(window);
      return 0;
    case WM_ERASEBKGND: {
      RECT client;
      GetClientRect(window, &client);
      DrawBackground(window, reinterpret_cast<HDC>(wp), client);
      return 1;
    }
    case WM_TIMER:
      if (wp == kBatteryTimer) RefreshBattery(window);
      break;
    case WM_LBUTTONUP:
      Tap(LOWORD(lp));
      break;
    case today::WM_TODAYCUSTOM_QUERYREFRESHCACHE: {
      auto* item = reinterpret_cast<TODAYLISTITEM*>(lp);
      if (!item) return 0;
      const bool changed = item->cyp != kItemHeight;
      item->cyp = kItemHeight;
      return changed ? 1 : 0;
    }
    default:
      break;
  }
  return DefWindowProcW(window, msg, wp, lp);
}

}  // namespace
}  // namespace plxapplet

using namespace plxapplet;

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    g_instance = instance;
    WNDCLASSW wc = {};
    wc.lpfnWndProc = ItemProcedure;
    wc.hInstance = instance;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = kWindowClass;
    RegisterClassW(&wc);
  } else if (reason == DLL_PROCESS_DETACH) {
    UnregisterClassW(kWindowClass, instance);
    free(g_cachedData);
    g_cachedData = nullptr;
  }
  return TRUE;
}

// The Today screen's entry point (ordinal 240): the item's window, a child of
// parent, or none for a disabled item.
extern "C" HWND WINAPI InitializeCustomItem(TODAYLISTITEM* item, HWND parent) {
  if (!item || !item->fEnabled) return nullptr;
  item->cyp = kItemHeight;
  if (!g_cachedData) g_cachedData = static_cast<BYTE*>(calloc(1, kCachedDataBytes));
  item->prgbCachedData = g_cachedData;
  item->cbCachedData = g_cachedData ? kCachedDataBytes : 0;
  return CreateWindowExW(0, kWindowClass, kWindowTitle, WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, parent, nullptr,
                         g_instance, nullptr);
}
