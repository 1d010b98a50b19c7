// The control panel host "ctlpnl.exe": started with the panel to open as its
// command line ("cplmain.cpl 1,0"), it shows which panel it was asked for and
// opens the applet of "cplmain.cpl" that the panel names, when it has one.
//
// Names in this file:
//   kControlPanelClass, kControlPanelTitle, kPanelTextId, kMainPage
//   kLogPanel, its device log line
#pragma once

namespace ctlpnl {

constexpr wchar_t kControlPanelClass[] = L"CtlPnlHost";
constexpr wchar_t kControlPanelTitle[] = L"Settings";
// The static control that shows the command line.
constexpr int kPanelTextId = 100;
// With no panel asked for, the main page lists the applets of every ".cpl"
// in kAppletFolder: a list box (kAppletListId) of rows kAppletRowHeight high,
// each an applet's icon and name; a tap on a row opens that applet.
constexpr wchar_t kAppletFolder[] = L"\\Windows";
constexpr int kAppletListId = 101;
constexpr int kAppletRowHeight = 36;
// What it logs when asked for no panel in particular.
constexpr wchar_t kMainPage[] = L"(main page)";
// Device log line, with the panel asked for.
constexpr wchar_t kLogPanel[] = L"control panel: %ls";

}  // namespace ctlpnl
