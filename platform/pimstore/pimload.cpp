// pimload.exe FILE: loads a person's vCard file into the contacts store of
// the device, and adds the categories its contacts name to the category
// database, as the handheld's Contacts program keeps them.
//   ./tarvo start '\Windows\pimload.exe' '\My Documents\contacts.vcf'
#include <windows.h>

#include <stdio.h>
#include <wchar.h>

#include <string>
#include <vector>

#include "object_store.h"
#include "pimstore.h"
#include "vcard.h"

namespace {

// 4u << 20 is 4194304 bytes. A larger file is not read at all.
constexpr DWORD kMaxFileBytes = 4u << 20;

// Each failure gives an empty string: a file that is missing, empty, too large or read only in
// part. The caller cannot tell them apart.
std::string ReadWhole(const wchar_t* path) {
  std::string bytes;
  HANDLE f = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE) return bytes;
  const DWORD size = GetFileSize(f, nullptr);
  DWORD got = 0;
  if (size != INVALID_FILE_SIZE && size > 0 && size <= kMaxFileBytes) {
    bytes.resize(size);
    if (!ReadFile(f, &bytes[0], size, &got, nullptr) || got != size) bytes.clear();
  }
  CloseHandle(f);
  return bytes;
}

// Replaces the store file only once its new content is complete.
bool WriteStore(const std::string& bytes) {
  // The new file lies beside the store, so the move below stays on one volume and is a rename, not
  // a copy.
  std::wstring temporary = std::wstring(pimstore::kContactsStore) + L".new";
  HANDLE f = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  // A write that stores fewer bytes than asked counts as a failure.
  bool ok = WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
            written == bytes.size();
  // CloseHandle stands first so that it runs even after a failed write. The file must be closed
  // before it can be moved or deleted.
  ok = CloseHandle(f) && ok;
  ok = ok && MoveFileExW(temporary.c_str(), pimstore::kContactsStore, MOVEFILE_REPLACE_EXISTING);
  // After a failure the old store is still in place and only the temporary file goes.
  if (!ok) DeleteFileW(temporary.c_str());
  return ok;
}

std::wstring Wide(const std::string& utf8) {
  // The first call only measures the result in UTF-16 units. As the length is passed in, no
  // terminating zero is counted. Empty or failing input measures 0 and gives an empty string.
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring out(n > 0 ? n : 0, L'\0');
  if (n > 0) MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), &out[0], n);
  return out;
}

// The names already in the category database.
std::vector<std::wstring> ExistingCategories(HANDLE db, CEOID oid) {
  std::vector<std::wstring> names;
  CEOIDINFO info;
  if (!CeOidGetInfo(oid, &info)) return names;
  for (DWORD i = 0; i < info.infDatabase.wNumRecords; ++i) {
    if (!CeSeekDatabase(db, CEDB_SEEK_BEGINNING, i, nullptr)) break;
    WORD count = 1;
    CEPROPID prop = pimstore::kCategoryNameProp;
    BYTE* buffer = nullptr;
    DWORD size = 0;
    // CEDB_ALLOWREALLOC lets the call allocate the buffer itself, which is why it is freed with
    // LocalFree. The name points into that buffer, so it must be copied into the list before the
    // buffer goes.
    if (CeReadRecordProps(db, CEDB_ALLOWREALLOC, &count, &prop, &buffer, &size)) {
      const CEPROPVAL* v = reinterpret_cast<const CEPROPVAL*>(buffer);
      // A record without a name still reads successfully, but its value is flagged as not found
      // and holds no string to use.
      if (!(v->wFlags & CEDB_PROPNOTFOUND)) names.push_back(v->val.lpwstr);
    }
    if (buffer) LocalFree(buffer);
  }
  return names;
}

// Adds every category the contacts name that the database lacks; the number added.
int AddCategories(const std::vector<pimstore::VCardContact>& contacts) {
  // The result is ignored because the database may exist from an earlier load; the open below
  // decides whether it can be used.
  CeCreateDatabase(pimstore::kCategoriesDatabase, 0, 0, nullptr);
  CEOID oid = 0;
  HANDLE db = CeOpenDatabase(&oid, pimstore::kCategoriesDatabase, 0, 0, nullptr);
  if (db == INVALID_HANDLE_VALUE) return 0;
  std::vector<std::wstring> names = ExistingCategories(db, oid);
  int added = 0;
  for (const pimstore::VCardContact& c : contacts) {
    const std::wstring all = Wide(c.categories);
    // In "Business, Personal" the first name ends at 8 and the next starts at 10. That one ends at
    // 18, the length, so start becomes 20 and the loop stops.
    for (size_t start = 0; start < all.size();) {
      size_t end = all.find(L", ", start);
      if (end == std::wstring::npos) end = all.size();
      const std::wstring name = all.substr(start, end - start);
      start = end + 2;
      // An empty name counts as known and is skipped. The comparison ignores case, so "family"
      // adds nothing when "Family" exists.
      bool known = name.empty();
      for (const std::wstring& n : names) known = known || lstrcmpiW(n.c_str(), name.c_str()) == 0;
      if (known) continue;
      CEPROPVAL v = {};
      v.propid = pimstore::kCategoryNameProp;
      v.val.lpwstr = const_cast<wchar_t*>(name.c_str());
      if (CeWriteRecordProps(db, 0, 1, &v)) {
        // Remembered at once, so a later contact with the same category does not add it twice.
        names.push_back(name);
        ++added;
      }
    }
  }
  CloseHandle(db);
  return added;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) {
    fwprintf(stderr, L"tarvo: usage: ./tarvo contacts FILE.vcf\n");
    return 2;
  }
  const std::string bytes = ReadWhole(argv[1]);
  std::vector<pimstore::VCardContact> contacts;
  pimstore::ParseVCards(bytes.data(), bytes.size(), &contacts);
  if (contacts.empty()) {
    fwprintf(stderr, L"tarvo: no contact in %ls\n", argv[1]);
    return 1;
  }
  if (!WriteStore(bytes)) {
    fwprintf(stderr, L"tarvo: the device's contacts store could not be written\n");
    return 1;
  }
  const int categories = AddCategories(contacts);
  wprintf(L"tarvo: %u contacts loaded, %d new categories\n", static_cast<unsigned>(contacts.size()), categories);
  return 0;
}
