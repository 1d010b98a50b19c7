// TodayCalendar.dll: today's date and the next appointment on the Today
// screen. The appointment line is the item key's "Appointment" text.
#include <windows.h>

#include "item_window.h"

namespace {

constexpr wchar_t kValueAppointment[] = L"Appointment";
constexpr wchar_t kNoAppointment[] = L"No upcoming appointments";

std::wstring Today() {
  // The buffer starts zeroed, so a failed call yields an empty text. The null date asks for the
  // current day.
  wchar_t text[80] = {};
  GetDateFormatW(LOCALE_USER_DEFAULT, DATE_LONGDATE, nullptr, nullptr, text, 80);
  return text;
}

std::wstring Appointment(const TODAYLISTITEM& item) {
  return todayitems::ReadItemString(item.szName, kValueAppointment, kNoAppointment);
}

// This joined text is never drawn. It is compared at each refresh query, so a new day or a changed
// appointment brings a repaint.
std::wstring Content(const TODAYLISTITEM& item) { return Today() + L"\n" + Appointment(item); }

// Lines are 16 pixels tall, so the second runs from 18 to 34 and fits the item's height of 36.
void Paint(HDC dc, const RECT& client, const TODAYLISTITEM& item) {
  todayitems::DrawItemLine(dc, 6, 2, client.right - 4, Today(), true);
  todayitems::DrawItemLine(dc, 6, 18, client.right - 4, Appointment(item), false);
}

const todayitems::ItemKind kCalendarItem = {L"TarvoCalendarItem", 36, Paint, Content, nullptr};

}  // namespace

extern "C" HWND WINAPI InitializeCalendarItem(TODAYLISTITEM* item, HWND parent) {
  return todayitems::CreateItemWindow(kCalendarItem, item, parent);
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  return todayitems::ItemLibraryMain(kCalendarItem, instance, reason);
}
