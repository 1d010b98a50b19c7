/*
 * Gives the Today items their common window, text drawing and registry access. CreateItemWindow
 * registers the kind's class on first use and ties an ItemWindow to the new window; ItemProcedure
 * then calls the kind's functions for painting, taps and refresh queries. The module handle must
 * be stored by ItemLibraryMain before a window is made.
 */
#include "item_window.h"

#include "today_theme.h"

namespace todayitems {
namespace {

HINSTANCE g_instance;

// What each item window keeps: its kind and the record the Today screen owns.
struct ItemWindow {
  const ItemKind* kind;
  // Borrowed: the window reads the record while painting and never frees it.
  TODAYLISTITEM* item;
  // The content last seen, against which the next refresh query compares.
  std::wstring shown;
};

std::wstring KeyOf(const wchar_t* itemName) {
  return std::wstring(today::kTodayItemsKey) + L"\\" + itemName;
}

LRESULT CALLBACK ItemProcedure(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  auto* self = reinterpret_cast<ItemWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  // The pointer is stored here because this message carries the creation parameter. Messages that
  // come earlier find null and get the default handling.
  if (msg == WM_NCCREATE) {
    self = static_cast<ItemWindow*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  if (!self) return DefWindowProcW(hwnd, msg, wp, lp);
  switch (msg) {
    case WM_ERASEBKGND:
      PaintItemBackground(hwnd, reinterpret_cast<HDC>(wp));
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      RECT client;
      GetClientRect(hwnd, &client);
      self->kind->paint(dc, client, *self->item);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_LBUTTONUP:
      // The casts keep the sign, so a point left of or above the window stays negative.
      if (self->kind->tap) self->kind->tap(hwnd, static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp)));
      return 0;
    case today::WM_TODAYCUSTOM_QUERYREFRESHCACHE:
      if (self->kind->content) {
        std::wstring now = self->kind->content(*self->item);
        if (now != self->shown) {
          self->shown = now;
          // TRUE has the background erased first; text is drawn transparently, so the old line
          // would otherwise show through.
          InvalidateRect(hwnd, nullptr, TRUE);
        }
      }
      return 0;  // the height never changes
    case WM_NCDESTROY:
      // Cleared before the delete so that a later message cannot reach the freed object.
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
      delete self;
      return 0;
    default:
      return DefWindowProcW(hwnd, msg, wp, lp);
  }
}

}  // namespace

BOOL ItemLibraryMain(const ItemKind& kind, HINSTANCE instance, DWORD reason) {
  if (reason == DLL_PROCESS_ATTACH) g_instance = instance;
  // Windows does not drop a DLL's classes on unload, and a leftover one would point to a procedure
  // no longer in memory.
  if (reason == DLL_PROCESS_DETACH) UnregisterClassW(kind.windowClass, instance);
  return TRUE;
}

void PaintItemBackground(HWND window, HDC dc) {
  RECT client;
  GetClientRect(window, &client);
  TODAYDRAWWATERMARKINFO info = {dc, client, window};
  // It has to be sent, not posted: info lives on this stack frame and the device context is only
  // good during the call.
  SendMessageW(GetParent(window), today::TODAYM_DRAWWATERMARK, 0, reinterpret_cast<LPARAM>(&info));
}

HWND CreateItemWindow(const ItemKind& kind, TODAYLISTITEM* item, HWND parent) {
  if (!item || !item->fEnabled) return nullptr;
  HINSTANCE instance = g_instance;
  WNDCLASSW wc = {};
  if (!GetClassInfoW(instance, kind.windowClass, &wc)) {
    wc.lpfnWndProc = ItemProcedure;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = kind.windowClass;
    if (!RegisterClassW(&wc)) return nullptr;
  }
  item->cyp = kind.height;
  // Taking the content now means the first refresh query repaints only if something changed since.
  auto* self = new ItemWindow{&kind, item, kind.content ? kind.content(*item) : std::wstring()};
  HWND hwnd = CreateWindowExW(0, kind.windowClass, item->szName, WS_CHILD | WS_VISIBLE, 0, 0, 0, 0,
                              parent, nullptr, instance, self);
  if (!hwnd) delete self;
  return hwnd;
}

void DrawItemLine(HDC dc, int x, int y, int right, const std::wstring& text, bool bold) {
  HFONT font = CreateFontW(-13, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET,
                           OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, L"Tahoma");
  HGDIOBJ old = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, today::ReadThemeColour(today::kColourText));
  RECT rect = {x, y, right, y + 16};
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &rect,
            DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
  // The old font goes back first, since a font must not be deleted while selected into a device
  // context.
  SelectObject(dc, old);
  DeleteObject(font);
}

DWORD ReadItemDword(const wchar_t* itemName, const wchar_t* value, DWORD fallback) {
  DWORD data = 0, size = sizeof(data);
  if (RegGetValueW(HKEY_LOCAL_MACHINE, KeyOf(itemName).c_str(), value, RRF_RT_REG_DWORD, nullptr,
                   &data, &size) != ERROR_SUCCESS)
    return fallback;
  return data;
}

std::wstring ReadItemString(const wchar_t* itemName, const wchar_t* value, const wchar_t* fallback) {
  wchar_t text[MAX_PATH] = {};
  DWORD size = sizeof(text);
  // A text that does not fit the 260 characters makes the call fail, so it gives the fallback just
  // as a missing or empty one does.
  if (RegGetValueW(HKEY_LOCAL_MACHINE, KeyOf(itemName).c_str(), value, RRF_RT_REG_SZ, nullptr, text,
                   &size) != ERROR_SUCCESS || !text[0])
    return fallback;
  return text;
}

void WriteItemDword(const wchar_t* itemName, const wchar_t* value, DWORD data) {
  RegSetKeyValueW(HKEY_LOCAL_MACHINE, KeyOf(itemName).c_str(), value, REG_DWORD, &data, sizeof(data));
}

}  // namespace todayitems
