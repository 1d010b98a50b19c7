// The desktop synchronisation software's application manager "ceappmgr.exe",
// as the desktop installer meets it: the install folder named in the registry,
// the program in it, and its window. Each name is given in 8-bit form for the
// installer (an ANSI program) and in wide form for the stand-in itself.
//
// Names in this file:
//   kPegasusKey, kInstalledDirValue   where the install folder is recorded
//   kAppMgrExe                        the program's file name in that folder
//   kAppMgrClass, kAppMgrTitle        its window
// Its log lines, which only the stand-in and the tests read, are in
// ceappmgr_private.h.
#pragma once

// Declares one fixed text twice: NAME (char) and NAME##W (wchar_t).
#define CEAPPMGR_TEXT(name, text) \
  constexpr char name[] = text;   \
  constexpr wchar_t name##W[] = L"" text;

namespace ceappmgr {

// HKEY_LOCAL_MACHINE key and string value naming the synchronisation software's
// folder.
CEAPPMGR_TEXT(kPegasusKey, "Software\\Microsoft\\Pegasus")
CEAPPMGR_TEXT(kInstalledDirValue, "InstalledDir")
// Appended to the install folder.
CEAPPMGR_TEXT(kAppMgrExe, "\\ceappmgr.exe")
CEAPPMGR_TEXT(kAppMgrClass, "CEAppMgr")
CEAPPMGR_TEXT(kAppMgrTitle, "Add/Remove Program")
// The description file's section naming the product, and the product's
// section naming its cabinet.
constexpr wchar_t kIniSection[] = L"CEAppManager";
constexpr wchar_t kIniComponent[] = L"Component";
constexpr wchar_t kIniCabFiles[] = L"CabFiles";

}  // namespace ceappmgr
