// The library's reference-counted wide string.
//
// A CString points at the characters of a shared record: a 12-byte header
// (reference count, length, capacity) followed by capacity + 1 characters,
// always zero-terminated at the length. Copies share the record until one of
// them is written; capacities come in buckets (64, 128, 256, 512, then exact)
// so that short strings reuse their records on assignment and append. A
// reference count of -1 marks a record whose buffer is handed out (locked):
// it is never shared. The one static empty record (count -1, capacity 0) is
// shared by every empty string and never freed.
//
// Classes in this file:
//   CStringData   the record header
//   CString       the string
#pragma once
#include <windows.h>

#include "object.h"

struct CStringData {
  LONG nRefs;        // sharers; -1 locked (or the empty record)
  int nDataLength;   // characters, without the terminator
  int nAllocLength;  // characters the buffer holds, without the terminator
  wchar_t* data() { return reinterpret_cast<wchar_t*>(this + 1); }
};
static_assert(sizeof(CStringData) == 12, "the record header is 12 bytes");

class FENNIC_API CString : public CObject {
 public:
  CString();
  // Copies text; null or "" gives the empty record.
  CString(const wchar_t* text);
  // Shares the record, or copies when it is locked.
  CString(const CString& other);
  ~CString() override;

  const CString& operator=(const CString& other);
  const CString& operator=(const wchar_t* text);
  CString operator+(const CString& other) const;
  CString operator+(const wchar_t* text) const;
  const CString& operator+=(const CString& other);
  const CString& operator+=(const wchar_t* text);
  const CString& operator+=(wchar_t ch);

  int GetLength() const { return GetData()->nDataLength; }
  int GetAllocLength() const { return GetData()->nAllocLength; }
  BOOL IsEmpty() const { return GetData()->nDataLength == 0; }
  wchar_t GetAt(int index) const { return m_pchData[index]; }
  wchar_t operator[](int index) const { return m_pchData[index]; }
  operator const wchar_t*() const { return m_pchData; }

  // wcscmp / _wcsicmp of the characters against text (null compares as "").
  int Compare(const wchar_t* text) const;
  int CompareNoCase(const wchar_t* text) const;

  // Length 0: nothing; locked: "" keeping the buffer; else the empty record.
  void Empty();
  // A private buffer with room for minLength characters (and the current
  // ones); null when memory runs out.
  wchar_t* GetBuffer(int minLength);
  // Ends writing into the buffer: the length (-1: measured up to the first
  // zero) is kept within the capacity and the terminator written.
  void ReleaseBuffer(int newLength = -1);
  wchar_t* GetBufferSetLength(int newLength);
  // Moves a record with spare room into one of the length's own bucket.
  void FreeExtra();
  // GetBuffer(0), and the record is no longer shared until UnlockBuffer.
  wchar_t* LockBuffer();
  void UnlockBuffer();

 protected:
  // A fresh private record for length characters (capacity by bucket),
  // terminated at the length; the empty record for 0. 0 when memory runs out
  // (the string is then empty).
  BOOL AllocBuffer(int length);
  // dest gets copyLength characters from copyIndex with room for extraLength more.
  void AllocCopy(CString& dest, int copyLength, int copyIndex, int extraLength) const;
  void AssignCopy(int length, const wchar_t* text);
  // This string (assumed empty) becomes text1 followed by text2.
  void ConcatCopy(int length1, const wchar_t* text1, int length2, const wchar_t* text2);
  void ConcatInPlace(int length, const wchar_t* text);
  // A shared record is replaced by a private copy before a change.
  void CopyBeforeWrite();
  // A shared or too small record is replaced by a fresh one, contents not kept.
  void AllocBeforeWrite(int length);
  // Gives up this string's share; the string becomes empty.
  void Release();
  static void Release(CStringData* data);
  static void FreeData(CStringData* data);
  CStringData* GetData() const { return reinterpret_cast<CStringData*>(m_pchData) - 1; }
  void Init();
  static int SafeStrlen(const wchar_t* text);

  // True for a record other than the empty one whose buffer is handed out.
  BOOL IsLocked() const;

  wchar_t* m_pchData;
};
static_assert(sizeof(CString) == 2 * sizeof(void*), "a CString is a table pointer and one pointer");
