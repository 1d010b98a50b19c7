// The byte formats of the ring tone files: caller keys, assignment lines read
// and written, and the Ring.Set table.
#include "ring_format.h"

#include <gtest/gtest.h>

#include <string>

#include "latin1_code_page.h"

namespace ringfiles {
namespace {

// Feeds literal numbers, names and file texts through the conversions and compares the results
// with exact keys, fields and bytes. Tables of cases hold the edges, and SCOPED_TRACE puts the
// failing row into the message. What the writers produce is also read back, through Groups or
// CRingTable::Parse, so both directions of a format have to agree. CLatin1CodePage converts
// between wide and byte text, which keeps the expected bytes the same wherever the tests run.
// Readers, writers and tables are locals, so no test here depends on what another left behind.
TEST(CallerKeyTest, TakesTheLastNineCharactersAsADecimalNumber) {
  const struct {
    const wchar_t* number;
    int32_t key;
  } kCases[] = {
      {L"12345678", 12345678},       // 8 characters: taken whole
      {L"123456789", 123456789},     // 9: taken whole
      {L"0123456789", 123456789},    // 10: the first one goes
      {L"+447700900123", 700900123}, // the country code goes with the rest
      {L"+12345", 12345},            // a sign inside the taken text counts
      {L"-1234", -1234},
      {L"  42", 42},                 // leading blanks are skipped
      {L"x12345678", 0},             // a leading non-digit gives 0
      {L"12345678x", 12345678},      // digits up to the first non-digit
      {L"#12345678", 0},
      {L"", 0},
      {L"999999999", 999999999},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << "number " << c.number);
    EXPECT_EQ(c.key, CallerKey(c.number));
  }
}

// Separators go before the last nine characters are taken. "(905) 555-1234" becomes 9055551234,
// its last nine are 055551234, and the leading zero vanishes in the number: key 55551234. Cutting
// first would leave " 555-1234", which stops at the hyphen and gives 555.
TEST(CallerKeyTest, NumbersWrittenWithSeparatorsMeetTheDigitsACallReports) {
  const struct {
    const wchar_t* stored;
    const wchar_t* called;
  } kCases[] = {
      {L"905-666-1234", L"9056661234"},
      {L"(905) 555-1234", L"9055551234"},
      {L"905.555.1234", L"9055551234"},
      {L"905/555 12 34", L"9055551234"},
      {L"+44 (0) 7700 900-123", L"+447700900123"},
      {L" (555) 1234", L"5551234"},
      {L"-555 1234", L"-5551234"},   // the sign in front stays
      {L"+1 234", L"+1234"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << "stored " << c.stored);
    // Without this check two numbers that both gave key 0 would pass the comparison below.
    EXPECT_NE(0, CallerKey(c.called));
    EXPECT_EQ(CallerKey(c.called), CallerKey(c.stored));
  }
  // Two "(xxx) 555-..." numbers no longer share the key 555.
  EXPECT_NE(CallerKey(L"(905) 555-1234"), CallerKey(L"(416) 555-9876"));
  EXPECT_EQ(55551234, CallerKey(L"(905) 555-1234"));
  EXPECT_EQ(-5551234, CallerKey(L"-555 1234"));
}

// Saturation matters to callers that read a count: wrapped round, "2147483648" would turn
// negative, while INT32_MAX still works as an upper limit in RingTableTest below.
TEST(ParseDecimalTest, SaturatesOutOfRangeAndStopsAtTheFirstNonDigit) {
  const struct {
    const char* text;
    int32_t value;
  } kCases[] = {
      {"2147483647", INT32_MAX}, {"2147483648", INT32_MAX}, {"99999999999999999999", INT32_MAX},
      {"-2147483648", INT32_MIN}, {"-99999999999999", INT32_MIN}, {"12ab", 12},
      {"ab12", 0},               {"+", 0},                  {"\t\v 7", 7},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.value, ParseDecimal(c.text, strlen(c.text)));
  }
}

