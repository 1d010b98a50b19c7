// What the Today item libraries of the device share: one child window of the
// Today screen per item, drawn over the screen's own background (asked for
// with the watermark request) in the theme's text colour.
//
// Classes in this file:
//   ItemKind        what one library's item is: its class, height, drawing,
//                   what makes it redraw and what a tap does
//   ItemLibraryMain, CreateItemWindow, PaintItemBackground, DrawItemLine,
//   ReadItemDword, ReadItemString, WriteItemDword
#pragma once
#include <windows.h>

#include <string>

#include "today_item.h"

namespace todayitems {

struct ItemKind {
  const wchar_t* windowClass;
  DWORD height;
  // Draws the item's content over its background.
  void (*paint)(HDC dc, const RECT& client, const TODAYLISTITEM& item);
  // Asked at every refresh query: a text of what the item shows, so that it
  // is redrawn when that changes; nullptr when it never changes.
  std::wstring (*content)(const TODAYLISTITEM& item);
  // A tap at x, y of the item; nullptr when taps do nothing.
  void (*tap)(HWND window, int x, int y);
};

// The item library's DllMain: keeps the library's instance on attach and
// unregisters kind's class on detach.
BOOL ItemLibraryMain(const ItemKind& kind, HINSTANCE instance, DWORD reason);
// The entry point at ordinal 240: registers kind's class on first use and
// makes item's window, a child of parent, with cyp set to kind's height;
// nullptr for a disabled item.
HWND CreateItemWindow(const ItemKind& kind, TODAYLISTITEM* item, HWND parent);
// Asks the Today screen (window's parent) to paint its background over
// window's client area into dc.
void PaintItemBackground(HWND window, HDC dc);

// Draws one line of text at (x, y), Tahoma of height 13, in the theme's text colour.
void DrawItemLine(HDC dc, int x, int y, int right, const std::wstring& text, bool bold);

// Values of the item's own key under "SOFTWARE\Microsoft\Today\Items".
DWORD ReadItemDword(const wchar_t* itemName, const wchar_t* value, DWORD fallback);
std::wstring ReadItemString(const wchar_t* itemName, const wchar_t* value, const wchar_t* fallback);
void WriteItemDword(const wchar_t* itemName, const wchar_t* value, DWORD data);

}  // namespace todayitems
