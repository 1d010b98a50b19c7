// Windows: creation and class registration, the window procedure's dispatch
// and default processing, tap and hold, the main window's teardown, the
// window operations with rules of their own, and the two debugging outputs.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <string>
#include <thread>

#include "aygshell.h"
#include "device_input.h"
#include "frame_fixture.h"
#include "guarded_heap.h"
#include "message_recorder.h"
#include "test_window.h"
#include "wnd.h"

using frame_test::EventLog;
using frame_test::FrameTest;
using frame_test::KeptApp;

namespace {

// A class of the test's own whose procedure logs what reaches default processing.
EventLog* g_defaults = nullptr;
constexpr wchar_t kPrevClass[] = L"FRAME_TEST_PREV";

LRESULT CALLBACK PrevProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  // WM_GETICON and WM_NCHITTEST can come from the system without the test's doing and would upset
  // the exact comparisons. Logging comes before DefWindowProcW, so a message sent from within
  // default processing is listed after the one that caused it.
  if (g_defaults && m < WM_USER && m != WM_GETICON && m != WM_NCHITTEST) g_defaults->Add("default 0x%x", m);
  return DefWindowProcW(h, m, w, l);
}

// A window that logs every handler call and passes it on to the base.
class ProbeWnd : public CWnd {
 public:
  // The optional flag is written by the destructor, so it must outlive the window object. It lets
  // a test see a deletion that the library makes.
  explicit ProbeWnd(EventLog* log, bool* deleted = nullptr) : log_(log), deleted_(deleted) {}
  ~ProbeWnd() override {
    if (deleted_) *deleted_ = true;
  }
  void OnCreate() override {
    log_->Add("OnCreate attached=%d", GetHWnd() != nullptr);
    CWnd::OnCreate();
  }
  void OnDestroy() override {
    log_->Add("OnDestroy");
    CWnd::OnDestroy();
  }
  BOOL OnRegisterClass(WNDCLASSW& wc) override {
    log_->Add("OnRegisterClass");
    return CWnd::OnRegisterClass(wc);
  }
  void OnPaint() override {
    log_->Add("OnPaint");
    CWnd::OnPaint();
  }
  void OnLButtonDown(CPoint p) override {
    log_->Add("OnLButtonDown %ld %ld", p.x, p.y);
    CWnd::OnLButtonDown(p);
  }
  void OnRButtonDown(CPoint p) override {
    log_->Add("OnRButtonDown %ld %ld", p.x, p.y);
    CWnd::OnRButtonDown(p);
  }
  void OnLButtonUp(CPoint p) override {
    log_->Add("OnLButtonUp %ld %ld", p.x, p.y);
    CWnd::OnLButtonUp(p);
  }
  void OnMouseMove(CPoint p) override {
    log_->Add("OnMouseMove %ld %ld", p.x, p.y);
    CWnd::OnMouseMove(p);
  }
  LRESULT OnCommand(UINT id, UINT code) override {
    log_->Add("OnCommand %u %u", id, code);
    return CWnd::OnCommand(id, code);
  }
  LRESULT OnNotify(UINT wp, LPARAM lp) override {
    log_->Add("OnNotify %u", wp);
    return CWnd::OnNotify(wp, lp);
  }
  LRESULT OnMessage(UINT m, WPARAM w, LPARAM l) override {
    // Returning here without the base keeps both the handler and default processing from running,
    // as the "answered" rows of the table expect. With answered_ at 0 just WM_NULL matches, so
    // ordinary messages pass through.
    if (m == answered_) {
      log_->Add("OnMessage 0x%x answered", m);
      return 0;
    }
    // Other messages go unlogged, otherwise the exact logs would fill with system traffic.
    if (m == WM_SETTEXT) log_->Add("OnMessage WM_SETTEXT");
    return CWnd::OnMessage(m, w, l);
  }
  void OnTimer(UINT id) override {
    log_->Add("OnTimer %u", id);
    CWnd::OnTimer(id);
  }
  BOOL OnEraseBkgnd(HDC dc) override {
    log_->Add("OnEraseBkgnd");
    CWnd::OnEraseBkgnd(dc);
    return 1;
  }
  UINT answered_ = 0;

 private:
  EventLog* log_;
  bool* deleted_;
};

class WndTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    harness::RegisterTestClass(kPrevClass, PrevProc);
    g_defaults = &log_;
  }
  void TearDown() override {
    g_defaults = nullptr;
    FrameTest::TearDown();
  }
  EventLog log_;
};

