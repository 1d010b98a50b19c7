/*
 * Does the copy-on-write work of the wide string. Assignment, append and buffer access look at the
 * record's count and capacity, then write in place or move to a fresh record from AllocBuffer.
 * AllocBuffer overwrites m_pchData without giving up the old record, so callers release that first
 * or hold its pointer until the characters are copied. When memory runs out, assignment and append
 * leave the string empty, while GetBuffer and FreeExtra go back to the old record.
 */
#include "wide_string.h"

#include <cstdlib>
#include <cwchar>

namespace {

// The empty record: never freed, never written (its one character stays 0).
struct {
  CStringData header;
  wchar_t zero;
} g_emptyRecord = {{-1, 0, 0}, 0};

CStringData* EmptyRecord() { return &g_emptyRecord.header; }

// Capacity for a length: the buckets 64, 128, 256, 512, then exactly the length.
int BucketFor(int length) {
  // 65 gives 128, 512 gives 512 and 513 gives 513, so a longer string has no spare room and its
  // next append of any text moves it.
  for (int bucket = 64; bucket <= 512; bucket *= 2) {
    if (length <= bucket) return bucket;
  }
  return length;
}

const wchar_t* OrEmpty(const wchar_t* text) { return text ? text : L""; }

}  // namespace

CString::CString() { Init(); }

CString::CString(const wchar_t* text) {
  Init();
  AssignCopy(SafeStrlen(text), text);
}

CString::CString(const CString& other) : CObject() {
  if (other.GetData()->nRefs >= 0) {
    m_pchData = other.m_pchData;
    InterlockedIncrement(&GetData()->nRefs);
  } else {
    Init();
    AssignCopy(other.GetLength(), other.m_pchData);
  }
}

CString::~CString() { Release(); }

void CString::Init() { m_pchData = EmptyRecord()->data(); }

int CString::SafeStrlen(const wchar_t* text) { return text ? static_cast<int>(wcslen(text)) : 0; }

BOOL CString::IsLocked() const { return GetData() != EmptyRecord() && GetData()->nRefs < 0; }

BOOL CString::AllocBuffer(int length) {
  if (length <= 0) {
    Init();
    return 1;
  }
  int capacity = BucketFor(length);
  CStringData* data = static_cast<CStringData*>(
      malloc(sizeof(CStringData) + (static_cast<size_t>(capacity) + 1) * sizeof(wchar_t)));
  if (!data) {
    Init();
    return 0;
  }
  data->nRefs = 1;
  data->nDataLength = length;
  data->nAllocLength = capacity;
  data->data()[length] = L'\0';
  m_pchData = data->data();
  return 1;
}

void CString::FreeData(CStringData* data) { free(data); }

void CString::Release(CStringData* data) {
  // The empty record is tested first so that its count stays -1. A locked record drops from -1 to
  // -2 and is freed at once, as it has one holder.
  if (data != EmptyRecord() && InterlockedDecrement(&data->nRefs) <= 0) FreeData(data);
}

void CString::Release() {
  Release(GetData());
  Init();
}

void CString::AllocBeforeWrite(int length) {
  // A locked count of -1 is not above 1, so a text that fits is written into the buffer already
  // handed out.
  if (GetData()->nRefs > 1 || length > GetData()->nAllocLength) {
    Release();
    AllocBuffer(length);
  }
}

void CString::CopyBeforeWrite() {
  if (GetData()->nRefs <= 1) return;
  CStringData* old = GetData();
  Release();
  // The old record is still valid after the release: its count was above 1, so another sharer
  // holds it. The + 1 takes the terminator along.
  if (AllocBuffer(old->nDataLength)) wmemcpy(m_pchData, old->data(), old->nDataLength + 1);
}

// dest must hold the empty record on entry, since its old one is not released here. Its length
// becomes copyLength + extraLength at once, with the extra characters left for the caller to fill.
void CString::AllocCopy(CString& dest, int copyLength, int copyIndex, int extraLength) const {
  int total = copyLength + extraLength;
  if (total == 0) {
    dest.Init();
    return;
  }
  if (dest.AllocBuffer(total)) wmemcpy(dest.m_pchData, m_pchData + copyIndex, copyLength);
}

void CString::AssignCopy(int length, const wchar_t* text) {
  // "" on a string that is not locked goes back to the empty record; a locked
  // buffer stays where its holder expects it.
  if (length == 0 && !IsLocked()) {
    Release();
    return;
  }
  AllocBeforeWrite(length);
  if (GetData() == EmptyRecord()) return;  // out of memory
  wmemcpy(m_pchData, text, length);
  GetData()->nDataLength = length;
  m_pchData[length] = L'\0';
}

void CString::ConcatCopy(int length1, const wchar_t* text1, int length2, const wchar_t* text2) {
  int total = length1 + length2;
  if (total == 0 || !AllocBuffer(total)) return;
  wmemcpy(m_pchData, text1, length1);
  wmemcpy(m_pchData + length1, text2, length2);
}

