// Dialogs: modal results, the current dialog, nesting, full-screen
// initialisation, modeless pages over their parent's client area, items.
#include <windows.h>

#include <initializer_list>
#include <memory>
#include <thread>
#include <vector>

#include "aygshell.h"
#include "aygshell_private.h"
#include "device_input.h"
#include "dialog.h"
#include "frame_fixture.h"
#include "frame_test_ids.h"
#include "test_window.h"

using frame_test::EventLog;
using frame_test::FrameTest;

namespace {

// A dialog that logs its handlers under a name; on WM_INITDIALOG it posts
// itself the commands of its script, as a person pressing buttons would.
class ScriptDialog : public CDialog {
 public:
  // The log and the name are kept as pointers, so both must outlive the dialog. The presses are
  // copied, because the list's own storage may end with the constructor call.
  ScriptDialog(EventLog* log, const char* name, std::initializer_list<UINT> presses = {})
      : log_(log), name_(name), presses_(presses) {}
  BOOL OnInitDialog() override {
    // The base runs first, so sized_ records the rectangle it leaves. Without a window
    // GetWindowRect fails and sized_ stays zero.
    const BOOL result = CDialog::OnInitDialog();
    GetWindowRect(GetHWnd(), &sized_);
    log_->Add("%s init attached=%d", name_, GetHWnd() != nullptr);
    // Posted, not sent: the commands wait in the queue until initialisation has returned. A script
    // needs a window, since a post to a null handle goes to the thread instead.
    for (UINT id : presses_) ::PostMessageW(GetHWnd(), WM_COMMAND, id, 0);
    return result;
  }
  LRESULT OnCommand(UINT id, UINT code) override {
    log_->Add("%s command %u", name_, id);
    // Runs before the base handler, so a nested dialog opens and ends while this command is still
    // on the stack.
    if (id == IDC_FRAME_OTHER && inner_) inner_();
    return CDialog::OnCommand(id, code);
  }
  RECT sized_ = {};
  // A plain function pointer takes a lambda only if it captures nothing, so what the lambda needs
  // has to come through globals.
  void (*inner_)() = nullptr;

 private:
  EventLog* log_;
  const char* name_;
  std::vector<UINT> presses_;
};

class DialogTest : public FrameTest {
 protected:
  EventLog log_;
};

TEST_F(DialogTest, ModalDialogEndsWithOkOrCancelOnlyAndLetsItsHandleGo) {
  const struct {
    std::initializer_list<UINT> presses;
    int result;
    const char* expected;
  } kCases[] = {
      {{IDOK}, 1, "d init attached=1 | d command 1"},
      {{IDCANCEL}, 2, "d init attached=1 | d command 2"},
      {{IDC_FRAME_OTHER, IDOK}, 1, "d init attached=1 | d command 1005 | d command 1"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.expected);
    log_.Clear();
    ScriptDialog dlg(&log_, "d", c.presses);
    dlg.SetDialogInfo(IDD_FRAME_MODAL, nullptr, 0, nullptr);
    EXPECT_EQ(c.result, dlg.DoModal());
    EXPECT_EQ(c.expected, log_.Joined());
    EXPECT_EQ(nullptr, dlg.GetHWnd()) << "the ended dialog's handle is let go";
  }
  // No template has the identifier 999. The expected -1 differs from every button result above, so
  // a caller can tell failure from an ending.
  CDialog missing;
  missing.SetDialogInfo(999, nullptr, 0, GetModuleHandleW(nullptr));
  EXPECT_EQ(-1, missing.DoModal());
}

TEST_F(DialogTest, ModalMessagesGoToTheDialogConstructedLast) {
  ScriptDialog a(&log_, "a", {IDOK});
  a.SetDialogInfo(IDD_FRAME_MODAL, nullptr, 0, nullptr);
  // b is constructed after a and is never run itself, yet it serves the window that a.DoModal
  // opens. The result 2 is b's IDCANCEL; had a served the window, it would be 1.
  ScriptDialog b(&log_, "b", {IDCANCEL});
  EXPECT_EQ(2, a.DoModal());
  EXPECT_EQ("b init attached=1 | b command 2", log_.Joined());
  EXPECT_EQ(nullptr, b.GetHWnd()) << "the dialog that served the ended window lets it go";
}

EventLog* g_nestedLog = nullptr;
HWND g_outerHwnd = nullptr;

TEST_F(DialogTest, NestedModalDialogGivesTheOuterOneItsMessagesBack) {
  g_nestedLog = &log_;
  ScriptDialog outer(&log_, "outer", {IDC_FRAME_OTHER});
  outer.SetDialogInfo(IDD_FRAME_MODAL, nullptr, 0, nullptr);
  // Run from the outer dialog's command; once it returns, a person presses OK on the outer one.
  outer.inner_ = [] {
    // The outer dialog is the thread's active window while its command runs, so this gets its
    // handle for use as the inner one's owner.
    g_outerHwnd = GetActiveWindow();
    ScriptDialog inner(g_nestedLog, "inner", {IDOK});
    inner.SetDialogInfo(IDD_FRAME_MODAL, g_outerHwnd, 0, nullptr);
    // DoModal is evaluated before Add is entered, so the inner dialog's own events come ahead of
    // "inner result 1" in the log.
    g_nestedLog->Add("inner result %d", inner.DoModal());
    EXPECT_EQ(nullptr, inner.GetHWnd());
    // Posted, so the outer dialog handles it after this lambda has returned and inner is
    // destroyed. That the log then says "outer command 1" shows the messages are back with outer.
    PostMessageW(g_outerHwnd, WM_COMMAND, IDOK, 0);
  };
  EXPECT_EQ(1, outer.DoModal());
  EXPECT_EQ(
      "outer init attached=1 | outer command 1005 | inner init attached=1 | inner command 1 | inner result 1 | "
      "outer command 1",
      log_.Joined());
  g_nestedLog = nullptr;
}

TEST_F(DialogTest, FullScreenFlagSizesTheDialogToTheScreenAndItsOkButtonEndsIt) {
  const struct {
    int fullScreen;
    bool whole;
  } kCases[] = {{1, true}, {0, false}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.fullScreen);
    // The full-screen dialog is ended by a tap on the shell's OK button, the other one by its own OK.
    std::thread person;
    if (c.whole) {
      // DoModal blocks the test's thread, so the tap has to come from another one. It looks for
      // the button up to 300 times, 10 ms apart, for about three seconds.
      person = std::thread([] {
        for (int i = 0; i < 300; ++i, Sleep(10)) {
          HWND ok = FindWindowW(aygshell::kDoneButtonClass, nullptr);
          if (ok && IsWindowVisible(ok)) {
            device_input::DeviceTap(227, 13);
            return;
          }
        }
        // No OK button: cancel, so that the dialog ends with the wrong result.
        PostMessageW(FindWindowW(L"#32770", nullptr), WM_COMMAND, IDCANCEL, 0);
      });
    }
    // Both branches name their type, because a bare braced list cannot be an operand of the
    // conditional operator.
    ScriptDialog dlg(&log_, "d", c.whole ? std::initializer_list<UINT>{} : std::initializer_list<UINT>{IDOK});
    dlg.SetDialogInfo(IDD_FRAME_MODAL, nullptr, c.fullScreen, GetModuleHandleW(nullptr));
    EXPECT_EQ(1, dlg.DoModal());
    // A thread object that is still joinable when destroyed terminates the process.
    if (person.joinable()) person.join();
    // The window is gone by now, so the rectangle saved in OnInitDialog is compared.
    const RECT& rc = dlg.sized_;
    if (c.whole) {
      // This device shows no task bar, so full screen is all of it.
      EXPECT_EQ(0, rc.left);
      EXPECT_EQ(0, rc.top);
      EXPECT_EQ(240, rc.right);
      EXPECT_EQ(320, rc.bottom);
    } else {
      EXPECT_LT(rc.right - rc.left, 240);
      EXPECT_LT(rc.bottom - rc.top, 320);
    }
  }
}

