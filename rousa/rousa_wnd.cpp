/*
 * Runs the clock window. A timer redraws the face into an off-screen canvas once a second, and
 * painting just copies that canvas to the screen. Taps, menu commands and alarm messages open
 * modal dialogs from here; the alarm and settings dialogs run between cancelling the registrations
 * and renewing them. The application object lets one copy run, and it sends an alarm named on the
 * command line to the window before first showing it.
 */
#include "rousa_wnd.h"

#include "aygshell.h"
#include "clock_face.h"
#include "dialog.h"
#include "resource.h"
#include "rousa_dialogs.h"

namespace rousa {

CRousaWnd::CRousaWnd() : m_hits(3) {
  for (int i = 0; i < 3; ++i) m_hits.SetItem(i, CRect(kHitRects[i]));
}

BOOL CRousaWnd::Create() {
  // Loaded before the window exists, because OnCreate already reads the full-screen option and
  // draws the face from the options.
  m_clock.Init();
  // Shown once any alarm of the command line has rung.
  return CreateEx(WS_EX_CAPTIONOKBTN, kRousaClass, kRousaTitle, WS_POPUP | WS_BORDER, 0, 0, kScreenWidth,
                  kScreenHeight, nullptr, nullptr, nullptr);
}

BOOL CRousaWnd::OnRegisterClass(WNDCLASSW& wc) {
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  return 1;
}

void CRousaWnd::OnCreate() {
  m_clock.SetWindow(m_hWnd);
  CreateCommandBar(IDM_ROUSA_BAR);
  CClientDC screen(m_hWnd);
  m_canvas.CreateDCW(screen, kScreenWidth, kScreenHeight);
  ApplyFullScreen(m_clock.Options().fullScreen != FALSE);
  SetTimer(kClockTimer, kClockTimerMs, nullptr);
}

void CRousaWnd::OnDestroy() {
  KillTimer(kClockTimer);
  // Exit stores the options and registers the alarms again, so they can start the program after
  // this window is gone.
  m_clock.Exit();
  m_clock.SetWindow(nullptr);
  // The shell's bars belong to whatever comes next.
  if (m_fullScreenShown) SHFullScreen(m_hWnd, kFullScreenOffFlags);
  CWnd::OnDestroy();
}

void CRousaWnd::DrawFace() {
  if (!m_canvas.GetSafeHdc()) return;
  SYSTEMTIME now;
  GetLocalTime(&now);
  CClockFace::Draw(&m_canvas, m_clock.Options(), &m_clock.Alarm(0), now, m_fullScreenShown);
}

void CRousaWnd::ApplyFullScreen(bool on) {
  // Set before drawing, since DrawFace passes this flag on to the face.
  m_fullScreenShown = on;
  DrawFace();
  SHFullScreen(m_hWnd, on ? kFullScreenOnFlags : kFullScreenOffFlags);
  if (m_hCommandBar) ::ShowWindow(m_hCommandBar, on ? SW_HIDE : SW_SHOWNA);
  // Outside full screen the window covers rows 24 to 315: top 24 plus height 292 ends at 316.
  if (on)
    SetWindowPos(nullptr, 0, 0, kScreenWidth, kScreenHeight, SWP_NOZORDER | SWP_NOACTIVATE);
  else
    SetWindowPos(nullptr, 0, kWindowTop, kScreenWidth, kWindowHeight, SWP_NOZORDER | SWP_NOACTIVATE);
  Invalidate(FALSE);
}

void CRousaWnd::OnPaint() {
  CPaintDC dc(m_hWnd);
  m_canvas.Draw(dc, 0, 0, static_cast<COLORREF>(-1));
}

void CRousaWnd::OnTimer(UINT id) {
  if (id != kClockTimer) return;
  DrawFace();
  Invalidate(FALSE);
}

void CRousaWnd::OnLButtonDown(CPoint point) {
  // A tap at (130, 250) lies in the second rectangle and opens alarm index 1; one at (130, 100)
  // lies in the third and toggles full screen.
  switch (m_hits.PtInRectList(point)) {
    case kHitAlarm1:
      OpenAlarmDialog(0);
      break;
    case kHitAlarm2:
      OpenAlarmDialog(1);
      break;
    case kHitClock:
      m_clock.Options().fullScreen = !m_clock.Options().fullScreen;
      ApplyFullScreen(m_clock.Options().fullScreen != FALSE);
      break;
  }
}

LRESULT CRousaWnd::OnCommand(UINT id, UINT code) {
  switch (id) {
    case IDM_ABOUT: {
      CDialog about;
      about.SetDialogInfo(IDD_ABOUT, m_hWnd, 0, nullptr);
      about.DoModal();
      return 0;
    }
    case IDM_SETTINGS:
      OpenSettings();
      return 0;
    case IDOK:
    case IDCANCEL:
      SendMessageW(WM_ACTIVATE, WA_INACTIVE, 0);
      // Posted rather than sent, so this handler returns before the window is closed.
      PostMessageW(WM_CLOSE, 0, 0);
      return 0;
  }
  return CWnd::OnCommand(id, code);
}

LRESULT CRousaWnd::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case ALARM_FIRED_1:
    case ALARM_FIRED_2:
      AlarmFired(message == ALARM_FIRED_1 ? 0 : 1);
      return 0;
    case kRingTimeOverMessage:
      m_clock.RingTimeOver(static_cast<int>(wParam), static_cast<DWORD>(lParam));
      return 0;
    // Claims the background as erased; the canvas repaints the window, and a black fill before
    // each second's paint would flicker.
    case WM_ERASEBKGND:
      return 1;
    case WM_NCACTIVATE:
      // Hides the shell's bars again on activation. Testing the shown state, not the option,
      // leaves them alone while the alarm dialog has full screen off.
      if (wParam == 1 && m_fullScreenShown) ApplyFullScreen(true);
      break;
  }
  return CWnd::OnMessage(message, wParam, lParam);
}

