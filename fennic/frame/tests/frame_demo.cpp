// A small program of the suite's shape: an application object, a main window
// with the caption OK button and a command bar, and a modeless page filling
// the window. OK closes it; its exit code comes from ExitInstance.
#include <windows.h>

#include "aygshell.h"
#include "dialog.h"
#include "frame_test_ids.h"
#include "win_app.h"
#include "wnd.h"

namespace {

constexpr wchar_t kDemoClass[] = L"FRAME_DEMO";
constexpr int kDemoExitCode = 42;

class DemoWnd : public CWnd {
 public:
  void OpenPage() {
    page_.SetDialogInfo(IDD_FRAME_PAGE, GetHWnd(), 0, nullptr);
    page_.OpenDialog();
  }
  LRESULT OnCommand(UINT id, UINT code) override {
    if (id == IDOK) DestroyWindow();
    return CWnd::OnCommand(id, code);
  }
  void OnDestroy() override {
    page_.EndDialog();
    CWnd::OnDestroy();
  }

 private:
  CDialog page_;
};

class DemoApp : public CWinApp {
 public:
  BOOL InitInstance() override {
    HWND running = FindWindowW(kDemoClass, nullptr);
    if (running) {
      SetForegroundWindow(running);
      return 0;
    }
    auto* wnd = new DemoWnd;
    if (!wnd->CreateEx(WS_EX_CAPTIONOKBTN, kDemoClass, L"Demo", WS_POPUP | WS_VISIBLE, 0, 26, 240, 268, nullptr,
                       nullptr, nullptr)) {
      delete wnd;
      return 0;
    }
    m_pMainWnd = wnd;
    wnd->OpenPage();
    wnd->CreateCommandBar(IDM_FRAME_BAR);
    wnd->ShowWindow();
    wnd->UpdateWindow();
    SetForegroundWindow(*wnd);
    return 1;
  }
  int ExitInstance() override { return kDemoExitCode; }
};

DemoApp g_app;

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE previous, LPWSTR cmdLine, int cmdShow) {
  return IceWinMain(instance, previous, cmdLine, cmdShow);
}
