// Conversion.exe: turns the user's assignments ("Ring1.Set", "Ring2.set",
// "Ring3.set" of the program folder), the contacts store and the category
// database into "Ring.Set", then sets "RingConvDone". Started without
// parameters by ToneDesk and Toneward, which wait for the event.
#include <windows.h>
#include <objbase.h>

#include <string>
#include <vector>

#include "pim_sources.h"
#include "ring_io.h"
#include "ring_set_builder.h"

namespace {

using namespace ringfiles;

// Wide characters a field of an assignment file is converted into.
constexpr int kFieldChars = 260;

std::wstring Path(const wchar_t* folder, const wchar_t* name) { return std::wstring(folder) + name; }

// Calls apply(rawKey, rawKeyLen, key, sound) for every group of an assignment
// file whose key and sound convert.
template <typename Apply>
void ForEachGroup(const wchar_t* folder, const wchar_t* name, Apply apply) {
  std::string bytes;
  if (!ReadRingFile(Path(folder, name).c_str(), &bytes)) return;
  CAnsiCodePage codePage;
  CAssignmentReader reader(bytes.data(), bytes.size());
  AssignmentGroup g;
  while (reader.Next(&g)) {
    wchar_t key[kFieldChars], sound[kFieldChars];
    if (g.keyLen >= kFieldChars || g.soundLen >= kFieldChars ||
        codePage.ToWide(g.key, static_cast<int>(g.keyLen), key, kFieldChars) <= 0 ||
        codePage.ToWide(g.sound, static_cast<int>(g.soundLen), sound, kFieldChars) <= 0)
      continue;
    apply(g.key, g.keyLen, key, sound);
  }
}

// The names of the category database, in record order.
std::vector<std::wstring> DatabaseCategories() {
  std::vector<std::wstring> names;
  ForEachDatabaseCategory([&names](const wchar_t* name) { names.push_back(name); });
  return names;
}

// Appends a text property of a contact when it is set.
void TakeText(pimstore::IContact* c, HRESULT (STDMETHODCALLTYPE pimstore::IContact::*get)(BSTR*),
              std::vector<std::wstring>* into) {
  BSTR b = nullptr;
  if (SUCCEEDED((c->*get)(&b)) && b && *b) into->push_back(b);
  SysFreeString(b);
}

// The contacts of the store with their identifiers, categories and numbers;
// what could be read before a failure.
std::vector<ConverterContact> StoreContacts() {
  std::vector<ConverterContact> contacts;
  ForEachStoreContact([&contacts](pimstore::IContact* contact) {
    long oid = 0;
    if (FAILED(contact->get_Oid(&oid))) return;
    ConverterContact c;
    c.objectId = oid;
    std::vector<std::wstring> categories;
    TakeText(contact, &pimstore::IContact::get_Categories, &categories);
    if (!categories.empty()) c.categories = categories[0];
    TakeText(contact, &pimstore::IContact::get_MobileTelephoneNumber, &c.numbers);
    TakeText(contact, &pimstore::IContact::get_HomeTelephoneNumber, &c.numbers);
    TakeText(contact, &pimstore::IContact::get_BusinessTelephoneNumber, &c.numbers);
    TakeText(contact, &pimstore::IContact::get_Home2TelephoneNumber, &c.numbers);
    TakeText(contact, &pimstore::IContact::get_Business2TelephoneNumber, &c.numbers);
    TakeText(contact, &pimstore::IContact::get_CarTelephoneNumber, &c.numbers);
    contacts.push_back(c);
  });
  return contacts;
}

int Convert() {
  wchar_t folder[MAX_PATH];
  if (!ProgramFolder(folder, MAX_PATH)) return 1;
  CAnsiCodePage codePage;
  CRingSetBuilder builder(codePage);
  ForEachGroup(folder, kPhoneFile, [&](const char*, size_t, const wchar_t* key, const wchar_t* sound) {
    builder.AddNumber(key, sound);
  });
  ForEachGroup(folder, kContactFile, [&](const char* raw, size_t len, const wchar_t*, const wchar_t* sound) {
    builder.AddContact(ParseDecimal(raw, len), sound);
  });
  // A category line counts only for a category the database holds.
  const std::vector<std::wstring> known = DatabaseCategories();
  ForEachGroup(folder, kCategoryFile, [&](const char*, size_t, const wchar_t* key, const wchar_t* sound) {
    for (const std::wstring& name : known) {
      if (lstrcmpiW(name.c_str(), key) == 0) {
        builder.AddCategory(key, sound);
        break;
      }
    }
  });
  const bool com = SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED));
  const std::vector<ConverterContact> contacts = StoreContacts();
  if (com) CoUninitialize();
  if (!WriteRingFile(Path(folder, kRingSetFile).c_str(), builder.Build(contacts))) return 1;
  HANDLE done = CreateEventW(nullptr, FALSE, FALSE, kConverterDoneEvent);
  if (done) {
    SetEvent(done);
    CloseHandle(done);
  }
  return 0;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) { return Convert(); }
