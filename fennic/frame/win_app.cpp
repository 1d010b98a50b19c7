/*
 * Starts a program and runs its message loop. Constructing a CWinApp registers it, so IceWinMain
 * finds it, fills it in, calls InitInstance and hands over to Run. Run alternates idle calls with
 * pumping messages until WM_QUIT.
 */
#include "win_app.h"

#include "wnd.h"

namespace {
// One of each per process, written at start-up and read afterwards.
CWinApp* g_app = nullptr;
HINSTANCE g_resourceInstance = nullptr;
}  // namespace

CWinApp::CWinApp() : m_hInstance(nullptr), m_nCmdShow(0), m_lpCmdLine(nullptr), m_msgCur(), m_pMainWnd(nullptr) {
  g_app = this;
}

CWinApp::~CWinApp() = default;

BOOL CWinApp::InitInstance() { return 1; }
int CWinApp::ExitInstance() { return 0; }
// Run counts from 0, so this base version returns 0 and gets one call per idle round.
BOOL CWinApp::OnIdle(long count) { return count < 0; }

int CWinApp::Run() {
  BOOL idle = 1;
  long count = 0;
  for (;;) {
    // The peek leaves the message queued for PumpMessage to retrieve.
    while (idle && !PeekMessageW(&m_msgCur, nullptr, 0, 0, PM_NOREMOVE)) {
      if (!OnIdle(count++)) idle = 0;
    }
    do {
      if (!PumpMessage()) return ExitInstance();
      if (IsIdleMessage(&m_msgCur)) {
        idle = 1;
        count = 0;
      }
    } while (PeekMessageW(&m_msgCur, nullptr, 0, 0, PM_NOREMOVE));
  }
}

HICON CWinApp::LoadIconW(UINT id) const { return ::LoadIconW(m_hInstance, MAKEINTRESOURCEW(id)); }

BOOL CWinApp::PumpMessage() {
  // -1 (failure) counts as a message: the buffer is dispatched as it is.
  if (!GetMessageW(&m_msgCur, nullptr, 0, 0)) return 0;
  TranslateMessage(&m_msgCur);
  DispatchMessageW(&m_msgCur);
  return 1;
}

BOOL CWinApp::IsIdleMessage(const MSG* msg) const {
  return msg->message != WM_PAINT && msg->message != kCaretTimerMessage;
}

extern "C" int IceWinMain(HINSTANCE instance, HINSTANCE, LPWSTR cmdLine, int cmdShow) {
  CWinApp* app = g_app;
  if (!app) return 0;
  app->m_hInstance = instance;
  // Set before InitInstance, whose windows, bars and dialogs may load resources from it.
  SetIceInstance(instance);
  app->m_nCmdShow = cmdShow;
  app->m_lpCmdLine = cmdLine;
  if (!app->InitInstance()) return 0;
  return app->Run();
}

extern "C" void SetIceInstance(HINSTANCE instance) { g_resourceInstance = instance; }
extern "C" HINSTANCE IceGetInstance() { return g_resourceInstance; }
extern "C" CWinApp* IceGetApp() { return g_app; }
extern "C" CWnd* IceGetMainWnd() { return g_app ? g_app->m_pMainWnd : nullptr; }