void CRousaWnd::AlarmFired(int index) {
  AlarmRecord* alarm = m_clock.Fire(index);
  SetForegroundWindow(m_hWnd);
  DrawFace();
  Invalidate(FALSE);
  CRingingDialog dialog(&m_clock, alarm);
  dialog.SetDialogInfo(IDD_RINGING, m_hWnd, 0, nullptr);
  dialog.DoModal();
  // Forgotten only when it is still the alarm's: a later alarm may have opened
  // its own inside this one. A dialog closed while its alarm rings on leaves
  // the end of the ring time to the window.
  if (alarm->ringingDialog && alarm->ringingDialog == dialog.Shown()) alarm->ringingDialog = nullptr;
  DrawFace();
  Invalidate(FALSE);
}

void CRousaWnd::OpenAlarmDialog(int index) {
  const bool full = m_fullScreenShown;
  // Changes the shown state but not the option, which is why the option decides below whether full
  // screen comes back.
  if (full) ApplyFullScreen(false);
  m_clock.CancelAll();
  {
    CAlarmDialog dialog(&m_clock, index);
    dialog.SetDialogInfo(IDD_ALARM, m_hWnd, 1, nullptr);
    dialog.DoModal();
  }
  if (m_clock.Options().fullScreen) ApplyFullScreen(true);
  m_clock.RescheduleAll();
  DrawFace();
  Invalidate(FALSE);
}

void CRousaWnd::OpenSettings() {
  m_clock.CancelAll();
  {
    CSettingsDialog dialog(&m_clock.Options());
    dialog.SetDialogInfo(IDD_SETTINGS, m_hWnd, 1, nullptr);
    dialog.DoModal();
  }
  m_clock.RescheduleAll();
  DrawFace();
  Invalidate(FALSE);
}

BOOL CRousaApp::InitInstance() {
  if (HWND running = FindWindowW(kRousaClass, kRousaTitle)) {
    SetForegroundWindow(running);
    return 0;
  }
  auto* wnd = new CRousaWnd;
  if (!wnd->Create()) {
    delete wnd;
    return 0;
  }
  // Set before the alarm is sent, because the check after the ringing compares it with wnd.
  m_pMainWnd = wnd;
  // "1" rings alarm 1, anything else alarm 2, before the clock shows.
  if (m_lpCmdLine && m_lpCmdLine[0])
    wnd->SendMessageW(m_lpCmdLine[0] == L'1' ? ALARM_FIRED_1 : ALARM_FIRED_2, 0, 0);
  // The ringing may have ended the program (its window closed meanwhile).
  if (m_pMainWnd != wnd) return 1;
  wnd->ShowWindow();
  wnd->UpdateWindow();
  SetForegroundWindow(*wnd);
  return 1;
}

}  // namespace rousa
