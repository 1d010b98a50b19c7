// A file handle that closes itself.
//
// Classes in this file:
//   CFile   one open file: open (two ways), read, write, seek, length
#pragma once
#include <windows.h>

#include "fennic_api.h"

class FENNIC_API CFile {
 public:
  // Open modes for Open (path, UINT flags): one access mode, one share mode,
  // creation flags added to them.
  static constexpr UINT modeRead = 0x0000;
  static constexpr UINT modeWrite = 0x0001;
  static constexpr UINT modeReadWrite = 0x0002;
  static constexpr UINT shareExclusive = 0x0010;
  static constexpr UINT shareDenyWrite = 0x0020;
  static constexpr UINT shareDenyRead = 0x0030;
  static constexpr UINT shareDenyNone = 0x0040;
  // Creates the file, emptying one that exists ...
  static constexpr UINT modeCreate = 0x1000;
  // ... or, with modeCreate, opens one that exists as it is.
  static constexpr UINT modeNoTruncate = 0x2000;

  // No file (handle -1).
  CFile();
  // Adopts an open handle.
  explicit CFile(int handle);
  // Opens path for reading and writing, creating it when missing.
  explicit CFile(const wchar_t* path);
  virtual ~CFile();
  CFile(const CFile&) = delete;
  CFile& operator=(const CFile&) = delete;

  // Read and write access, others may read; create: always a new empty file,
  // else the existing file (created when missing). On failure the object is
  // unchanged; on success a file held before is closed.
  BOOL Open(const wchar_t* path, BOOL create);
  // Opens with the mode flags above; 0 for flags that name no valid mode.
  BOOL Open(const wchar_t* path, UINT flags);
  void Close();

  // Bytes read, 0 on failure or when count is 0 or buffer null.
  UINT Read(void* buffer, UINT count);
  void Write(const void* buffer, UINT count);
  // Moves from the beginning (0), the current position (1) or the end (2);
  // returns the new position.
  LONG Seek(LONG offset, UINT origin);
  DWORD GetPosition();
  // Moves to the end; returns the length.
  DWORD SeekToEnd();
  void SeekToBegin();
  // The length, the position left where it was.
  DWORD GetLength();

  HANDLE GetHandle() const { return m_hFile; }

 private:
  BOOL Adopt(HANDLE file);

  HANDLE m_hFile;
  // Kept for the record's layout; no operation uses it.
  wchar_t m_szPath[MAX_PATH];
};