TEST_F(WndTest, HandlersRunAndDefaultProcessingFollowsUnlessOnMessageAnswers) {
  ProbeWnd wnd(&log_);
  // The class is registered with PrevProc, yet the window gets the library's procedure, as the
  // next check shows. PrevProc then serves as default processing, which is where the "default"
  // entries come from.
  ASSERT_TRUE(wnd.CreateEx(0, kPrevClass, L"", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, nullptr));
  EXPECT_EQ(CWnd::GetWndProc(), GetWindowLongW(wnd, GWL_WNDPROC));
  HDC dc = GetDC(wnd);
  // MAKEWPARAM(5, 2) carries identifier 5 in the low word and code 2 in the high word. The y of
  // 65535 has to be read as a signed 16-bit value, giving -1. A plain WM_RBUTTONDOWN is expected
  // to reach default processing without OnRButtonDown, which the hold test below gets from a held
  // stylus.
  const struct {
    UINT message;
    WPARAM wp;
    LPARAM lp;
    UINT answered;
    const char* expected;
  } kCases[] = {
      {WM_COMMAND, MAKEWPARAM(5, 2), 0, 0, "OnCommand 5 2 | default 0x111"},
      {WM_LBUTTONDOWN, 0, MAKELPARAM(16, 65535), 0, "OnLButtonDown 16 -1 | default 0x201"},
      {WM_LBUTTONUP, 0, MAKELPARAM(3, 4), 0, "OnLButtonUp 3 4 | default 0x202"},
      {WM_MOUSEMOVE, 0, MAKELPARAM(7, 8), 0, "OnMouseMove 7 8 | default 0x200"},
      {WM_TIMER, 9, 0, 0, "OnTimer 9 | default 0x113"},
      {WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0, 0, "OnEraseBkgnd | default 0x14"},
      {WM_PAINT, 0, 0, WM_PAINT, "OnMessage 0xf answered"},
      {WM_COMMAND, MAKEWPARAM(5, 2), 0, WM_COMMAND, "OnMessage 0x111 answered"},
      {WM_RBUTTONDOWN, 0, 0, 0, "default 0x204"},
      // Default processing of the release asks the window for its context menu.
      {WM_RBUTTONUP, 0, 0, 0, "default 0x205 | default 0x7b"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.expected);
    // Set for each row, so an answered message of one row does not carry over to the next.
    wnd.answered_ = c.answered;
    log_.Clear();
    // SendMessageW returns after the window has handled the message, so the log is complete when
    // it is compared.
    SendMessageW(wnd, c.message, c.wp, c.lp);
    EXPECT_EQ(c.expected, log_.Joined());
  }
  NMHDR nm = {wnd, 3, 0};
  log_.Clear();
  SendMessageW(wnd, WM_NOTIFY, 3, reinterpret_cast<LPARAM>(&nm));
  EXPECT_EQ("OnNotify 3 | default 0x4e", log_.Joined());
  ReleaseDC(wnd, dc);
}

TEST_F(WndTest, CreationRegistersTheClassOnceAndSetsUpInOnCreate) {
  const wchar_t kOwn[] = L"FRAME_TEST_OWN";
  ProbeWnd first(&log_), second(&log_);
  ASSERT_TRUE(first.CreateEx(0, kOwn, L"one", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr));
  EXPECT_EQ("OnRegisterClass | OnCreate attached=1", log_.Joined());
  WNDCLASSW wc = {};
  ASSERT_TRUE(GetClassInfoW(GetModuleHandleW(nullptr), kOwn, &wc));
  EXPECT_EQ(static_cast<UINT>(CS_HREDRAW | CS_VREDRAW), wc.style);
  EXPECT_EQ(GetStockObject(WHITE_BRUSH), wc.hbrBackground);
  // The window's user data holds the CWnd pointer, so program code must not overwrite it.
  // GetWindowLongW returns 32 bits, so the cast back relies on pointers of that size.
  EXPECT_EQ(&first, reinterpret_cast<CWnd*>(GetWindowLongW(first, GWL_USERDATA)));
  log_.Clear();
  // The class exists by now, so OnRegisterClass is not called a second time.
  ASSERT_TRUE(second.CreateEx(0, kOwn, L"two", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr));
  EXPECT_EQ("OnCreate attached=1", log_.Joined());
  // No class name: nothing is made.
  ProbeWnd none(&log_);
  EXPECT_FALSE(none.CreateEx(0, nullptr, L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr));
  EXPECT_EQ(nullptr, none.GetHWnd());
  // Create makes a child at the rectangle, the identifier as its menu.
  ProbeWnd child(&log_);
  // These are edges, not sizes: the child is 10 wide and 20 high. Were the bottom edge 23 taken as
  // a height, the bottom checked below would be 3 + 23 = 26.
  RECT rc = {2, 3, 12, 23};
  ASSERT_TRUE(child.Create(kOwn, L"", WS_VISIBLE, rc, first, 77));
  // The call passed just WS_VISIBLE, so Create itself adds WS_CHILD.
  EXPECT_TRUE(child.GetStyle() & WS_CHILD);
  EXPECT_EQ(77, GetDlgCtrlID(child));
  RECT got = {};
  GetWindowRect(child, &got);
  MapWindowPoints(nullptr, first, reinterpret_cast<POINT*>(&got), 2);
  EXPECT_EQ(2, got.left);
  EXPECT_EQ(23, got.bottom);
}

