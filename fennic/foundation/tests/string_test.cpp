// CString records: capacity buckets, sharing and copy-on-write, locking,
// buffer access and reference counts across threads.
#include <windows.h>

#include <string>

#include <gtest/gtest.h>

#include "wide_string.h"

namespace {

// The record header in front of a string's characters.
const CStringData* RecordOf(const CString& s) {
  // The character pointer a string converts to lies directly behind its header, so stepping back
  // by one CStringData reaches the record. This also holds for the empty string, whose static
  // record has a header of its own.
  return reinterpret_cast<const CStringData*>(static_cast<const wchar_t*>(s)) - 1;
}

TEST(StringTest, CapacityComesInBucketsThenExactly) {
  // The lengths sit on both sides of the bucket edges. Up to 512 the capacity is the smallest of
  // 64, 128, 256 and 512 that holds the text, so 65 gives 128; from 513 on it equals the length,
  // and length 0 has none.
  const struct {
    int length;
    int capacity;
  } kCases[] = {{0, 0},     {1, 64},     {57, 64},    {64, 64},    {65, 128},
                {128, 128}, {129, 256},  {256, 256},  {500, 512},  {512, 512},
                {513, 513}, {1000, 1000}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.length);
    std::wstring text(c.length, L'x');
    CString s(text.c_str());
    EXPECT_EQ(c.length, s.GetLength());
    EXPECT_EQ(c.capacity, s.GetAllocLength());
    EXPECT_EQ(text, static_cast<const wchar_t*>(s));
    // Indexing at the length itself is valid and reads the terminator.
    EXPECT_EQ(0, s[c.length]);
  }
}

TEST(StringTest, AppendStaysInPlaceWhileThereIsRoomElseTakesTheNextBucket) {
  CString s57(std::wstring(57, L'a').c_str());
  const wchar_t* before = s57;
  // 57 characters leave 7 of the 64 free, so the append must not move the text; the unchanged
  // pointer shows that.
  s57 += L'b';
  EXPECT_EQ(before, static_cast<const wchar_t*>(s57));
  EXPECT_EQ(58, s57.GetLength());
  EXPECT_EQ(L'b', s57.GetAt(57));

  CString s64(std::wstring(64, L'a').c_str());
  before = s64;
  // Here the bucket is full: 65 characters need the 128 bucket, hence a new record and a new
  // address.
  s64 += L'b';
  EXPECT_NE(before, static_cast<const wchar_t*>(s64));
  EXPECT_EQ(128, s64.GetAllocLength());
  EXPECT_EQ(std::wstring(64, L'a') + L"b", static_cast<const wchar_t*>(s64));

  // Appending a string to itself reads it before its record goes.
  s64 += s64;
  // 65 + 65 = 130 characters exceed the capacity of 128, so this append had to change records
  // while its source was the old one.
  EXPECT_EQ(130, s64.GetLength());
  CString word(L"ab");
  // Four characters fit in the 64 already there, so source and destination are the same buffer.
  word += word;
  word += L"c";
  EXPECT_STREQ(L"ababc", word);
  EXPECT_STREQ(L"ababcxy", word + L"xy");
  EXPECT_STREQ(L"ababcababc", word + word);
}

TEST(StringTest, CopiesShareOneRecordUntilOneIsWritten) {
  CString a(L"shared");
  CString b(a);
  CString c;
  c = a;
  EXPECT_EQ(static_cast<const wchar_t*>(a), static_cast<const wchar_t*>(b));
  EXPECT_EQ(3, RecordOf(a)->nRefs);

  // Asking for write access is what separates b: it gets its own record before the pointer is
  // handed out, leaving a and c as the two holders of the old one.
  wchar_t* buffer = b.GetBuffer(0);
  buffer[0] = L'S';
  b.ReleaseBuffer();
  EXPECT_STREQ(L"shared", a);
  EXPECT_STREQ(L"Shared", b);
  EXPECT_EQ(2, RecordOf(a)->nRefs);
  EXPECT_EQ(1, RecordOf(b)->nRefs);

  // Assigning a string its own record changes nothing.
  c = a;
  EXPECT_EQ(2, RecordOf(a)->nRefs);
  c = L"other";
  EXPECT_EQ(1, RecordOf(a)->nRefs);
}

TEST(StringTest, AppendingToASharedStringLeavesItsSharersAlone) {
  const struct {
    const char* how;
    void (*append)(CString&);
  } kAppends[] = {
      {"a string", [](CString& s) { s += CString(L"!"); }},
      {"a text", [](CString& s) { s += L"!"; }},
      {"a character", [](CString& s) { s += L'!'; }},
  };
  for (const auto& c : kAppends) {
    SCOPED_TRACE(c.how);
    CString original(L"shared");
    CString appended(original);
    // Without a shared record at this point the checks below would pass without exercising
    // copy-on-write. Seven characters would fit in the capacity of 64, so only the sharing forces
    // a new record.
    ASSERT_EQ(static_cast<const wchar_t*>(original), static_cast<const wchar_t*>(appended));
    c.append(appended);
    EXPECT_STREQ(L"shared", original);
    EXPECT_EQ(6, original.GetLength());
    EXPECT_STREQ(L"shared!", appended);
    EXPECT_NE(static_cast<const wchar_t*>(original), static_cast<const wchar_t*>(appended));
    EXPECT_EQ(1, RecordOf(original)->nRefs);
    EXPECT_EQ(1, RecordOf(appended)->nRefs);
  }
}

