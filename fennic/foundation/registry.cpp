/*
 * Wraps one registry key and turns platform results into 1 or 0. Open stores the handle and sets
 * m_bOpen, the flag that the reading, writing, enumerating and deleting methods test before they
 * touch the key. Writes also test the read-only flag. Strings and names are first read into a
 * local buffer and copied out only when the caller's buffer is large enough; otherwise the caller
 * learns the size to come back with.
 */
#include "registry.h"

#include <cwchar>

CRegistry::CRegistry()
    : m_dwMarker(kRegistryLiveMarker), m_bReadOnly(FALSE), m_bOpen(FALSE), m_hKey(nullptr),
      m_hBase(nullptr) {}

CRegistry::~CRegistry() {
  if (m_bOpen) Close();
  // Written through volatile: a plain store to an ending object is dropped by
  // the optimiser, and the dead marker is what memory dumps look for.
  *static_cast<volatile DWORD*>(&m_dwMarker) = kRegistryDeadMarker;
}

const wchar_t* CRegistry::SubKeyPath(const wchar_t* path) {
  while (path && *path == L'\\') ++path;
  return path;
}

// A null path is refused before the current key is closed, so such a call leaves an open object as
// it was.
BOOL CRegistry::Open(HKEY base, const wchar_t* path, BOOL readOnly, BOOL create, BOOL useAccess,
                     DWORD access) {
  if (!path) return 0;
  if (m_bOpen) Close();
  m_bReadOnly = readOnly;
  const wchar_t* subKey = SubKeyPath(path);
  HKEY key = nullptr;
  LONG result;
  if (create) {
    // readOnly does not narrow the access requested when creating; the Write methods refuse on the
    // flag alone.
    result = RegCreateKeyExW(base, subKey, 0, nullptr, 0, useAccess ? access : KEY_ALL_ACCESS,
                             nullptr, &key, nullptr);
  } else {
    // Read-only wins over a caller's access mask, which counts only when useAccess is set.
    REGSAM sam = readOnly ? KEY_READ : (useAccess ? access : KEY_ALL_ACCESS);
    result = RegOpenKeyExW(base, subKey, 0, sam, &key);
  }
  if (result != ERROR_SUCCESS) {
    m_bOpen = FALSE;
    return 0;
  }
  m_hKey = key;
  m_hBase = base;
  m_bOpen = TRUE;
  return 1;
}

BOOL CRegistry::Close() {
  if (m_bOpen) {
    if (RegCloseKey(m_hKey) != ERROR_SUCCESS) return 0;
    m_bOpen = FALSE;
  }
  return 1;
}

BOOL CRegistry::WriteString(const wchar_t* name, const wchar_t* value) {
  if (!name || !value || !m_bOpen || m_bReadOnly) return 0;
  // The registry counts bytes and expects the terminator among them: "abc" is 4 characters, so 8
  // bytes.
  DWORD bytes = static_cast<DWORD>((wcslen(value) + 1) * sizeof(wchar_t));
  return RegSetValueExW(m_hKey, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value), bytes) ==
         ERROR_SUCCESS;
}

BOOL CRegistry::ReadString(const wchar_t* name, wchar_t* buffer, DWORD* length) {
  if (!name || !length || !m_bOpen) return 0;
  // One character more than the read may fill, always zero, so that a value
  // stored without its terminator still ends inside the buffer.
  wchar_t text[kRegistryBufferChars + 1] = {};
  // Leaves out the spare last character, so the platform cannot overwrite the zero there.
  DWORD bytes = kRegistryBufferChars * sizeof(wchar_t);
  if (RegQueryValueExW(m_hKey, name, nullptr, nullptr, reinterpret_cast<BYTE*>(text), &bytes) !=
      ERROR_SUCCESS)
    return 0;
  DWORD needed = bytes / sizeof(wchar_t);
  // "abc" stored with its terminator is 8 bytes: needed is 4 and chars 3. Stored without it, both
  // are 3, and needed is then raised to 4.
  DWORD chars = static_cast<DWORD>(wcsnlen(text, needed));
  // A value that holds no terminator of its own needs room for the one added here.
  if (chars == needed) needed = chars + 1;
  if (!buffer || needed > *length) {
    *length = needed;
    return 0;
  }
  wmemcpy(buffer, text, chars);
  buffer[chars] = L'\0';
  *length = needed;
  return 1;
}