TEST_F(WndTest, SystemControlKeepsWorkingBehindTheLibrarysProcedure) {
  ProbeWnd edit(&log_);
  ASSERT_TRUE(edit.CreateEx(0, L"EDIT", L"old", WS_POPUP, 0, 0, 80, 20, nullptr, nullptr, nullptr));
  log_.Clear();
  edit.SetWindowTextW(L"new text");
  EXPECT_EQ("OnMessage WM_SETTEXT", log_.Joined());
  wchar_t text[32] = {};
  // Reading the text back shows that the control's own procedure still ran after OnMessage and
  // stored it. "new text" has the 8 characters counted below.
  edit.GetWindowTextW(text, 32);
  EXPECT_STREQ(L"new text", text);
  EXPECT_EQ(8, SendMessageW(edit, WM_GETTEXTLENGTH, 0, 0));
}

TEST_F(WndTest, HeldStylusBecomesARightButtonPressOnlyWithHoldRecognitionOn) {
  const struct {
    BOOL hold;
    const char* expected;
  } kCases[] = {{0, "OnLButtonDown 100 50"}, {1, "OnRButtonDown 100 50"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.hold);
    ProbeWnd wnd(&log_);
    ASSERT_TRUE(wnd.CreateEx(0, L"FRAME_TEST_HOLD", L"", WS_POPUP | WS_VISIBLE, 0, 26, 240, 268, nullptr, nullptr,
                             nullptr));
    SetForegroundWindow(wnd);
    wnd.SetHold(c.hold);
    // The stylus goes down only once the window is the one under it.
    ASSERT_TRUE(harness::WaitUntil([&] { return WindowFromPoint({100, 76}) == wnd.GetHWnd(); }, 10000));
    log_.Clear();
    std::thread person([] { device_input::DeviceHold(100, 76, 1000); });
    EXPECT_TRUE(harness::WaitUntil([&] { return log_.Joined().find("OnLButtonUp") != std::string::npos; }, 10000));
    person.join();
    const std::string all = log_.Joined();
    EXPECT_NE(std::string::npos, all.find(c.expected)) << all;
    EXPECT_EQ(1u, std::count_if(log_.Events().begin(), log_.Events().end(),
                                [](const std::string& e) { return e.find("ButtonDown") != std::string::npos; }))
        << all;
    EXPECT_EQ(c.hold, wnd.IsTapHold());
  }
}

// The application of a program whose main window is a probe.
class MainApp : public CWinApp {};

