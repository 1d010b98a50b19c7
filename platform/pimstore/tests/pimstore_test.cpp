// The contacts store through COM, as its clients create it, after pimload.exe
// loaded a vCard file; and the categories it adds to the category database.
#include <windows.h>

#include <string>
#include <vector>

#include "device_test.h"
#include "coredll_private.h"
#include "object_store.h"
#include "pimstore.h"

namespace {

using namespace pimstore;

// The first card names the contact by FN and carries a UID. The second has only N and no UID, so
// it exercises the fallback name and an identifier that does not come from the card. Its
// "business" differs from "Business" only in case.
constexpr char kCards[] =
    "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ann Able\r\nUID:4101\r\nCATEGORIES:Business,Personal\r\n"
    "TEL;TYPE=CELL:+44 7700 900123\r\nTEL;TYPE=WORK:555-0100\r\nEND:VCARD\r\n"
    "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Baker;Bob\r\nCATEGORIES:business\r\nTEL;TYPE=HOME:5550123\r\nEND:VCARD\r\n";

class PimStoreTest : public harness::DeviceTest {
 protected:
  // Every test starts without a contacts file and without category databases, so identifiers and
  // category order do not depend on an earlier test.
  void SetUp() override {
    DeviceTest::SetUp();
    DeleteFileW(kContactsStore);
    ASSERT_TRUE(harness::DeleteKeyTree(HKEY_LOCAL_MACHINE, coredll::kDatabasesKey));
    // COM must be up before a test calls CoCreateInstance, and the CoUninitialize in TearDown
    // balances this call.
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED)));
  }
  void TearDown() override {
    CoUninitialize();
    DeleteFileW(kContactsStore);
    DeviceTest::TearDown();
  }
  // Replaces cards.vcf with the text up to its terminating zero and returns the exit code of
  // pimload.exe. The tests expect 0 for a file with contacts and 1 for one without.
  DWORD Load(const char* text) {
    HANDLE f = CreateFileW(L"\\Temp\\cards.vcf", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(f, text, static_cast<DWORD>(strlen(text)), &written, nullptr);
    // The file was opened with share mode 0, so pimload.exe could not open it while this handle
    // exists.
    CloseHandle(f);
    return WaitForExit(StartProgram(L"\\Windows\\pimload.exe", L"\\Temp\\cards.vcf"));
  }
  // The getter comes as a member pointer, so one helper serves every string property. It owns the
  // returned BSTR and frees it after copying; a null BSTR is a valid empty string and reads as
  // L"".
  static std::wstring Text(IContact* c, HRESULT (STDMETHODCALLTYPE IContact::*get)(BSTR*)) {
    BSTR b = nullptr;
    EXPECT_EQ(S_OK, (c->*get)(&b));
    std::wstring s = b ? b : L"";
    SysFreeString(b);
    return s;
  }
  // Gives the names in record order, or an empty list when the database cannot be opened.
  static std::vector<std::wstring> Categories() {
    std::vector<std::wstring> names;
    CEOID oid = 0;
    HANDLE db = CeOpenDatabase(&oid, kCategoriesDatabase, 0, 0, nullptr);
    if (db == INVALID_HANDLE_VALUE) return names;
    // The database is opened without auto-increment, so each pass seeks to record i itself. The
    // seek returns 0 past the last record, which ends the loop.
    for (DWORD i = 0; CeSeekDatabase(db, CEDB_SEEK_BEGINNING, i, nullptr); ++i) {
      WORD count = 1;
      CEPROPID prop = kCategoryNameProp;
      BYTE* buffer = nullptr;
      DWORD size = 0;
      // With CEDB_ALLOWREALLOC and a null buffer the call allocates the memory. The name points
      // into that same block, so it must be copied before LocalFree.
      if (CeReadRecordProps(db, CEDB_ALLOWREALLOC, &count, &prop, &buffer, &size))
        names.push_back(reinterpret_cast<CEPROPVAL*>(buffer)->val.lpwstr);
      LocalFree(buffer);
    }
    CloseHandle(db);
    return names;
  }
};