// The title runs from behind the last backslash to the last dot, so "a.b.wav" keeps its inner dot.
// When nothing is left between the two, the result is 0 and there is no title.
TEST(RingToneTitleTest, StripsFolderAndExtension) {
  const struct {
    const wchar_t* name;
    const wchar_t* title;  // nullptr: no title
  } kCases[] = {
      {L"Chime.wav", L"Chime"},
      {L"\\Windows\\Rings\\Old Phone.wav", L"Old Phone"},
      {L"a.b.wav", L"a.b"},
      {L"NoDot", L"NoDot"},
      {L".wav", nullptr},
      {L"\\Windows\\", nullptr},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << std::wstring(c.name).size());
    wchar_t out[kMaxTitle + 1] = L"sentinel";
    EXPECT_EQ(c.title ? 1 : 0, RingToneTitle(c.name, out, kMaxTitle + 1));
    if (c.title) EXPECT_EQ(std::wstring(c.title), std::wstring(out));
  }
}

// Renders the groups as "kind|key|sound;" so that a whole text can be checked with one comparison.
// Fields come as pointer and length, so each string is built with its length and not up to a zero
// byte.
std::string Groups(const std::string& text) {
  CAssignmentReader reader(text.data(), text.size());
  AssignmentGroup g;
  std::string out;
  while (reader.Next(&g)) {
    out += std::string(g.kind, g.kindLen) + "|" + std::string(g.key, g.keyLen) + "|" +
           std::string(g.sound, g.soundLen) + ";";
  }
  return out;
}

