// ToneDesk on the device, driven by taps and keys as a person uses it: the
// contacts come from a vCard file, the window is started through the shell,
// its controls are found where they are drawn, and what it did is read back
// from the assignment files, Ring.Set and the calls the phone rings with.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "aygshell.h"
#include "aygshell_private.h"
#include "ctlpnl.h"
#include "device_input.h"
#include "device_log.h"
#include "device_shell_private.h"
#include "device_test.h"
#include "process_controls.h"
#include "phone_calls.h"
#include "radio_exchange.h"
#include "resource.h"
#include "shell_resource.h"
#include "file_picker.h"
#include "ril.h"
#include "ring_io.h"
#include "ring_lists.h"
#include "tonedesk.h"
#include "toneward.h"

namespace {

using device_input::DeviceKey;
using device_input::DeviceTap;
using callora_test::RingToneSetting;
using callora_test::RingWith;

constexpr wchar_t kToneDesk[] = L"\\Windows\\ToneDesk.exe";
constexpr DWORD kSwitchWaitMs = 8000;
constexpr int kMessageBoxText = 0xFFFF;
constexpr COLORREF kButtonSilver = 0xC0C0C0;
// As some phones write their address book: CR CR LF line ends, numbers with
// separators, folded lines.
constexpr char kCards[] =
    "BEGIN:VCARD\r\r\nVERSION:2.1\r\r\nFN:Ann Able\r\r\nUID:4101\r\r\nCATEGORIES:Business\r\r\n"
    "TEL;CELL:(905) 555-\r\r\n 1234\r\r\nEND:VCARD\r\r\n"
    "BEGIN:VCARD\r\r\nVERSION:2.1\r\r\nFN:Bob Baker\r\r\nUID:4102\r\r\nCATEGORIES:Personal\r\r\n"
    "TEL;HOME:905-666-1234\r\r\nEND:VCARD\r\r\n";

std::wstring InFolder(const wchar_t* name) { return std::wstring(ringfiles::kWindowsFolder) + name; }
std::wstring DamagedCopy(const wchar_t* name) { return InFolder(name) + ringfiles::kDamagedCopySuffix; }

void TapCentre(const RECT& r) { DeviceTap((r.left + r.right) / 2, (r.top + r.bottom) / 2); }

// A visible top-level window of a class (and title, holding a control), waited for.
HWND WaitForVisible(const wchar_t* cls, const wchar_t* title = nullptr, int child = 0) {
  return harness::WaitForVisible(cls, 0, title, 5000, child);
}

// Ends a process at the moment it makes its n-th call of a function of
// kernel32 (WriteFile, MoveFileExW), as a reset would end it there: attached
// as the process's debugger, with a breakpoint on the function's first
// instruction, stepped over for the calls before. A debugger waits for its
// events on the thread that attached, so it runs on a thread of its own.
class CKillAtCall {
 public:
  CKillAtCall(DWORD pid, const char* function, int nth)
      : pid_(pid), nth_(nth), at_(reinterpret_cast<BYTE*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), function))),
        armed_(CreateEventW(nullptr, TRUE, FALSE, nullptr)), thread_([this] { Debug(); }) {}
  ~CKillAtCall() {
    stop_ = true;
    thread_.join();
    CloseHandle(armed_);
  }
  CKillAtCall(const CKillAtCall&) = delete;
  CKillAtCall& operator=(const CKillAtCall&) = delete;
  // Whether the breakpoint is in place, waited for.
  bool Armed() { return WaitForSingleObject(armed_, 10000) == WAIT_OBJECT_0 && at_ && !failed_; }
  // Whether the process was ended at that call, waited for; false when it
  // ended otherwise or made fewer calls.
  bool Killed(DWORD ms = 20000) {
    for (DWORD waited = 0; !ended_ && waited < ms; waited += 50) Sleep(50);
    return killed_;
  }

 private:
  void Debug() {
    if (!at_ || !DebugActiveProcess(pid_)) {
      failed_ = true;
      SetEvent(armed_);
      return;
    }
    HANDLE process = nullptr;
    BYTE original = 0;
    const BYTE breakpoint = 0xCC;
    int calls = 0;
    DWORD stepping = 0;  // the thread stepped over the restored instruction
    DEBUG_EVENT event;
    while (!ended_) {
      if (!WaitForDebugEvent(&event, 100)) {
        if (stop_) break;
        continue;
      }
      DWORD status = DBG_CONTINUE;
      switch (event.dwDebugEventCode) {
        case CREATE_PROCESS_DEBUG_EVENT:
          if (event.u.CreateProcessInfo.hFile) CloseHandle(event.u.CreateProcessInfo.hFile);
          process = event.u.CreateProcessInfo.hProcess;
          // The system libraries lie at the same address in every process.
          failed_ = !ReadProcessMemory(process, at_, &original, 1, nullptr) || original != *at_ ||
                    !WriteProcessMemory(process, at_, &breakpoint, 1, nullptr);
          FlushInstructionCache(process, at_, 1);
          SetEvent(armed_);
          break;
        case LOAD_DLL_DEBUG_EVENT:
          if (event.u.LoadDll.hFile) CloseHandle(event.u.LoadDll.hFile);
          break;
        case EXCEPTION_DEBUG_EVENT: {
          const EXCEPTION_RECORD& record = event.u.Exception.ExceptionRecord;
          HANDLE thread = OpenThread(THREAD_GET_CONTEXT | THREAD_SET_CONTEXT, FALSE, event.dwThreadId);
          CONTEXT context = {};
          context.ContextFlags = CONTEXT_CONTROL;
          if (record.ExceptionCode == EXCEPTION_BREAKPOINT && record.ExceptionAddress == at_ && thread &&
              GetThreadContext(thread, &context)) {
            if (++calls == nth_) {
              killed_ = TerminateProcess(process, 9) != 0;
            } else {
              // The call goes on: its first instruction back for one step.
              WriteProcessMemory(process, at_, &original, 1, nullptr);
              FlushInstructionCache(process, at_, 1);
              context.Eip = reinterpret_cast<DWORD>(at_);
              context.EFlags |= 0x100;
              SetThreadContext(thread, &context);
              stepping = event.dwThreadId;
            }
          } else if (record.ExceptionCode == EXCEPTION_SINGLE_STEP && stepping == event.dwThreadId) {
            WriteProcessMemory(process, at_, &breakpoint, 1, nullptr);
            FlushInstructionCache(process, at_, 1);
            stepping = 0;
          } else if (record.ExceptionCode != EXCEPTION_BREAKPOINT) {
            // The program's own exceptions go to its own handlers.
            status = DBG_EXCEPTION_NOT_HANDLED;
          }
          if (thread) CloseHandle(thread);
          break;
        }
        case EXIT_PROCESS_DEBUG_EVENT:
          ended_ = true;
          break;
      }
      ContinueDebugEvent(event.dwProcessId, event.dwThreadId, status);
    }
    if (!ended_) DebugActiveProcessStop(pid_);
    ended_ = true;
  }

  const DWORD pid_;
  const int nth_;
  BYTE* const at_;
  HANDLE armed_;
  std::atomic<bool> stop_{false}, ended_{false}, killed_{false}, failed_{false};
  std::thread thread_;
};

