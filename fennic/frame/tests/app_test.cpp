// The application object: start, message loop with idle counting, the
// process-wide values.
#include <windows.h>

#include <vector>

#include "frame_fixture.h"
#include "message_recorder.h"
#include "test_window.h"
#include "win_app.h"

using frame_test::FrameTest;
using frame_test::KeptApp;

namespace {

// Taken while the program starts, before anything can set them.
const HINSTANCE g_instanceAtStart = IceGetInstance();
CWinApp* const g_appAtStart = IceGetApp();

TEST(AppStartTest, ResourceInstanceAndApplicationAreNullUntilSet) {
  EXPECT_EQ(nullptr, g_instanceAtStart);
  EXPECT_EQ(nullptr, g_appAtStart);
}

// Messages of the idle tests: each OnIdle call is sent to the probe window
// as kIdleCall with its count, so that it shows in the message sequence.
constexpr UINT kBurst = WM_APP;
constexpr UINT kIdleCall = WM_APP + 1;
constexpr UINT_PTR kTimer = 5;

HWND MakeProbe() {
  return harness::CreateTestWindow(L"FRAME_IDLE_PROBE", DefWindowProcW, 0, 0, 0, 0, 0, 0, HWND_MESSAGE);
}

// An application whose OnIdle runs a script: step n acts on the n-th call.
class ScriptedApp : public CWinApp {
 public:
  using Step = BOOL (*)(HWND probe, long count);
  ScriptedApp(HWND probe, std::vector<Step> steps) : probe_(probe), steps_(std::move(steps)) {}
  BOOL OnIdle(long count) override {
    // Sent before the step acts, so the record shows the idle call ahead of anything the step
    // causes.
    SendMessageW(probe_, kIdleCall, static_cast<WPARAM>(count), 0);
    const size_t call = calls_++;
    // calls_ counts over the whole run while count can fall back to 0, so the script is indexed by
    // calls_. Calls past its end get the base answer.
    return call < steps_.size() ? steps_[call](probe_, count) : CWinApp::OnIdle(count);
  }
  int ExitInstance() override {
    ++exits_;
    // Differs from the codes the tests post, 7 and 0, so the result of Run shows which value was
    // used.
    return 3;
  }
  int exits_ = 0;

 private:
  HWND probe_;
  std::vector<Step> steps_;
  size_t calls_ = 0;
};

using harness::kPosted;
using harness::kSent;
using harness::kWParam;

// Covers two rounds of idling. The three burst messages are followed by one idle call with count
// 0; its step posts three paints, which bring no further call. The timer message then starts the
// second round, again at 0, whose step quits.
TEST_F(FrameTest, IdleRunsOnceAfterABurstButNotAfterPaintsAndQuitCodeIsIgnored) {
  HWND probe = MakeProbe();
  ASSERT_NE(nullptr, probe);
  auto* app = KeptApp<ScriptedApp>(
      probe, std::vector<ScriptedApp::Step>{
                 [](HWND p, long) -> BOOL {
                   // Only paints: no idle call after them. The timer, which
                   // comes only once the queue is empty, restarts idle processing.
                   for (int i = 0; i < 3; ++i) PostMessageW(p, WM_PAINT, 0, 0);
                   SetTimer(p, kTimer, 50, nullptr);
                   return 0;
                 },
                 [](HWND p, long) -> BOOL {
                   // Stopped so that no second WM_TIMER can get into the expected sequence.
                   KillTimer(p, kTimer);
                   PostQuitMessage(7);
                   return 0;
                 }});
  for (int i = 0; i < 3; ++i) PostMessageW(probe, kBurst, i, 0);
  harness::MessageRecorder rec;
  ASSERT_TRUE(rec.Start(probe, {kBurst, kIdleCall, WM_PAINT, WM_TIMER}));
  EXPECT_EQ(3, app->Run());
  rec.Stop();
  EXPECT_EQ(1, app->exits_);
  EXPECT_TRUE(rec.Matches({{kBurst, kPosted | kWParam, 0, 0},
                           {kBurst, kPosted | kWParam, 1, 0},
                           {kBurst, kPosted | kWParam, 2, 0},
                           {kIdleCall, kSent | kWParam, 0, 0},
                           {WM_PAINT, kPosted, 0, 0},
                           {WM_PAINT, kPosted, 0, 0},
                           {WM_PAINT, kPosted, 0, 0},
                           {WM_TIMER, kPosted | kWParam, kTimer, 0},
                           {kIdleCall, kSent | kWParam, 0, 0}}));
  DestroyWindow(probe);
}

// The first three steps return 1, so the count climbs from 0 to 3. The fourth returns 0 and posts
// a message, and handling it brings the fifth call with the count back at 0.
TEST_F(FrameTest, IdleAskingForMoreIsCalledWithRisingCountsUntilItStops) {
  HWND probe = MakeProbe();
  ASSERT_NE(nullptr, probe);
  auto more = [](HWND, long) -> BOOL { return 1; };
  auto* app = KeptApp<ScriptedApp>(
      probe, std::vector<ScriptedApp::Step>{more, more, more,
                                            [](HWND p, long) -> BOOL {
                                              // Without a new message the loop would wait after
                                              // the 0 below, and the fifth step would not run.
                                              PostMessageW(p, kBurst, 9, 0);
                                              return 0;
                                            },
                                            [](HWND, long) -> BOOL {
                                              PostQuitMessage(0);
                                              return 0;
                                            }});
  harness::MessageRecorder rec;
  ASSERT_TRUE(rec.Start(probe, {kBurst, kIdleCall}));
  EXPECT_EQ(3, app->Run());
  rec.Stop();
  EXPECT_TRUE(rec.Matches({{kIdleCall, kSent | kWParam, 0, 0},
                           {kIdleCall, kSent | kWParam, 1, 0},
                           {kIdleCall, kSent | kWParam, 2, 0},
                           {kIdleCall, kSent | kWParam, 3, 0},
                           {kBurst, kPosted | kWParam, 9, 0},
                           {kIdleCall, kSent | kWParam, 0, 0}}));
  DestroyWindow(probe);
}

TEST_F(FrameTest, IdleMessagesAreAllButPaintAndTheCaretTimer) {
  CWinApp* app = KeptApp<CWinApp>();
  const struct {
    UINT message;
    BOOL idle;
  } kCases[] = {{WM_PAINT, 0}, {kCaretTimerMessage, 0}, {WM_TIMER, 1}, {WM_MOUSEMOVE, 1}, {WM_NULL, 1}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.message);
    MSG m = {};
    m.message = c.message;
    EXPECT_EQ(c.idle, app->IsIdleMessage(&m));
  }
  // The base asks for no more work at count 0, while -1 still gets true.
  EXPECT_FALSE(app->OnIdle(0));
  EXPECT_TRUE(app->OnIdle(-1));
}

