// Conversion.exe: turns the user's assignments ("Ring1.Set", "Ring2.set",
// "Ring3.set" of the program folder), the contacts store and the category
// database into "Ring.Set", then sets "RingConvDone". Started without
// parameters by ToneDesk and Toneward, which wait for the event.
#include <windows.h>
#include <objbase.h>

#include <stdio.h>

#include <string>
#include <vector>

#include "pim_sources.h"
#include "program_folder.h"
#include "ring_io.h"
#include "ring_set_builder.h"

namespace {

using namespace ringfiles;

// Wide characters a field of an assignment file is converted into.
constexpr int kFieldChars = 260;
// Debug output of a run that leaves Ring.Set as it was (the device keeps it
// in its log).
constexpr wchar_t kLogUnreadable[] = L"converter kept Ring.Set: cannot read %ls";
constexpr wchar_t kLogNotWritten[] = L"converter kept Ring.Set: cannot write %ls";

// Writes one line of debug output about path.
void Report(const wchar_t* format, const wchar_t* path) {
  wchar_t line[MAX_PATH + 64];
  _snwprintf(line, MAX_PATH + 63, format, path);
  line[MAX_PATH + 63] = 0;
  OutputDebugStringW(line);
}

std::wstring Path(const wchar_t* folder, const wchar_t* name) { return std::wstring(folder) + name; }

// Calls apply(rawKey, rawKeyLen, key, sound) for every group of an assignment
// file whose key and sound convert; a key longer than a field is cut to fit.
// 0 when the file exists but cannot be read: its assignments are unknown.
template <typename Apply>
int ForEachGroup(const wchar_t* folder, const wchar_t* name, Apply apply) {
  std::string bytes;
  const std::wstring path = Path(folder, name);
  const RingFileState state = ReadRingFileState(path.c_str(), &bytes);
  if (state == kRingFileUnreadable) {
    Report(kLogUnreadable, path.c_str());
    return 0;
  }
  if (state == kRingFileAbsent) return 1;
  CAnsiCodePage codePage;
  CAssignmentReader reader(bytes.data(), bytes.size());
  AssignmentGroup g;
  while (reader.Next(&g)) {
    wchar_t key[kFieldChars], sound[kFieldChars];
    const size_t keyLen = g.keyLen < kFieldChars ? g.keyLen : kFieldChars - 1;
    if (g.soundLen >= kFieldChars ||
        codePage.ToWide(g.key, static_cast<int>(keyLen), key, kFieldChars) <= 0 ||
        codePage.ToWide(g.sound, static_cast<int>(g.soundLen), sound, kFieldChars) <= 0)
      continue;
    apply(g.key, g.keyLen, key, sound);
  }
  return 1;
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
  if (!kit::ProgramFolder(folder, MAX_PATH)) return 1;
  const std::wstring ringSet = Path(folder, kRingSetFile);
  // A run ended between its write and its rename left its temporary file.
  RemoveStrayRingFile(ringSet.c_str());
  CAnsiCodePage codePage;
  CRingSetBuilder builder(codePage);
  builder.SetDatabaseCategories(DatabaseCategories());
  // Assignments that cannot be read would make a table without them: the
  // table they made last time stays instead.
  const int read =
      ForEachGroup(folder, kPhoneFile,
                   [&](const char*, size_t, const wchar_t* key, const wchar_t* sound) {
                     builder.AddNumber(key, sound);
                   }) &&
      ForEachGroup(folder, kContactFile,
                   [&](const char* raw, size_t len, const wchar_t*, const wchar_t* sound) {
                     builder.AddContact(ParseDecimal(raw, len), sound);
                   }) &&
      ForEachGroup(folder, kCategoryFile,
                   [&](const char*, size_t, const wchar_t* key, const wchar_t* sound) {
                     builder.AddCategory(key, sound);
                   });
  int written = 0;
  if (read) {
    const bool com = SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED));
    const std::vector<ConverterContact> contacts = StoreContacts();
    if (com) CoUninitialize();
    written = WriteRingFile(ringSet.c_str(), builder.Build(contacts));
    if (!written) Report(kLogNotWritten, ringSet.c_str());
  }
  // The waiting program goes on at once, with whatever Ring.Set there is.
  HANDLE done = CreateEventW(nullptr, FALSE, FALSE, kConverterDoneEvent);
  if (done) {
    SetEvent(done);
    CloseHandle(done);
  }
  return written ? 0 : 1;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) { return Convert(); }