class ToneDeskTest : public harness::DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    RemoveFiles();
    ril::CRadioExchange::SetRadioOn(true);
    ASSERT_EQ(ERROR_SUCCESS, RegSetKeyValueW(HKEY_CURRENT_USER, ril::kRingToneKey + 1, ril::kRingToneValue, REG_SZ,
                                             L"Classic.wav", sizeof(L"Classic.wav")));
    ASSERT_TRUE(ringfiles::WriteRingFile(L"\\Temp\\cards.vcf", kCards));
    ASSERT_EQ(0u, WaitForExit(StartProgram(L"\\Windows\\pimload.exe", L"\\Temp\\cards.vcf")));
    ASSERT_NE(nullptr, StartProgram(devshell::kShellProgram));
    ASSERT_TRUE(harness::WaitUntil(devshell::ShellHasBooted, 10000));
  }
  void TearDown() override {
    if (HasFailure()) harness::SaveScreenshot(L"\\tonedesk_failure.png");
    // The service ToneDesk started is not among the test's own programs.
    harness::EndProgramOfWindow(toneward::kTonewardClass);
    EndPrograms();
    RemoveFiles();
    DeviceTest::TearDown();
  }
  static void RemoveFiles() {
    for (const wchar_t* f : {ringfiles::kPhoneFile, ringfiles::kContactFile, ringfiles::kCategoryFile,
                             ringfiles::kRingSetFile}) {
      DeleteFileW(InFolder(f).c_str());
      DeleteFileW(DamagedCopy(f).c_str());
      DeleteFileW((InFolder(f) + L".new").c_str());
      RemoveDirectoryW((InFolder(f) + L".new").c_str());
    }
    for (const wchar_t* f : {L"\\Windows\\Rings\\Chime01.wav", L"\\Windows\\Rings\\Chime02.wav",
                             L"\\My Documents\\Chime.wav", L"\\My Documents\\Noise.wav"})
      DeleteFileW(f);
  }

  // Starts ToneDesk as the shell does and waits for its contact page.
  void Open(const wchar_t* args = nullptr) {
    process_ = StartProgram(kToneDesk, args);
    ASSERT_NE(nullptr, process_);
    main_ = harness::WaitForWindow(tonedesk::kMainClass);
    ASSERT_NE(nullptr, main_);
    ASSERT_TRUE(harness::WaitUntil([&] { return Page(IDC_CONTACT_NAME) != nullptr; }, 5000));
    // The command bar comes last at start-up.
    ASSERT_TRUE(harness::WaitUntil([&] { return Toolbar() != nullptr; }, 5000));
  }
  // The toolbar of ToneDesk's command bar, or null.
  HWND Toolbar() const { return harness::MenuBarToolbar(main_); }
  // The visible page that holds a control, or null.
  HWND Page(int control) const { return harness::VisiblePageWith(main_, control); }
  HWND Control(int page, int id) const { return GetDlgItem(Page(page), id); }

  // Taps a button of the command bar.
  void TapBarButton(UINT command) {
    HWND toolbar = Toolbar();
    ASSERT_NE(nullptr, toolbar);
    const LRESULT index = SendMessageW(toolbar, TB_COMMANDTOINDEX, command, 0);
    ASSERT_GE(index, 0);
    const RECT r = harness::RemoteRect(toolbar, TB_GETITEMRECT, index);
    const POINT centre = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    // The bar lies above the window once the window manager has restacked it.
    ASSERT_TRUE(harness::WaitUntil([&] { return WindowFromPoint(centre) == toolbar; }, 5000));
    DeviceTap(centre.x, centre.y);
  }
  // Taps a row of the list view of the page that holds control.
  void TapRow(int pageControl, int row) {
    HWND list = Control(pageControl, IDC_RING_LIST);
    ASSERT_NE(nullptr, list);
    RECT r = harness::RemoteRect(list, LVM_GETITEMRECT, row, LVIR_LABEL);
    ASSERT_LT(r.top, r.bottom);
    DeviceTap(r.left + 10, (r.top + r.bottom) / 2);
  }
  // Drops the page's ring tone list down and taps a title in it.
  void ChooseRingTone(int pageControl, const wchar_t* title) {
    HWND box = Control(pageControl, IDC_RINGTONES);
    ASSERT_NE(nullptr, box);
    RECT r;
    GetWindowRect(box, &r);
    TapCentre(r);
    HWND dropped = WaitForVisible(L"ComboLBox");
    ASSERT_NE(nullptr, dropped);
    // The system carries these two across processes itself.
    const LRESULT index = SendMessageW(box, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                       reinterpret_cast<LPARAM>(title));
    ASSERT_GE(index, 0) << harness::Narrow(title) << " is not offered";
    RECT item = {};
    ASSERT_NE(LB_ERR, SendMessageW(dropped, LB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&item)));
    MapWindowPoints(dropped, nullptr, reinterpret_cast<POINT*>(&item), 2);
    // The list just dropped may not lie under the point yet.
    const POINT centre = {(item.left + item.right) / 2, (item.top + item.bottom) / 2};
    ASSERT_TRUE(harness::WaitUntil([&] { return WindowFromPoint(centre) == dropped; }, 10000));
    TapCentre(item);
    EXPECT_TRUE(harness::WaitUntil([&] { return harness::ControlText(box) == title; }, 10000)) << harness::Narrow(harness::ControlText(box));
  }
  void TapControl(int pageControl, int id) {
    HWND control = Control(pageControl, id);
    ASSERT_NE(nullptr, control);
    RECT r;
    GetWindowRect(control, &r);
    TapCentre(r);
  }
  // The message box of that caption: its text, then Enter closes it.
  std::wstring AnswerMessageBox(const wchar_t* caption) {
    // A message box holds its text as control 0xFFFF.
    HWND box = WaitForVisible(L"#32770", caption, kMessageBoxText);
    if (!box) return L"<no message box>";
    RECT r;
    GetWindowRect(box, &r);
    EXPECT_TRUE(r.left >= 0 && r.right <= GetSystemMetrics(SM_CXSCREEN)) << "the box fits the screen";
    wchar_t text[256] = L"";
    GetDlgItemTextW(box, kMessageBoxText, text, 256);
    // Enter reaches the box only once it is in front: sent before, it went to
    // the window below and the box stayed.
    SetForegroundWindow(box);
    EXPECT_TRUE(harness::WaitUntil(
        [&] {
          GUITHREADINFO info = {sizeof(info)};
          return GetForegroundWindow() == box && GetGUIThreadInfo(GetWindowThreadProcessId(box, nullptr), &info) &&
                 info.hwndFocus && GetAncestor(info.hwndFocus, GA_ROOT) == box;
        },
        5000))
        << "the box is not in front with the focus";
    DeviceKey(VK_RETURN);
    EXPECT_TRUE(harness::WaitUntil([&] { return !IsWindow(box); }, 5000)) << "Enter did not close the box";
    return text;
  }
  // Taps a button of a dialog or message box of another process.
  static void TapDialogButton(HWND dialog, int id) {
    RECT r;
    ASSERT_TRUE(GetWindowRect(GetDlgItem(dialog, id), &r));
    TapCentre(r);
  }
  std::string Log() const { return harness::DeviceLogText(); }
  bool LogHas(const std::wstring& text) const { return Log().find(harness::Narrow(text)) != std::string::npos; }

  // Taps the task bar's OK button once window is in front, where it is shown.
  void TapTaskBarOk(HWND window) {
    ASSERT_TRUE(harness::WaitUntil([&] { return GetForegroundWindow() == window; }, 5000));
    HWND ok = WaitForVisible(aygshell::kDoneButtonClass);
    ASSERT_NE(nullptr, ok);
    RECT r;
    GetWindowRect(ok, &r);
    ASSERT_TRUE(harness::WaitUntil([&] { return WindowFromPoint({r.left + 4, r.top + 4}) == ok; }, 5000));
    TapCentre(r);
  }
  // Taps the OK button of the task bar and waits for ToneDesk to save and end.
  void TapOk() {
    TapTaskBarOk(main_);
    EXPECT_EQ(0u, WaitForExit(process_, 20000));
    // ToneDesk started the service on its way out; TearDown ends it.
    EXPECT_NE(nullptr, harness::WaitForWindow(toneward::kTonewardClass, 10000));
  }
  void WaitForService() {
    ASSERT_NE(nullptr, harness::WaitForWindow(toneward::kTonewardClass, 10000));
    ASSERT_TRUE(harness::WaitUntil([&] { return exchange_.Clients() == 1; }, 5000));
  }

  HANDLE process_ = nullptr;
  HWND main_ = nullptr;
  ril::CRadioExchange exchange_;
};

