// The library's window object: it creates its window (registering the class
// on first use), finds itself again from the window handle and turns the
// messages the suite's programs care about into calls of virtual handlers.
// It also carries the handheld's specifics: the command bar, tap and hold,
// the shell's activation and setting-change handling, and two debugging outputs.
//
// Default processing: every base handler sets the marker m_nDefault to -1,
// and after a dispatched message the window procedure passes the message on
// to default processing while the marker is -1. A window that wants a message
// not to reach default processing answers it in OnMessage with 0 or more.
//
// A handler may end its own window (OK calling DestroyWindow, a timer that
// closes the program). The library deletes the main window object when its
// window goes, but never while a dispatch of that window is still running on
// the stack: the deletion waits until the outermost dispatch unwinds, so every
// handler and the dispatch after it work on a live object.
//
// Classes in this file:
//   CWnd   window object with the twenty handler slots every window class of
//          the library shares
#pragma once
#include <windows.h>

#include "fennic_api.h"
#include "geometry.h"
#include "object.h"

// The log file WriteLog appends to, one 8-bit text line per call.
constexpr wchar_t kWriteLogPath[] = L"\\My Documents\\DAROROD.txt";
// The title of TRACE's message box.
constexpr wchar_t kTraceTitle[] = L"TRACE";
// Characters TRACE and WriteLog format into (the last one for the terminator).
constexpr int kDebugTextChars = 1024;
// Extended style of a floating window: no activation, tool window.
constexpr DWORD kFloatWindowExStyle = WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW;

class FENNIC_API CWnd : public CObject {
 public:
  CWnd();
  // Holds hwnd without subclassing it or setting its user data.
  explicit CWnd(HWND hwnd);
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;

  // Slot 0: destroys the window the object still holds.
  ~CWnd() override;
  // Slot 1: a child window at rect, the identifier as its menu.
  virtual BOOL Create(LPCWSTR className, LPCWSTR windowName, DWORD style, const RECT& rect, HWND parent,
                      UINT id);
  // Slot 2: makes the window, attaches it and installs the library's procedure; 1 on success.
  virtual BOOL CreateEx(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y,
                        int width, int height, HWND parent, HMENU menu, LPVOID param);
  // Slot 3: called once the window exists and is attached (not on WM_CREATE).
  virtual void OnCreate();
  // Slot 4: WM_DESTROY; destroys the command bar.
  virtual void OnDestroy();
  // Slot 5: may change the class record before the class is registered.
  virtual BOOL OnRegisterClass(WNDCLASSW& wc);
  // Slot 6: registers the window class when needed; 0 stops the creation.
  virtual BOOL PreCreateWindow(CREATESTRUCTW& cs);
  // Slot 7: calls OnDraw with dc and the client rectangle; for derived painting code.
  virtual void OnPaint(HDC dc);
  // Slot 8: WM_PAINT.
  virtual void OnPaint();
  // Slot 9.
  virtual void OnDraw(HDC dc, RECT rect);
  // Slots 10 to 14: the stylus, in client coordinates.
  virtual void OnLButtonDown(CPoint point);
  virtual void OnRButtonDown(CPoint point);
  virtual void OnLButtonUp(CPoint point);
  virtual void OnRButtonUp(CPoint point);
  virtual void OnMouseMove(CPoint point);
  // Slot 15: WM_COMMAND; -1 in the base.
  virtual LRESULT OnCommand(UINT id, UINT code);
  // Slot 16: WM_NOTIFY; -1 in the base.
  virtual LRESULT OnNotify(UINT wParam, LPARAM lParam);
  // Slot 17: every message first; 0 or more answers it and ends its processing.
  virtual LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
  // Slot 18: WM_TIMER of a timer without a procedure.
  virtual void OnTimer(UINT id);
  // Slot 19: WM_ERASEBKGND.
  virtual BOOL OnEraseBkgnd(HDC dc);

