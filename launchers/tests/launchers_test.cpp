// The launchers as their callers use them: the control panel calls CPlApplet
// of the installed applets, the contacts program calls CePimCommand of the
// installed extension, a person answers ResetPrompt's question. What they
// start is seen through args_recorder, which writes down each command line
// it was started with.
#include <windows.h>

#include <string.h>

#include <string>
#include <thread>
#include <vector>

#include "coredll.h"
#include "device_shell.h"
#include "device_test.h"
#include "panel_applet.h"
#include "pimmenu.h"
#include "resetprompt.h"
#include "test_window.h"

using harness::DeviceLogText;
using harness::DeviceTest;
using harness::Narrow;

namespace {

typedef LONG(WINAPI* CPlAppletFn)(HWND, UINT, LPARAM, LPARAM);
typedef HRESULT(WINAPI* CePimCommandFn)(HWND, UINT, UINT, const DWORD*, void*);

const wchar_t kRecorder[] = L"\\Windows\\args_recorder.exe";
const wchar_t kRecorderArgs[] = L"\\Windows\\args_recorder.exe.args";
// The message box's text control.
constexpr int kMessageBoxText = 0xFFFF;

struct AppletRow {
  const wchar_t* file;
  const wchar_t* shortcut;
  WORD icon;
  const wchar_t* name;
  const wchar_t* description;
  const wchar_t* idName;
};
const AppletRow kApplets[] = {
    {L"\\Windows\\KoviRing.cpl", L"\\Windows\\ToneDesk.lnk", 101, L"Callora",
     L"KOVI Ring Tone Settings", L"KOVIRingTone"},
    {L"\\Windows\\GOption.cpl", L"\\Windows\\GOption.lnk", 104, L"KOVI Password",
     L"Password Program", L"KOVI Password"},
    {L"\\Windows\\PlxCPL.cpl", L"\\Windows\\PlxOption.lnk", 101, L"Plexa",
     L"Settings of the Today screens", L"KOVIPlexa"},
};


class LaunchersTest : public DeviceTest {
 protected:
  void TearDown() override {
    for (HWND h : windows_) DestroyWindow(h);
    for (HMODULE m : modules_) FreeLibrary(m);
    DeviceTest::TearDown();
  }

  // Loads an installed library of the device and looks up one export by name.
  FARPROC Export(const wchar_t* file, const char* name, HMODULE* module = nullptr) {
    HMODULE m = LoadLibraryW(file);
    if (!m) return nullptr;
    modules_.push_back(m);
    if (module) *module = m;
    return GetProcAddress(m, name);
  }

  // A window of this thread with the class of one of the shell's windows.
  HWND ShellWindow(const wchar_t* cls) {
    HWND h = harness::CreateTestWindow(cls, DefWindowProcW, 0, 0, 240, 26);
    if (h) windows_.push_back(h);
    return h;
  }

  // Points a device shortcut at args_recorder with the given arguments.
  static bool RecorderShortcut(const wchar_t* shortcut, const wchar_t* args) {
    DeleteFileW(shortcut);
    std::wstring target = std::wstring(L"\"") + kRecorder + L"\" " + args;
    return SHCreateShortcut(shortcut, target.c_str()) != 0;
  }

  // Waits until the recorder file holds exactly the expected lines.
  static bool RecordedAre(const wchar_t* argsFile, const std::string& expected) {
    return harness::WaitUntil([&] { return harness::ReadFileBytes(argsFile) == expected; }, 5000);
  }

  // Waits for a process that may talk to this thread's windows; its exit code.
  static DWORD ExitCodeOf(HANDLE process) {
    DWORD code = STILL_ACTIVE;
    if (harness::WaitUntil([&] { return WaitForSingleObject(process, 0) == WAIT_OBJECT_0; }, 10000))
      GetExitCodeProcess(process, &code);
    return code;
  }

