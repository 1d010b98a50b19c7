// The desktop synchronisation software's application manager "ceappmgr.exe",
// as the desktop installer meets it: the install folder named in the registry,
// the program in it, and its window. Each name is given in 8-bit form for the
// installer (an ANSI program) and in wide form for the stand-in itself.
//
// Names in this file:
//   kPegasusKey, kInstalledDirValue   where the install folder is recorded
//   kAppMgrExe                        the program's file name in that folder
//   kAppMgrClass, kAppMgrTitle        its window
//   kReceivedFolder                   where the stand-in keeps the files it was
//   given kLogCommandLine, kLogReceived, kLogRefused   its device log lines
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
// Below the program's own folder: a copy of every description file it was
// given.
CEAPPMGR_TEXT(kReceivedFolder, "Received")

// Device log lines: the command line as received (between < and > so that
// blanks show), then one line per description file.
constexpr wchar_t kLogCommandLine[] = L"appmgr: command line <%ls>";
constexpr wchar_t kLogReceived[] = L"appmgr: received %ls";
constexpr wchar_t kLogRefused[] = L"appmgr: refused %ls";

}  // namespace ceappmgr
