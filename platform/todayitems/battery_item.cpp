/*
 * Draws the battery charge as a meter and a line of text, in a window that the shared item code
 * creates and drives. kBatteryItem hands that code Paint for drawing and Content for the text that
 * decides, at each refresh query, whether to repaint. The options dialog stores its choice under
 * the item's key, and Text reads it again each time.
 */
#include <windows.h>

#include <string>

#include "battery_item.h"
#include "coredll.h"
#include "item_window.h"
#include "today_theme.h"

namespace {

using namespace todayitems;

// The charge in per cent, -1 when unknown; mains is set while on external power.
int Charge(bool* mains) {
  SYSTEM_POWER_STATUS_EX status = {};
  *mains = false;
  if (!GetSystemPowerStatusEx(&status, FALSE)) return -1;
  *mains = status.ACLineStatus == 1;
  // The system reports 255 for an unknown level, so anything above 100 becomes -1.
  return status.BatteryLifePercent <= 100 ? status.BatteryLifePercent : -1;
}

// At 80 per cent on mains this gives "Battery 80 %, charging". An unknown charge returns early and
// leaves out the mains part.
std::wstring Text(const TODAYLISTITEM& item) {
  bool mains = false;
  const int charge = Charge(&mains);
  std::wstring text = L"Battery";
  if (charge < 0) return text + L": unknown";
  if (ReadItemDword(item.szName, kValueShowPercent, 1)) text += L" " + std::to_wstring(charge) + L" %";
  if (mains) text += L", charging";
  return text;
}

void Paint(HDC dc, const RECT& client, const TODAYLISTITEM& item) {
  bool mains = false;
  const int charge = Charge(&mains);
  // A meter: a frame with the charge filled in.
  const RECT frame = {6, 5, 56, 15};
  const COLORREF colour = today::ReadThemeColour(today::kColourText);
  HBRUSH brush = CreateSolidBrush(colour);
  FrameRect(dc, &frame, brush);
  if (charge > 0) {
    // The inside of the frame is 46 pixels wide, so 50 per cent fills 46 * 50 / 100 = 23 of them,
    // from x 8 to 31. Multiplying first matters, as charge / 100 would be 0 below a full battery.
    RECT fill = {frame.left + 2, frame.top + 2, frame.left + 2 + (frame.right - frame.left - 4) * charge / 100,
                 frame.bottom - 2};
    FillRect(dc, &fill, brush);
  }
  DeleteObject(brush);
  DrawItemLine(dc, 62, 2, client.right - 4, Text(item), false);
}

std::wstring Content(const TODAYLISTITEM& item) { return Text(item); }

const ItemKind kBatteryItem = {L"TarvoBatteryItem", 20, Paint, Content, nullptr};

}  // namespace

extern "C" HWND WINAPI InitializeBatteryItem(TODAYLISTITEM* item, HWND parent) {
  return CreateItemWindow(kBatteryItem, item, parent);
}

// The options dialog (dialog 500); its parameter is the item's record.
extern "C" INT_PTR CALLBACK BatteryItemOptions(HWND dialog, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG: {
      auto* item = reinterpret_cast<TODAYLISTITEM*>(lp);
      // The record arrives only with this message, so it is kept in the dialog for the OK button
      // to find.
      SetWindowLongPtrW(dialog, DWLP_USER, lp);
      const DWORD show = item ? ReadItemDword(item->szName, kValueShowPercent, 1) : 1;
      CheckDlgButton(dialog, kShowPercentCheck, show ? BST_CHECKED : BST_UNCHECKED);
      return TRUE;
    }
    case WM_COMMAND:
      if (LOWORD(wp) == IDOK) {
        auto* item = reinterpret_cast<TODAYLISTITEM*>(GetWindowLongPtrW(dialog, DWLP_USER));
        if (item)
          WriteItemDword(item->szName, kValueShowPercent,
                         IsDlgButtonChecked(dialog, kShowPercentCheck) == BST_CHECKED);
        EndDialog(dialog, IDOK);
        return TRUE;
      }
      // Cancel closes without writing, so the stored choice stays as it was.
      if (LOWORD(wp) == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
      }
      return FALSE;
    default:
      return FALSE;
  }
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  return ItemLibraryMain(kBatteryItem, instance, reason);
}
