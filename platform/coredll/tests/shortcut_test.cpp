// Device shortcuts: the bytes SHCreateShortcut writes, and the shell's
// execute operation on a shortcut starting its target, as the suite starts
// "\Windows\PlxOption.lnk".
#include <windows.h>

#include <string>

#include "coredll.h"
#include "device_test.h"

using harness::DeviceTest;

namespace {

// Creates shortcut files, reads them back and starts programs through them. Most launches go
// through "\Windows\PlxOption.lnk", which the fixture deletes first because SHCreateShortcut
// refuses to replace a file. The probe program shows what arrived: its "regset" command writes a
// registry value that ReadGreeting fetches, and its "window" command opens a window that answers
// messages. Waiting for the exit code comes before reading the value, since the probe writes it in
// its own process.
class ShortcutTest : public DeviceTest {
 protected:
  std::wstring ReadGreeting() {
    wchar_t value[64] = L"";
    DWORD size = sizeof(value);
    RegGetValueW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\KOVI\\Probe", L"Greeting", RRF_RT_REG_SZ, nullptr,
                 value, &size);
    return value;
  }
  // The image's own "\Windows\PlxOption.lnk" makes way for each test's.
  void SetUp() override {
    DeviceTest::SetUp();
    DeleteFileW(L"\\Windows\\PlxOption.lnk");
  }
};

TEST_F(ShortcutTest, CreateWritesCountHashTargetAndNeverOverwrites) {
  const wchar_t kLink[] = L"\\My Documents\\Probe.lnk";
  ASSERT_TRUE(SHCreateShortcut(kLink, L"\"\\Windows\\probe.exe\" window"));
  // The count covers the whole target, quotes and arguments included: 20 for the quoted path, 1
  // for the space and 6 for "window" make 27.
  EXPECT_EQ("27#\"\\Windows\\probe.exe\" window", harness::ReadFileBytes(kLink));
  SetLastError(0xdeadbeef);
  EXPECT_FALSE(SHCreateShortcut(kLink, L"\"\\Windows\\other.exe\""));
  EXPECT_EQ("27#\"\\Windows\\probe.exe\" window", harness::ReadFileBytes(kLink));

  wchar_t target[300];
  // With no terminator in the buffer beforehand, the comparison below also proves that the call
  // wrote one.
  wmemset(target, L'x', 300);
  ASSERT_TRUE(SHGetShortcutTarget(kLink, target, 300));
  EXPECT_STREQ(L"\"\\Windows\\probe.exe\" window", target);
  // The 27 characters and their terminator need 28 places.
  EXPECT_FALSE(SHGetShortcutTarget(kLink, target, 10));  // does not fit
  EXPECT_FALSE(SHGetShortcutTarget(L"\\My Documents\\None.lnk", target, 300));

  EXPECT_FALSE(SHCreateShortcut(L"\\My Documents\\Long.lnk", std::wstring(257, L'a').c_str()));
  EXPECT_FALSE(SHCreateShortcut(L"\\My Documents\\Empty.lnk", L""));
  // A refused target must not leave a file behind.
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(L"\\My Documents\\Long.lnk"));
}

TEST_F(ShortcutTest, ExecuteOnAShortcutRunsItsTargetWithItsArguments) {
  ASSERT_TRUE(SHCreateShortcut(L"\\Windows\\PlxOption.lnk",
                               L"\"\\Windows\\probe.exe\" regset Greeting fromlink"));
  HANDLE p = StartProgram(L"\\Windows\\PlxOption.lnk");
  ASSERT_NE(nullptr, p);
  EXPECT_EQ(0u, WaitForExit(p));
  // The exit code alone would not show that the arguments came through; the value does.
  EXPECT_EQ(L"fromlink", ReadGreeting());
}

TEST_F(ShortcutTest, ParametersOfTheExecuteFollowTheShortcutsArguments) {
  ASSERT_TRUE(SHCreateShortcut(L"\\Windows\\PlxOption.lnk", L"\"\\Windows\\probe.exe\" regset"));
  // The shortcut supplies "regset" and the caller "Greeting extra", so the probe must see them
  // joined in that order to store "extra".
  HANDLE p = StartProgram(L"\\Windows\\PlxOption.lnk", L"Greeting extra");
  ASSERT_NE(nullptr, p);
  EXPECT_EQ(0u, WaitForExit(p));
  EXPECT_EQ(L"extra", ReadGreeting());
}

TEST_F(ShortcutTest, StartedProgramRunsAndEndsWithTheProcessTheCallerHolds) {
  ASSERT_TRUE(SHCreateShortcut(L"\\Windows\\PlxOption.lnk", L"\"\\Windows\\probe.exe\" window"));
  HANDLE p = StartProgram(L"\\Windows\\PlxOption.lnk");
  ASSERT_NE(nullptr, p);
  HWND probe = harness::WaitForWindow(L"TARVO_PROBE");
  ASSERT_NE(nullptr, probe);
  // The probe answers twice the number plus one, 41 for 20, which shows that its message loop is
  // running and not just that its window exists.
  EXPECT_EQ(2 * 20 + 1, SendMessageW(probe, WM_APP + 1, 20, 0));
  EndPrograms();
  // The window goes away some time after the request, so this polls for up to five seconds.
  EXPECT_TRUE(harness::WaitUntil([] { return FindWindowW(L"TARVO_PROBE", nullptr) == nullptr; }, 5000));
}

TEST_F(ShortcutTest, ShortcutToAMissingProgramOrToAShortcutStartsNothing) {
  const struct {
    // The second target is the shortcut itself, which would start itself over and over if
    // shortcuts were followed to further shortcuts.
    const wchar_t* target;
  } kCases[] = {{L"\"\\Windows\\Missing.exe\""}, {L"\"\\Windows\\PlxOption.lnk\""}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.target);
    // The file from the previous pass would make the create below fail.
    DeleteFileW(L"\\Windows\\PlxOption.lnk");
    ASSERT_TRUE(SHCreateShortcut(L"\\Windows\\PlxOption.lnk", c.target));
    HANDLE p = StartProgram(L"\\Windows\\PlxOption.lnk");
    // The start still hands back a process; the failure shows in its exit code. STILL_ACTIVE is
    // excluded because it would mean the process had not ended.
    ASSERT_NE(nullptr, p);
    DWORD code = WaitForExit(p);
    EXPECT_NE(0u, code);
    EXPECT_NE(static_cast<DWORD>(STILL_ACTIVE), code);
  }
}

// These files come with the image, and the fixture's set-up leaves them in place.
TEST_F(ShortcutTest, LauncherShortcutsOfTheImageReadAsTheirPrograms) {
  const struct {
    const wchar_t* shortcut;
    const wchar_t* target;
  } kCases[] = {{L"\\Windows\\ToneDesk.lnk", L"\"\\Windows\\ToneDesk.exe\""},
                {L"\\Windows\\GOption.lnk", L"\"\\Windows\\GOption.exe\""}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.shortcut);
    wchar_t target[300] = L"sentinel";
    ASSERT_TRUE(SHGetShortcutTarget(c.shortcut, target, 300));
    EXPECT_STREQ(c.target, target);
  }
}

}  // namespace
