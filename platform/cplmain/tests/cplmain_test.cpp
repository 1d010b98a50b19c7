// The system password prompt and panel, as the suite's programs reach them:
// PromptForPasswd looked up by name, "ctlpnl.exe cplmain.cpl 1,0".
#include "cplmain.h"

#include <windows.h>

#include <string>
#include <thread>

#include "coredll.h"
#include "ctlpnl.h"
#include "device_test.h"
#include "redirect_probe.h"

namespace {

using harness::DeviceTest;

// Loads the panel module at run time and takes its export by name, so prompt_ runs in the test's
// own process the way an unrelated program would call it. The two panel tests go through
// ctlpnl.exe in a process of its own instead.
class CplMainTest : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    module_ = LoadLibraryW(L"\\Windows\\cplmain.cpl");
    ASSERT_NE(nullptr, module_);
    prompt_ = reinterpret_cast<PromptForPasswdFn>(GetProcAddress(module_, "PromptForPasswd"));
    ASSERT_NE(nullptr, prompt_);
  }
  void TearDown() override {
    // TearDown also runs when SetUp stopped at a failed assertion, so module_ may still be null.
    // prompt_ points into the module and must not be called after this.
    if (module_) FreeLibrary(module_);
    DeviceTest::TearDown();
  }
  static void SetRedirect(const wchar_t* module) {
    // REG_SZ data is sized in bytes with its terminating null: "\Windows\missing.cpl" has 20
    // characters, so (20 + 1) * 2 = 42. A failed ASSERT leaves only this helper; the calling test
    // goes on.
    ASSERT_EQ(ERROR_SUCCESS,
              RegSetKeyValueW(HKEY_LOCAL_MACHINE, cplmain::kPasswordKey, cplmain::kRedirectValue,
                              REG_SZ, module, static_cast<DWORD>((wcslen(module) + 1) * 2)));
  }
  static void SetSystemPassword(const wchar_t* text) {
    // SetPassword is handed a writable buffer, so the constant text is copied first.
    std::wstring copy = text;
    ASSERT_TRUE(SetPassword(nullptr, &copy[0]));
  }
  // A dialog with that title, once it is shown (its initialisation done).
  static HWND WaitForDialog(const wchar_t* title) {
    HWND dialog = harness::WaitForWindow(L"#32770", 5000, title);
    // The window can be found before it is shown. Each wait has its own five seconds, so the
    // helper may take about ten before it gives up with null.
    if (!dialog || !harness::WaitUntil([&] { return IsWindowVisible(dialog) != FALSE; }, 5000)) {
      return nullptr;
    }
    return dialog;
  }
  // Types text into a dialog's edit control and presses OK.
  static void Enter(HWND dialog, int edit, const wchar_t* text) {
    // Sent rather than posted, so the field already holds the text when a later PressOk is
    // handled. WM_SETTEXT replaces what an earlier try left there.
    SendDlgItemMessageW(dialog, edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
  }
  // Posted, so this returns before the dialog has acted; callers must wait for the status text,
  // the thread or the process to see the outcome.
  static void PressOk(HWND dialog) { PostMessageW(dialog, WM_COMMAND, IDOK, 0); }
  static std::wstring ItemText(HWND dialog, int id) {
    wchar_t text[128] = {};
    GetDlgItemTextW(dialog, id, text, 128);
    return text;
  }

  HMODULE module_ = nullptr;
  PromptForPasswdFn prompt_ = nullptr;
};

TEST_F(CplMainTest, WithNoPasswordTheAnswerIsAnEmptyStringTheCallerFrees) {
  wchar_t* answer = prompt_(nullptr, TRUE);
  ASSERT_NE(nullptr, answer);
  EXPECT_STREQ(L"", answer);
  // Even an empty answer is a real block with room for its terminator, at least 2 bytes.
  EXPECT_GE(LocalSize(answer), sizeof(wchar_t));
  // LocalFree returns null on success, which shows that the answer came from the local heap.
  EXPECT_EQ(nullptr, LocalFree(answer));
  EXPECT_EQ(nullptr, FindWindowW(L"#32770", cplmain::kPromptTitle));
}

