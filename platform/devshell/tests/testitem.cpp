// testitem.dll: a Today item whose key says what it does, so that one library
// serves every case of the host's tests. Values of its item key:
//   "Height"      its height (cyp)
//   "Colour"      what it paints over the left half of its window; the right
//                 half is the screen's background, asked for by the watermark request
//   "NextHeight"  the height it answers the next refresh query with
//   "Crash" 1     it crashes in its entry point; "NoWindow" 1: it makes no window
// and what it writes back there: "Tapped" (x of a tap), "Cleared" 1 (told before unloading).
#include <windows.h>

#include "item_window.h"
#include "today_item.h"

namespace {

constexpr wchar_t kClass[] = L"TarvoTestItem";
HINSTANCE g_instance;

// A value of the item's own key, or fallback; and writing one back.
DWORD Read(const TODAYLISTITEM* item, const wchar_t* name, DWORD fallback) {
  return todayitems::ReadItemDword(item->szName, name, fallback);
}

void Write(const TODAYLISTITEM* item, const wchar_t* name, DWORD value) {
  todayitems::WriteItemDword(item->szName, name, value);
}

TODAYLISTITEM* ItemOf(HWND hwnd) {
  return reinterpret_cast<TODAYLISTITEM*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

LRESULT CALLBACK Procedure(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  TODAYLISTITEM* item = ItemOf(hwnd);
  switch (msg) {
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      RECT client;
      GetClientRect(hwnd, &client);
      todayitems::PaintItemBackground(hwnd, dc);
      RECT left = client;
      left.right = client.right / 2;
      HBRUSH brush = CreateSolidBrush(item ? Read(item, L"Colour", 0) : 0);
      FillRect(dc, &left, brush);
      DeleteObject(brush);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_LBUTTONUP:
      if (item) Write(item, L"Tapped", LOWORD(lp));
      return 0;
    case today::WM_TODAYCUSTOM_QUERYREFRESHCACHE: {
      auto* record = reinterpret_cast<TODAYLISTITEM*>(lp);
      const DWORD next = Read(record, L"NextHeight", record->cyp);
      if (next == record->cyp) return 0;
      record->cyp = next;
      return 1;
    }
    case today::WM_TODAYCUSTOM_CLEARCACHE:
      Write(reinterpret_cast<TODAYLISTITEM*>(lp), L"Cleared", 1);
      return 0;
    default:
      return DefWindowProcW(hwnd, msg, wp, lp);
  }
}

}  // namespace

extern "C" HWND WINAPI InitializeTestItem(TODAYLISTITEM* item, HWND parent) {
  if (Read(item, L"Crash", 0)) {
    volatile int* nowhere = nullptr;
    *nowhere = 1;
  }
  if (Read(item, L"NoWindow", 0)) return nullptr;
  WNDCLASSW wc = {};
  if (!GetClassInfoW(g_instance, kClass, &wc)) {
    wc.lpfnWndProc = Procedure;
    wc.hInstance = g_instance;
    wc.lpszClassName = kClass;
    RegisterClassW(&wc);
  }
  item->cyp = Read(item, L"Height", 20);
  HWND hwnd = CreateWindowExW(0, kClass, item->szName, WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, parent,
                              nullptr, g_instance, nullptr);
  SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(item));
  return hwnd;
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) g_instance = instance;
  if (reason == DLL_PROCESS_DETACH) UnregisterClassW(kClass, instance);
  return TRUE;
}
