// The menu bar along the bottom of the screen that SHCreateMenuBar makes, and
// the OK button that the task bar shows for the foreground window.
//
// Classes in this file:
//   MenuBar      one menu bar window: the menu's buttons, the toolbar buttons
//                programs add, their tooltips and the input-panel button
//   DoneButton   the process's OK button at the task bar's right end
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "aygshell.h"

namespace aygshell {

class MenuBar {
 public:
  // Makes the bar described by info and stores its window in info->hwndMB;
  // the object lives as long as the window. Null on failure.
  static HWND Create(SHMENUBARINFO* info);
  // Repaints every menu bar of the process (the input-panel button changed).
  static void RepaintAll();

  MenuBar(const MenuBar&) = delete;
  MenuBar& operator=(const MenuBar&) = delete;

 private:
  MenuBar() = default;
  ~MenuBar();
  static LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp);
  bool AddMenuButtons();
  void OpenPopup(UINT index);
  void SetToolTips(int count, const wchar_t* const* texts);
  // A program's TB_ADDBUTTONSW or TB_INSERTBUTTONW, its image buttons sized to their image.
  LRESULT AddProgramButtons(UINT msg, WPARAM wp, LPARAM lp);
  const wchar_t* ToolTipOf(UINT command) const;
  // The toolbar's subclass: a stylus held still on a program's button shows
  // its tip above the bar until the stylus lifts, as the handheld does.
  static LRESULT CALLBACK ToolbarProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id, DWORD_PTR bar);
  void ShowTip();
  void HideTip();
  RECT SipButtonRect() const;
  void Paint();

  HWND hwnd_ = nullptr;
  HWND toolbar_ = nullptr;
  HWND parent_ = nullptr;
  HMENU menu_ = nullptr;
  bool owns_menu_ = false;
  bool sip_button_ = true;
  HBRUSH background_ = nullptr;
  int menu_buttons_ = 0;
  std::vector<std::wstring> tips_;
  HWND tip_ = nullptr;
  // Where the stylus went down on the toolbar (its client coordinates).
  POINT down_ = {};
};

class DoneButton {
 public:
  // Makes sure the process has its OK button (on the calling thread) and
  // shows or hides it for the current foreground window.
  static void Update();
  // Whether hwnd's caption holds the OK button.
  static bool Wanted(HWND hwnd);
  // Gives hwnd the OK button or takes it away.
  static void SetWanted(HWND hwnd, bool wanted);
  // Soon puts what the foreground window of the process owns on the screen
  // (its menu bars, the button) back on top; callable from any thread.
  static void ScheduleRaise();

 private:
  static LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  static void RaiseOwnedWindows();
  static HWND Window();
  // The foreground window when it is this process's and has the OK button.
  static HWND Target();
};

}  // namespace aygshell