  std::vector<HWND> windows_;
  std::vector<HMODULE> modules_;
};

TEST_F(LaunchersTest, AppletsAnswerTheControlPanelWithTheirOwnEntry) {
  for (const AppletRow& row : kApplets) {
    SCOPED_TRACE(Narrow(row.file));
    HMODULE module = nullptr;
    auto applet = reinterpret_cast<CPlAppletFn>(Export(row.file, "CPlApplet", &module));
    ASSERT_NE(nullptr, applet);

    EXPECT_EQ(1, applet(nullptr, launchers::CPL_INIT, 0, 0));
    EXPECT_EQ(1, applet(nullptr, launchers::CPL_GETCOUNT, 0, 0));
    for (UINT other : {0u, 3u, 4u, 6u, 7u, 9u, 99u, 101u}) {
      SCOPED_TRACE(other);
      EXPECT_EQ(0, applet(nullptr, other, 0, 0));
    }

    // The record, poisoned, with a guard behind it.
    unsigned char buffer[sizeof(launchers::NEWCPLINFO) + 16];
    memset(buffer, 0xCD, sizeof(buffer));
    EXPECT_EQ(0, applet(nullptr, launchers::CPL_NEWINQUIRE, 0, reinterpret_cast<LPARAM>(buffer)));
    launchers::NEWCPLINFO info;
    memcpy(&info, buffer, sizeof(info));
    EXPECT_EQ(468u, info.dwSize);
    EXPECT_EQ(1u, info.dwFlags);
    EXPECT_EQ(0u, info.dwHelpContext);
    EXPECT_EQ(101, info.lData);
    EXPECT_NE(nullptr, info.hIcon);
    EXPECT_EQ(LoadIconW(module, MAKEINTRESOURCEW(row.icon)), info.hIcon);
    EXPECT_STREQ(row.name, info.szName);
    EXPECT_STREQ(row.description, info.szInfo);
    EXPECT_EQ(0, info.szHelpFile[0]);
    EXPECT_NE(0xCD, buffer[467]) << "the last byte of the record is written";
    for (size_t i = 468; i < sizeof(buffer); ++i) EXPECT_EQ(0xCD, buffer[i]) << "byte " << i;

    wchar_t id[64];
    wmemset(id, 0xCDCD, 64);
    EXPECT_EQ(0, applet(nullptr, launchers::CPL_IDNAME, 0, reinterpret_cast<LPARAM>(id)));
    EXPECT_STREQ(row.idName, id);
  }
}

TEST_F(LaunchersTest, OpeningAnEntryStartsItsProgramThroughItsShortcutWithoutParameters) {
  std::string expected;
  for (const AppletRow& row : kApplets) {
    SCOPED_TRACE(Narrow(row.file));
    // The shortcut names its applet, so the line shows which shortcut ran; a
    // parameter from the applet would follow it on the same line.
    const wchar_t* fileName = wcsrchr(row.file, L'\\') + 1;
    ASSERT_TRUE(RecorderShortcut(row.shortcut, fileName));
    auto applet = reinterpret_cast<CPlAppletFn>(Export(row.file, "CPlApplet"));
    ASSERT_NE(nullptr, applet);
    EXPECT_EQ(0, applet(nullptr, launchers::CPL_DBLCLK, 0, 0));
    expected += Narrow(fileName) + "\n";
    EXPECT_TRUE(RecordedAre(kRecorderArgs, expected)) << harness::ReadFileBytes(kRecorderArgs);
  }
}

TEST_F(LaunchersTest, OpeningAnEntryWhoseShortcutIsMissingStillReturnsZero) {
  const AppletRow& row = kApplets[2];
  DeleteFileW(row.shortcut);
  HWND desktop = ShellWindow(devshell::kDesktopClass);
  ASSERT_NE(nullptr, desktop);
  auto applet = reinterpret_cast<CPlAppletFn>(Export(row.file, "CPlApplet"));
  ASSERT_NE(nullptr, applet);

  // Whatever the shell shows for the missing file may wait for the user, so
  // the call runs on its own thread and a box the shell shows is answered.
  LONG result = -1;
  HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  std::thread caller([&] {
    result = applet(nullptr, launchers::CPL_DBLCLK, 0, 0);
    SetEvent(done);
  });
  HWND box = nullptr;
  EXPECT_TRUE(harness::WaitUntil([&] {
    if (WaitForSingleObject(done, 0) == WAIT_OBJECT_0) return true;
    HWND found = FindWindowW(L"#32770", nullptr);
    DWORD pid = 0;
    if (found) GetWindowThreadProcessId(found, &pid);
    if (found && pid == GetCurrentProcessId() && found != box) {
      box = found;
      EXPECT_EQ(desktop, GetWindow(box, GW_OWNER)) << "the shell's box belongs to the Desktop window";
      PostMessageW(box, WM_COMMAND, IDOK, 0);
    }
    return false;
  }, 10000));
  caller.join();
  CloseHandle(done);
  EXPECT_EQ(0, result);
  // The device's shell tells the user about the missing file, over the Desktop window.
  EXPECT_NE(nullptr, box);
}

TEST_F(LaunchersTest, ContactsExtensionStartsToneDeskOnOneSelectedContact) {
  // args_recorder stands for ToneDesk beside the extension.
  ASSERT_TRUE(CopyFileW(kRecorder, L"\\Windows\\ToneDesk.exe", FALSE));
  const wchar_t* const recorded = L"\\Windows\\ToneDesk.exe.args";
  auto command = reinterpret_cast<CePimCommandFn>(Export(L"\\Windows\\PimMenu.dll", "CePimCommand"));
  ASSERT_NE(nullptr, command);

  // Calls the extension leaves alone: they come first, so that a start they
  // made would be written down before the lines the later calls wait for.
  const DWORD two[] = {7, 8};
  const struct {
    UINT kind;
    UINT count;
  } ignored[] = {{0, 2}, {1, 1}, {3, 1}, {0, 0}};
  for (const auto& call : ignored) {
    SCOPED_TRACE(testing::Message() << "kind " << call.kind << ", count " << call.count);
    EXPECT_EQ(S_OK, command(nullptr, call.kind, call.count, two, nullptr));
  }

  const struct {
    DWORD id;
    const char* line;
  } started[] = {{5, "2 5\n"}, {0xFFFFFFF6u, "2 -10\n"}, {0x80000000u, "2 -2147483648\n"},
                 {0x7FFFFFFFu, "2 2147483647\n"}};
  std::string expected;
  for (const auto& call : started) {
    SCOPED_TRACE(call.line);
    EXPECT_EQ(S_OK, command(nullptr, pimmenu::kContactItemKind, 1, &call.id, nullptr));
    expected += call.line;
    EXPECT_TRUE(RecordedAre(recorded, expected)) << harness::ReadFileBytes(recorded);
  }
}

TEST_F(LaunchersTest, ResetPromptRestartsTheDeviceOnlyWhenTheUserSaysYes) {
  HWND taskBar = ShellWindow(devshell::kTaskBarClass);
  ASSERT_NE(nullptr, taskBar);
  const struct {
    int answer;
    bool restarts;
  } answers[] = {{IDNO, false}, {IDYES, true}};
  for (const auto& row : answers) {
    SCOPED_TRACE(row.answer == IDYES ? "Yes" : "No");
    DeleteFileW(L"\\DeviceLog.txt");
    HANDLE prompt = StartProgram(L"\\Windows\\ResetPrompt.exe");
    ASSERT_NE(nullptr, prompt);
    HWND box = harness::WaitForWindow(L"#32770", 5000, resetprompt::kCaption);
    ASSERT_NE(nullptr, box);
    EXPECT_EQ(taskBar, GetWindow(box, GW_OWNER));
    wchar_t text[128] = {};
    GetDlgItemTextW(box, kMessageBoxText, text, 128);
    EXPECT_STREQ(L"Do you want to restart your device now?", text);
    EXPECT_NE(nullptr, GetDlgItem(box, IDYES));
    EXPECT_NE(nullptr, GetDlgItem(box, IDNO));
    EXPECT_EQ(nullptr, GetDlgItem(box, IDCANCEL));
    EXPECT_EQ(nullptr, GetDlgItem(box, IDOK));
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(row.answer, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(box, row.answer)));
    EXPECT_EQ(0u, ExitCodeOf(prompt));
    const std::string log = DeviceLogText();
    EXPECT_EQ(row.restarts, log.find("core: restart requested (warm)") != std::string::npos) << log;
  }
}

}  // namespace