TEST_F(PimStoreTest, ContactsOfALoadedVCardFileComeThroughTheApplicationObject) {
  ASSERT_EQ(0u, Load(kCards));
  // The two cards mention three categories, but "business" matches the existing "Business", so two
  // records remain.
  EXPECT_EQ((std::vector<std::wstring>{L"Business", L"Personal"}), Categories());

  IPOutlookApp* app = nullptr;
  ASSERT_EQ(S_OK, CoCreateInstance(CLSID_Application, nullptr, CLSCTX_INPROC_SERVER, IID_IPOutlookApp,
                                   reinterpret_cast<void**>(&app)));
  IFolder* folder = nullptr;
  // This call has to come before Logon, since it checks that folders are refused until then.
  EXPECT_EQ(E_UNEXPECTED, app->GetDefaultFolder(kFolderContacts, &folder)) << "not logged on";
  ASSERT_EQ(S_OK, app->Logon(0));
  EXPECT_EQ(E_INVALIDARG, app->GetDefaultFolder(9, &folder));
  ASSERT_EQ(S_OK, app->GetDefaultFolder(kFolderContacts, &folder));
  IPOutlookItemCollection* items = nullptr;
  ASSERT_EQ(S_OK, folder->get_Items(&items));
  int count = 0;
  ASSERT_EQ(S_OK, items->get_Count(&count));
  ASSERT_EQ(2, count);
  // A non-null start value makes the null check below prove that a failing Item clears its output.
  IUnknown* item = reinterpret_cast<IUnknown*>(1);
  // Items are numbered from 1, so with two contacts both 0 and 3 are out of range.
  EXPECT_EQ(E_INVALIDARG, items->Item(0, &item));
  EXPECT_EQ(nullptr, item);
  EXPECT_EQ(E_INVALIDARG, items->Item(3, &item));

  // The second row's identifier is the one expected for a card without a UID. Its category stays
  // in lower case: the contact keeps the card's own spelling even though the database holds
  // "Business".
  const struct {
    const wchar_t* name;
    long oid;
    const wchar_t* categories;
    const wchar_t* mobile;
    const wchar_t* home;
    const wchar_t* business;
  } kContacts[] = {
      {L"Ann Able", 4101, L"Business, Personal", L"+44 7700 900123", L"", L"555-0100"},
      {L"Bob Baker", 0x00100001, L"business", L"", L"5550123", L""},
  };
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(S_OK, items->Item(i + 1, &item));
    IContact* contact = nullptr;
    // QueryInterface adds a reference of its own, so contact and item are both released at the end
    // of the pass.
    ASSERT_EQ(S_OK, item->QueryInterface(IID_IContact, reinterpret_cast<void**>(&contact)));
    long oid = 0;
    EXPECT_EQ(S_OK, contact->get_Oid(&oid));
    EXPECT_EQ(kContacts[i].oid, oid);
    EXPECT_EQ(kContacts[i].name, Text(contact, &IContact::get_FileAs));
    EXPECT_EQ(kContacts[i].categories, Text(contact, &IContact::get_Categories));
    EXPECT_EQ(kContacts[i].mobile, Text(contact, &IContact::get_MobileTelephoneNumber));
    EXPECT_EQ(kContacts[i].home, Text(contact, &IContact::get_HomeTelephoneNumber));
    EXPECT_EQ(kContacts[i].business, Text(contact, &IContact::get_BusinessTelephoneNumber));
    contact->Release();
    item->Release();
  }
  items->Release();
  folder->Release();
  app->Logoff();
  app->Release();
}

// Contacts are replaced by a successful load while categories accumulate: two cards followed by
// one leave a count of 1, not 3, yet "Family" joins the two categories of the first load.
TEST_F(PimStoreTest, AFileWithoutContactsLeavesTheStoreAsItWas) {
  ASSERT_EQ(0u, Load(kCards));
  EXPECT_EQ(1u, Load("not a vcard at all\r\n"));
  EXPECT_EQ(0u, Load("BEGIN:VCARD\r\nFN:Cid\r\nCATEGORIES:Personal,Family\r\nEND:VCARD\r\n"));
  EXPECT_EQ((std::vector<std::wstring>{L"Business", L"Personal", L"Family"}), Categories())
      << "a known category is not added twice";
  IPOutlookApp* app = nullptr;
  ASSERT_EQ(S_OK, CoCreateInstance(CLSID_Application, nullptr, CLSCTX_INPROC_SERVER, IID_IPOutlookApp,
                                   reinterpret_cast<void**>(&app)));
  app->Logon(0);
  IFolder* folder = nullptr;
  IPOutlookItemCollection* items = nullptr;
  ASSERT_EQ(S_OK, app->GetDefaultFolder(kFolderContacts, &folder));
  ASSERT_EQ(S_OK, folder->get_Items(&items));
  int count = 0;
  items->get_Count(&count);
  EXPECT_EQ(1, count);
  items->Release();
  folder->Release();
  app->Release();
}

}  // namespace