TEST_F(CplMainTest, PromptTurnsAWrongPasswordAwayAndReturnsTheRightOne) {
  SetSystemPassword(L"Otter7");
  wchar_t* answer = nullptr;
  // The prompt blocks its caller until it is answered, so it runs on a second thread while this
  // one works the dialog. answer may be read only after the join.
  std::thread caller([&] { answer = prompt_(nullptr, TRUE); });
  HWND dialog = WaitForDialog(cplmain::kPromptTitle);
  ASSERT_NE(nullptr, dialog);
  EXPECT_TRUE(GetWindowLongW(dialog, GWL_EXSTYLE) & WS_EX_TOPMOST);
  // Differs from the password only in the case of its first letter, so the refusal shows that case
  // counts.
  Enter(dialog, IDC_PASSWORD_EDIT, L"otter7");
  PressOk(dialog);
  EXPECT_TRUE(harness::WaitUntil(
      [&] { return ItemText(dialog, IDC_PASSWORD_STATUS) == cplmain::kWrongPasswordText; }, 3000));
  EXPECT_TRUE(IsWindow(dialog));
  Enter(dialog, IDC_PASSWORD_EDIT, L"Otter7");
  PressOk(dialog);
  caller.join();
  ASSERT_NE(nullptr, answer);
  EXPECT_STREQ(L"Otter7", answer);
  // Six characters and the terminator make 7 * 2 = 14 bytes; the block is exactly as large as the
  // text.
  EXPECT_EQ(14u, LocalSize(answer));
  EXPECT_EQ(nullptr, LocalFree(answer));
  std::string log = harness::ReadFileBytes(L"\\DeviceLog.txt");
  EXPECT_NE(std::string::npos, log.find("password: rejected")) << log;
  EXPECT_NE(std::string::npos, log.find("password: accepted")) << log;
  // "tter7" is common to the wrong and the right entry, so one search shows that neither was
  // logged.
  EXPECT_EQ(std::string::npos, log.find("tter7")) << log;
}

TEST_F(CplMainTest, RedirectHandsThePromptToTheNamedModulesExport) {
  // With a password set, the system's own prompt would open a dialog and wait. An immediate answer
  // therefore has to come from the redirect.
  SetSystemPassword(L"1234");
  SetRedirect(kProbeModule);
  HWND parent = GetDesktopWindow();
  wchar_t* answer = prompt_(parent, TRUE);
  ASSERT_NE(nullptr, answer);
  // The probe is unloaded again, and its answer still belongs to the caller.
  EXPECT_EQ(nullptr, GetModuleHandleW(L"redirect_probe.cpl"));
  EXPECT_STREQ(kProbeAnswer, answer);
  EXPECT_EQ(nullptr, LocalFree(answer));
  wchar_t call[64] = {}, expected[64];
  DWORD size = sizeof(call);
  ASSERT_EQ(ERROR_SUCCESS, RegGetValueW(HKEY_LOCAL_MACHINE, cplmain::kPasswordKey, kProbeCallValue,
                                        RRF_RT_REG_SZ, nullptr, call, &size));
  // Built with the same "%p %d" format the probe uses, so the strings match only if the parent and
  // TRUE (1) arrived unchanged.
  swprintf(expected, 64, L"%p %d", static_cast<void*>(parent), 1);
  EXPECT_STREQ(expected, call);
}

TEST_F(CplMainTest, RedirectThatCannotAnswerLeavesTheSystemPrompt) {
  // In order: a file that does not exist, the probe without its folder, the prompt's own module,
  // and another library. The second differs from the working kProbeModule only by the missing
  // path.
  const wchar_t* kCases[] = {L"\\Windows\\missing.cpl", L"redirect_probe.cpl",
                             L"\\Windows\\cplmain.cpl", L"\\Windows\\coredll.dll"};
  for (const wchar_t* redirect : kCases) {
    SCOPED_TRACE(testing::Message() << redirect);
    SetRedirect(redirect);
    // No password set: the system's own prompt answers at once.
    wchar_t* answer = prompt_(nullptr, FALSE);
    ASSERT_NE(nullptr, answer);
    EXPECT_STREQ(L"", answer);
    LocalFree(answer);
    // The probe writes this value whenever it is called, so its absence proves that the probe was
    // not run.
    EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_NOT_FOUND),
              RegGetValueW(HKEY_LOCAL_MACHINE, cplmain::kPasswordKey, kProbeCallValue, RRF_RT_ANY,
                           nullptr, nullptr, nullptr));
  }
}

