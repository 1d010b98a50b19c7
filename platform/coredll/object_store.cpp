// The object store's database calls, kept in the registry (object_store.h).
#include "object_store.h"

#include <stdio.h>
#include <string.h>
#include <wchar.h>

#include "coredll_private.h"

using coredll::kDatabasesKey;

namespace {

constexpr wchar_t kOidValue[] = L"Oid";
// The counter lies on the root key beside the database subkeys, while each database's own key
// holds its "Oid".
constexpr wchar_t kNextOidValue[] = L"NextOid";
// A database's identifier has a zero low word; its records' identifiers are
// the database's plus their position plus one.
constexpr CEOID kFirstDatabaseOid = 0x00010000;
// The last record has index 0xFFFE and so low word 0xFFFF; one more would run into the next
// database's identifier.
constexpr DWORD kMaxRecords = 0xFFFF;
constexpr WORD kMaxProperties = 64;
// Largest text or blob one property holds.
constexpr DWORD kMaxPropertyBytes = 64 * 1024;
constexpr int kMaxOpen = 64;

// A slot of the table of open databases; a null handle marks it free. The position is the
// zero-based index of the current record.
struct OpenDatabase {
  HANDLE handle;  // an unnamed event: a real handle that CloseHandle ends
  CEOID oid;
  DWORD position;
};
// Guards g_open. The registry is read and written without holding it.
SRWLOCK g_lock = SRWLOCK_INIT;
OpenDatabase g_open[kMaxOpen];

// The database's key name: its name without leading backslashes. 0 when empty,
// too long or holding a backslash.
int KeyName(const wchar_t* name, wchar_t* key) {
  if (!name) return 0;
  while (*name == L'\\') ++name;
  const size_t len = wcslen(name);
  // The length limit leaves room for the terminator in the caller's buffer of CEDB_MAXDBASENAMELEN
  // characters. An inner backslash is refused because the registry would take it as a path to a
  // nested key.
  if (len == 0 || len >= CEDB_MAXDBASENAMELEN || wcschr(name, L'\\')) return 0;
  wcscpy(key, name);
  return 1;
}

// Opens the key of a database found by name or, with name null, by identifier.
HKEY OpenDatabaseKey(const wchar_t* name, CEOID* oid, wchar_t* foundName) {
  // On success *oid is always overwritten with the stored identifier, but it is read as input only
  // when name is null. The caller owns the returned key and must close it.
  HKEY root;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kDatabasesKey, 0, KEY_ALL_ACCESS, &root) != ERROR_SUCCESS)
    return nullptr;
  HKEY found = nullptr;
  wchar_t key[CEDB_MAXDBASENAMELEN];
  if (name) {
    if (KeyName(name, key) && RegOpenKeyExW(root, key, 0, KEY_ALL_ACCESS, &found) != ERROR_SUCCESS)
      found = nullptr;
  } else {
    // There is no index by identifier, so the database keys are opened one after another until one
    // holds the wanted "Oid"; key then still has its name for foundName.
    for (DWORD i = 0; !found; ++i) {
      DWORD chars = CEDB_MAXDBASENAMELEN;
      if (RegEnumKeyExW(root, i, key, &chars, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
      HKEY k;
      if (RegOpenKeyExW(root, key, 0, KEY_ALL_ACCESS, &k) != ERROR_SUCCESS) continue;
      DWORD v = 0, size = sizeof(v);
      if (RegQueryValueExW(k, kOidValue, nullptr, nullptr, reinterpret_cast<BYTE*>(&v), &size) == ERROR_SUCCESS &&
          v == *oid)
        found = k;
      else
        RegCloseKey(k);
    }
  }
  RegCloseKey(root);
  if (!found) return nullptr;
  DWORD v = 0, size = sizeof(v);
  RegQueryValueExW(found, kOidValue, nullptr, nullptr, reinterpret_cast<BYTE*>(&v), &size);
  *oid = v;
  if (foundName) wcscpy(foundName, key);
  return found;
}

// Each record is one subkey, so this count is also the index that the next new record gets.
DWORD RecordCount(HKEY db) {
  DWORD subkeys = 0;
  RegQueryInfoKeyW(db, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, nullptr, nullptr, nullptr,
                   nullptr, nullptr);
  return subkeys;
}

void RecordKeyName(DWORD index, wchar_t* name) { _snwprintf(name, 8, L"%05lu", static_cast<unsigned long>(index)); }

// The name is the whole tag in eight hexadecimal digits, type word included: tag 0x0001001F
// becomes "0001001F". CeReadRecordProps relies on that length when it lists the values.
void PropertyName(CEPROPID propid, wchar_t* name) {
  _snwprintf(name, 12, L"%08lX", static_cast<unsigned long>(propid));
}

// The open database of a handle, or nullptr; call with g_lock held.
OpenDatabase* Find(HANDLE h) {
  // The null test keeps a null handle from matching a free slot.
  for (OpenDatabase& o : g_open)
    if (o.handle && o.handle == h) return &o;
  return nullptr;
}

// Forgets handles that have been closed.
void ForgetClosed() {
  // CloseHandle does not tell this table anything, so a slot is freed once the system no longer
  // knows its handle. Call with g_lock held.
  for (OpenDatabase& o : g_open) {
    DWORD info;
    if (o.handle && !GetHandleInformation(o.handle, &info)) o = OpenDatabase{};
  }
}

// The database and current position behind a handle that is still open.
bool Lookup(HANDLE h, CEOID* oid, DWORD* position) {
  // Copies the slot's contents out, so that callers can do their registry work after the lock is
  // released.
  AcquireSRWLockExclusive(&g_lock);
  ForgetClosed();
  const OpenDatabase* o = Find(h);
  if (o) {
    *oid = o->oid;
    *position = o->position;
  }
  ReleaseSRWLockExclusive(&g_lock);
  return o != nullptr;
}

// One property read from a record: where it comes from and how many data bytes it needs.
struct ReadProperty {
  CEPROPID propid;
  bool found;
  DWORD type;
  DWORD bytes;
};

// Asks only for the size of the value; the data are fetched later, once the buffer is known to be
// big enough. A value above kMaxPropertyBytes is treated as not found.
bool ReadValue(HKEY record, CEPROPID propid, ReadProperty* p) {
  wchar_t name[12];
  PropertyName(propid, name);
  p->propid = propid;
  p->bytes = 0;
  p->found = RegQueryValueExW(record, name, nullptr, &p->type, nullptr, &p->bytes) == ERROR_SUCCESS &&
             p->bytes <= kMaxPropertyBytes;
  if (!p->found) p->bytes = 0;
  // Room for a terminator even when the stored text lacks one; data lie
  // 4-byte aligned.
  p->bytes = (p->bytes + sizeof(wchar_t) + 3) & ~3u;
  return p->found;
}

}  // namespace

