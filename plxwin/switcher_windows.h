// Where the Today screen switcher lives: over the Today screen's menu bar, in
// a window of class "PLXWIN" that the bar owns. The switcher looks for the bar to place
// itself on it; a newer switcher and the options program look for the
// switcher to close it.
//
// Names in this file:
//   kSwitcherClass, kSwitcherTitle
//   FindTodayMenuBar, FindSwitcherWindow
#pragma once
#include <windows.h>

namespace plxwin {

// The switcher window's class and title (also strings 3 and 1 of the program).
constexpr wchar_t kSwitcherClass[] = L"PLXWIN";
constexpr wchar_t kSwitcherTitle[] = L"PlxWin";

// The Today screen's menu bar: the first visible top-level window, in Z order,
// of class "menu_worker" whose first child is the bar's "Worker" or a
// switcher; nullptr when the Today screen ("DesktopExplorerWindow") comes
// first or there is none.
HWND FindTodayMenuBar();

// The switcher window over a Today menu bar, shown or hidden, or nullptr.
HWND FindSwitcherWindow();

}  // namespace plxwin