TEST_F(CplMainTest, PanelOpenedThroughTheControlPanelSetsAndChangesThePassword) {
  HANDLE p = StartProgram(L"\\Windows\\ctlpnl.exe", L"cplmain.cpl 1,0");
  ASSERT_NE(nullptr, p);
  HWND panel = WaitForDialog(cplmain::kPanelTitle);
  ASSERT_NE(nullptr, panel);
  Enter(panel, IDC_NEW_PASSWORD, L"2468");
  Enter(panel, IDC_CONFIRM_PASSWORD, L"2467");
  PressOk(panel);
  EXPECT_TRUE(harness::WaitUntil(
      [&] { return ItemText(panel, IDC_PANEL_STATUS) == cplmain::kMismatchText; }, 3000));
  wchar_t pin[] = L"2468";
  // The mismatch must leave the password untouched, so the first entry is not accepted yet.
  EXPECT_FALSE(CheckPassword(pin));
  Enter(panel, IDC_NEW_PASSWORD, L"2468");
  Enter(panel, IDC_CONFIRM_PASSWORD, L"2468");
  PressOk(panel);
  // The host ends by itself once the panel closes with success, so its exit is the signal that the
  // new password can be checked from here.
  ASSERT_EQ(0u, WaitForExit(p));
  EXPECT_TRUE(CheckPassword(pin));
  // Starts at a value other than zero, so a read that fails is not mistaken for a stored zero
  // byte.
  BYTE type = 0xAA;
  DWORD size = 1;
  RegGetValueW(HKEY_CURRENT_USER, coredll::kOwnerKey, coredll::kPasswordTypeValue,
               RRF_RT_REG_BINARY, nullptr, &type, &size);
  EXPECT_EQ(coredll::kPasswordTypePin, type);

  // With a password set, the panel first asks for it.
  p = StartProgram(L"\\Windows\\ctlpnl.exe", L"cplmain.cpl 1,0");
  ASSERT_NE(nullptr, p);
  HWND prompt = WaitForDialog(cplmain::kPromptTitle);
  ASSERT_NE(nullptr, prompt);
  Enter(prompt, IDC_PASSWORD_EDIT, L"2468");
  PressOk(prompt);
  panel = WaitForDialog(cplmain::kPanelTitle);
  ASSERT_NE(nullptr, panel);
  Enter(panel, IDC_NEW_PASSWORD, L"Kestrel 9");
  Enter(panel, IDC_CONFIRM_PASSWORD, L"Kestrel 9");
  PressOk(panel);
  ASSERT_EQ(0u, WaitForExit(p));
  wchar_t strong[] = L"Kestrel 9";
  EXPECT_TRUE(CheckPassword(strong));
  // The change replaces the old password rather than adding a second one.
  EXPECT_FALSE(CheckPassword(pin));
}

TEST_F(CplMainTest, ClosingTheHostWhileThePanelIsOpenEndsIt) {
  HANDLE p = StartProgram(L"\\Windows\\ctlpnl.exe", L"cplmain.cpl 1,0");
  ASSERT_NE(nullptr, p);
  ASSERT_NE(nullptr, WaitForDialog(cplmain::kPanelTitle));
  HWND host = harness::WaitForWindow(ctlpnl::kControlPanelClass);
  ASSERT_NE(nullptr, host);
  // Goes to the host's window and not to the panel over it. Its WM_DESTROY posts quit code 0,
  // which the exit code below reflects.
  PostMessageW(host, WM_CLOSE, 0, 0);
  EXPECT_EQ(0u, WaitForExit(p));
  wchar_t empty[] = L"";
  // The empty password still passes, so closing the host stored nothing.
  EXPECT_TRUE(CheckPassword(empty));
}

}  // namespace