TEST_F(ToneDeskTest, AContactsToneChosenByTapsIsSavedOnCloseAndRingsOnACall) {
  Open();
  ASSERT_FALSE(HasFailure());
  HWND list = Control(IDC_CONTACT_NAME, IDC_RING_LIST);
  EXPECT_EQ(L"Ann Able", harness::ListViewText(list, 0, 0));
  EXPECT_EQ(L"4101", harness::ListViewText(list, 0, 2));
  TapRow(IDC_CONTACT_NAME, 0);
  EXPECT_TRUE(harness::WaitUntil([&] { return harness::ControlText(Control(IDC_CONTACT_NAME, IDC_CONTACT_NAME)) == L"Ann Able"; }, 3000));
  ChooseRingTone(IDC_CONTACT_NAME, L"Chime");
  EXPECT_TRUE(harness::WaitUntil([&] { return harness::ListViewText(list, 0, 1) == L"Chime"; }, 3000));
  TapOk();
  EXPECT_EQ("2\t4101\tChime.wav\r\n", harness::ReadFileBytes(InFolder(ringfiles::kContactFile).c_str()));
  EXPECT_EQ("", harness::ReadFileBytes(InFolder(ringfiles::kCategoryFile).c_str()));
  EXPECT_EQ("", harness::ReadFileBytes(InFolder(ringfiles::kPhoneFile).c_str()));
  EXPECT_EQ("1\r\n55551234\tChime.wav\r\n", harness::ReadFileBytes(InFolder(ringfiles::kRingSetFile).c_str()));

  WaitForService();
  ASSERT_FALSE(HasFailure());
  EXPECT_EQ("Chime.wav", RingWith(L"9055551234"));
  EXPECT_TRUE(harness::WaitUntil([] { return RingToneSetting() == L"Classic.wav"; }, kSwitchWaitMs)) << harness::Narrow(RingToneSetting());
  EXPECT_EQ("Classic.wav", RingWith(L"9056661234"));
}

