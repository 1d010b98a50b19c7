// The object store's database calls of coredll, as the handheld offers them
// for its small databases ("\Categories Database" and the like): records of
// typed properties, opened by name, walked by seeking. The emulated device
// keeps each database under HKEY_LOCAL_MACHINE kDatabasesKey
// (coredll_private.h), one subkey per database and, below it, one subkey per
// record ("00000", "00001" ...) whose values are its properties, named by
// their tag in hexadecimal. A database handle is closed with CloseHandle.
//
// Names in this file:
//   CEOID, CEPROPID, CEBLOB, CEVALUNION, CEPROPVAL, CEDBINFO, CEOIDINFO
//   the value types, seek types and flags
//   CeCreateDatabase, CeOpenDatabase, CeOidGetInfo, CeSeekDatabase,
//   CeReadRecordProps, CeWriteRecordProps
#pragma once
#include <windows.h>

typedef DWORD CEOID;
typedef DWORD CEPROPID;

// Value types: the low word of a property tag.
constexpr WORD CEVT_I2 = 2;
constexpr WORD CEVT_I4 = 3;
constexpr WORD CEVT_UI2 = 18;
constexpr WORD CEVT_UI4 = 19;
constexpr WORD CEVT_LPWSTR = 31;
constexpr WORD CEVT_BLOB = 65;
inline WORD TypeFromPropId(CEPROPID propid) { return LOWORD(propid); }

// CeSeekDatabase types: value counts from the first, the current or the last record.
constexpr DWORD CEDB_SEEK_BEGINNING = 0x00000020;
constexpr DWORD CEDB_SEEK_CURRENT = 0x00000040;
constexpr DWORD CEDB_SEEK_END = 0x00000080;
// CeReadRecordProps: the call may allocate (LocalAlloc) or grow (LocalReAlloc) the buffer.
constexpr DWORD CEDB_ALLOWREALLOC = 0x00000001;
// CEPROPVAL flags: the record lacks the property.
constexpr WORD CEDB_PROPNOTFOUND = 0x0100;
// CEOIDINFO object types.
constexpr WORD OBJTYPE_DATABASE = 2;

struct CEBLOB {
  DWORD dwCount;
  BYTE* lpb;
};

union CEVALUNION {
  short iVal;
  USHORT uiVal;
  long lVal;
  ULONG ulVal;
  FILETIME filetime;
  wchar_t* lpwstr;
  CEBLOB blob;
  BOOL boolVal;
  double dblVal;
};

struct CEPROPVAL {
  CEPROPID propid;
  WORD wLenData;
  WORD wFlags;
  CEVALUNION val;
};
static_assert(sizeof(CEPROPVAL) == 16, "CEPROPVAL is 16 bytes");

constexpr int CEDB_MAXDBASENAMELEN = 32;

struct CEDBINFO {
  DWORD dwFlags;
  wchar_t szDbaseName[CEDB_MAXDBASENAMELEN];
  DWORD dwDbaseType;
  WORD wNumRecords;
  WORD wNumSortOrder;
  DWORD dwSize;
  FILETIME ftLastModified;
};

struct CEOIDINFO {
  WORD wObjType;
  WORD wPad;
  union {
    CEDBINFO infDatabase;
    BYTE reserved[512];
  };
};

extern "C" {

// Creates an empty database of that name (at most 31 characters); its
// identifier, or 0 when it exists already or the name is not valid.
CEOID WINAPI CeCreateDatabase(const wchar_t* name, DWORD type, WORD sortOrders, void* sortSpecs);

// Opens a database by name (or, with name null, by *oid); *oid receives its
// identifier. Sort orders and notification windows are not kept. The handle
// starts at the first record; INVALID_HANDLE_VALUE when there is no such
// database.
HANDLE WINAPI CeOpenDatabase(CEOID* oid, const wchar_t* name, CEPROPID sortOrder, DWORD flags,
                             HWND notify);

// Describes the database of an identifier: name and number of records. 0
// when the identifier names no database.
BOOL WINAPI CeOidGetInfo(CEOID oid, CEOIDINFO* info);

// Moves to a record: value is a position counted from the first
// (CEDB_SEEK_BEGINNING), a signed offset from the current record
// (CEDB_SEEK_CURRENT) or from the last (CEDB_SEEK_END). *index receives the
// new position. The record's identifier, or 0 when there is no record there
// (the position then stays).
CEOID WINAPI CeSeekDatabase(HANDLE db, DWORD seekType, DWORD value, DWORD* index);

// Reads properties of the current record into *buffer (*size bytes): one
// CEPROPVAL per property asked for (all properties when propIds is null, their
// number then written to *count), followed by the texts and blobs they point
// to. With CEDB_ALLOWREALLOC a null or small buffer is allocated or grown with
// LocalAlloc / LocalReAlloc; the caller frees it with LocalFree. A property the
// record lacks comes back with CEDB_PROPNOTFOUND. The record's identifier, or 0.
CEOID WINAPI CeReadRecordProps(HANDLE db, DWORD flags, WORD* count, CEPROPID* propIds,
                               BYTE** buffer, DWORD* size);

// Writes properties into the record oidRecord, or into a new last record when
// it is 0; the record's identifier, or 0.
CEOID WINAPI CeWriteRecordProps(HANDLE db, CEOID oidRecord, WORD count, CEPROPVAL* values);

}  // extern "C"