extern "C" {

CEOID WINAPI CeCreateDatabase(const wchar_t* name, DWORD type, WORD, void*) {
  wchar_t key[CEDB_MAXDBASENAMELEN];
  if (!KeyName(name, key)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  HKEY root, db;
  DWORD disposition = 0;
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, kDatabasesKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &root,
                      nullptr) != ERROR_SUCCESS)
    return 0;
  CEOID oid = 0;
  if (RegCreateKeyExW(root, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &db, &disposition) == ERROR_SUCCESS) {
    // Only a key made by this call gets an identifier; for an existing one oid stays 0 and its
    // values are left alone.
    if (disposition == REG_CREATED_NEW_KEY) {
      // Used when there is no counter yet: the first database gets 0x00010000 and the counter
      // becomes 0x00020000. Steps of that size keep the low word free for records.
      DWORD next = kFirstDatabaseOid, size = sizeof(next);
      RegQueryValueExW(root, kNextOidValue, nullptr, nullptr, reinterpret_cast<BYTE*>(&next), &size);
      oid = next;
      next += kFirstDatabaseOid;
      RegSetValueExW(root, kNextOidValue, 0, REG_DWORD, reinterpret_cast<BYTE*>(&next), sizeof(next));
      RegSetValueExW(db, kOidValue, 0, REG_DWORD, reinterpret_cast<BYTE*>(&oid), sizeof(oid));
      RegSetValueExW(db, L"Type", 0, REG_DWORD, reinterpret_cast<BYTE*>(&type), sizeof(type));
    } else {
      SetLastError(ERROR_ALREADY_EXISTS);
    }
    RegCloseKey(db);
  }
  RegCloseKey(root);
  return oid;
}