TEST_F(ToneDeskTest, ACategorysToneReachesItsContactsAndDeleteSaysWhereAToneComesFrom) {
  Open();
  ASSERT_FALSE(HasFailure());
  TapBarButton(IDM_CATEGORY_SETTINGS);
  ASSERT_TRUE(harness::WaitUntil([&] { return Page(IDC_CATEGORY_NAME) != nullptr; }, 3000));
  HWND categories = Control(IDC_CATEGORY_NAME, IDC_RING_LIST);
  const int business = harness::ListViewText(categories, 0, 0) == L"Business" ? 0 : 1;
  ASSERT_EQ(L"Business", harness::ListViewText(categories, business, 0));
  TapRow(IDC_CATEGORY_NAME, business);
  EXPECT_TRUE(harness::WaitUntil([&] { return harness::ControlText(Control(IDC_CATEGORY_NAME, IDC_CATEGORY_NAME)) == L"Business"; }, 3000));
  ChooseRingTone(IDC_CATEGORY_NAME, L"Bells");
  EXPECT_TRUE(harness::WaitUntil([&] { return harness::ListViewText(categories, business, 1) == L"Bells"; }, 3000));

  // The contact page shows it once its button rebuilds the rows; the bar
  // stays above the window after the drop-down list has closed.
  TapBarButton(IDM_CONTACT_SETTINGS);
  ASSERT_TRUE(harness::WaitUntil([&] { return Page(IDC_CONTACT_NAME) != nullptr; }, 3000));
  HWND contacts = Control(IDC_CONTACT_NAME, IDC_RING_LIST);
  EXPECT_EQ(L"Ann Able", harness::ListViewText(contacts, 0, 0));
  EXPECT_EQ(L"Bells", harness::ListViewText(contacts, 0, 1));
  EXPECT_EQ(L"", harness::ListViewText(contacts, 1, 1));

  TapRow(IDC_CONTACT_NAME, 0);
  EXPECT_TRUE(harness::WaitUntil([&] { return harness::ControlText(Control(IDC_CONTACT_NAME, IDC_RINGTONES)) == L"Bells"; }, 3000));
  TapControl(IDC_CONTACT_NAME, IDC_DELETE);
  EXPECT_EQ(tonedesk::kSetByCategoryText, AnswerMessageBox(tonedesk::kErrorCaption));
  // Her own tone over the category's: Delete gives the category's back.
  ChooseRingTone(IDC_CONTACT_NAME, L"Chime");
  EXPECT_TRUE(harness::WaitUntil([&] { return harness::ListViewText(contacts, 0, 1) == L"Chime"; }, 3000));
  TapControl(IDC_CONTACT_NAME, IDC_DELETE);
  EXPECT_EQ(tonedesk::kRestoreCategoryText, AnswerMessageBox(tonedesk::kInfoCaption));
  EXPECT_EQ(L"Bells", harness::ListViewText(contacts, 0, 1));
  EXPECT_EQ(L"Bells", harness::ControlText(Control(IDC_CONTACT_NAME, IDC_RINGTONES)));

  TapOk();
  EXPECT_EQ("", harness::ReadFileBytes(InFolder(ringfiles::kContactFile).c_str()));
  EXPECT_EQ("3\tBusiness\tBells.wav\r\n", harness::ReadFileBytes(InFolder(ringfiles::kCategoryFile).c_str()));
  WaitForService();
  ASSERT_FALSE(HasFailure());
  // The number was stored as "(905) 555-" folded onto "1234"; the call gives the digits alone.
  EXPECT_EQ("Bells.wav", RingWith(L"9055551234"));
}

TEST_F(ToneDeskTest, ANumberTypedOnTheKeypadIsListedWithoutAToneAndWrittenOnlyWithOne) {
  Open();
  ASSERT_FALSE(HasFailure());
  TapBarButton(IDM_PHONE_SETTINGS);
  ASSERT_TRUE(harness::WaitUntil([&] { return Page(IDC_KEYPAD) != nullptr; }, 3000));
  TapControl(IDC_KEYPAD, IDC_KEYPAD);
  HWND keypad = WaitForVisible(L"#32770", L"Phone Number");
  ASSERT_NE(nullptr, keypad);
  const struct {
    int key;
    const wchar_t* shows;
  } kKeys[] = {{IDC_KEY_OPEN, L"("},        {IDC_KEY_0 + 1, L"(1"},       {IDC_KEY_3 + 3, L"(16"},
               {IDC_KEY_CLOSE, L"(16)"},    {IDC_KEY_3 + 2, L"(16)5"},    {IDC_KEY_3 + 2, L"(16)55"},
               {IDC_KEY_DASH, L"(16)55-"},  {IDC_KEY_2, L"(16)55-2"},     {IDC_KEY_3, L"(16)55-23"},
               {IDC_KEY_9, L"(16)55-239"}, {IDC_KEY_BACK, L"(16)55-23"}, {IDC_KEY_3 + 1, L"(16)55-234"}};
  HWND edit = GetDlgItem(keypad, IDC_PHONE_NUMBER);
  for (const auto& k : kKeys) {
    RECT r;
    GetWindowRect(GetDlgItem(keypad, k.key), &r);
    TapCentre(r);
    EXPECT_TRUE(harness::WaitUntil([&] { return harness::ControlText(edit) == k.shows; }, 3000))
        << harness::Narrow(k.shows) << " shows " << harness::Narrow(harness::ControlText(edit));
  }
  EXPECT_TRUE(harness::WaitUntil([&] { return harness::ControlText(GetDlgItem(keypad, IDC_PHONE_NUMBER)) == L"(16)55-234"; }, 3000))
      << harness::Narrow(harness::ControlText(GetDlgItem(keypad, IDC_PHONE_NUMBER)));
  RECT ok;
  GetWindowRect(GetDlgItem(keypad, IDOK), &ok);
  TapCentre(ok);
  ASSERT_TRUE(harness::WaitUntil([&] { return !IsWindow(keypad); }, 3000));
  HWND list = Control(IDC_KEYPAD, IDC_RING_LIST);
  EXPECT_EQ(1, ListView_GetItemCount(list));
  EXPECT_EQ(L"(16)55-234", harness::ListViewText(list, 0, 0));
  EXPECT_EQ(L"", harness::ListViewText(list, 0, 1));
  EXPECT_EQ(L"(16)55-234", harness::ControlText(Control(IDC_KEYPAD, IDC_PHONE_NUMBER)));
  TapOk();
  EXPECT_EQ("", harness::ReadFileBytes(InFolder(ringfiles::kPhoneFile).c_str()));
}

