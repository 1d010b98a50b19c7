// The control panel host "ctlpnl.exe": started with the panel to open as its
// command line ("cplmain.cpl 1,0"), it shows which panel it was asked for.
//
// Names in this file:
//   kControlPanelClass, kControlPanelTitle, kPanelTextId
#pragma once

namespace ctlpnl {

constexpr wchar_t kControlPanelClass[] = L"CtlPnlHost";
constexpr wchar_t kControlPanelTitle[] = L"Settings";
// The static control that shows the command line.
constexpr int kPanelTextId = 100;

}  // namespace ctlpnl