BOOL CRegistry::WriteDWORD(const wchar_t* name, DWORD value) {
  if (!name || !m_bOpen || m_bReadOnly) return 0;
  return RegSetValueExW(m_hKey, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                        sizeof(value)) == ERROR_SUCCESS;
}

BOOL CRegistry::ReadDWORD(const wchar_t* name, DWORD* value) {
  if (!name || !value || !m_bOpen) return 0;
  DWORD read = 0;
  DWORD type = REG_NONE;
  DWORD bytes = sizeof(read);
  if (RegQueryValueExW(m_hKey, name, nullptr, &type, reinterpret_cast<BYTE*>(&read), &bytes) !=
      ERROR_SUCCESS)
    return 0;
  // The size is checked as well as the type, because a shorter value also reads successfully and
  // would fill only part of the number.
  if ((type != REG_DWORD && type != REG_BINARY) || bytes != sizeof(read)) return 0;
  *value = read;
  return 1;
}

BOOL CRegistry::WriteBlob(const wchar_t* name, const BYTE* data, DWORD length) {
  if (!name || !m_bOpen || m_bReadOnly) return 0;
  return RegSetValueExW(m_hKey, name, 0, REG_BINARY, data, length) == ERROR_SUCCESS;
}

// With data null the platform only reports the size, which lets a caller ask first and allocate
// after. The type is known only after the read, so a value of another type may already have filled
// data when 0 is returned.
BOOL CRegistry::ReadBlob(const wchar_t* name, BYTE* data, DWORD* length) {
  if (!name || !length || !m_bOpen) return 0;
  DWORD type = REG_NONE;
  if (RegQueryValueExW(m_hKey, name, nullptr, &type, data, length) != ERROR_SUCCESS) return 0;
  return type == REG_BINARY;
}

BOOL CRegistry::CopyName(const wchar_t* name, DWORD nameLength, wchar_t* buffer, DWORD* length) {
  // nameLength excludes the terminator: a name of 5 characters needs 6, so a buffer of 5 gets
  // nothing but the number 6 in *length.
  DWORD needed = nameLength + 1;
  if (!buffer || needed > *length) {
    *length = needed;
    return 0;
  }
  wmemcpy(buffer, name, nameLength);
  buffer[nameLength] = L'\0';
  *length = needed;
  return 1;
}

BOOL CRegistry::EnumKeys(wchar_t* buffer, DWORD* length, DWORD index) {
  if (!length || !m_bOpen) return 0;
  wchar_t name[kRegistryBufferChars] = {};
  // In, this is the capacity with the terminator; out, the platform sets it to the name's length
  // without one, as CopyName expects.
  DWORD chars = kRegistryBufferChars - 1;
  if (RegEnumKeyExW(m_hKey, index, name, &chars, nullptr, nullptr, nullptr, nullptr) !=
      ERROR_SUCCESS)
    return 0;
  return CopyName(name, chars, buffer, length);
}

BOOL CRegistry::EnumValues(wchar_t* buffer, DWORD* length, DWORD index) {
  if (!length || !m_bOpen) return 0;
  wchar_t name[kRegistryBufferChars] = {};
  DWORD chars = kRegistryBufferChars - 1;
  if (RegEnumValueW(m_hKey, index, name, &chars, nullptr, nullptr, nullptr, nullptr) !=
      ERROR_SUCCESS)
    return 0;
  return CopyName(name, chars, buffer, length);
}

// The platform refuses a key that still has subkeys, so a tree must be deleted from its leaves
// upwards.
BOOL CRegistry::DeleteSubKey(const wchar_t* name) {
  if (!name || !m_bOpen) return 0;
  return RegDeleteKeyW(m_hKey, SubKeyPath(name)) == ERROR_SUCCESS;
}

BOOL CRegistry::DeleteValue(const wchar_t* name) {
  if (!name || !m_bOpen) return 0;
  return RegDeleteValueW(m_hKey, name) == ERROR_SUCCESS;
}
