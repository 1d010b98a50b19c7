// The device log: lines appended in order, from several processes' threads at once.
#include <windows.h>

#include <string>
#include <thread>
#include <vector>

#include "device_log.h"
#include "device_test.h"

namespace {

class DeviceLogTest : public harness::DeviceTest {};

TEST_F(DeviceLogTest, AppendsOneTimestampedLinePerActionAtTheDeviceRoot) {
  platform::DeviceLog(L"power off");
  platform::DeviceLog(L"sound %ls volume %d", L"\\Windows\\Rings\\a.wav", 3);
  // Reads through the host path, while the test below uses the device path for the same file.
  std::string log = harness::ReadFileBytes(harness::HostPathOf(L"/DeviceLog.txt").c_str());
  size_t first = log.find(" power off\n");
  size_t second = log.find(" sound \\Windows\\Rings\\a.wav volume 3\n");
  ASSERT_NE(std::string::npos, first) << log;
  ASSERT_NE(std::string::npos, second) << log;
  EXPECT_LT(first, second);
  // "YYYY-MM-DD HH:MM:SS.mmm " before each text.
  EXPECT_EQ(23u, first);
  EXPECT_EQ('-', log[4]);
}

TEST_F(DeviceLogTest, ConcurrentWritersLoseNoLine) {
  std::vector<std::thread> writers;
  for (int t = 0; t < 4; ++t)
    writers.emplace_back([t] {
      // t is captured by value because the loop changes it while the threads run.
      for (int i = 0; i < 50; ++i) platform::DeviceLog(L"writer %d line %d", t, i);
    });
  for (auto& w : writers) w.join();
  std::string log = harness::ReadFileBytes(L"\\DeviceLog.txt");
  size_t lines = 0;
  for (char c : log) lines += c == '\n';
  // Four threads of 50 lines make 200; an append overwritten by another would leave fewer line
  // ends.
  EXPECT_EQ(200u, lines);
  EXPECT_NE(std::string::npos, log.find("writer 3 line 49\n"));
}

}  // namespace
