// Rousa.exe: the alarm clock's main window and its application object.
//
// Classes in this file:
//   CRousaWnd   the 240 x 320 clock window "ROUSACLASS": face, status, taps,
//               the dialogs and the alarms' messages
//   CRousaApp   the application object: one copy, an alarm from the command line
#pragma once
#include <windows.h>

#include "alarm_clock.h"
#include "geometry.h"
#include "image.h"
#include "win_app.h"
#include "wnd.h"

namespace rousa {

constexpr UINT kClockTimer = 1001;
constexpr UINT kClockTimerMs = 1000;
// SHFullScreen's flags: task bar, input-panel button and Start icon hidden, or shown.
constexpr DWORD kFullScreenOnFlags = 42;
constexpr DWORD kFullScreenOffFlags = 21;
// The window outside full screen, below the shell's bar.
constexpr int kWindowTop = 24;
constexpr int kWindowHeight = 292;

// Taps: alarm 1's status, alarm 2's status, the clock.
constexpr int kHitAlarm1 = 0;
constexpr int kHitAlarm2 = 1;
constexpr int kHitClock = 2;
constexpr RECT kHitRects[3] = {{0, 220, 120, 320}, {120, 220, 240, 320}, {0, 0, 240, 220}};

class CRousaWnd : public CWnd {
 public:
  CRousaWnd();
  // Loads the clock and makes the window, hidden.
  BOOL Create();

  void OnCreate() override;
  void OnDestroy() override;
  BOOL OnRegisterClass(WNDCLASSW& wc) override;
  void OnPaint() override;
  void OnTimer(UINT id) override;
  void OnLButtonDown(CPoint point) override;
  LRESULT OnCommand(UINT id, UINT code) override;
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  // Draws the face for the moment into the canvas.
  void DrawFace();
  void ApplyFullScreen(bool on);
  // Alarm index is due: rings it and runs its ringing dialog.
  void AlarmFired(int index);
  void OpenAlarmDialog(int index);
  void OpenSettings();

  CAlarmClock m_clock;
  CBitmapDC m_canvas;
  CRectList m_hits;
  // Whether the window shows full screen now (the option may be set while a dialog has it off).
  bool m_fullScreenShown = false;
};

class CRousaApp : public CWinApp {
 public:
  BOOL InitInstance() override;
};

}  // namespace rousa