TEST_F(DialogTest, ModelessPageCoversItsParentsClientAreaAndIsInitialisedOnce) {
  HWND parent = harness::CreateTestWindow(L"FRAME_TEST_PARENT", DefWindowProcW, 0, 26, 240, 268);
  ASSERT_NE(nullptr, parent);
  auto page = std::make_unique<ScriptDialog>(&log_, "page");
  page->SetDialogInfo(IDD_FRAME_PAGE, parent, 0, nullptr);
  page->OpenDialog();
  EXPECT_EQ("page init attached=1", log_.Joined());
  HWND hwnd = page->GetHWnd();
  ASSERT_NE(nullptr, hwnd);
  EXPECT_EQ(parent, page->GetParent());
  EXPECT_TRUE(IsWindowVisible(hwnd));
  RECT rc = {};
  GetWindowRect(hwnd, &rc);
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rc), 2);
  EXPECT_EQ(0, rc.left);
  EXPECT_EQ(0, rc.top);
  EXPECT_EQ(240, rc.right);
  EXPECT_EQ(268, rc.bottom);

  // Items of the page.
  page->SetDlgItemInt(IDC_FRAME_EDIT, static_cast<UINT>(-42), TRUE);
  BOOL number = FALSE;
  EXPECT_EQ(static_cast<UINT>(-42), page->GetDlgItemInt(IDC_FRAME_EDIT, &number, TRUE));
  EXPECT_TRUE(number);
  page->SetDlgItemTextW(IDC_FRAME_EDIT, L"abc");
  number = TRUE;
  page->GetDlgItemInt(IDC_FRAME_EDIT, &number, FALSE);
  EXPECT_FALSE(number);
  wchar_t text[8] = {};
  EXPECT_EQ(3, page->GetDlgItemTextW(IDC_FRAME_EDIT, text, 8));
  EXPECT_STREQ(L"abc", text);
  EXPECT_EQ(3, page->SendDlgItemMessageW(IDC_FRAME_EDIT, WM_GETTEXTLENGTH, 0, 0));
  EXPECT_EQ(GetDlgItem(hwnd, IDC_FRAME_EDIT), page->GetDlgItem(IDC_FRAME_EDIT));

  // A command of the page reaches its handler; the page ends with its object.
  log_.Clear();
  SendMessageW(hwnd, WM_COMMAND, IDC_FRAME_OTHER, 0);
  EXPECT_EQ("page command 1005", log_.Joined());
  page.reset();
  EXPECT_FALSE(IsWindow(hwnd));
  DestroyWindow(parent);
}

TEST_F(DialogTest, ModelessPageWithoutItsTemplateIsStillInitialisedButShowsNothing) {
  ScriptDialog page(&log_, "page");
  page.SetDialogInfo(999, nullptr, 0, nullptr);
  page.OpenDialog();
  // OnInitDialog runs here with a null handle, so an override has to cope with having no window.
  EXPECT_EQ("page init attached=0", log_.Joined());
  EXPECT_EQ(nullptr, page.GetHWnd());
}

}  // namespace
