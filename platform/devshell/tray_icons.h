// The icons that programs put into the device's tray, and what a tap on one
// does: the program's callback message, posted to its window as on the
// handheld (wParam the icon's id, lParam the stylus message).
//
// Classes in this file:
//   CTrayIcons   the icons in the order added; applies add, modify and delete
//                records, draws the cells and finds the icon under a point
#pragma once
#include <windows.h>

#include <vector>

#include "tray_record.h"

namespace devshell {

class CTrayIcons {
 public:
  CTrayIcons() = default;
  ~CTrayIcons();
  CTrayIcons(const CTrayIcons&) = delete;
  CTrayIcons& operator=(const CTrayIcons&) = delete;

  // Applies one notify-icon request (NIM_ADD 0, NIM_MODIFY 1, NIM_DELETE 2);
  // 1 when it was carried out, 0 otherwise (unknown icon, duplicate add, bad record).
  int Apply(DWORD request, const TrayRecord& record);
  // Drops the icons whose window no longer exists; 1 when any went.
  int DropOrphans();
  // Draws the cells right-aligned in area, the first icon rightmost.
  void Draw(HDC dc, const RECT& area) const;
  // Posts the callback of the icon whose cell holds x (in area's coordinates)
  // with the stylus message; 1 when an icon was there.
  int Tap(const RECT& area, int x, UINT stylusMessage) const;

 private:
  struct Icon {
    HWND owner;
    UINT id;
    UINT callback;
    HICON image;
  };
  // Index of the icon of (owner, id), or -1.
  int Find(HWND owner, UINT id) const;
  // Takes the fields that record's flags name into icon.
  static void Update(Icon* icon, const TrayRecord& record);
  // Index of the icon whose cell holds x, or -1.
  int CellAt(const RECT& area, int x) const;

  std::vector<Icon> icons_;
};

}  // namespace devshell
