// The control panel's applet protocol, as the suite's three panel applets
// answer it: one entry each, whose opening starts a settings program through
// its shortcut in "\Windows\".
//
// Names in this file:
//   CPL_* message numbers, NEWCPLINFO (the information record)
//   CAppletEntry   what one applet puts into the control panel
//   CPanelApplet   answers the control panel's messages for one entry
#pragma once
#include <windows.h>

namespace launchers {

// Messages of the control panel to CPlApplet.
constexpr UINT CPL_INIT = 1;
constexpr UINT CPL_GETCOUNT = 2;
constexpr UINT CPL_DBLCLK = 5;
constexpr UINT CPL_STOP = 7;
constexpr UINT CPL_NEWINQUIRE = 8;
constexpr UINT CPL_STARTWPARMS = 9;
constexpr UINT CPL_IDNAME = 100;

// The record CPL_NEWINQUIRE fills.
struct NEWCPLINFO {
  DWORD dwSize;
  DWORD dwFlags;
  DWORD dwHelpContext;
  LONG lData;
  HICON hIcon;
  wchar_t szName[32];
  wchar_t szInfo[64];
  wchar_t szHelpFile[128];
};
static_assert(sizeof(NEWCPLINFO) == 468, "NEWCPLINFO is 468 bytes");

// Flags and application data every entry of the suite reports.
constexpr DWORD kAppletFlags = 1;
constexpr LONG kAppletData = 101;

struct CAppletEntry {
  const wchar_t* shortcut;     // opened on CPL_DBLCLK
  WORD iconId;                 // icon resource of the applet's own module
  const wchar_t* name;         // at most 31 characters
  const wchar_t* description;  // at most 63 characters
  const wchar_t* idName;       // the entry's identifier name
};

class CPanelApplet {
 public:
  explicit CPanelApplet(const CAppletEntry& entry) : entry_(entry) {}
  CPanelApplet(const CPanelApplet&) = delete;
  CPanelApplet& operator=(const CPanelApplet&) = delete;

  // Called by the library's entry point when the process attaches.
  void Attach(HINSTANCE module) { module_ = module; }
  // The answer of CPlApplet to one message of the control panel.
  LONG Dispatch(HWND panel, UINT message, LPARAM first, LPARAM second);

 private:
  void FillInfo(NEWCPLINFO* info) const;

  const CAppletEntry& entry_;
  HINSTANCE module_ = nullptr;
};

}  // namespace launchers