TEST_F(ToneDeskTest, ASecondStartWithAContactSelectsItInTheRunningWindow) {
  Open(L"2 4102");
  ASSERT_FALSE(HasFailure());
  HWND name = Control(IDC_CONTACT_NAME, IDC_CONTACT_NAME);
  EXPECT_EQ(L"Bob Baker", harness::ControlText(name)) << "the command line of the first start";
  // What is not "digit, blank, number" changes nothing; a second copy never stays.
  for (const wchar_t* args : {L"2", L"2 ", L"2 41x", L"x 4101", L"24101", L"2 99999999999"}) {
    SCOPED_TRACE(harness::Narrow(args));
    EXPECT_EQ(0u, WaitForExit(StartProgram(kToneDesk, args)));
    EXPECT_EQ(L"Bob Baker", harness::ControlText(name));
  }
  EXPECT_EQ(0u, WaitForExit(StartProgram(kToneDesk, L"2 4101")));
  EXPECT_EQ(L"Ann Able", harness::ControlText(name));
  HWND list = Control(IDC_CONTACT_NAME, IDC_RING_LIST);
  EXPECT_EQ(LVIS_SELECTED, ListView_GetItemState(list, 0, LVIS_SELECTED));
  EXPECT_EQ(main_, FindWindowW(tonedesk::kMainClass, nullptr));
}

TEST_F(ToneDeskTest, ImportingASoundWhoseNameIsTakenProposes01Then02AndGivesItTheContact) {
  ASSERT_TRUE(CopyFileW(L"\\Windows\\Rings\\Chime.wav", L"\\My Documents\\Chime.wav", FALSE));
  ASSERT_TRUE(ringfiles::WriteRingFile(L"\\My Documents\\Noise.wav", "not a wave file"));
  Open();
  ASSERT_FALSE(HasFailure());
  TapRow(IDC_CONTACT_NAME, 0);
  ASSERT_TRUE(harness::WaitUntil([&] { return harness::ControlText(Control(IDC_CONTACT_NAME, IDC_CONTACT_NAME)) == L"Ann Able"; }, 3000));
  HWND list = Control(IDC_CONTACT_NAME, IDC_RING_LIST);
  // Taps a file of "\My Documents" in the import's tree, then the OK button.
  auto importFile = [&](const wchar_t* name) {
    TapControl(IDC_CONTACT_NAME, IDC_BROWSE);
    HWND browse = WaitForVisible(L"#32770", tonedesk::kBrowseCaption, fennic_shell::kFileTreeId);
    ASSERT_NE(nullptr, browse);
    HWND tree = GetDlgItem(browse, fennic_shell::kFileTreeId);
    ASSERT_NE(nullptr, tree);
    HTREEITEM item = nullptr;
    ASSERT_TRUE(harness::WaitUntil([&] {
      for (auto i = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_FIRSTVISIBLE, 0)); i;
           i = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_NEXTVISIBLE, reinterpret_cast<LPARAM>(i))))
        if (harness::TreeItemText(tree, i) == name) item = i;
      return item != nullptr;
    }, 5000)) << harness::Narrow(name) << " is not shown";
    // Near the start of the name, which a long one has on the screen.
    RECT text = harness::RemoteRect(tree, TVM_GETITEMRECT, TRUE, static_cast<LONG>(reinterpret_cast<LONG_PTR>(item)));
    text.right = std::min(text.right, text.left + 16);
    TapCentre(text);
    EXPECT_TRUE(harness::WaitUntil([&] {
      return harness::ControlText(GetDlgItem(browse, IDC_FILE_SELECTION)).find(name) != std::wstring::npos;
    }, 3000));
    // The task bar's OK button is the picker's while it is in front.
    TapTaskBarOk(browse);
  };

  const struct {
    const wchar_t* proposed;
    const wchar_t* title;
  } kImports[] = {{L"Chime01.wav", L"Chime01"}, {L"Chime02.wav", L"Chime02"}};
  for (const auto& import : kImports) {
    SCOPED_TRACE(harness::Narrow(import.proposed));
    importFile(L"Chime.wav");
    ASSERT_FALSE(HasFailure());
    const std::wstring question = AnswerMessageBox(tonedesk::kBrowseCaption);
    EXPECT_NE(std::wstring::npos, question.find(std::wstring(L"change the name to ") + import.proposed + L"?"))
        << harness::Narrow(question);
    EXPECT_TRUE(harness::WaitUntil([&] { return harness::ListViewText(list, 0, 1) == import.title; }, 5000))
        << harness::Narrow(harness::ListViewText(list, 0, 1));
    EXPECT_NE(INVALID_FILE_ATTRIBUTES,
              GetFileAttributesW((std::wstring(ringfiles::kRingsFolder) + import.proposed).c_str()));
  }
  // A file that is not a wave sound, and a sound whose name is longer than a
  // ring tone's, are refused and not copied; the import stays open, and the
  // contact keeps its tone.
  const std::wstring longName = std::wstring(tonedesk::kMaxRingTitle + 1, L'L') + L".wav";
  ASSERT_TRUE(CopyFileW(L"\\Windows\\Rings\\Chime.wav", (L"\\My Documents\\" + longName).c_str(), FALSE));
  const struct {
    std::wstring file;
    const wchar_t* refusal;
  } kRefused[] = {{L"Noise.wav", L"is not a wave sound file"}, {longName, L"is too long for a ringtone"}};
  for (const auto& refused : kRefused) {
    SCOPED_TRACE(harness::Narrow(refused.file));
    importFile(refused.file.c_str());
    ASSERT_FALSE(HasFailure());
    const std::wstring refusal = AnswerMessageBox(tonedesk::kBrowseCaption);
    EXPECT_NE(std::wstring::npos, refusal.find(refused.refusal)) << harness::Narrow(refusal);
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW((std::wstring(ringfiles::kRingsFolder) + refused.file).c_str()));
    HWND browse = WaitForVisible(L"#32770", tonedesk::kBrowseCaption, fennic_shell::kFileTreeId);
    ASSERT_NE(nullptr, browse) << "the import stays open";
    RECT cancel;
    GetWindowRect(GetDlgItem(browse, IDCANCEL), &cancel);
    TapCentre(cancel);
    EXPECT_TRUE(harness::WaitUntil([&] { return !IsWindow(browse); }, 3000));
    EXPECT_EQ(L"Chime02", harness::ListViewText(list, 0, 1));
  }
  TapOk();
  EXPECT_EQ("2\t4101\tChime02.wav\r\n", harness::ReadFileBytes(InFolder(ringfiles::kContactFile).c_str()));
}