HANDLE WINAPI CeOpenDatabase(CEOID* oid, const wchar_t* name, CEPROPID, DWORD, HWND) {
  // Works on a copy, so the caller's *oid stays unchanged when opening fails.
  CEOID found = oid ? *oid : 0;
  HKEY db = OpenDatabaseKey(name, &found, nullptr);
  if (!db) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  // No registry key stays open behind the handle: the slot keeps the identifier, and later calls
  // find the key again by it.
  RegCloseKey(db);
  AcquireSRWLockExclusive(&g_lock);
  // Must come before the search, so that slots of closed handles can be used again.
  ForgetClosed();
  OpenDatabase* slot = nullptr;
  for (OpenDatabase& o : g_open)
    if (!o.handle && !slot) slot = &o;
  // The event is never signalled or waited on here; it only supplies a unique handle value that
  // works with CloseHandle.
  HANDLE h = slot ? CreateEventW(nullptr, TRUE, FALSE, nullptr) : nullptr;
  if (h) *slot = OpenDatabase{h, found, 0};
  ReleaseSRWLockExclusive(&g_lock);
  if (!h) {
    SetLastError(ERROR_TOO_MANY_OPEN_FILES);
    return INVALID_HANDLE_VALUE;
  }
  if (oid) *oid = found;
  return h;
}

// Only database identifiers match; a record's identifier such as 0x00010001 is refused.
BOOL WINAPI CeOidGetInfo(CEOID oid, CEOIDINFO* info) {
  wchar_t name[CEDB_MAXDBASENAMELEN];
  HKEY db = info ? OpenDatabaseKey(nullptr, &oid, name) : nullptr;
  if (!db) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Fields that are not filled below, such as the size and the modification time, are thus
  // reported as zero.
  memset(info, 0, sizeof(*info));
  info->wObjType = OBJTYPE_DATABASE;
  wcscpy(info->infDatabase.szDbaseName, name);
  DWORD type = 0, size = sizeof(type);
  RegQueryValueExW(db, L"Type", nullptr, nullptr, reinterpret_cast<BYTE*>(&type), &size);
  info->infDatabase.dwDbaseType = type;
  const DWORD count = RecordCount(db);
  info->infDatabase.wNumRecords = static_cast<WORD>(count > kMaxRecords ? kMaxRecords : count);
  RegCloseKey(db);
  return TRUE;
}