// Records what IceWinMain handed over and fails or succeeds its start.
class StartApp : public CWinApp {
 public:
  explicit StartApp(BOOL start) : start_(start) {}
  BOOL InitInstance() override {
    seenInstance_ = IceGetInstance();
    seenLine_ = m_lpCmdLine;
    seenShow_ = m_nCmdShow;
    // Run would otherwise go on waiting for messages. A failed start posts nothing, as the quit
    // message would stay queued for a later loop on this thread.
    if (start_) PostQuitMessage(0);
    return start_;
  }
  int ExitInstance() override {
    ++exits_;
    return 11;
  }
  BOOL start_;
  HINSTANCE seenInstance_ = nullptr;
  LPWSTR seenLine_ = nullptr;
  int seenShow_ = -1;
  int exits_ = 0;
};

TEST_F(FrameTest, IceWinMainRecordsItsArgumentsAndRunsOnlyAfterASuccessfulStart) {
  // Cleared so that the instance seen in InitInstance must come from IceWinMain, not from an
  // earlier test.
  SetIceInstance(nullptr);
  wchar_t line[] = L"2 17";
  HINSTANCE instance = GetModuleHandleW(nullptr);
  // A failed start gives 0 without ExitInstance; a successful one gives the 11 from ExitInstance
  // after a single call.
  const struct {
    BOOL start;
    int result;
    int exits;
  } kCases[] = {{0, 0, 0}, {1, 11, 1}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.start);
    auto* app = KeptApp<StartApp>(c.start);
    EXPECT_EQ(app, IceGetApp());
    // The previous instance is a made-up value unlike the real one, so swapping the two handles
    // would fail the checks below.
    EXPECT_EQ(c.result, IceWinMain(instance, reinterpret_cast<HINSTANCE>(0x1234), line, SW_SHOWNORMAL));
    EXPECT_EQ(c.exits, app->exits_);
    EXPECT_EQ(instance, app->seenInstance_);
    EXPECT_EQ(instance, app->GetInstance());
    EXPECT_EQ(line, app->seenLine_) << "the command line is not copied";
    EXPECT_EQ(SW_SHOWNORMAL, app->seenShow_);
  }
}

TEST_F(FrameTest, LastConstructedApplicationIsRegisteredAndCopiesAreNot) {
  CWinApp* first = KeptApp<CWinApp>();
  EXPECT_EQ(first, IceGetApp());
  CWinApp* second = KeptApp<CWinApp>();
  EXPECT_EQ(second, IceGetApp());
  // The copy constructor must leave the registration alone: second, made by the ordinary
  // constructor, stays the registered one.
  CWinApp* copy = KeptApp<CWinApp>(*first);
  EXPECT_NE(copy, IceGetApp());
  EXPECT_EQ(second, IceGetApp());
  EXPECT_EQ(nullptr, IceGetMainWnd());
}

}  // namespace