TEST_F(ToneDeskTest, DamagedFilesAreNamedAndKeptAndOneWhoseListTheUserChangesIsCopiedBesideIt) {
  const std::string tooLarge = "2\t4102\tBells.wav\r\n" + std::string(ringfiles::kMaxFileBytes, 'x');
  // A line lost its key, so the groups after it are out of step.
  const std::string outOfStep = "3\tBusiness\tChime.wav\r\n3\tBells.wav\r\n3\tPersonal\tChime.wav\r\n";
  ASSERT_TRUE(ringfiles::WriteRingFile(InFolder(ringfiles::kContactFile).c_str(), tooLarge));
  ASSERT_TRUE(ringfiles::WriteRingFile(InFolder(ringfiles::kCategoryFile).c_str(), outOfStep));
  const auto sameBytes = [](const wchar_t* path, const std::string& bytes) {
    return harness::ReadFileBytes(path) == bytes;
  };
  // Ann's tone chosen, then the program killed before it was closed: nothing is written.
  for (bool closeWithOk : {false, true}) {
    SCOPED_TRACE(closeWithOk ? "closed with OK" : "killed");
    Open();
    ASSERT_FALSE(HasFailure());
    const std::wstring told = AnswerMessageBox(tonedesk::kErrorCaption);
    EXPECT_NE(std::wstring::npos, told.find(L"\nRing2.set")) << harness::Narrow(told);
    EXPECT_NE(std::wstring::npos, told.find(L"\nRing3.set")) << harness::Narrow(told);
    EXPECT_EQ(std::wstring::npos, told.find(ringfiles::kPhoneFile)) << harness::Narrow(told);
    TapRow(IDC_CONTACT_NAME, 0);
    EXPECT_TRUE(harness::WaitUntil([&] { return harness::ControlText(Control(IDC_CONTACT_NAME, IDC_CONTACT_NAME)) == L"Ann Able"; }, 3000));
    ChooseRingTone(IDC_CONTACT_NAME, L"Bells");
    if (!closeWithOk) {
      ASSERT_TRUE(TerminateProcess(process_, 1));
      EXPECT_EQ(1u, WaitForExit(process_));
      EXPECT_TRUE(sameBytes(InFolder(ringfiles::kContactFile).c_str(), tooLarge));
      EXPECT_TRUE(sameBytes(InFolder(ringfiles::kCategoryFile).c_str(), outOfStep));
      EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(DamagedCopy(ringfiles::kContactFile).c_str()));
      continue;
    }
    TapOk();
  }
  // The contacts were changed: their file is new, the damaged one kept beside it.
  EXPECT_EQ("2\t4101\tBells.wav\r\n", harness::ReadFileBytes(InFolder(ringfiles::kContactFile).c_str()));
  EXPECT_TRUE(sameBytes(DamagedCopy(ringfiles::kContactFile).c_str(), tooLarge));
  // The categories were not: their file stays as it was, with no copy.
  EXPECT_TRUE(sameBytes(InFolder(ringfiles::kCategoryFile).c_str(), outOfStep));
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(DamagedCopy(ringfiles::kCategoryFile).c_str()));
}

// The screen's pixels of a window's rectangle, as 0x00RRGGBB, row by row.
struct ScreenOf {
  explicit ScreenOf(HWND window) {
    GetWindowRect(window, &rect);
    pixels = harness::ScreenArea(rect);
  }
  // Whether the pixel at (x, y) of the window shows colour (0x00BBGGRR), in 5-6-5.
  bool Is(int x, int y, COLORREF colour) const {
    const int width = rect.right - rect.left;
    if (x < 0 || y < 0 || x >= width || y >= rect.bottom - rect.top) return false;
    const DWORD p = pixels[static_cast<size_t>(y) * width + x];
    return ((p >> 19) & 0x1F) == (GetRValue(colour) >> 3) && ((p >> 10) & 0x3F) == (GetGValue(colour) >> 2) &&
           ((p >> 3) & 0x1F) == (GetBValue(colour) >> 3);
  }
  int Count(const RECT& area, COLORREF colour) const {
    int n = 0;
    for (int y = area.top; y < area.bottom; ++y)
      for (int x = area.left; x < area.right; ++x) n += Is(x, y, colour);
    return n;
  }
  RECT rect = {};
  std::vector<DWORD> pixels;
};

TEST_F(ToneDeskTest, EachPageDrawsItsHeaderAndItsButtonsSilverAndBlackWhilePressed) {
  Open();
  ASSERT_FALSE(HasFailure());
  constexpr COLORREF kHeaderColour = 0x804000;
  const struct {
    UINT button;
    int control;
  } kPages[] = {{IDM_CONTACT_SETTINGS, IDC_CONTACT_NAME}, {IDM_CATEGORY_SETTINGS, IDC_CATEGORY_NAME},
                {IDM_PHONE_SETTINGS, IDC_KEYPAD}};
  for (const auto& p : kPages) {
    SCOPED_TRACE(p.control);
    TapBarButton(p.button);
    ASSERT_TRUE(harness::WaitUntil([&] { return Page(p.control) != nullptr; }, 10000));
    HWND page = Page(p.control);
    // The header text in its colour from (7, 4), and the rule at y 22 across the page,
    // as far as the main window's client area shows the page. A page just shown
    // paints its header a moment later: the text may show before the rule.
    RECT client;
    GetClientRect(main_, &client);
    int width = 0;
    const auto headerShown = [&](const ScreenOf& s) {
      width = std::min<int>(s.rect.right - s.rect.left, client.right);
      return s.Count({7, 4, 200, 18}, kHeaderColour) > 40 && s.Count({0, 22, width, 23}, RGB(0, 0, 0)) > 0;
    };
    ScreenOf shown(page);
    ASSERT_TRUE(harness::WaitUntil([&] { return headerShown(shown = ScreenOf(page)); }, 10000));
    EXPECT_EQ(0, shown.Count({0, 0, 7, 22}, kHeaderColour)) << "the text starts at x 7";
    EXPECT_EQ(0, shown.Count({0, 0, 238, 4}, kHeaderColour)) << "and at y 4";
    EXPECT_EQ(0, shown.Count({0, 23, 238, 60}, kHeaderColour)) << "above the rule";
    EXPECT_EQ(width, shown.Count({0, 22, width, 23}, RGB(0, 0, 0))) << "the rule";
    EXPECT_EQ(0, shown.Count({0, 23, width, 24}, RGB(0, 0, 0)));
    // Owner-drawn buttons: silver around the icon at (2, 1).
    for (int id : {IDC_PLAY, IDC_DELETE, IDC_BROWSE}) {
      ScreenOf button(GetDlgItem(page, id));
      const int w = button.rect.right - button.rect.left, h = button.rect.bottom - button.rect.top;
      // A page just shown paints its buttons a moment later: the silver, then the icon on it.
      const auto silverCorners = [&](const ScreenOf& b) {
        return b.Is(0, 0, kButtonSilver) && b.Is(1, h - 1, kButtonSilver) && b.Is(w - 1, h - 1, kButtonSilver);
      };
      const auto showsIcon = [&](const ScreenOf& b) { return w * h - 20 > b.Count({0, 0, w, h}, kButtonSilver); };
      EXPECT_TRUE(harness::WaitUntil(
          [&] {
            button = ScreenOf(GetDlgItem(page, id));
            return silverCorners(button) && showsIcon(button);
          },
          10000))
          << id << (silverCorners(button) ? " shows no icon" : " is not silver around its icon");
    }
  }
  // Black while the stylus holds a button down.
  HWND keypad = Control(IDC_KEYPAD, IDC_KEYPAD);
  RECT r;
  GetWindowRect(keypad, &r);
  std::thread hold([&] { device_input::DeviceHold((r.left + r.right) / 2, (r.top + r.bottom) / 2, 1500); });
  EXPECT_TRUE(harness::WaitUntil([&] { return ScreenOf(keypad).Is(0, 0, RGB(0, 0, 0)); }, 3000));
  hold.join();
  // Lifted, the keypad it opened is closed again.
  HWND dialog = WaitForVisible(L"#32770", L"Phone Number");
  ASSERT_NE(nullptr, dialog);
  TapDialogButton(dialog, IDCANCEL);
  EXPECT_TRUE(harness::WaitUntil([&] { return !IsWindow(dialog); }, 10000));
  EXPECT_TRUE(harness::WaitUntil([&] { return ScreenOf(keypad).Is(0, 0, kButtonSilver); }, 10000));
}