  HWND Attach(HWND hwnd);
  HWND Detach();
  HWND GetHWnd() const { return m_hWnd; }
  HWND GetSafeHwnd() const { return m_hWnd; }
  operator HWND() const { return m_hWnd; }
  // The address of the library's window procedure.
  static LONG GetWndProc();
  // Destroys the window; the handle stays in the object until the window is gone. Always 1.
  BOOL DestroyWindow();
  // Default processing: the procedure the library's replaced, else the platform's.
  LRESULT DefWindowProcW(UINT message, WPARAM wParam, LPARAM lParam);

  BOOL IsTapHold() const { return m_bHold; }
  void SetHold(BOOL hold) { m_bHold = hold; }
  // With hold recognition on, asks the shell whether the stylus pressed at point stays down.
  BOOL IsTapAndHold(POINT point);
  // The menu bar from a menu bar resource of the resource instance; null on failure.
  HWND CreateCommandBar(UINT menuBarId);
  // A visible top-level tool window that never takes the activation.
  BOOL CreateFloatWindow(LPCWSTR className, DWORD style, const RECT& rect);
  // A program's main window where the handheld puts one by default: visible,
  // bordered, with the caption OK and no caption of its own, filling the work
  // area between the task bar and the menu bar.
  BOOL CreateWorkAreaWindow(LPCWSTR className, LPCWSTR windowName);

  void ShowWindow();
  void HideWindow();
  void EnableWindow();
  void DisableWindow();
  void UpdateWindow();
  // Moves to (x, y) and raises to the top.
  void MoveWindow(int x, int y);
  void MoveWindow(int x, int y, int width, int height, BOOL repaint);
  BOOL SetWindowPos(HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
  BOOL SetWindowPos(int x, int y, int cx, int cy, UINT flags);
  // Without a procedure each expiry reaches OnTimer.
  UINT SetTimer(UINT id, UINT elapseMs, TIMERPROC proc);
  BOOL KillTimer(UINT id);
  DWORD GetStyle() const;
  DWORD GetExStyle() const;
  BOOL ModifyStyle(DWORD remove, DWORD add, UINT flags);
  BOOL ModifyStyleEx(DWORD remove, DWORD add, UINT flags);
  static BOOL ModifyStyle(HWND hwnd, DWORD remove, DWORD add, UINT flags);
  static BOOL ModifyStyleEx(HWND hwnd, DWORD remove, DWORD add, UINT flags);
  // Stores (old - remove) + add at index; 0 when nothing changes. With flags,
  // SetWindowPos applies the frame change without moving, sizing or activating.
  static BOOL WindowModifyStyle(HWND hwnd, int index, DWORD remove, DWORD add, UINT flags);
  LRESULT SendMessageW(UINT message, WPARAM wParam, LPARAM lParam);
  BOOL PostMessageW(UINT message, WPARAM wParam, LPARAM lParam);
  BOOL SetWindowTextW(LPCWSTR text);
  int GetWindowTextW(LPWSTR buffer, int maxChars) const;
  int GetWindowTextLengthW() const;
  void Invalidate(BOOL erase);
  BOOL InvalidateRect(const RECT* rect, BOOL erase);
  BOOL ValidateRect(const RECT* rect);
  // Centres the window on the screen below the shell's top bar.
  BOOL CenterWindow();

  // Shows the formatted text (at most 1023 characters) in a message box titled "TRACE".
  static void TRACE(LPCWSTR format, ...);
  // Appends the formatted text as one line to "\My Documents\DAROROD.txt".
  static void WriteLog(LPCWSTR format, ...);

  // The one window procedure of the library's windows.
  static LRESULT CALLBACK WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

 protected:
  BOOL m_bHold;               // tap-and-hold recognition on
  HWND m_hWnd;
  HWND m_hCommandBar;
  WNDPROC m_pfnPrevWndProc;   // the procedure of a class that is not the library's
  int m_nDefault;             // -1: pass the message on to default processing

 protected:
  // Lets the window go without destroying it: the window keeps no pointer to
  // this object and gets back the procedure the library replaced, so that its
  // later messages never reach the object. Returns the window.
  HWND ReleaseWindow();

 private:
  LRESULT Dispatch(UINT message, WPARAM wParam, LPARAM lParam);

  int m_nDispatchDepth;       // dispatches of this object's window on the stack
  BOOL m_bDeleteOnUnwind;     // the main-window teardown waits for them to end
};
