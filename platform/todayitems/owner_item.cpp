// TodayOwner.dll: the owner's name and company on the Today screen, from the
// device's owner record (HKCU "ControlPanel\Owner" "Owner").
#include <windows.h>

#include "item_window.h"

namespace {

// Text fields of the owner record, at fixed character offsets.
constexpr size_t kOwnerRecordChars = 320;
constexpr size_t kNameAt = 0, kCompanyAt = 36;

std::wstring OwnerField(size_t at) {
  wchar_t record[kOwnerRecordChars + 1] = {};
  DWORD size = kOwnerRecordChars * sizeof(wchar_t);
  RegGetValueW(HKEY_CURRENT_USER, L"ControlPanel\\Owner", L"Owner", RRF_RT_REG_BINARY, nullptr, record, &size);
  return record + at;  // each field ends at its first zero; the record's end is one
}

std::wstring Content(const TODAYLISTITEM&) { return OwnerField(kNameAt) + L"\n" + OwnerField(kCompanyAt); }

void Paint(HDC dc, const RECT& client, const TODAYLISTITEM&) {
  std::wstring name = OwnerField(kNameAt);
  if (name.empty()) name = L"Tap here to set owner information";
  todayitems::DrawItemLine(dc, 6, 2, client.right - 4, name, true);
  todayitems::DrawItemLine(dc, 6, 18, client.right - 4, OwnerField(kCompanyAt), false);
}

const todayitems::ItemKind kOwnerItem = {L"TarvoOwnerItem", 36, Paint, Content, nullptr};

}  // namespace

extern "C" HWND WINAPI InitializeOwnerItem(TODAYLISTITEM* item, HWND parent) {
  return todayitems::CreateItemWindow(kOwnerItem, item, parent);
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  return todayitems::ItemLibraryMain(kOwnerItem, instance, reason);
}