TEST_F(ToneDeskTest, HoldingACommandBarButtonShowsItsTip) {
  Open();
  ASSERT_FALSE(HasFailure());
  HWND toolbar = Toolbar();
  ASSERT_NE(nullptr, toolbar);
  const struct {
    UINT command;
    const wchar_t* tip;
  } kTips[] = {{IDM_CATEGORY_SETTINGS, L"Category Settings"},
               {IDM_PHONE_SETTINGS, L"Phone No Settings"},
               {IDM_CONTACT_SETTINGS, L"Contact Settings"},
               {IDM_DEFAULT_RING, L"Default Ring Settings"}};
  for (const auto& t : kTips) {
    SCOPED_TRACE(harness::Narrow(t.tip));
    const RECT r = harness::RemoteRect(toolbar, TB_GETITEMRECT, SendMessageW(toolbar, TB_COMMANDTOINDEX, t.command, 0));
    const POINT centre = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ASSERT_TRUE(harness::WaitUntil([&] { return WindowFromPoint(centre) == toolbar; }, 5000));
    std::thread hold([&] { device_input::DeviceHold(centre.x, centre.y, 2000); });
    HWND tip = WaitForVisible(aygshell::kBarTipClass, t.tip);
    EXPECT_NE(nullptr, tip);
    hold.join();
    if (!tip) continue;
    RECT shown;
    GetWindowRect(tip, &shown);
    EXPECT_LE(shown.bottom, r.top) << "above the bar";
    EXPECT_TRUE(harness::WaitUntil([&] { return !IsWindowVisible(tip); }, 3000)) << "gone when the stylus lifts";
  }
  // The last button, lifted, opened the default ring settings.
  EXPECT_NE(nullptr, harness::WaitForWindow(ctlpnl::kControlPanelClass, 10000));
  harness::EndProgramOfWindow(ctlpnl::kControlPanelClass);
}

TEST_F(ToneDeskTest, PlayPlaysTheChosenToneAboutOpensAndTheFourthButtonOpensTheDefaultRingSettings) {
  Open();
  ASSERT_FALSE(HasFailure());
  // Play with no tone chosen plays nothing; with one, its file from the ring tone folder.
  TapControl(IDC_CONTACT_NAME, IDC_PLAY);
  TapRow(IDC_CONTACT_NAME, 0);
  ChooseRingTone(IDC_CONTACT_NAME, L"Chime");
  EXPECT_FALSE(LogHas(L"sound: played")) << Log();
  TapControl(IDC_CONTACT_NAME, IDC_PLAY);
  EXPECT_TRUE(harness::WaitUntil([&] { return LogHas(L"sound: played \\Windows\\Rings\\Chime.wav ("); }, 3000)) << Log();
  EXPECT_TRUE(LogHas(L"ms, async)")) << Log();

  // "Tools", the menu bar's first button, holds "About".
  ASSERT_TRUE(harness::TapMenuEntry(Toolbar(), 0));
  HWND about = WaitForVisible(L"#32770", L"About");
  ASSERT_NE(nullptr, about);
  TapDialogButton(about, IDOK);
  EXPECT_TRUE(harness::WaitUntil([&] { return !IsWindow(about); }, 3000));

  TapBarButton(IDM_DEFAULT_RING);
  HWND panel = harness::WaitForWindow(ctlpnl::kControlPanelClass, 10000);
  ASSERT_NE(nullptr, panel);
  EXPECT_TRUE(LogHas(L"control panel: cplmain.cpl 20 0")) << Log();
  harness::EndProgramOfWindow(ctlpnl::kControlPanelClass);
}

