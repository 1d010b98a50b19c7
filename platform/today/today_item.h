// What a Today item library and the Today screen that hosts it share: the
// item's record, the messages between them, the item's registry key and the
// entry points the screen looks up by ordinal.
//
// Names in this file:
//   TODAYLISTITEM, TODAYDRAWWATERMARKINFO
//   WM_TODAYCUSTOM_CLEARCACHE, WM_TODAYCUSTOM_QUERYREFRESHCACHE, TODAYM_DRAWWATERMARK
//   kInitializeItemOrdinal, kItemOptionsOrdinal, kItemOptionsDialog
//   InitializeCustomItemFn, CustomItemOptionsProc
//   the Today keys and their values (kTodayItemsKey ...)
#pragma once
#include <windows.h>

#include <cstddef>

// The Today screen's record and the watermark request are the platform's own
// types, outside the namespace, as every item and host names them.
// The Today screen's record of one item, owned by the screen and handed to
// the item's entry point and with the messages of namespace today.
struct TODAYLISTITEM {
  wchar_t szName[MAX_PATH];     // the item's key name under today::kTodayItemsKey
  DWORD tlit;                   // the item's "Type" (today::kCustomItemType for a library)
  DWORD dwOrder;                // "Order": position among the items, smaller first
  DWORD cyp;                    // the item's height in pixels, set by the item
  BOOL fEnabled;                // "Enabled"
  BOOL fOptions;                // "Options": the library has an options dialog
  DWORD grfFlags;               // "Flags", passed on unread
  wchar_t szDLLPath[MAX_PATH];  // "DLL": the library's device path
  HINSTANCE hinstDLL;           // the loaded library
  HWND hwndCustom;              // the item's window, once made
  BOOL fSizeOnDraw;             // reserved, 0
  BYTE* prgbCachedData;         // the item's own data; the item allocates and frees it
  DWORD cbCachedData;           // its size in bytes
};
static_assert(sizeof(TODAYLISTITEM) == 1084, "the item record is 1084 bytes in a 32-bit build");
static_assert(offsetof(TODAYLISTITEM, cyp) == 528, "cyp follows the name, type and order");
static_assert(offsetof(TODAYLISTITEM, szDLLPath) == 544, "the library path follows the flags");
static_assert(offsetof(TODAYLISTITEM, prgbCachedData) == 1076, "the cached data at the end");

struct TODAYDRAWWATERMARKINFO {
  HDC hdc;     // where to paint
  RECT rc;     // what to paint, in hwnd's client coordinates
  HWND hwnd;   // the item's window that hdc belongs to
};
static_assert(sizeof(TODAYDRAWWATERMARKINFO) == 24, "the watermark request is 24 bytes");

namespace today {

// Sent to an item's window before the screen unloads the item; wParam and
// lParam both carry the item's record.
constexpr UINT WM_TODAYCUSTOM_CLEARCACHE = WM_USER + 242;  // 0x4F2
// Sent to an item's window every two seconds; wParam and lParam both carry the
// item's record. An item that changed its height ("cyp") answers 1 and the
// screen lays the items out again; 0 otherwise.
constexpr UINT WM_TODAYCUSTOM_QUERYREFRESHCACHE = WM_USER + 243;  // 0x4F3
// Sent by an item to the Today screen (its parent): lParam points to a
// TODAYDRAWWATERMARKINFO; the screen paints its background (theme colour and
// watermark picture) into that rectangle of that window's device context.
constexpr UINT TODAYM_DRAWWATERMARK = WM_USER + 101;  // 0x465

// The item library's entry point (ordinal 240, no name): makes the item's
// window as a child of parent and sets item->cyp; nullptr when it shows nothing.
constexpr WORD kInitializeItemOrdinal = 240;
typedef HWND(WINAPI* InitializeCustomItemFn)(TODAYLISTITEM* item, HWND parent);
// The options dialog procedure (ordinal 241), run over the library's dialog
// 500 with the item's record as the dialog's parameter.
constexpr WORD kItemOptionsOrdinal = 241;
constexpr WORD kItemOptionsDialog = 500;
typedef INT_PTR(CALLBACK* CustomItemOptionsProc)(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);

// Below HKEY_LOCAL_MACHINE: one subkey per item.
constexpr wchar_t kTodayItemsKey[] = L"SOFTWARE\\Microsoft\\Today\\Items";
constexpr wchar_t kValueType[] = L"Type";        // DWORD
constexpr wchar_t kValueDll[] = L"DLL";          // string, device path of the library
constexpr wchar_t kValueEnabled[] = L"Enabled";  // DWORD, 1 = shown
constexpr wchar_t kValueOrder[] = L"Order";      // DWORD
constexpr wchar_t kValueOptions[] = L"Options";  // DWORD, 1 = has an options dialog
constexpr wchar_t kValueFlags[] = L"Flags";      // DWORD
// "Type" of an item that a library implements.
constexpr DWORD kCustomItemType = 4;
// Below HKEY_LOCAL_MACHINE: "Date" 1 shows the screen's own date line (also when missing).
constexpr wchar_t kTodayKey[] = L"SOFTWARE\\Microsoft\\Today";
constexpr wchar_t kValueDate[] = L"Date";

// wParam of WM_WININICHANGE (posted or sent to HWND_BROADCAST or to the Today
// screen) that makes the screen unload its items and build itself again.
constexpr WPARAM kReloadWParam = 0xF2;

}  // namespace today