TEST(StringTest, EmptyStringsShareTheOneStaticRecord) {
  CString a, b(L""), c(static_cast<const wchar_t*>(nullptr));
  CString d(L"x");
  d.Empty();
  for (const CString* s : {&a, &b, &c, &d}) {
    EXPECT_EQ(static_cast<const wchar_t*>(a), static_cast<const wchar_t*>(*s));
    EXPECT_EQ(1, s->IsEmpty());
    EXPECT_EQ(0, s->GetAllocLength());
  }
  // The static record is not counted: -1 stays -1 however many strings use it.
  EXPECT_EQ(-1, RecordOf(a)->nRefs);
  CString copy(a);
  EXPECT_EQ(-1, RecordOf(a)->nRefs);
  EXPECT_STREQ(L"", copy);
}

TEST(StringTest, ALockedBufferIsNeverShared) {
  CString locked(L"held");
  wchar_t* buffer = locked.LockBuffer();
  // A locked record carries the same -1, which makes copies take their own characters instead of
  // raising the count.
  EXPECT_EQ(-1, RecordOf(locked)->nRefs);

  CString copied(locked);
  CString assigned;
  assigned = locked;
  EXPECT_NE(buffer, static_cast<const wchar_t*>(copied));
  EXPECT_NE(buffer, static_cast<const wchar_t*>(assigned));
  EXPECT_STREQ(L"held", copied);
  EXPECT_STREQ(L"held", assigned);

  // Assigning into the locked string writes into the buffer its holder has.
  CString source(L"new");
  // Sharing the source's record here would leave the holder's pointer detached from the string, so
  // the characters are copied and the source's count stays 1.
  locked = source;
  EXPECT_EQ(buffer, static_cast<const wchar_t*>(locked));
  EXPECT_STREQ(L"new", buffer);
  EXPECT_EQ(1, RecordOf(source)->nRefs);
  // Emptying a locked string keeps its record and capacity rather than switching to the static
  // empty one.
  locked.Empty();
  EXPECT_EQ(buffer, static_cast<const wchar_t*>(locked));
  EXPECT_EQ(0, locked.GetLength());
  EXPECT_EQ(64, locked.GetAllocLength());

  locked.UnlockBuffer();
  locked = source;
  EXPECT_EQ(static_cast<const wchar_t*>(source), static_cast<const wchar_t*>(locked));
  EXPECT_EQ(2, RecordOf(source)->nRefs);
}

TEST(StringTest, BufferLengthsAreMeasuredOrSetAndSpareRoomIsFreed) {
  CString s;
  wchar_t* buffer = s.GetBuffer(600);
  ASSERT_NE(nullptr, buffer);
  EXPECT_EQ(600, s.GetAllocLength());
  wcscpy(buffer, L"0123456789");
  s.ReleaseBuffer();
  EXPECT_EQ(10, s.GetLength());
  s.FreeExtra();
  EXPECT_EQ(64, s.GetAllocLength());
  EXPECT_STREQ(L"0123456789", s);

  buffer = s.GetBufferSetLength(4);
  EXPECT_EQ(4, s.GetLength());
  EXPECT_STREQ(L"0123", buffer);

  // A length beyond the capacity is kept within it.
  s.ReleaseBuffer(1000);
  // 1000 is cut to the capacity of 64, and index 64 still holds a terminator, so a record has room
  // for one character more than its capacity.
  EXPECT_EQ(64, s.GetLength());
  EXPECT_EQ(0, s[64]);

  // GetBuffer never shrinks below the current characters.
  CString t(L"abcdef");
  CString shared(t);
  // t still shares its record here, so the later cut to three characters must not reach the other
  // string.
  buffer = t.GetBuffer(2);
  EXPECT_STREQ(L"abcdef", buffer);
  t.ReleaseBuffer(3);
  EXPECT_STREQ(L"abc", t);
  EXPECT_STREQ(L"abcdef", shared);
}

TEST(StringTest, ComparisonsFollowWcscmpAndWcsicmp) {
  CString s(L"Beta");
  const struct {
    const wchar_t* other;
    int exact;   // sign
    int nocase;  // sign
  } kCases[] = {{L"Beta", 0, 0}, {L"beta", -1, 0}, {L"Alpha", 1, 1}, {L"Gamma", -1, -1}, {L"", 1, 1}};
  // Only the sign of a comparison result is defined, so results are reduced to -1, 0 or 1 before
  // they are compared.
  auto sign = [](int v) { return v < 0 ? -1 : v > 0 ? 1 : 0; };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.other);
    EXPECT_EQ(c.exact, sign(s.Compare(c.other)));
    EXPECT_EQ(c.nocase, sign(s.CompareNoCase(c.other)));
  }
}

// Each pass adds two references to the one shared record and drops both at the end of the loop
// body. A lost update would leave the final count different from 1 or free the record while it is
// in use.
DWORD WINAPI CopyMany(void* param) {
  const CString& shared = *static_cast<const CString*>(param);
  for (int i = 0; i < 100000; ++i) {
    CString copy(shared);
    CString other;
    other = copy;
  }
  return 0;
}

TEST(StringTest, ReferenceCountsSurviveCopiesOnSeveralThreads) {
  CString shared(L"across threads");
  HANDLE threads[4];
  for (HANDLE& t : threads) t = CreateThread(nullptr, 0, CopyMany, &shared, 0, nullptr);
  ASSERT_EQ(WAIT_OBJECT_0, WaitForMultipleObjects(4, threads, TRUE, 60000));
  for (HANDLE t : threads) CloseHandle(t);
  EXPECT_EQ(1, RecordOf(shared)->nRefs);
  EXPECT_STREQ(L"across threads", shared);
}

}  // namespace