TEST_F(ToneDeskTest, AFailedSaveOffersRetryAndCancelAndCancelKeepsTheOldFilesWithoutTheConverter) {
  ASSERT_TRUE(ringfiles::WriteRingFile(InFolder(ringfiles::kContactFile).c_str(), "2\t4101\tBells.wav\r\n"));
  // The new file cannot be made where a folder of its temporary name stands.
  const std::wstring blocker = InFolder(ringfiles::kContactFile) + L".new";
  for (bool retry : {true, false}) {
    SCOPED_TRACE(retry ? "retry" : "cancel");
    DeleteFileW(InFolder(ringfiles::kRingSetFile).c_str());
    ASSERT_TRUE(CreateDirectoryW(blocker.c_str(), nullptr));
    Open();
    ASSERT_FALSE(HasFailure());
    TapRow(IDC_CONTACT_NAME, 0);
    ChooseRingTone(IDC_CONTACT_NAME, L"Chime");
    TapTaskBarOk(main_);
    HWND box = WaitForVisible(L"#32770", tonedesk::kErrorCaption, kMessageBoxText);
    ASSERT_NE(nullptr, box);
    EXPECT_EQ(tonedesk::kNotSavedText, harness::ControlText(GetDlgItem(box, kMessageBoxText)));
    EXPECT_EQ("2\t4101\tBells.wav\r\n", harness::ReadFileBytes(InFolder(ringfiles::kContactFile).c_str()));
    if (retry) {
      // The user makes room and retries: saved, converted, handed over.
      ASSERT_TRUE(RemoveDirectoryW(blocker.c_str()));
      TapDialogButton(box, IDRETRY);
      EXPECT_EQ(0u, WaitForExit(process_, 20000));
      EXPECT_EQ("2\t4101\tChime.wav\r\n", harness::ReadFileBytes(InFolder(ringfiles::kContactFile).c_str()));
      EXPECT_NE("", harness::ReadFileBytes(InFolder(ringfiles::kRingSetFile).c_str()));
      EXPECT_NE(nullptr, harness::WaitForWindow(toneward::kTonewardClass, 10000));
      harness::EndProgramOfWindow(toneward::kTonewardClass);
      ASSERT_TRUE(ringfiles::WriteRingFile(InFolder(ringfiles::kContactFile).c_str(), "2\t4101\tBells.wav\r\n"));
      continue;
    }
    TapDialogButton(box, IDCANCEL);
    EXPECT_EQ(0u, WaitForExit(process_, 20000));
    EXPECT_EQ("2\t4101\tBells.wav\r\n", harness::ReadFileBytes(InFolder(ringfiles::kContactFile).c_str()));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(InFolder(ringfiles::kRingSetFile).c_str()))
        << "the converter ran";
    EXPECT_EQ(nullptr, harness::WaitForWindow(toneward::kTonewardClass, 2000)) << "the service was started";
    ASSERT_TRUE(RemoveDirectoryW(blocker.c_str()));
  }
}


// Killed while it saves, at each awkward moment (a file's temporary just
// made and still empty, or complete but not yet in the file's place), every
// assignment file holds either the user's previous settings or the new ones,
// whole; the next start reads them and its save leaves no temporary behind.
TEST_F(ToneDeskTest, KilledWhileSavingItLeavesEveryFileWholeWithTheOldOrTheNewSettings) {
  const wchar_t* files[] = {ringfiles::kCategoryFile, ringfiles::kContactFile, ringfiles::kPhoneFile};
  const std::string before[] = {"3\tBusiness\tBells.wav\r\n", "2\t4101\tBells.wav\r\n",
                                "1\t5550100\tBells.wav\r\n"};
  auto seed = [&] {
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(ringfiles::WriteRingFile(InFolder(files[i]).c_str(), before[i]));
  };
  // Ann's own tone, changed by taps.
  auto change = [&] {
    Open();
    ASSERT_FALSE(HasFailure());
    HWND list = Control(IDC_CONTACT_NAME, IDC_RING_LIST);
    TapRow(IDC_CONTACT_NAME, 0);
    ChooseRingTone(IDC_CONTACT_NAME, L"Chime");
    ASSERT_TRUE(harness::WaitUntil([&] { return harness::ListViewText(list, 0, 1) == L"Chime"; }, 3000));
  };
  // What a save that runs to its end writes.
  seed();
  change();
  ASSERT_FALSE(HasFailure());
  TapOk();
  std::string after[3];
  for (int i = 0; i < 3; ++i) after[i] = harness::ReadFileBytes(InFolder(files[i]).c_str());
  ASSERT_EQ("2\t4101\tChime.wav\r\n", after[1]);
  harness::EndProgramOfWindow(toneward::kTonewardClass);

  struct Moment {
    const char* function;
    int call;  // the save writes the category, contact and phone files in turn
  };
  for (const Moment m : {Moment{"WriteFile", 1}, Moment{"MoveFileExW", 1}, Moment{"WriteFile", 2},
                         Moment{"MoveFileExW", 2}, Moment{"WriteFile", 3}, Moment{"MoveFileExW", 3}}) {
    SCOPED_TRACE(testing::Message() << "killed at call " << m.call << " of " << m.function);
    seed();
    change();
    ASSERT_FALSE(HasFailure());
    DWORD pid = 0;
    GetWindowThreadProcessId(main_, &pid);
    {
      CKillAtCall killer(pid, m.function, m.call);
      ASSERT_TRUE(killer.Armed()) << "could not attach to ToneDesk";
      TapTaskBarOk(main_);
      ASSERT_TRUE(killer.Killed()) << "ToneDesk was not ended there";
    }
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(process_, 10000));
    // It was ended where it was meant to be: that file's temporary is there,
    // empty before its write, complete before its rename.
    const std::string temporary = harness::ReadFileBytes((InFolder(files[m.call - 1]) + L".new").c_str());
    EXPECT_EQ(strcmp(m.function, "WriteFile") == 0 ? std::string() : after[m.call - 1], temporary);
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW((InFolder(files[m.call - 1]) + L".new").c_str()));
    for (int i = 0; i < 3; ++i) {
      const std::string now = harness::ReadFileBytes(InFolder(files[i]).c_str());
      EXPECT_TRUE(now == before[i] || now == after[i]) << harness::Narrow(files[i]) << " holds \"" << now << "\"";
    }
  }

  // The next start reads Ann's tone, old or new, and its save tidies up.
  Open();
  ASSERT_FALSE(HasFailure());
  const std::wstring tone = harness::ListViewText(Control(IDC_CONTACT_NAME, IDC_RING_LIST), 0, 1);
  EXPECT_TRUE(tone == L"Bells" || tone == L"Chime") << harness::Narrow(tone);
  TapOk();
  for (const wchar_t* f : files)
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW((InFolder(f) + L".new").c_str())) << harness::Narrow(f);
}

}  // namespace
