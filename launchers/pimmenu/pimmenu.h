// PimMenu.dll: the contacts program's menu extension that opens the ring tone
// settings on the selected contact.
//
// Names in this file:
//   kContactItemKind, kToneDeskProgram, kShowContactFormat
//   CePimCommand (the export the contacts program calls)
#pragma once
#include <windows.h>

namespace pimmenu {

// The item kind of contacts; the extension acts on nothing else.
constexpr UINT kContactItemKind = 0;
// The program started, from the folder of this library.
constexpr wchar_t kToneDeskProgram[] = L"ToneDesk.exe";
// Its command line: show the contact with this identifier.
constexpr wchar_t kShowContactFormat[] = L"2 %d";

}  // namespace pimmenu

extern "C" {
// Called when the user picks the extension's menu entry with count items of
// the given kind selected; ids holds their identifiers. Starts ToneDesk on the
// contact when exactly one contact is selected, else does nothing. Returns S_OK.
HRESULT WINAPI CePimCommand(HWND caller, UINT kind, UINT count, const DWORD* ids, void* reserved);
}