void CString::ConcatInPlace(int length, const wchar_t* text) {
  if (length == 0) return;
  CStringData* data = GetData();
  // 60 characters plus 10 exceed a capacity of 64, so the text moves to a record of 128; 60 plus 4
  // still fit and are joined in place.
  if (data->nRefs > 1 || data->nDataLength + length > data->nAllocLength) {
    // The old record stays alive until the copy is made: text may lie inside it.
    ConcatCopy(data->nDataLength, m_pchData, length, text);
    Release(data);
  } else {
    wmemcpy(m_pchData + data->nDataLength, text, length);
    data->nDataLength += length;
    m_pchData[data->nDataLength] = L'\0';
  }
}

const CString& CString::operator=(const CString& other) {
  if (m_pchData == other.m_pchData) return *this;
  // Sharing would take a locked buffer away from its holder, so characters are copied if either
  // side is locked. An empty source comes here too, through its count of -1.
  if (IsLocked() || other.GetData()->nRefs < 0) {
    AssignCopy(other.GetLength(), other.m_pchData);
  } else {
    Release();
    m_pchData = other.m_pchData;
    InterlockedIncrement(&GetData()->nRefs);
  }
  return *this;
}

const CString& CString::operator=(const wchar_t* text) {
  AssignCopy(SafeStrlen(text), text);
  return *this;
}

CString CString::operator+(const CString& other) const {
  CString result;
  result.ConcatCopy(GetLength(), m_pchData, other.GetLength(), other.m_pchData);
  return result;
}

CString CString::operator+(const wchar_t* text) const {
  CString result;
  result.ConcatCopy(GetLength(), m_pchData, SafeStrlen(text), text);
  return result;
}

const CString& CString::operator+=(const CString& other) {
  ConcatInPlace(other.GetLength(), other.m_pchData);
  return *this;
}

const CString& CString::operator+=(const wchar_t* text) {
  ConcatInPlace(SafeStrlen(text), text);
  return *this;
}

// The length is passed as 1, so the character needs no terminator behind it, and a zero character
// is appended and counted as well.
const CString& CString::operator+=(wchar_t ch) {
  ConcatInPlace(1, &ch);
  return *this;
}

int CString::Compare(const wchar_t* text) const { return wcscmp(m_pchData, OrEmpty(text)); }

int CString::CompareNoCase(const wchar_t* text) const {
  return _wcsicmp(m_pchData, OrEmpty(text));
}

void CString::Empty() {
  if (GetLength() == 0) return;
  if (IsLocked()) {
    AssignCopy(0, L"");
  } else {
    Release();
  }
}

wchar_t* CString::GetBuffer(int minLength) {
  CStringData* data = GetData();
  if (data->nRefs > 1 || minLength > data->nAllocLength) {
    int oldLength = data->nDataLength;
    if (minLength < oldLength) minLength = oldLength;
    // The old record is kept until its characters are copied.
    if (!AllocBuffer(minLength)) {
      m_pchData = data->data();
      return nullptr;
    }
    wmemcpy(m_pchData, data->data(), oldLength + 1);
    // AllocBuffer recorded minLength as the length, but just the old characters are valid.
    GetData()->nDataLength = oldLength;
    Release(data);
  }
  return m_pchData;
}

void CString::ReleaseBuffer(int newLength) {
  CopyBeforeWrite();
  int capacity = GetData()->nAllocLength;
  // The search stops at the capacity, so a buffer filled without a zero is not read past its end.
  if (newLength < 0) newLength = static_cast<int>(wcsnlen(m_pchData, capacity));
  if (newLength > capacity) newLength = capacity;
  // The empty record is never written; its length and terminator are 0 already.
  if (GetData() == EmptyRecord()) return;
  GetData()->nDataLength = newLength;
  m_pchData[newLength] = L'\0';
}

wchar_t* CString::GetBufferSetLength(int newLength) {
  if (newLength < 0) newLength = 0;
  if (!GetBuffer(newLength)) return nullptr;
  ReleaseBuffer(newLength);
  return m_pchData;
}

void CString::FreeExtra() {
  CStringData* data = GetData();
  if (IsLocked() || data->nDataLength == data->nAllocLength) return;
  // Length 70 in a capacity of 128 stays, in 512 it moves to 128; length 0 goes on to the empty
  // record.
  if (data->nDataLength > 0 && BucketFor(data->nDataLength) == data->nAllocLength) return;
  if (!AllocBuffer(data->nDataLength)) {
    m_pchData = data->data();
    return;
  }
  wmemcpy(m_pchData, data->data(), data->nDataLength);
  Release(data);
}

wchar_t* CString::LockBuffer() {
  wchar_t* buffer = GetBuffer(0);
  // The count may be overwritten because GetBuffer has made the record private.
  if (buffer && GetData() != EmptyRecord()) GetData()->nRefs = -1;
  return buffer;
}

void CString::UnlockBuffer() {
  if (GetData() != EmptyRecord()) GetData()->nRefs = 1;
}