// Fields are counted, not lines: any run of TAB, CR and LF separates, and three fields make a
// group. "2\t8\r\n" at the end leaves two fields over, so no group comes out and EndedInsideGroup
// reports the rest.
TEST(AssignmentReaderTest, CutsGroupsOfThreeAndDropsAnIncompleteLast) {
  const struct {
    const char* label;
    std::string text;
    std::string groups;
    bool endedInside;
  } kCases[] = {
      {"two lines", "3\tBusiness\tChime.wav\r\n3\tFamily\tBell.wav\r\n",
       "3|Business|Chime.wav;3|Family|Bell.wav;", false},
      {"no final line end", "1\t5551234\tChime.wav", "1|5551234|Chime.wav;", false},
      {"last line lacks its sound", "2\t7\tChime.wav\r\n2\t8\r\n", "2|7|Chime.wav;", true},
      {"last line holds its kind only", "2\t7\tChime.wav\r\n2", "2|7|Chime.wav;", true},
      {"runs of separators count as one", "\r\n\r\n1\t\t\t555\r\n\tA.wav\n\n", "1|555|A.wav;", false},
      {"blanks belong to the field", "3\tMy Group\tOld Phone.wav\r\n",
       "3|My Group|Old Phone.wav;", false},
      {"kind is not examined", "x\t1\ty.wav\r\n", "x|1|y.wav;", false},
      {"text ends at a zero byte", std::string("1\t2\t3.wav\r\n1\t4\0\t5.wav\r\n", 22),
       "1|2|3.wav;", true},
      {"empty", "", "", false},
      {"only separators", "\t\r\n\t", "", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(c.groups, Groups(c.text));
    // Groups keeps its reader to itself, so a second one is run to the end here; EndedInsideGroup
    // is asked after Next has refused.
    CAssignmentReader reader(c.text.data(), c.text.size());
    AssignmentGroup g;
    while (reader.Next(&g)) {
    }
    EXPECT_EQ(c.endedInside, reader.EndedInsideGroup());
  }
}

TEST(AssignmentWriterTest, WritesOneLinePerEntryInTheFilesFormat) {
  CLatin1CodePage cp;
  CAssignmentWriter categories(kCategoryAssignment, cp);
  EXPECT_EQ(1, categories.Add(L"Business", L"Chime"));
  EXPECT_EQ(1, categories.Add(L"Caf\u00e9", L"Old Phone"));
  // The writer adds ".wav" itself. In the expected text the escape \xe9 ends at the next
  // backslash; a hex digit right behind it would be drawn into the escape.
  EXPECT_EQ("3\tBusiness\tChime.wav\r\n3\tCaf\xe9\tOld Phone.wav\r\n", categories.Bytes());

  CAssignmentWriter contacts(kContactAssignment, cp);
  EXPECT_EQ(1, contacts.Add(-17, L"Chime"));
  EXPECT_EQ(1, contacts.Add(4096, L"Bell"));
  EXPECT_EQ("2\t-17\tChime.wav\r\n2\t4096\tBell.wav\r\n", contacts.Bytes());

  CAssignmentWriter phones(kPhoneAssignment, cp);
  // A writer without entries yields no bytes at all, which makes the file of an empty list empty.
  // CRingSetWriter differs: it starts with a count line.
  EXPECT_EQ("", phones.Bytes());
  EXPECT_EQ(1, phones.Add(L"+44 7700 900123", L"Chime"));
  EXPECT_EQ("1\t+44 7700 900123\tChime.wav\r\n", phones.Bytes());
}

// A refused entry costs one assignment, whereas an empty field or a stray TAB written out would
// change how every group behind it is cut.
TEST(AssignmentWriterTest, SkipsLinesThatCouldNotBeReadBackAsMeant) {
  CLatin1CodePage cp;
  // With 260 for the buffer this is 244 letters. Adding "12345" gives a field of 249, and 2 + 249
  // + 8 bytes plus the ending zero fill 260 exactly; "123456" needs 261 and is refused.
  const std::wstring longest(kLineBufferBytes - 11 - 5, L'n');  // "3\t" n "\tT.wav\r\n" + 0 = 260
  const struct {
    const char* label;
    std::wstring field;
    std::wstring title;
    int added;
  } kCases[] = {
      {"empty field would shift every later group", L"", L"Chime", 0},
      {"empty title", L"Business", L"", 0},
      {"TAB inside a field", L"Bus\tiness", L"Chime", 0},
      {"line end inside a title", L"Business", L"Chi\r\nme", 0},
      {"not in the code page", L"\u0416", L"Chime", 0},
      {"exactly fills the line buffer", longest + L"12345", L"T", 1},
      {"one byte over the line buffer", longest + L"123456", L"T", 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    CAssignmentWriter w(kCategoryAssignment, cp);
    EXPECT_EQ(c.added, w.Add(c.field.c_str(), c.title.c_str()));
    if (c.added) {
      // The ending zero takes a place in the line buffer but is not part of the bytes, hence one
      // less.
      EXPECT_EQ(size_t(kLineBufferBytes - 1), w.Bytes().size());
      EXPECT_EQ("3|" + std::string(c.field.begin(), c.field.end()) + "|T.wav;", Groups(w.Bytes()));
    } else {
      // Add leaves nothing of a refused line behind, not even its kind.
      EXPECT_EQ("", w.Bytes());
    }
  }
}

// Makes a std::wstring so that EXPECT_EQ compares characters, not addresses.
std::wstring Name(const CRingTable& t, int i) { return t.At(i).name; }

// The count in the first line is an upper limit, and the records really there decide the rest: 5
// announced and 2 present give 2. A negative or unreadable count gives an empty table, even with
// good records behind it.
TEST(RingTableTest, ReadsAtMostTheAnnouncedRecords) {
  CLatin1CodePage cp;
  const std::string five = "10\tA.wav\r\n20\tB.wav\r\n30\tC.wav\r\n40\tD.wav\r\n50\tE.wav\r\n";
  const struct {
    const char* label;
    std::string text;
    int count;
  } kCases[] = {
      {"says 3, holds 5", "3\r\n" + five, 3},
      {"says 5, holds 2", "5\r\n10\tA.wav\r\n20\tB.wav\r\n", 2},
      {"says 5, holds 5", "5\r\n" + five, 5},
      {"says 0", "0\r\n" + five, 0},
      {"negative count", "-3\r\n" + five, 0},
      {"count of 2^31", "2147483648\r\n" + five, 5},
      {"count not a number", "many\r\n" + five, 0},
      {"empty file", "", 0},
      {"count only", "7\r\n", 0},
      {"last record lacks its name", "3\r\n10\tA.wav\r\n20\r\n", 1},
      {"binary garbage", std::string("\x01\xff\x00\x7f\t\t\r", 7), 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    CRingTable t;
    EXPECT_EQ(c.count, t.Parse(c.text.data(), c.text.size(), cp));
    EXPECT_EQ(c.count, t.Count());
    if (c.count >= 2) {
      EXPECT_EQ(10, t.At(0).key);
      EXPECT_EQ(L"B.wav", Name(t, 1));
    }
  }
}

// A skipped record takes no place in the table: the keys 1, 2, 3, 4 become 1, 3, 4, so At(1) is
// the record of key 3. A name of exactly kMaxSoundName characters still fits.
TEST(RingTableTest, SkipsRecordsWhoseNameDoesNotFitAndKeepsTheRest) {
  CLatin1CodePage cp;
  const std::string fits(kMaxSoundName, 'f');
  const std::string tooLong(kMaxSoundName + 1, 'l');
  const std::string text = "4\r\n1\t" + fits + "\r\n2\t" + tooLong + "\r\n3\tCaf\xe9.wav\r\n4\tD.wav\r\n";
  CRingTable t;
  // ASSERT, because the positions 0 to 2 read below exist only if three records were kept.
  ASSERT_EQ(3, t.Parse(text.data(), text.size(), cp));
  EXPECT_EQ(1, t.At(0).key);
  EXPECT_EQ(std::wstring(fits.begin(), fits.end()), Name(t, 0));
  EXPECT_EQ(3, t.At(1).key);
  EXPECT_EQ(L"Caf\u00e9.wav", Name(t, 1));
  EXPECT_EQ(4, t.At(2).key);
}

// The number is turned into its key before the search, so "+447700900123" and "07700900123" both
// meet 700900123. Of two records with that key the earlier one answers.
TEST(RingTableTest, LookUpFindsTheFirstRecordOfTheCallersKey) {
  CLatin1CodePage cp;
  const std::string text =
      "4\r\n700900123\tFirst.wav\r\n5551234\tOther.wav\r\n700900123\tSecond.wav\r\n0\tZero.wav\r\n";
  CRingTable t;
  ASSERT_EQ(4, t.Parse(text.data(), text.size(), cp));
  const struct {
    const wchar_t* number;
    const wchar_t* sound;  // nullptr: no record
  } kCases[] = {
      {L"+447700900123", L"First.wav"},
      {L"07700900123", L"First.wav"},
      {L"5551234", L"Other.wav"},
      {L"5551235", nullptr},
      {L"x5551234", L"Zero.wav"},  // a number that gives key 0 meets a record of key 0
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << CallerKey(c.number));
    wchar_t out[kMaxSoundName + 1] = L"sentinel";
    EXPECT_EQ(c.sound ? 1 : 0, t.Lookup(c.number, out, kMaxSoundName + 1));
    // On a miss the caller's buffer keeps what it held, shown by the sentinel.
    EXPECT_EQ(std::wstring(c.sound ? c.sound : L"sentinel"), std::wstring(out));
  }
  t.Clear();
  EXPECT_EQ(0, t.Count());
  wchar_t out[kMaxSoundName + 1];
  EXPECT_EQ(0, t.Lookup(L"5551234", out, kMaxSoundName + 1));
}

// The count stands first in the text but follows the adds: "0" before the first, "2" after two
// accepted and three refused ones. A refused record must not be counted, or the count line would
// announce more than follows.
TEST(RingSetWriterTest, WritesCountThenRecordsAndReadsBackTheSame) {
  CLatin1CodePage cp;
  CRingSetWriter w(cp);
  EXPECT_EQ("0\r\n", w.Bytes());
  EXPECT_EQ(1, w.Add(700900123, L"Chime.wav"));
  EXPECT_EQ(1, w.Add(-5, L"Old Phone.wav"));
  EXPECT_EQ(0, w.Add(1, std::wstring(kMaxSoundName + 1, L'x').c_str()));
  EXPECT_EQ(0, w.Add(1, L""));
  EXPECT_EQ(0, w.Add(1, L"a\tb.wav"));
  EXPECT_EQ("2\r\n700900123\tChime.wav\r\n-5\tOld Phone.wav\r\n", w.Bytes());
  // One named string gives data() and size() the same buffer, alive for the whole Parse call.
  const std::string bytes = w.Bytes();
  CRingTable t;
  ASSERT_EQ(2, t.Parse(bytes.data(), bytes.size(), cp));
  EXPECT_EQ(-5, t.At(1).key);
  EXPECT_EQ(L"Old Phone.wav", Name(t, 1));
}

}  // namespace
}  // namespace ringfiles