TEST_F(WndTest, DestroyingTheMainWindowDeletesItAndEndsTheLoop) {
  // The library keeps pointing at the application object constructed last, so it must not be a
  // local of this test.
  auto* app = KeptApp<MainApp>();
  bool mainDeleted = false, otherDeleted = false;
  // Allocated with new and not held by a smart pointer, because the library deletes the main
  // window object when its window is destroyed. The second window is not the main one and stays
  // the test's to delete.
  auto* main = new ProbeWnd(&log_, &mainDeleted);
  ASSERT_TRUE(main->CreateEx(0, L"FRAME_TEST_MAIN", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr));
  app->m_pMainWnd = main;
  EXPECT_EQ(main, IceGetMainWnd());
  auto other = std::make_unique<ProbeWnd>(&log_, &otherDeleted);
  ASSERT_TRUE(other->CreateEx(0, L"FRAME_TEST_MAIN", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr));
  HWND otherHwnd = *other;
  other->DestroyWindow();
  EXPECT_FALSE(otherDeleted);
  EXPECT_FALSE(IsWindow(otherHwnd));
  EXPECT_EQ(nullptr, other->GetHWnd()) << "the object no longer holds a window that is gone";
  MSG m;
  // Destroying a window that is not the main one must not post WM_QUIT. The peek looks without
  // removing.
  EXPECT_FALSE(PeekMessageW(&m, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));

  // The handle is copied first, because main points to a deleted object once DestroyWindow has
  // returned.
  HWND mainHwnd = *main;
  log_.Clear();
  main->DestroyWindow();
  EXPECT_TRUE(mainDeleted);
  EXPECT_FALSE(IsWindow(mainHwnd));
  EXPECT_EQ(nullptr, app->m_pMainWnd);
  EXPECT_EQ("OnDestroy", log_.Joined());
  // Removes this WM_QUIT, so that Run below ends by the one posted just before it.
  ASSERT_TRUE(PeekMessageW(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(0u, m.wParam);
  // The loop ends with ExitInstance.
  PostQuitMessage(0);
  EXPECT_EQ(0, app->Run());

  // A main window object that its program deletes is deleted once and still ends the loop.
  mainDeleted = false;
  main = new ProbeWnd(&log_, &mainDeleted);
  ASSERT_TRUE(main->CreateEx(0, L"FRAME_TEST_MAIN", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr));
  app->m_pMainWnd = main;
  // Deleting the object directly has the same effects as destroying its window: the application's
  // pointer is cleared and WM_QUIT is posted. That message is taken out below, so it does not
  // reach a later loop on this thread.
  delete main;
  EXPECT_TRUE(mainDeleted);
  EXPECT_EQ(nullptr, app->m_pMainWnd);
  EXPECT_TRUE(PeekMessageW(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

// A main window whose handlers end it and then go on using it, as a program's
// OK button does: it destroys the window, then passes the command to the base.
// Its memory faults on any use after it is deleted.
class SelfEndingWnd : public ProbeWnd, public harness::GuardedHeap<SelfEndingWnd> {
 public:
  SelfEndingWnd(EventLog* log, bool* deleted) : ProbeWnd(log, deleted), log_(log), deleted_(deleted) {}
  LRESULT OnCommand(UINT id, UINT code) override {
    if (id == IDOK) EndFromHandler("OnCommand");
    if (id == IDRETRY) {
      // A command that sends its window the one that ends it, one dispatch deeper.
      ::SendMessageW(*this, WM_COMMAND, IDOK, 0);
      log_->Add("outer OnCommand alive=%d", !*deleted_);
      answer_ = 7;
    }
    return CWnd::OnCommand(id, code);
  }
  void OnTimer(UINT id) override {
    EndFromHandler("OnTimer");
    CWnd::OnTimer(id);
  }
  void OnLButtonUp(CPoint p) override {
    EndFromHandler("OnLButtonUp");
    CWnd::OnLButtonUp(p);
  }

 private:
  void EndFromHandler(const char* handler) {
    DestroyWindow();
    log_->Add("%s after DestroyWindow alive=%d", handler, !*deleted_);
    answer_ = 1;  // the object is written after its window is gone
  }
  EventLog* log_;
  bool* deleted_;
  int answer_ = 0;
};

TEST_F(WndTest, HandlerEndingTheMainWindowRunsOnALiveObjectDeletedWhenTheDispatchUnwinds) {
  struct Case {
    const char* name;
    UINT message;
    WPARAM wParam;
    const char* events;
  };
  const Case cases[] = {
      {"OK command", WM_COMMAND, IDOK, "OnDestroy | OnCommand after DestroyWindow alive=1"},
      {"timer", WM_TIMER, 3, "OnDestroy | OnTimer after DestroyWindow alive=1"},
      {"stylus up", WM_LBUTTONUP, 0, "OnDestroy | OnLButtonUp after DestroyWindow alive=1"},
      {"nested command", WM_COMMAND, IDRETRY,
       "OnDestroy | OnCommand after DestroyWindow alive=1 | outer OnCommand alive=1"},
  };
  auto* app = KeptApp<MainApp>();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool deleted = false;
    auto* main = new SelfEndingWnd(&log_, &deleted);
    ASSERT_TRUE(main->CreateEx(0, L"FRAME_TEST_MAIN", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr));
    app->m_pMainWnd = main;
    HWND hwnd = *main;
    log_.Clear();
    EXPECT_EQ(0, SendMessageW(hwnd, c.message, c.wParam, 0));
    EXPECT_TRUE(deleted);
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(nullptr, app->m_pMainWnd);
    EXPECT_EQ(c.events, log_.Joined());
    MSG m;
    EXPECT_TRUE(PeekMessageW(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  }
}

TEST_F(WndTest, ModifyStyleChangesOnlyWhatDiffersAndAppliesItWhenAsked) {
  ProbeWnd wnd(&log_);
  ASSERT_TRUE(wnd.CreateEx(0, L"FRAME_TEST_STYLE", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr));
  // The rows build on each other, since the window keeps its styles: WS_BORDER is added in the
  // second row and removed in the third. In the first, WS_POPUP is already set, so the result is 0
  // and the window is not repositioned even with SWP_FRAMECHANGED. With flags of 0 the style
  // changes, but no repositioning follows.
  const struct {
    bool ex;
    DWORD remove, add;
    UINT flags;
    BOOL result;
    bool positioned;
  } kCases[] = {
      {false, 0, WS_POPUP, SWP_FRAMECHANGED, 0, false},
      {false, 0, WS_BORDER, SWP_FRAMECHANGED, 1, true},
      {false, WS_BORDER, 0, 0, 1, false},
      {true, 0, WS_EX_TOOLWINDOW, SWP_FRAMECHANGED, 1, true},
      {true, WS_EX_TOPMOST | WS_EX_TOOLWINDOW, 0, 0, 1, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.remove << " " << c.add);
    harness::MessageRecorder rec;
    // SetWindowPos sends WM_WINDOWPOSCHANGING, so a record of it tells whether the new style was
    // applied to the frame.
    ASSERT_TRUE(rec.Start(wnd, {WM_WINDOWPOSCHANGING}));
    const DWORD before = c.ex ? wnd.GetExStyle() : wnd.GetStyle();
    EXPECT_EQ(c.result, c.ex ? wnd.ModifyStyleEx(c.remove, c.add, c.flags) : wnd.ModifyStyle(c.remove, c.add, c.flags));
    rec.Stop();
    const DWORD after = c.ex ? wnd.GetExStyle() : wnd.GetStyle();
    // Removal comes before addition, so a bit named in both would end up set.
    EXPECT_EQ((before & ~c.remove) | c.add, after);
    EXPECT_EQ(c.positioned, !rec.Records().empty());
  }
}

TEST_F(WndTest, WindowsAreCentredBelowTheTopBarAndFloatWindowsNeverActivate) {
  ProbeWnd wnd(&log_);
  ASSERT_TRUE(wnd.CreateEx(0, L"FRAME_TEST_CENTRE", L"", WS_POPUP, 3, 3, 200, 100, nullptr, nullptr, nullptr));
  EXPECT_TRUE(wnd.CenterWindow());
  RECT rc = {};
  GetWindowRect(wnd, &rc);
  // On the screen of 240 by 320, left is (240 - 200) / 2 = 20. The top of 97 equals (294 - 100) /
  // 2, which leaves out 26 rows of the height; the full 320 would give 110.
  EXPECT_EQ(20, rc.left);
  EXPECT_EQ(97, rc.top);
  EXPECT_EQ(200, rc.right - rc.left);

  ProbeWnd floating(&log_);
  RECT at = {10, 40, 60, 70};
  // Edges again: the window is 60 - 10 = 50 wide. The style passed below has no WS_VISIBLE, so
  // CreateFloatWindow itself shows the window.
  ASSERT_TRUE(floating.CreateFloatWindow(L"FRAME_TEST_FLOAT", WS_POPUP, at));
  EXPECT_EQ(kFloatWindowExStyle, floating.GetExStyle() & kFloatWindowExStyle);
  EXPECT_TRUE(IsWindowVisible(floating));
  EXPECT_EQ(nullptr, GetParent(floating));
  GetWindowRect(floating, &rc);
  EXPECT_EQ(10, rc.left);
  EXPECT_EQ(40, rc.top);
  EXPECT_EQ(50, rc.right - rc.left);
  EXPECT_EQ(0, floating.GetWindowTextLengthW());
}

// Between the task bar (26 pixels) and the menu bar (26 pixels), as the
// handheld places a program's main window.
TEST_F(WndTest, MainWindowsFillTheWorkAreaWithTheCaptionOkAndNoCaptionOfTheirOwn) {
  ProbeWnd wnd(&log_);
  ASSERT_TRUE(wnd.CreateWorkAreaWindow(L"FRAME_TEST_MAIN", L"Main"));
  RECT rc = {};
  GetWindowRect(wnd, &rc);
  EXPECT_EQ(0, rc.left);
  EXPECT_EQ(26, rc.top);
  EXPECT_EQ(240, rc.right);
  EXPECT_EQ(294, rc.bottom);
  EXPECT_TRUE(IsWindowVisible(wnd));
  EXPECT_EQ(nullptr, GetParent(wnd));
  EXPECT_EQ(static_cast<DWORD>(WS_EX_CAPTIONOKBTN), wnd.GetExStyle() & WS_EX_CAPTIONOKBTN);
  EXPECT_EQ(static_cast<DWORD>(WS_BORDER), wnd.GetStyle() & WS_CAPTION) << "a border, no caption";
  wchar_t title[16] = L"";
  wnd.GetWindowTextW(title, 16);
  EXPECT_STREQ(L"Main", title);
}

TEST_F(WndTest, CommandBarIsTheMenuBarOfTheResourceInstanceAndGoesWithItsWindow) {
  ProbeWnd wnd(&log_);
  ASSERT_TRUE(wnd.CreateEx(0, L"FRAME_TEST_BAR", L"", WS_POPUP | WS_VISIBLE, 0, 26, 240, 268, nullptr, nullptr,
                           nullptr));
  // The test program has no menu 999, and a missing menu gives null and no bar.
  EXPECT_EQ(nullptr, wnd.CreateCommandBar(999));
  HWND bar = wnd.CreateCommandBar(102);
  ASSERT_NE(nullptr, bar);
  EXPECT_EQ(static_cast<HWND>(wnd), GetWindow(bar, GW_OWNER));
  EXPECT_EQ(1, SendMessageW(bar, TB_BUTTONCOUNT, 0, 0));
  RECT rc = {};
  GetWindowRect(bar, &rc);
  // The bar begins where the window ends: 26 + 268 = 294.
  EXPECT_EQ(294, rc.top);
  wnd.DestroyWindow();
  // The handle was taken before the window went, so this shows that the bar is destroyed with its
  // owner.
  EXPECT_FALSE(IsWindow(bar));
}

TEST_F(WndTest, WriteLogAppendsOneAnsiLinePerCall) {
  // Longer than the 1023 characters that one line keeps, so the cut shows in the expected text.
  std::wstring longText(1100, L'x');
  CWnd::WriteLog(L"first %d", 1);
  CWnd::WriteLog(L"%ls", L"zweite \u00fc");
  CWnd::WriteLog(L"%ls", longText.c_str());
  // The u-umlaut becomes the single byte 0xfc, and the cut line still gets its line end. The whole
  // file is compared, so it must be absent or empty when the test starts.
  const std::string expected = "first 1\r\nzweite \xfc\r\n" + std::string(1023, 'x') + "\r\n";
  EXPECT_EQ(expected, harness::ReadFileBytes(kWriteLogPath));
}

TEST_F(WndTest, TraceShowsAtMost1023CharactersInABoxTitledTrace) {
  std::wstring longText(1100, L'y');
  std::wstring shown;
  // TRACE does not return until its box is closed, so another thread has to read the text and
  // press OK.
  std::thread person([&] {
    HWND box = nullptr;
    for (int i = 0; i < 300 && !(box = FindWindowW(L"#32770", kTraceTitle)); ++i) Sleep(10);
    if (!box) return;
    wchar_t text[2048] = {};
    // 0xFFFF is the identifier of a message box's text control. The buffer has room for the full
    // 1100 characters, so a missing cut would be noticed.
    GetDlgItemTextW(box, 0xFFFF, text, 2048);
    shown = text;
    PostMessageW(box, WM_COMMAND, IDOK, 0);
  });
  CWnd::TRACE(L"%ls", longText.c_str());
  // After the join the other thread has finished writing shown, so it can be read without a lock.
  person.join();
  EXPECT_EQ(std::wstring(1023, L'y'), shown);
}

}  // namespace
