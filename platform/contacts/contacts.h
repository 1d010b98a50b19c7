// contacts.exe, the handheld's contacts program as the emulated device has
// it: the contacts of the contacts store in a list, and on the selected
// contacts the menu extensions registered for contacts. An extension is a
// library with the export CePimCommand; its entry in the "Tools" menu calls
// it with the program's window, the item kind of contacts, the number of
// selected contacts and their identifiers.
//
// Names in this file:
//   kContactsClass, kContactsTitle, the extensions' registry key and values,
//   kFirstExtensionCommand, kMaxExtensions
#pragma once
#include <windows.h>

namespace contacts {

constexpr wchar_t kContactsProgram[] = L"\\Windows\\contacts.exe";
constexpr wchar_t kContactsClass[] = L"TarvoContacts";
constexpr wchar_t kContactsTitle[] = L"Contacts";
// One subkey per extension under HKEY_LOCAL_MACHINE: "Dll" the library's
// path, "Menu" the text of its entry.
constexpr wchar_t kExtensionsKey[] = L"SOFTWARE\\Microsoft\\PimApps\\PimExtensions\\Contacts\\AddIns";
constexpr wchar_t kExtensionDll[] = L"Dll";
constexpr wchar_t kExtensionMenu[] = L"Menu";
constexpr char kPimCommandExport[] = "CePimCommand";
// The item kind of contacts in CePimCommand.
constexpr UINT kContactItemKind = 0;
// The menu's entries: the extensions from this command on.
constexpr UINT kFirstExtensionCommand = 41000;
constexpr int kMaxExtensions = 16;
constexpr wchar_t kToolsMenu[] = L"Tools";
// The list of contacts, a child of the window.
constexpr int kContactListId = 100;

}  // namespace contacts
