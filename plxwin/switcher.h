// The Today screen switcher: four page buttons in a small window on the Today
// screen's menu bar. A tap restores that page of the Today pages store; tap
// and hold opens a menu with "Settings" (the options program) and "Exit".
//
// Names in this file:
//   the switcher's geometry, timer and menu constants
//   ButtonAt, ReadSwitcherColour
//   CSwitcher   the switcher window and the program around it
#pragma once
#include <windows.h>

#include "aygshell.h"

namespace plxwin {

// The window over the menu bar, in the bar's client coordinates. It is a
// window of its own owned by the bar, not a child of it: the bar belongs to
// the shell's process, and this one draws itself. It never takes the focus.
constexpr int kSwitcherX = 33;
constexpr int kSwitcherY = 2;
constexpr int kSwitcherWidth = 65;
constexpr int kSwitcherHeight = 20;
constexpr DWORD kSwitcherExStyle = WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW;
// Button i's cell spans x 16 * i to 16 * i + 16; its icon sits 2 pixels down.
constexpr int kButtonCount = 4;
constexpr int kButtonWidth = 16;
constexpr int kIconTop = 2;
// The colour poll.
constexpr UINT_PTR kColourTimer = 101;
constexpr UINT kColourPollMs = 2000;
// The switcher follows the bar: shown while the bar is, hidden while a
// program hides it.
constexpr UINT_PTR kFollowTimer = 102;
constexpr UINT kFollowMs = 100;
// The tap-and-hold menu opens at this screen height, whatever the tap's.
constexpr int kMenuTop = 257;
// How long a start waits for the menu bar to show (it is hidden while a
// program, such as the closing options program, is in front), and how often
// it looks meanwhile.
constexpr DWORD kMenuBarWaitMs = 5000;
constexpr DWORD kMenuBarLookMs = 100;
// The background colour: a theme's colour value, or the theme colour query's answer.
constexpr wchar_t kColourValue[] = L"7";
constexpr DWORD kColourQuery = 0x10000007;

// The switcher's screen rectangle over bar; 0 when bar is gone.
int SwitcherPlace(HWND bar, RECT* place);

// The button whose cell holds x strictly inside (16 * i < x < 16 * i + 16),
// or -1 for the cell borders and anything outside the four cells.
int ButtonAt(int x);

// The background colour as it stands now; previous when neither the theme
// value nor the colour query can be read.
COLORREF ReadSwitcherColour(COLORREF previous);

class CSwitcher {
 public:
  CSwitcher() = default;
  CSwitcher(const CSwitcher&) = delete;
  CSwitcher& operator=(const CSwitcher&) = delete;

  // The whole program: closes an earlier switcher, waits for the menu bar,
  // places the window on it and runs the message loop. Its exit code; 0 when
  // there is no menu bar.
  int Run(HINSTANCE instance);

 private:
  static LRESULT CALLBACK Procedure(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp);
  void OnCreate();
  void OnDestroy();
  void OnPaint();
  void OnButtonDown(int x, int y);
  void OnButtonUp(int x);
  void ShowMenu(int x, int y);
  void ReadColour(bool repaintAlways);
  void FollowMenuBar();
  // Draws button i through the window's own device context.
  void DrawButton(int i, bool selected);
  void DrawButtons();

  HINSTANCE instance_ = nullptr;
  HWND window_ = nullptr;
  HWND bar_ = nullptr;
  COLORREF colour_ = RGB(0, 0, 0);
  int current_ = 0;
  int pressed_ = -1;
  HICON icons_[kButtonCount] = {};
  SHACTIVATEINFO activation_ = {};
};

}  // namespace plxwin
