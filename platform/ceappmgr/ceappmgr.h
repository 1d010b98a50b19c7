// The desktop synchronisation software's application manager "ceappmgr.exe",
// as the desktop installer meets it: the install folder named in the registry,
// the program in it, and its window. Each name is given in 8-bit form for the
// installer (an ANSI program) and in wide form for the stand-in itself.
//
// Names in this file:
//   kPegasusKey, kInstalledDirValue   where the install folder is recorded
//   kAppMgrExe                        the program's file name in that folder
//   kAppMgrClass, kAppMgrTitle        its window
//   kLog...                           its log lines, one per step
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

// Log lines (the log of the machine it runs on, and its window): the command
// line as received (between < and > so that blanks show), then the steps of
// each description file.
constexpr wchar_t kLogCommandLine[] = L"appmgr: command line <%ls>";
constexpr wchar_t kLogReceived[] = L"appmgr: received %ls";
constexpr wchar_t kLogRefused[] = L"appmgr: refused %ls";
constexpr wchar_t kLogRefusedPackage[] = L"appmgr: refused %ls: %ls";
constexpr wchar_t kLogSending[] = L"appmgr: installing %ls onto the device";
constexpr wchar_t kLogInstalled[] = L"appmgr: installed %ls";
constexpr wchar_t kLogDeviceRefused[] = L"appmgr: the device refused %ls: %ls";
constexpr wchar_t kLogNoDevice[] = L"appmgr: no device is connected; %ls is not installed";
constexpr wchar_t kLogLinkBroken[] = L"appmgr: the link to the device broke off; %ls may not be installed";

}  // namespace ceappmgr
