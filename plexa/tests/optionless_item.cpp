// optionless.dll: a Today item library with the options procedure at its
// ordinal but without the dialog the procedure would run over, as a broken
// or half-built item ships it. It shows nothing on the Today screen.
#include <windows.h>

#include "today_item.h"

extern "C" HWND WINAPI InitializeOptionlessItem(TODAYLISTITEM*, HWND) { return nullptr; }

extern "C" INT_PTR CALLBACK OptionlessItemOptions(HWND dialog, UINT msg, WPARAM, LPARAM) {
  if (msg == WM_INITDIALOG) EndDialog(dialog, IDCANCEL);
  return FALSE;
}