CEOID WINAPI CeSeekDatabase(HANDLE h, DWORD seekType, DWORD value, DWORD* index) {
  CEOID oid;
  DWORD position;
  if (!Lookup(h, &oid, &position)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  HKEY db = OpenDatabaseKey(nullptr, &oid, nullptr);
  const long long count = db ? RecordCount(db) : 0;
  if (db) RegCloseKey(db);
  // Wider than a DWORD, so that a move before the first record shows as a negative number instead
  // of wrapping.
  long long target;
  switch (seekType) {
    case CEDB_SEEK_BEGINNING: target = value; break;
    case CEDB_SEEK_CURRENT: target = static_cast<long long>(position) + static_cast<LONG>(value); break;
    // With 5 records, value 0 gives index 4 and value 0xFFFFFFFF, read as -1, gives index 3.
    case CEDB_SEEK_END: target = count - 1 + static_cast<LONG>(value); break;
    default: SetLastError(ERROR_INVALID_PARAMETER); return 0;
  }
  // An empty database has no valid target, so every seek in it fails here.
  if (target < 0 || target >= count) {
    SetLastError(ERROR_SEEK);
    return 0;
  }
  AcquireSRWLockExclusive(&g_lock);
  // The slot is searched again because the handle may have gone from the table since Lookup
  // released the lock.
  if (OpenDatabase* o = Find(h)) o->position = static_cast<DWORD>(target);
  ReleaseSRWLockExclusive(&g_lock);
  if (index) *index = static_cast<DWORD>(target);
  // Index 4 in database 0x00020000 gives record 0x00020005; adding one keeps the first record
  // distinct from its database.
  return oid + static_cast<DWORD>(target) + 1;
}

// Works in two passes: the first collects the sizes and settles the buffer, the second fills in
// the CEPROPVAL array and the data behind it. The current position does not move.
CEOID WINAPI CeReadRecordProps(HANDLE h, DWORD flags, WORD* count, CEPROPID* propIds, BYTE** buffer,
                               DWORD* size) {
  CEOID oid;
  DWORD position;
  if (!count || !buffer || !size || !Lookup(h, &oid, &position)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  HKEY db = OpenDatabaseKey(nullptr, &oid, nullptr);
  HKEY record = nullptr;
  wchar_t recordName[8];
  RecordKeyName(position, recordName);
  // A freshly opened handle on an empty database ends here, since record "00000" does not exist.
  if (!db || RegOpenKeyExW(db, recordName, 0, KEY_READ, &record) != ERROR_SUCCESS) {
    if (db) RegCloseKey(db);
    SetLastError(ERROR_NO_DATA);
    return 0;
  }
  RegCloseKey(db);

  ReadProperty props[kMaxProperties];
  WORD n = 0;
  if (propIds) {
    // The cut number is written back, so the caller sees how many entries were really filled.
    if (*count > kMaxProperties) *count = kMaxProperties;
    for (; n < *count; ++n) ReadValue(record, propIds[n], &props[n]);
  } else {
    for (DWORD i = 0; n < kMaxProperties; ++i) {
      wchar_t name[16];
      DWORD chars = 16;
      if (RegEnumValueW(record, i, name, &chars, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
      wchar_t* end = nullptr;
      const CEPROPID propid = wcstoul(name, &end, 16);
      // Values whose names are not exactly eight hexadecimal digits are no properties and are
      // passed over.
      if (chars == 8 && end && !*end) ReadValue(record, propid, &props[n++]);
    }
    *count = n;
  }
  // One DWORD property and one missing property need 2 * 16 + 8 + 4 = 44 bytes.
  DWORD needed = n * sizeof(CEPROPVAL);
  for (WORD i = 0; i < n; ++i) needed += props[i].bytes;
  if (*size < needed || !*buffer) {
    if (!(flags & CEDB_ALLOWREALLOC)) {
      RegCloseKey(record);
      *size = needed;
      SetLastError(ERROR_INSUFFICIENT_BUFFER);
      return 0;
    }
    // LMEM_MOVEABLE lets the block move, so pointers into the old buffer no longer hold after
    // success. On failure the old block stays valid and remains the caller's. A buffer passed with
    // CEDB_ALLOWREALLOC must come from LocalAlloc.
    HLOCAL grown = *buffer ? LocalReAlloc(*buffer, needed, LMEM_MOVEABLE) : LocalAlloc(LMEM_FIXED, needed);
    if (!grown) {
      RegCloseKey(record);
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return 0;
    }
    *buffer = static_cast<BYTE*>(grown);
    *size = needed;
  }
  CEPROPVAL* values = reinterpret_cast<CEPROPVAL*>(*buffer);
  BYTE* data = *buffer + n * sizeof(CEPROPVAL);
  for (WORD i = 0; i < n; ++i) {
    CEPROPVAL& v = values[i];
    memset(&v, 0, sizeof(v));
    v.propid = props[i].propid;
    if (!props[i].found) {
      v.wFlags = CEDB_PROPNOTFOUND;
      continue;
    }
    wchar_t name[12];
    PropertyName(v.propid, name);
    // Goes in as the room reserved and comes back as the number of bytes stored.
    DWORD bytes = props[i].bytes;
    memset(data, 0, bytes);
    RegQueryValueExW(record, name, nullptr, nullptr, data, &bytes);
    switch (TypeFromPropId(v.propid)) {
      case CEVT_LPWSTR:
        v.val.lpwstr = reinterpret_cast<wchar_t*>(data);
        // Uses the reserved size, not the stored one, so the terminator lands in the last
        // character of the slot and cuts off no text.
        v.val.lpwstr[props[i].bytes / sizeof(wchar_t) - 1] = 0;
        break;
      case CEVT_BLOB:
        // The stored length, without the padding that props[i].bytes includes.
        v.val.blob.dwCount = bytes;
        v.val.blob.lpb = data;
        break;
      default:
        memcpy(&v.val.ulVal, data, bytes < sizeof(ULONG) ? bytes : sizeof(ULONG));
        break;
    }
    data += props[i].bytes;
  }
  RegCloseKey(record);
  return oid + position + 1;
}

// Neither uses nor moves the handle's current position: the record is chosen by oidRecord alone.
// Properties of an existing record that are not listed in values keep their contents.
CEOID WINAPI CeWriteRecordProps(HANDLE h, CEOID oidRecord, WORD count, CEPROPVAL* values) {
  CEOID oid;
  DWORD position;
  if ((count && !values) || !Lookup(h, &oid, &position)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  HKEY db = OpenDatabaseKey(nullptr, &oid, nullptr);
  if (!db) return 0;
  const DWORD records = RecordCount(db);
  DWORD index = records;
  if (oidRecord) {
    // Record 0x00020003 of database 0x00020000 has index 2. If oidRecord is not above oid the
    // subtraction wraps, which the first half of the next test catches.
    index = oidRecord - oid - 1;
    if (oidRecord <= oid || index >= records) {
      RegCloseKey(db);
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
    }
  } else if (records >= kMaxRecords) {
    RegCloseKey(db);
    SetLastError(ERROR_DISK_FULL);
    return 0;
  }
  wchar_t recordName[8];
  RecordKeyName(index, recordName);
  HKEY record;
  // Creates the key of a new record and opens that of an existing one.
  if (RegCreateKeyExW(db, recordName, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &record, nullptr) != ERROR_SUCCESS) {
    RegCloseKey(db);
    return 0;
  }
  RegCloseKey(db);
  BOOL ok = TRUE;
  // Stops at the first value that fails; the values written before it stay in the record.
  for (WORD i = 0; i < count && ok; ++i) {
    const CEPROPVAL& v = values[i];
    wchar_t name[12];
    PropertyName(v.propid, name);
    LONG rc;
    switch (TypeFromPropId(v.propid)) {
      case CEVT_LPWSTR: {
        // The scan is bounded, so at most 32767 characters plus the terminator are accepted,
        // exactly 64 KB. A null text is stored as an empty one.
        const size_t len = v.val.lpwstr ? wcsnlen(v.val.lpwstr, kMaxPropertyBytes / 2) : 0;
        rc = len < kMaxPropertyBytes / 2
                 ? RegSetValueExW(record, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(v.val.lpwstr ? v.val.lpwstr : L""),
                                  static_cast<DWORD>((len + 1) * sizeof(wchar_t)))
                 : ERROR_INVALID_PARAMETER;
        break;
      }
      case CEVT_BLOB:
        rc = v.val.blob.dwCount <= kMaxPropertyBytes
                 ? RegSetValueExW(record, name, 0, REG_BINARY, v.val.blob.lpb, v.val.blob.dwCount)
                 : ERROR_INVALID_PARAMETER;
        break;
      default: {
        // All the remaining types are stored as the 32 bits of ulVal, which the reader copies back
        // into the same field.
        const DWORD dw = v.val.ulVal;
        rc = RegSetValueExW(record, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dw), sizeof(dw));
        break;
      }
    }
    ok = rc == ERROR_SUCCESS;
  }
  RegCloseKey(record);
  if (!ok) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return oid + index + 1;
}

}  // extern "C"
