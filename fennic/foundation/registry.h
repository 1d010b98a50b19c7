// The registry wrapper every program keeps its settings through, and the
// per-application configuration store below "SOFTWARE\KOVI".
//
// Fennic exports both; the programs that do not load Fennic compile the same
// sources in through the unit fennic_registry (which defines FENNIC_STATIC).
//
// Classes in this file:
//   CRegistry    one open key: string, DWORD and blob values, enumeration, deletes
//   CAppConfig   a CRegistry on HKEY_LOCAL_MACHINE "SOFTWARE\KOVI\<name>", typed values
#pragma once
#include <windows.h>

#include "fennic_api.h"

// The first four bytes of a live CRegistry read "VREG", of a destroyed one "_REG".
constexpr DWORD kRegistryLiveMarker = 0x47455256;
constexpr DWORD kRegistryDeadMarker = 0x4745525F;
// Characters of the internal buffers that values and names are read through:
// strings of up to 261 characters with their terminator, names up to 260.
constexpr DWORD kRegistryBufferChars = 262;
// The suite's configuration root below HKEY_LOCAL_MACHINE.
constexpr const wchar_t* kAppConfigRoot = L"SOFTWARE\\KOVI";
// Characters of the buffer a CAppConfig key path is formatted into.
constexpr int kAppConfigPathChars = 128;
// Characters of the buffer CAppConfig::Set formats its text into.
constexpr int kAppConfigTextChars = 260;
// Characters of the buffer GetDOUBLE reads its text through.
constexpr DWORD kAppConfigDoubleChars = 32;

// One registry key, opened with Open and closed by Close or the destructor.
// Every call returns 1 on success and 0 on failure; platform error codes are
// not passed on. Copying copies the five members: both objects then share one
// key handle, and only one of them may close it.
class FENNIC_API CRegistry {
 public:
  CRegistry();
  ~CRegistry();

  // Opens (create = 0) or creates (create = 1) base\path, closing a key held
  // before. Read-only objects refuse every write; deletes stay allowed.
  // use-access selects the given access instead of full access.
  BOOL Open(HKEY base, const wchar_t* path, BOOL readOnly, BOOL create, BOOL useAccess,
            DWORD access);
  // Closes the key; 0 when the platform refuses (the object then stays open).
  BOOL Close();

  BOOL IsOpen() const { return m_bOpen; }
  HKEY GetHandle() const { return m_hKey; }
  operator HKEY() const { return m_hKey; }
  HKEY GetBaseHandle() const { return m_hBase; }

  // Stores a REG_SZ with its terminator.
  BOOL WriteString(const wchar_t* name, const wchar_t* value);
  // Reads a string into buffer of *length characters. *length becomes the
  // characters the value needs with its terminator, also when buffer is null
  // or too small (then the result is 0); a value over 261 characters, or a
  // failed read, returns 0 and leaves *length as it was.
  BOOL ReadString(const wchar_t* name, wchar_t* buffer, DWORD* length);
  BOOL WriteDWORD(const wchar_t* name, DWORD value);
  // Reads a 4-byte REG_DWORD or REG_BINARY value; *value is written only on success.
  BOOL ReadDWORD(const wchar_t* name, DWORD* value);
  BOOL WriteBlob(const wchar_t* name, const BYTE* data, DWORD length);
  // Reads a REG_BINARY value into data; *length is the capacity in and the
  // platform's byte count out.
  BOOL ReadBlob(const wchar_t* name, BYTE* data, DWORD* length);

  // The name of subkey / value number index, with the same length protocol as
  // ReadString; 0 also at the end of the list.
  BOOL EnumKeys(wchar_t* buffer, DWORD* length, DWORD index);
  BOOL EnumValues(wchar_t* buffer, DWORD* length, DWORD index);

  BOOL DeleteSubKey(const wchar_t* name);
  BOOL DeleteValue(const wchar_t* name);

  // The subkey path as the desktop registry takes it. The handheld accepts
  // paths written from the root ("\ControlPanel\Sounds\RingTone0"); the
  // desktop refuses a leading backslash, so it is skipped here.
  static const wchar_t* SubKeyPath(const wchar_t* path);

 private:
  // Shared by EnumKeys and EnumValues: copies a name of nameLength characters
  // out of the internal buffer under the length protocol.
  static BOOL CopyName(const wchar_t* name, DWORD nameLength, wchar_t* buffer, DWORD* length);

  DWORD m_dwMarker;
  BOOL m_bReadOnly;
  BOOL m_bOpen;
  HKEY m_hKey;
  HKEY m_hBase;
};

// A per-application key below HKEY_LOCAL_MACHINE, always opened with create
// semantics and full access.
class FENNIC_API CAppConfig : public CRegistry {
 public:
  CAppConfig() = default;
  explicit CAppConfig(const wchar_t* name);
  CAppConfig(const wchar_t* root, const wchar_t* name);
  ~CAppConfig();

  // "SOFTWARE\KOVI\<name>".
  BOOL Open(const wchar_t* name);
  // "<root>\<name>"; 0 (and closed) when the path does not fit in 127 characters.
  BOOL Open(const wchar_t* root, const wchar_t* name);
  // "<name>\<number>" (the number in decimal, as a signed int).
  BOOL Open(const wchar_t* name, DWORD number);
  // The same for an int, so that Open(name, 0) means the number 0.
  BOOL Open(const wchar_t* name, int number) { return Open(name, static_cast<DWORD>(number)); }
  // Closes the key if open; always 1.
  BOOL Close();

  BOOL SetAt(const wchar_t* name, const wchar_t* value) { return WriteString(name, value); }
  // Formats printf-style (at most 259 characters kept) and stores the text.
  BOOL Set(const wchar_t* name, const wchar_t* format, ...);
  BOOL GetAt(const wchar_t* name, wchar_t* buffer, DWORD* length) {
    return ReadString(name, buffer, length);
  }
  BOOL SetDWORD(const wchar_t* name, DWORD value) { return WriteDWORD(name, value); }
  BOOL GetDWORD(const wchar_t* name, DWORD* value) { return ReadDWORD(name, value); }
  BOOL SetINT(const wchar_t* name, int value) {
    return WriteDWORD(name, static_cast<DWORD>(value));
  }
  BOOL GetINT(const wchar_t* name, int* value);
  // Stored as text with five decimals (2.5 is "2.50000").
  BOOL SetDOUBLE(const wchar_t* name, double value);
  // Parses the stored text; 0 (and *value untouched) when it cannot be read.
  BOOL GetDOUBLE(const wchar_t* name, double* value);

 private:
  BOOL OpenPath(const wchar_t* path, int formatted);
};
