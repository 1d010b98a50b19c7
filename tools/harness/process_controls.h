// Reading the controls of another process, as a test of a started program
// does: messages whose answer comes through a pointer get a buffer made in
// the control's own process, and texts are asked of the control itself.
//
// Classes in this file:
//   CRemoteBuffer   memory in the process of a window, written and read back
// Functions: ControlText, RemoteRect, ListViewText, TreeItemText, MenuBarToolbar, VisiblePageWith,
//            WaitForTrackedMenu, TapMenuEntry, EndProgramOfWindow, ProcessesNamed, EndProcessesNamed
#pragma once
#include <windows.h>
#include <commctrl.h>

#include <stddef.h>

#include <string>
#include <vector>

namespace harness {

class CRemoteBuffer {
 public:
  // bytes of memory in the process that owns window.
  CRemoteBuffer(HWND window, size_t bytes);
  ~CRemoteBuffer();
  CRemoteBuffer(const CRemoteBuffer&) = delete;
  CRemoteBuffer& operator=(const CRemoteBuffer&) = delete;
  // The buffer's address in that process; null when it could not be made.
  BYTE* Address() const { return remote_; }
  bool Write(const void* data, size_t bytes, size_t offset = 0);
  bool Read(void* data, size_t bytes, size_t offset = 0) const;

 private:
  HANDLE process_ = nullptr;
  BYTE* remote_ = nullptr;
};

// A control's text through WM_GETTEXT (the window manager's own copy of another
// process's control text is not kept up to date).
std::wstring ControlText(HWND control);

// The rectangle a control writes through lParam for message (its left field
// set to left first), in screen coordinates; empty on failure. For the
// common controls' messages, which the system does not carry across processes.
RECT RemoteRect(HWND control, UINT message, WPARAM wParam, LONG left = 0);

// The text of a cell of another process's list view.
std::wstring ListViewText(HWND list, int row, int column);

// The text of an item of another process's tree view.
std::wstring TreeItemText(HWND tree, HTREEITEM item);

// The toolbar of the visible menu bar that owner (a program's main window)
// shows, or null.
HWND MenuBarToolbar(HWND owner);

// The visible dialog page of a main window that holds control, or null.
HWND VisiblePageWith(HWND main, int control);

// The popup menu on the screen once the thread that shows it is in its menu
// loop, or null after timeoutMs. The menu shows a moment before its loop takes
// the stylus, and a tap in between would close it unchosen.
HWND WaitForTrackedMenu(DWORD timeoutMs = 5000);

// Taps a button of another process's menu bar toolbar that opens a menu (its
// index), once the bar lies above everything at that point, then the menu's
// first entry; false when the bar or the menu did not come.
bool TapMenuEntry(HWND toolbar, int button);

// Ends the program that owns the first window of a class, if there is one:
// for programs a started program started, which are not the test's own.
void EndProgramOfWindow(const wchar_t* windowClass);

// The ids of the running processes of a program file name ("Rousa.exe"),
// compared without case.
std::vector<DWORD> ProcessesNamed(const wchar_t* exe);
// Ends every running copy of a program, also those a killed program started.
void EndProcessesNamed(const wchar_t* exe);

}  // namespace harness
