// The object store's database calls as the category list reads them: open by
// name, count, seek, read one property into a buffer the call allocates.
#include "coredll_private.h"
#include "object_store.h"

#include <string>

#include "device_test.h"

namespace {

// Creates a database, appends text records and reads them back through an open handle, checking
// both results and refusals. Each test starts with no databases, because the fixture deletes their
// registry tree before and after it. Within a test the order matters: create by name, open for a
// handle, append, move the handle's position by a seek, then read the record at that position. A
// read can return a buffer that the test must release with LocalFree.
constexpr wchar_t kCategories[] = L"\\Categories Database";
constexpr CEPROPID kNameProp = 0x4001001F;

class ObjectStoreTest : public harness::DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    // Runs after the base set-up and stops the test on failure: a database left behind would make
    // the first create fail as a duplicate and let the missing-database open succeed.
    ASSERT_TRUE(harness::DeleteKeyTree(HKEY_LOCAL_MACHINE, coredll::kDatabasesKey));
  }
  void TearDown() override {
    harness::DeleteKeyTree(HKEY_LOCAL_MACHINE, coredll::kDatabasesKey);
    DeviceTest::TearDown();
  }
  // Appends a record holding one text property.
  static CEOID AddText(HANDLE db, CEPROPID prop, const wchar_t* text) {
    CEPROPVAL v = {};
    v.propid = prop;
    v.val.lpwstr = const_cast<wchar_t*>(text);
    // Object id 0 asks for a new record instead of a change to an existing one.
    return CeWriteRecordProps(db, 0, 1, &v);
  }
};

TEST_F(ObjectStoreTest, RecordsComeBackInOrderThroughSeekAndRead) {
  const CEOID created = CeCreateDatabase(kCategories, 0, 0, nullptr);
  ASSERT_NE(0u, created);
  // The leading backslash is not part of the name, so this spelling collides with kCategories, and
  // the info below reports the name without it.
  EXPECT_EQ(0u, CeCreateDatabase(L"Categories Database", 0, 0, nullptr)) << "exists already";
  CEOID oid = 0;
  HANDLE db = CeOpenDatabase(&oid, kCategories, 0, 0, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, db);
  EXPECT_EQ(created, oid);
  const wchar_t* kNames[] = {L"Business", L"Personal", L"Caf\u00e9 Friends"};
  for (const wchar_t* name : kNames) EXPECT_NE(0u, AddText(db, kNameProp, name));
  EXPECT_NE(0u, AddText(db, 0x4002001F, L"a record without a name"));

  CEOIDINFO info;
  // Filled with junk so that the fields checked below must have been written by the call.
  memset(&info, 0xCC, sizeof(info));
  ASSERT_TRUE(CeOidGetInfo(oid, &info));
  EXPECT_EQ(OBJTYPE_DATABASE, info.wObjType);
  EXPECT_EQ(4, info.infDatabase.wNumRecords);
  EXPECT_STREQ(L"Categories Database", info.infDatabase.szDbaseName);

  for (DWORD i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    DWORD index = 0xdeadbeef;
    ASSERT_NE(0u, CeSeekDatabase(db, CEDB_SEEK_BEGINNING, i, &index));
    EXPECT_EQ(i, index);
    WORD count = 1;
    CEPROPID prop = kNameProp;
    BYTE* buffer = nullptr;
    DWORD size = 0;
    ASSERT_NE(0u, CeReadRecordProps(db, CEDB_ALLOWREALLOC, &count, &prop, &buffer, &size));
    ASSERT_NE(nullptr, buffer);
    const CEPROPVAL* v = reinterpret_cast<const CEPROPVAL*>(buffer);
    EXPECT_EQ(kNameProp, v->propid);
    if (i < 3) {
      EXPECT_EQ(0, v->wFlags);
      EXPECT_STREQ(kNames[i], v->val.lpwstr);
    } else {
      // The fourth record lacks the property asked for, yet the read succeeds and flags the value
      // as not found. The mask lets other flag bits be set.
      EXPECT_EQ(CEDB_PROPNOTFOUND, v->wFlags & CEDB_PROPNOTFOUND);
    }
    LocalFree(buffer);
  }
  // Four records have indexes 0 to 3, so 4 is already past the end.
  EXPECT_EQ(0u, CeSeekDatabase(db, CEDB_SEEK_BEGINNING, 4, nullptr));
  EXPECT_NE(0u, CeSeekDatabase(db, CEDB_SEEK_END, 0, nullptr));
  DWORD index = 0;
  // Offsets from the current position are signed, passed through a DWORD. The seek to the end with
  // offset 0 stood on the last record, 3, and 3 - 2 gives 1.
  EXPECT_NE(0u, CeSeekDatabase(db, CEDB_SEEK_CURRENT, static_cast<DWORD>(-2), &index));
  EXPECT_EQ(1u, index);
  EXPECT_TRUE(CloseHandle(db));
}

TEST_F(ObjectStoreTest, MissingDatabasesAndSmallBuffersFailPlainly) {
  CEOID oid = 0;
  EXPECT_EQ(INVALID_HANDLE_VALUE, CeOpenDatabase(&oid, kCategories, 0, 0, nullptr));
  CEOIDINFO info;
  EXPECT_FALSE(CeOidGetInfo(0x12340000, &info));
  EXPECT_EQ(0u, CeCreateDatabase(L"", 0, 0, nullptr));
  EXPECT_EQ(0u, CeCreateDatabase(L"a\\b", 0, 0, nullptr));
  EXPECT_EQ(0u, CeCreateDatabase(std::wstring(40, L'x').c_str(), 0, 0, nullptr));

  ASSERT_NE(0u, CeCreateDatabase(kCategories, 0, 0, nullptr));
  HANDLE db = CeOpenDatabase(&oid, kCategories, 0, 0, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, db);
  WORD count = 0;
  BYTE* buffer = nullptr;
  DWORD size = 0;
  EXPECT_EQ(0u, CeReadRecordProps(db, CEDB_ALLOWREALLOC, &count, nullptr, &buffer, &size)) << "no records";
  ASSERT_NE(0u, AddText(db, kNameProp, L"Business"));
  BYTE small[8];
  buffer = small;
  size = sizeof(small);
  count = 1;
  CEPROPID prop = kNameProp;
  SetLastError(0xdeadbeef);
  // Without CEDB_ALLOWREALLOC the caller's buffer has to do. Eight bytes are too few, so the call
  // fails, reports the size needed and leaves the pointer alone.
  EXPECT_EQ(0u, CeReadRecordProps(db, 0, &count, &prop, &buffer, &size));
  EXPECT_EQ(static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER), GetLastError());
  EXPECT_GE(size, sizeof(CEPROPVAL) + sizeof(L"Business"));
  EXPECT_EQ(small, buffer);
  // With all properties asked for, their number comes back.
  buffer = nullptr;
  size = 0;
  // A count of 0 with no property list asks for the whole record. No seek comes first, so the
  // failed read must have left the position where it was.
  count = 0;
  ASSERT_NE(0u, CeReadRecordProps(db, CEDB_ALLOWREALLOC, &count, nullptr, &buffer, &size));
  EXPECT_EQ(1, count);
  EXPECT_STREQ(L"Business", reinterpret_cast<CEPROPVAL*>(buffer)->val.lpwstr);
  LocalFree(buffer);
  CloseHandle(db);
  EXPECT_EQ(0u, CeSeekDatabase(db, CEDB_SEEK_BEGINNING, 0, nullptr)) << "a closed handle";
}

}  // namespace
