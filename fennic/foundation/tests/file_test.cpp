// CFile on the device's file system: the two ways of opening, what others may
// do meanwhile, and reads, writes and seeks.
#include <windows.h>

#include <string>

#include "device_test.h"
#include "file_handle.h"

namespace {

const wchar_t kPath[] = L"\\My Documents\\file_test.bin";

// The helpers go to the platform directly, so contents, existence and sharing are judged from
// outside CFile.
class FileTest : public harness::DeviceTest {
 protected:
  static void Put(const char* bytes) {
    // Replaces whatever an earlier case left there. No sharing is granted, so our own CFile must
    // be closed by now.
    HANDLE f = CreateFileW(kPath, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    // A failed assertion leaves only this helper, not the test that called it.
    ASSERT_NE(INVALID_HANDLE_VALUE, f);
    DWORD done = 0;
    WriteFile(f, bytes, static_cast<DWORD>(strlen(bytes)), &done, nullptr);
    CloseHandle(f);
  }
  static std::string Contents() { return harness::ReadFileBytes(kPath); }
  static bool Exists() { return GetFileAttributesW(kPath) != INVALID_FILE_ATTRIBUTES; }
  // Whether another opener gets the file with this access while ours is open.
  static bool OthersMayOpen(DWORD access) {
    // This opener tolerates others that read and write, so with the file present a refusal comes
    // from the sharing CFile chose. OPEN_EXISTING keeps the probe from creating the file.
    HANDLE f = CreateFileW(kPath, access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) return false;
    CloseHandle(f);
    return true;
  }
};

TEST_F(FileTest, OpenWithCreateEmptiesAndWithoutKeepsOrMakesTheFile) {
  // Creating empties an existing file, so only "XY" remains. Without it the two bytes overwrite
  // the first two of "abcdef" and leave "XYcdef".
  const struct {
    bool existing;
    BOOL create;
    const char* before;
    const char* after;  // after writing "XY" at the start
  } kCases[] = {
      {true, TRUE, "abcdef", "XY"},
      {true, FALSE, "abcdef", "XYcdef"},
      {false, FALSE, "", "XY"},
      {false, TRUE, "", "XY"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << "existing " << c.existing << " create " << c.create);
    DeleteFileW(kPath);
    if (c.existing) Put(c.before);
    {
      // The inner scope ends the object's life before the contents are checked and the file is
      // opened without sharing.
      CFile file;
      ASSERT_EQ(1, file.Open(kPath, c.create));
      EXPECT_TRUE(OthersMayOpen(GENERIC_READ));
      // Opening by the create flag lets others read meanwhile but not write.
      EXPECT_FALSE(OthersMayOpen(GENERIC_WRITE));
      file.Write("XY", 2);
    }
    EXPECT_EQ(c.after, Contents());
    // The file was closed with the object: nobody shares it any more.
    HANDLE f = CreateFileW(kPath, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    // Asking for no sharing succeeds only when no other handle to the file is open.
    EXPECT_NE(INVALID_HANDLE_VALUE, f);
    CloseHandle(f);
  }
}

TEST_F(FileTest, OpenWithModeFlagsGivesThatAccessSharingAndCreation) {
  // Without a share flag the file is held exclusively, so others get neither access. Where our own
  // open is refused nothing is held, and both are possible as long as the file exists. In "create
  // truncates" canRead is false although reading is allowed, because the emptied file has no byte
  // to give.
  const struct {
    const char* name;
    UINT flags;
    bool existing;
    BOOL result;
    bool canRead, canWrite;
    bool othersRead, othersWrite;
    const char* after;  // contents after closing (null: file missing)
  } kCases[] = {
      {"read", CFile::modeRead, true, 1, true, false, false, false, "abc"},
      {"read deny none", CFile::modeRead | CFile::shareDenyNone, true, 1, true, false, true, true, "abc"},
      {"write deny read", CFile::modeWrite | CFile::shareDenyRead, true, 1, false, true, false, true,
       "Zbc"},
      {"read write deny write", CFile::modeReadWrite | CFile::shareDenyWrite, true, 1, true, true,
       true, false, "Zbc"},
      {"create truncates", CFile::modeCreate | CFile::modeReadWrite, true, 1, false, true, false,
       false, "Z"},
      {"create keeps", CFile::modeCreate | CFile::modeNoTruncate | CFile::modeReadWrite, true, 1,
       true, true, false, false, "Zbc"},
      {"create makes", CFile::modeCreate | CFile::modeWrite, false, 1, false, true, false, false, "Z"},
      {"missing", CFile::modeRead, false, 0, false, false, false, false, nullptr},
      {"no truncate alone", CFile::modeNoTruncate | CFile::modeRead, true, 0, false, false, true,
       true, "abc"},
      {"bad access", 3, true, 0, false, false, true, true, "abc"},
      {"bad share", CFile::modeRead | 0x0050, true, 0, false, false, true, true, "abc"},
      {"unknown bit", CFile::modeRead | 0x4000, true, 0, false, false, true, true, "abc"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    DeleteFileW(kPath);
    if (c.existing) Put("abc");
    {
      CFile file;
      ASSERT_EQ(c.result, file.Open(kPath, c.flags));
      if (c.result) {
        char byte = 0;
        EXPECT_EQ(c.canRead ? 1u : 0u, file.Read(&byte, 1));
        // A successful read has moved the position to 1. Without going back, "abc" would become
        // "aZc" instead of "Zbc".
        file.SeekToBegin();
        // Written in read-only cases too: the attempt must leave the contents as they were, which
        // shows after closing.
        file.Write("Z", 1);
      }
      EXPECT_EQ(c.othersRead, c.after && OthersMayOpen(GENERIC_READ));
      EXPECT_EQ(c.othersWrite, c.after && OthersMayOpen(GENERIC_WRITE));
    }
    EXPECT_EQ(c.after != nullptr, Exists());
    if (c.after) {
      EXPECT_EQ(c.after, Contents());
    }
  }
}

TEST_F(FileTest, FailedOpenLeavesTheHeldFileAndASuccessfulOneClosesIt) {
  Put("held");
  // The constructor with a path alone opens the existing file without emptying it, as the read
  // below finds "held".
  CFile file(kPath);
  HANDLE held = file.GetHandle();
  ASSERT_NE(INVALID_HANDLE_VALUE, held);
  // Both overloads are tried, the create flag and the mode flags; a failure of either must leave
  // the open file usable.
  EXPECT_EQ(0, file.Open(L"\\No Such Folder\\x.bin", FALSE));
  EXPECT_EQ(0, file.Open(L"\\No Such Folder\\x.bin", CFile::modeRead));
  EXPECT_EQ(held, file.GetHandle());
  char text[8] = {};
  EXPECT_EQ(4u, file.Read(text, sizeof(text)));
  EXPECT_STREQ("held", text);

  ASSERT_EQ(1, file.Open(L"\\My Documents\\other.bin", TRUE));
  DWORD flags = 0;
  // The query fails for a handle that is closed, which shows that the successful Open gave the old
  // file back.
  EXPECT_FALSE(GetHandleInformation(held, &flags));
  file.Close();
  // After closing, the handle reads null, and a second Close does no harm.
  EXPECT_EQ(nullptr, file.GetHandle());
  file.Close();
}

TEST_F(FileTest, ReadsWritesAndSeeksMoveOneSharedPosition) {
  CFile file;
  ASSERT_EQ(1, file.Open(kPath, TRUE));
  file.Write("0123456789", 10);
  // A missing buffer or a zero length writes nothing, so the position stays at 10.
  file.Write(nullptr, 5);
  file.Write("x", 0);
  EXPECT_EQ(10u, file.GetPosition());
  EXPECT_EQ(3, file.Seek(3, FILE_BEGIN));
  // Asking for the length leaves the position at 3, as the next line checks.
  EXPECT_EQ(10u, file.GetLength());
  EXPECT_EQ(3u, file.GetPosition());

  char buffer[16] = {};
  // Nothing asked, nothing read: the position stays.
  EXPECT_EQ(0u, file.Read(buffer, 0));
  EXPECT_EQ(0u, file.Read(nullptr, 4));
  EXPECT_EQ(3u, file.GetPosition());
  EXPECT_EQ(4u, file.Read(buffer, 4));
  // The array was zeroed, so the four bytes read are followed by a terminator; Read itself adds
  // none.
  EXPECT_STREQ("3456", buffer);
  // The read went from 3 to 7, so two back is 5. Counted from the end, 10 - 2 = 8.
  EXPECT_EQ(5, file.Seek(-2, FILE_CURRENT));
  EXPECT_EQ(8, file.Seek(-2, FILE_END));
  // Only the bytes at 8 and 9 are left, so a longer request gives 2, and the next one gives 0 at
  // the end of the file.
  EXPECT_EQ(2u, file.Read(buffer, sizeof(buffer)));
  EXPECT_EQ(0u, file.Read(buffer, sizeof(buffer)));
  EXPECT_EQ(10u, file.SeekToEnd());
  file.SeekToBegin();
  EXPECT_EQ(0u, file.GetPosition());
}

TEST_F(FileTest, AnAdoptedHandleIsUsedAndClosedByTheObject) {
  Put("adopted");
  HANDLE raw = CreateFileW(kPath, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, raw);
  {
    // The int argument selects the constructor that takes over an open handle. The cast goes
    // through INT_PTR because a pointer-sized handle has to be narrowed explicitly.
    CFile file(static_cast<int>(reinterpret_cast<INT_PTR>(raw)));
    EXPECT_EQ(7u, file.GetLength());
  }
  DWORD flags = 0;
  // The object closed the handle when it went out of scope, so the test must not close it again.
  EXPECT_FALSE(GetHandleInformation(raw, &flags));
  // A default object holds nothing and closes nothing.
  CFile none;
  EXPECT_EQ(INVALID_HANDLE_VALUE, none.GetHandle());
  none.Close();
  // Close leaves the invalid value in place here, while an object that held a file reads null
  // after closing.
  EXPECT_EQ(INVALID_HANDLE_VALUE, none.GetHandle());
}

}  // namespace
