// irsquirt as CSH::Beam starts it: the file's path as the whole command line.
#include <windows.h>

#include <string>

#include "device_test.h"

using harness::DeviceTest;

namespace {

class IrSquirtTest : public DeviceTest {};

TEST_F(IrSquirtTest, LogsWhatItWouldBeamAndRefusesWhatIsNotAFile) {
  // The blank in the name checks that an unquoted path is taken as one path, not cut at the blank.
  // The five bytes written below are the size the log must show.
  HANDLE f = CreateFileW(L"\\My Documents\\Note one.txt", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                         0, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, f);
  DWORD done = 0;
  WriteFile(f, "hello", 5, &done, nullptr);
  CloseHandle(f);
  const struct {
    const wchar_t* parameters;
    DWORD exitCode;
    const char* logLine;
  } kCases[] = {
      {L"\\My Documents\\Note one.txt", 0, "beam: \\My Documents\\Note one.txt (5 bytes)\n"},
      {L"\"\\My Documents\\Note one.txt\"", 0, "beam: \\My Documents\\Note one.txt (5 bytes)\n"},
      {L"\\My Documents\\Gone.txt", 1, "beam: \\My Documents\\Gone.txt not found\n"},
      {L"\\My Documents", 1, "beam: \\My Documents is a folder\n"},
      {nullptr, 1, "beam: nothing to send\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.logLine);
    // The first two cases expect the same line, so a log left from the first run could let the
    // second pass without logging anything.
    DeleteFileW(L"\\DeviceLog.txt");
    HANDLE p = StartProgram(L"\\Windows\\irsquirt.exe", c.parameters);
    ASSERT_NE(nullptr, p);
    // Waiting for the exit comes before reading the log, so the program has finished writing it.
    EXPECT_EQ(c.exitCode, WaitForExit(p));
    std::string log = harness::ReadFileBytes(L"\\DeviceLog.txt");
    EXPECT_NE(std::string::npos, log.find(c.logLine)) << log;
  }
}

}  // namespace
