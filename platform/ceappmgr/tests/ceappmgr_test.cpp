// ceappmgr as the installer starts it: quoted description files on its
// command line, recorded in the device log and copied into its "Received"
// folder; anything that is not a readable ".ini" file is refused.
#include <windows.h>

#include <string>

#include "ceappmgr.h"
#include "device_test.h"

using harness::DeviceTest;
using harness::ReadFileBytes;

namespace {

// Runs a copy of the application manager from "\Sync" and checks what it leaves behind. SetUp puts
// the program there, and since it keeps its copies beside itself, they land in "\Sync\Received".
// The test writes its input files, starts the program, calls Close, and only then reads the log
// and the copies.
class AppMgrTest : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    ASSERT_TRUE(CreateDirectoryW(L"\\Sync", nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
    ASSERT_TRUE(CopyFileW(TARVO_DESKTOP_DIR L"\\ceappmgr.exe", L"\\Sync\\ceappmgr.exe", FALSE));
  }

  // Closes the application manager's window and waits for the program to end.
  void Close(HANDLE process) {
    // The program handles its arguments before it creates this window, so finding the window means
    // the copying and logging are over.
    HWND w = harness::WaitForWindow(ceappmgr::kAppMgrClassW, 5000, ceappmgr::kAppMgrTitleW);
    ASSERT_NE(nullptr, w);
    PostMessageW(w, WM_CLOSE, 0, 0);
    EXPECT_EQ(0u, WaitForExit(process));
  }
};

bool Write(const wchar_t* path, const std::string& bytes) {
  HANDLE f = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE) return false;
  DWORD done = 0;
  WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr);
  CloseHandle(f);
  // done starts at 0, so a failed write of non-empty bytes gives false.
  return done == bytes.size();
}

TEST_F(AppMgrTest, KeepsEachDescriptionFileUnderItsOwnNameAndRefusesTheRest) {
  const std::string ini = "[CEAppManager]\r\nVersion = 1.0\r\nComponent = Plexa\r\n";
  ASSERT_TRUE(Write(L"\\My Documents\\Plexa.ini", ini));
  ASSERT_TRUE(Write(L"\\My Documents\\notes.txt", "not a description"));
  // One file is good and three are refused: "notes.txt" for its ending, "Gone.ini" because
  // CopyFileW finds no source, and "..\.ini" because its name part ".ini" has 4 characters and
  // more than 4 are needed. The trailing blank must reappear before the ">" in the log.
  const wchar_t kArguments[] =
      L"\"D:\\My Documents\\Plexa.ini\" \"D:\\My Documents\\notes.txt\" "
      L"\"D:\\My Documents\\Gone.ini\" \"D:\\My Documents\\..\\.ini\" ";
  HANDLE p = StartProgram(L"\\Sync\\ceappmgr.exe", kArguments);
  ASSERT_NE(nullptr, p);
  Close(p);

  const std::string log = ReadFileBytes(L"\\DeviceLog.txt");
  const char* kLines[] = {
      "appmgr: command line <\"D:\\My Documents\\Plexa.ini\" \"D:\\My Documents\\notes.txt\" "
      "\"D:\\My Documents\\Gone.ini\" \"D:\\My Documents\\..\\.ini\" >\n",
      "appmgr: received D:\\My Documents\\Plexa.ini\n",
      "appmgr: refused D:\\My Documents\\notes.txt\n",
      "appmgr: refused D:\\My Documents\\Gone.ini\n",
      "appmgr: refused D:\\My Documents\\..\\.ini\n",
  };
  // Each line is searched for on its own, so their order in the log is not checked.
  for (const char* line : kLines) {
    SCOPED_TRACE(line);
    EXPECT_NE(std::string::npos, log.find(line)) << log;
  }
  EXPECT_EQ(ini, ReadFileBytes(L"\\Sync\\Received\\Plexa.ini"));
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(L"\\Sync\\Received\\notes.txt"));
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(L"\\Sync\\Received\\.ini"));
}

}  // namespace
