// Power off and restart as Restart compiles them in, without Fennic.
#include <windows.h>

#include <string>
#include <vector>

#include "device_shell_private.h"
#include "device_test.h"
#include "message_recorder.h"
#include "shell_ops.h"

using harness::DeviceLogText;
using harness::DeviceTest;
using harness::Narrow;

namespace {

class PowerTest : public DeviceTest {};

TEST_F(PowerTest, PowerOffPressesAndReleasesThePowerKey) {
  harness::KeyRecorder keys;
  ASSERT_TRUE(keys.Start());
  CSH::PowerOff();
  EXPECT_TRUE(harness::WaitUntil([&] { return keys.Keys().size() >= 2; }, 3000));
  keys.Stop();
  const std::vector<harness::KeyRecorder::Key> expected = {{devshell::kVkOff, WM_KEYDOWN},
                                                          {devshell::kVkOff, WM_KEYUP}};
  EXPECT_EQ(expected, keys.Keys());
}

TEST_F(PowerTest, ResetRestartsWarmAndHardResetClean) {
  CSH::Reset();
  std::string log = DeviceLogText();
  EXPECT_NE(std::string::npos, log.find("core: restart requested (warm)")) << log;
  EXPECT_EQ(std::string::npos, log.find("core: restart requested (clean)")) << log;
  CSH::HardReset();
  log = DeviceLogText();
  const size_t clean = log.find("core: the next restart is a clean one");
  // The second search starts at this position, which proves that the clean restart was announced
  // before it was requested.
  ASSERT_NE(std::string::npos, clean) << log;
  EXPECT_NE(std::string::npos, log.find("core: restart requested (clean)", clean)) << log;
}

TEST_F(PowerTest, PowerOffTurnsTheDeviceShellsScreenDarkAndAgainOn) {
  // Nothing else starts with the shell.
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(L"\\Windows\\StartUp\\*", &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring path = std::wstring(L"\\Windows\\StartUp\\") + found.cFileName;
      if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) DeleteFileW(path.c_str());
    } while (FindNextFileW(search, &found));
    FindClose(search);
  }
  ASSERT_NE(nullptr, StartProgram(devshell::kShellProgram));
  ASSERT_TRUE(harness::WaitUntil(devshell::ShellHasBooted, 10000));
  HWND bar = FindWindowW(devshell::kTaskBarClass, nullptr);
  // Once the shell answers a message, its loop runs and it holds the power key.
  DWORD_PTR answer = 0;
  ASSERT_NE(0, SendMessageTimeoutW(bar, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &answer));
  const std::string off = Narrow(devshell::kLogPowerOff), on = Narrow(devshell::kLogPowerOn);
  CSH::PowerOff();
  EXPECT_TRUE(harness::WaitUntil([&] { return DeviceLogText().find(off) != std::string::npos; }, 5000))
      << DeviceLogText();
  CSH::PowerOff();
  EXPECT_TRUE(harness::WaitUntil([&] { return DeviceLogText().find(on) != std::string::npos; }, 5000))
      << DeviceLogText();
}

}  // namespace
