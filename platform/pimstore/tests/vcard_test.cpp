// Contacts read from vCard text.
#include "vcard.h"

#include <gtest/gtest.h>

#include <string.h>

namespace pimstore {
namespace {

// The vector starts empty, so the returned count of appended contacts must equal its size.
std::vector<VCardContact> Parse(const std::string& text) {
  std::vector<VCardContact> contacts;
  EXPECT_EQ(ParseVCards(text.data(), text.size(), &contacts), contacts.size());
  return contacts;
}

// The first card ends its lines with CR LF and the second with LF alone, so both line endings are
// covered.
TEST(VCardTest, ReadsNameIdentifierCategoriesAndNumbers) {
  const std::vector<VCardContact> c = Parse(
      "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ann Able\r\nUID:4101\r\n"
      "CATEGORIES:Business,Personal\r\nTEL;TYPE=CELL:+44 7700 900123\r\n"
      "TEL;TYPE=WORK,VOICE:555-0100\r\nitem1.TEL;WORK:555-0101\r\nTEL:555-0199\r\nEND:VCARD\r\n"
      "BEGIN:VCARD\nVERSION:2.1\nN:Baker;Bob;;;\nUID:not a number\nTEL;HOME:5550\n 123\nEND:VCARD\n");
  ASSERT_EQ(2u, c.size());
  EXPECT_EQ("Ann Able", c[0].name);
  EXPECT_EQ(4101, c[0].uid);
  EXPECT_EQ("Business, Personal", c[0].categories);
  EXPECT_EQ("+44 7700 900123", c[0].phones[kMobilePhone]);
  // "TYPE=WORK,VOICE" and the bare "WORK" both count as work numbers and fill the two business
  // slots in file order.
  EXPECT_EQ("555-0100", c[0].phones[kBusinessPhone]);
  EXPECT_EQ("555-0101", c[0].phones[kBusiness2Phone]);
  EXPECT_EQ("555-0199", c[0].phones[kHomePhone]) << "an untyped number takes the first free slot";
  EXPECT_EQ("Bob Baker", c[1].name);
  // A UID that is not a number leaves 0 but does not cost the card its place.
  EXPECT_EQ(0, c[1].uid);
  EXPECT_EQ("5550123", c[1].phones[kHomePhone]) << "a folded line is unfolded";
}

TEST(VCardTest, EveryLineEndAndFoldingInItReadsTheSame) {
  const char* const kLineEnds[] = {"\r\n", "\n", "\r\r\n"};
  for (const char* end : kLineEnds) {
    SCOPED_TRACE(testing::Message() << "line end of " << strlen(end) << " bytes");
    const std::string e = end;
    const std::vector<VCardContact> c =
        Parse("BEGIN:VCARD" + e + "VERSION:2.1" + e + "FN:Ann" + e + " Able" + e + "UID:41" + e +
              "CATEGORIES:Busi" + e + "\tness" + e + "TEL;CELL:(905) 555-" + e + " 1234" + e + "END:VCARD" + e);
    ASSERT_EQ(1u, c.size());
    EXPECT_EQ("AnnAble", c[0].name);
    EXPECT_EQ(41, c[0].uid);
    EXPECT_EQ("Business", c[0].categories);
    EXPECT_EQ("(905) 555-1234", c[0].phones[kMobilePhone]);
  }
}

// The contacts column is the number of cards that survive. The long NOTE line is 5 + 4096 bytes
// and so exceeds kMaxLineBytes, and the garbage row passes its length of 9 because its first byte
// is zero.
TEST(VCardTest, DropsWhatIsIncompleteOrTooLong) {
  const struct {
    const char* label;
    std::string text;
    size_t contacts;
  } kCases[] = {
      {"no END", "BEGIN:VCARD\r\nFN:Ann\r\n", 0},
      {"END without BEGIN", "FN:Ann\r\nEND:VCARD\r\n", 0},
      {"no name", "BEGIN:VCARD\r\nTEL:1\r\nEND:VCARD\r\n", 0},
      {"over-long line skipped, card kept",
       "BEGIN:VCARD\r\nFN:Ann\r\nNOTE:" + std::string(kMaxLineBytes, 'x') + "\r\nEND:VCARD\r\n", 1},
      {"over-long field skipped", "BEGIN:VCARD\r\nFN:" + std::string(kMaxFieldBytes + 1, 'x') + "\r\nEND:VCARD\r\n", 0},
      {"UID out of range", "BEGIN:VCARD\r\nFN:A\r\nUID:2147483648\r\nEND:VCARD\r\n", 1},
      {"binary garbage", std::string("\0\xff\r\n:\x01;;\n", 9), 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    const std::vector<VCardContact> got = Parse(c.text);
    EXPECT_EQ(c.contacts, got.size());
    // No kept card has a usable UID: 2147483648 is one more than INT32_MAX and reads as 0.
    for (const VCardContact& v : got) EXPECT_EQ(0, v.uid);
  }
}

}  // namespace
}  // namespace pimstore
