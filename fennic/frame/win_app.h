// The application object of a Fennic program, its start routine and message
// loop with idle processing, and the process-wide values the library reads.
//
// A program derives one class from CWinApp, keeps one static instance of it
// and returns IceWinMain from its entry point; a library client (a control
// panel module) has no application object and calls SetIceInstance instead.
//
// Classes in this file:
//   CWinApp   the application object: instance, show command, command line,
//             current message, main window; InitInstance / Run / ExitInstance
// Functions in this file:
//   IceWinMain, SetIceInstance, IceGetInstance, IceGetApp, IceGetMainWnd
#pragma once
#include <windows.h>

#include "fennic_api.h"

class CWnd;

class FENNIC_API CWinApp {
 public:
  // Registers this object as the process's application object.
  CWinApp();
  // A copy holds the same values but is not registered.
  CWinApp(const CWinApp&) = default;
  CWinApp& operator=(const CWinApp&) = default;
  // Leaves the registration as it is.
  virtual ~CWinApp();

  // Called by IceWinMain; creates the main window. 0 ends the program at once.
  virtual BOOL InitInstance();
  // Called when the loop ends; its result is the program's exit code.
  virtual int ExitInstance();
  // The message loop with idle processing; returns ExitInstance's result.
  virtual int Run();
  // Called while the queue is empty, count 0, 1, 2 ... since the last message
  // that restarts idle processing; nonzero asks for another call.
  virtual BOOL OnIdle(long count);

  HINSTANCE GetInstance() const { return m_hInstance; }
  CWnd* GetMainWnd() const { return m_pMainWnd; }
  // The platform's LoadIconW on the program's instance.
  HICON LoadIconW(UINT id) const;
  // Retrieves, translates and dispatches one message into m_msgCur; 0 on WM_QUIT.
  BOOL PumpMessage();
  // Whether a message restarts idle processing (all but WM_PAINT and the caret timer).
  BOOL IsIdleMessage(const MSG* msg) const;

  HINSTANCE m_hInstance;
  int m_nCmdShow;
  LPWSTR m_lpCmdLine;  // IceWinMain's argument, not copied
  MSG m_msgCur;
  CWnd* m_pMainWnd;    // set by InitInstance, cleared when the main window is destroyed
};

// The system caret's timer message, which does not restart idle processing.
constexpr UINT kCaretTimerMessage = 0x118;

// The program's start: records instance, show command and command line in the
// application object, makes the instance the resource instance, then
// InitInstance and Run. 0 when InitInstance fails or there is no application object.
extern "C" FENNIC_API int IceWinMain(HINSTANCE instance, HINSTANCE previous, LPWSTR cmdLine, int cmdShow);
// The module that holds the resources of the library's windows, menu bars and dialogs.
extern "C" FENNIC_API void SetIceInstance(HINSTANCE instance);
extern "C" FENNIC_API HINSTANCE IceGetInstance();
// The registered application object; null if none.
extern "C" FENNIC_API CWinApp* IceGetApp();
// The application object's main window; null without an application object.
extern "C" FENNIC_API CWnd* IceGetMainWnd();
