/*
 * Wraps a Win32 file handle that is closed on destruction or when another file replaces it. Both
 * Open overloads turn their arguments into a CreateFileW call and pass the result to Adopt, which
 * takes the new handle over. Reads, writes and seeks share the handle's one file pointer, so each
 * transfer starts where the previous operation left it.
 */
#include "file_handle.h"

namespace {

// A handle that refers to no file: the default (-1) and the closed state (0).
bool HoldsNothing(HANDLE file) { return file == INVALID_HANDLE_VALUE || file == nullptr; }

}  // namespace

CFile::CFile() : m_hFile(INVALID_HANDLE_VALUE), m_szPath() {}

CFile::CFile(int handle)
    : m_hFile(reinterpret_cast<HANDLE>(static_cast<INT_PTR>(handle))), m_szPath() {}

// FALSE is an int and so selects the BOOL overload; an unsigned argument would select the one
// taking mode flags.
CFile::CFile(const wchar_t* path) : CFile() { Open(path, FALSE); }

CFile::~CFile() { Close(); }

BOOL CFile::Adopt(HANDLE file) {
  // Tested before Close, so that a failed open does not cost the file already held.
  if (file == INVALID_HANDLE_VALUE) return 0;
  Close();
  m_hFile = file;
  return 1;
}

BOOL CFile::Open(const wchar_t* path, BOOL create) {
  if (!path) return 0;
  // The old handle is still open during this call, so reopening a file this overload already holds
  // fails: that handle shares reading only.
  return Adopt(CreateFileW(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                           create ? CREATE_ALWAYS : OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
}

BOOL CFile::Open(const wchar_t* path, UINT flags) {
  if (!path) return 0;
  DWORD access;
  switch (flags & 0x000F) {
    case modeRead: access = GENERIC_READ; break;
    case modeWrite: access = GENERIC_WRITE; break;
    case modeReadWrite: access = GENERIC_READ | GENERIC_WRITE; break;
    default: return 0;
  }
  DWORD share;
  switch (flags & 0x00F0) {
    case 0:
    case shareExclusive: share = 0; break;
    case shareDenyWrite: share = FILE_SHARE_READ; break;
    case shareDenyRead: share = FILE_SHARE_WRITE; break;
    case shareDenyNone: share = FILE_SHARE_READ | FILE_SHARE_WRITE; break;
    default: return 0;
  }
  // modeNoTruncate only qualifies modeCreate and is refused alone.
  if ((flags & modeNoTruncate) && !(flags & modeCreate)) return 0;
  if (flags & ~static_cast<UINT>(0x000F | 0x00F0 | modeCreate | modeNoTruncate)) return 0;
  DWORD disposition = !(flags & modeCreate)     ? OPEN_EXISTING
                      : (flags & modeNoTruncate) ? OPEN_ALWAYS
                                                 : CREATE_ALWAYS;
  return Adopt(
      CreateFileW(path, access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr));
}

void CFile::Close() {
  if (HoldsNothing(m_hFile)) return;
  CloseHandle(m_hFile);
  // Null marks the closed state, so a later Close or the destructor does not close the same handle
  // twice.
  m_hFile = nullptr;
}

UINT CFile::Read(void* buffer, UINT count) {
  if (count == 0 || !buffer) return 0;
  DWORD done = 0;
  if (!ReadFile(m_hFile, buffer, count, &done, nullptr)) return 0;
  return done;
}

void CFile::Write(const void* buffer, UINT count) {
  if (count == 0 || !buffer) return;
  DWORD done = 0;
  WriteFile(m_hFile, buffer, count, &done, nullptr);
}

LONG CFile::Seek(LONG offset, UINT origin) {
  return static_cast<LONG>(SetFilePointer(m_hFile, offset, nullptr, origin));
}

DWORD CFile::GetPosition() { return static_cast<DWORD>(Seek(0, FILE_CURRENT)); }

DWORD CFile::SeekToEnd() { return static_cast<DWORD>(Seek(0, FILE_END)); }

void CFile::SeekToBegin() { Seek(0, FILE_BEGIN); }

DWORD CFile::GetLength() {
  // Measuring moves the file pointer to the end, so the position is saved first and restored
  // afterwards.
  DWORD position = GetPosition();
  DWORD length = SeekToEnd();
  Seek(static_cast<LONG>(position), FILE_BEGIN);
  return length;
}
