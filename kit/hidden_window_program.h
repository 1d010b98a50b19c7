// The shape of the suite's background programs (a service with a tray icon):
// one copy per device, found by its window class; a second start hands over
// to the running copy and ends. The running copy owns a hidden window whose
// messages reach the program object, and runs the message loop until the
// window's WM_QUIT.
//
// Classes in this file:
//   CHiddenWindowProgram   single-instance program around one hidden window
#pragma once
#include <windows.h>

namespace kit {

class CHiddenWindowProgram {
 public:
  // A program whose hidden window is of className, titled title (null: no
  // title), with extended style exStyle.
  CHiddenWindowProgram(const wchar_t* className, const wchar_t* title = nullptr, DWORD exStyle = 0)
      : className_(className), title_(title), exStyle_(exStyle) {}
  virtual ~CHiddenWindowProgram() = default;
  CHiddenWindowProgram(const CHiddenWindowProgram&) = delete;
  CHiddenWindowProgram& operator=(const CHiddenWindowProgram&) = delete;

  // The whole program: brings the Today screen to the front; with a copy
  // already running, HandOver and 0; otherwise OnStart, the hidden window and
  // the message loop, then OnEnd. The exit code WM_QUIT carried, or 0 when
  // the program could not start.
  int Run(HINSTANCE instance);

  HINSTANCE Instance() const { return instance_; }
  // The hidden window; null before WM_NCCREATE and after WM_NCDESTROY.
  HWND Window() const { return window_; }

 protected:
  // A second start: tell the running copy's window what this start asks for.
  virtual void HandOver(HWND running) = 0;
  // Before the window exists; 0 ends the program.
  virtual int OnStart() { return 1; }
  // May change the window class record before it is registered.
  virtual void OnRegisterClass(WNDCLASSW&) {}
  // Every message of the hidden window, WM_CREATE on; the base gives default processing.
  virtual LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
  // A message of the loop the program handles itself before it is dispatched
  // (an accelerator, a dialog key); nonzero when it did.
  virtual int PreTranslate(MSG*) { return 0; }
  // After the loop has ended.
  virtual void OnEnd() {}

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  const wchar_t* const className_;
  const wchar_t* const title_;
  const DWORD exStyle_;
  HINSTANCE instance_ = nullptr;
  HWND window_ = nullptr;
};

}  // namespace kit
