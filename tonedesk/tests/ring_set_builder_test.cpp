// The converter's choice of records: most specific assignment first.
#include "ring_set_builder.h"

#include <gtest/gtest.h>

#include "latin1_code_page.h"

namespace ringfiles {
namespace {

TEST(RingSetBuilderTest, ANumbersOwnLineWinsOverItsContactWhichWinsOverItsCategories) {
  CLatin1CodePage cp;
  CRingSetBuilder b(cp);
  b.SetDatabaseCategories({L"Business", L"Family", L"Friends", L"Personal"});
  b.AddNumber(L"07700900123", L"Own.wav");
  b.AddContact(7, L"First.wav");
  b.AddContact(7, L"\\Windows\\Rings\\Contact.WAV");  // the later line wins; folder and case go
  b.AddContact(99, L"Nobody.wav");
  b.AddCategory(L"Business", L"Old.wav");
  b.AddCategory(L"business", L"Business.wav");
  b.AddCategory(L"Family", L"Family.wav");
  std::vector<ConverterContact> contacts(4);
  contacts[0] = {7, L"Business", {L"+447700900123", L"5550100"}};
  contacts[1] = {8, L"Personal, business", {L"5550200", L"5550100"}};  // 5550100 is taken already
  contacts[2] = {9, L"Friends, Family", {L"5550300"}};
  contacts[3] = {10, L"Personal", {L"5550400", L"no digits"}};
  EXPECT_EQ(
      "4\r\n"
      "700900123\tOwn.wav\r\n"
      "5550100\tContact.wav\r\n"
      "5550200\tBusiness.wav\r\n"
      "5550300\tFamily.wav\r\n",
      b.Build(contacts));
}

TEST(RingSetBuilderTest, LeavesOutWhatCouldNotBeLookedUp) {
  CLatin1CodePage cp;
  CRingSetBuilder b(cp);
  b.AddNumber(L"ext. 555", L"KeyZero.wav");     // "ext555": key 0
  b.AddNumber(L"5550500", L".wav");             // no title
  b.AddNumber(L"5550600", std::wstring(48, L'x') + L".wav");  // too long a name
  b.AddNumber(L"5550700", L"Fine.wav");
  b.AddNumber(L"5550700", L"Second.wav");       // the first line of a number wins
  EXPECT_EQ("1\r\n5550700\tFine.wav\r\n", b.Build({}));
}

TEST(RingSetBuilderTest, TheContactsFirstCategoryWithASoundWinsAndOnlyDatabaseCategoriesCount) {
  CLatin1CodePage cp;
  CRingSetBuilder b(cp);
  b.SetDatabaseCategories({L"Business", L"Family", L"Quiet"});
  b.AddCategory(L"Business", L"Business.wav");
  b.AddCategory(L"Family", L"Family.wav");
  b.AddCategory(L"Quiet", L".wav");        // no title: the category has no sound
  b.AddCategory(L"Gone", L"Gone.wav");     // not in the database
  std::vector<ConverterContact> contacts = {
      {1, L"Gone, Quiet, Family, Business", {L"5550001"}},  // the contact's order, not the file's
      {2, L"Business,Family", {L"5550002"}},
      {3, L"Gone", {L"5550003"}},
  };
  EXPECT_EQ("2\r\n5550001\tFamily.wav\r\n5550002\tBusiness.wav\r\n", b.Build(contacts));
}

TEST(RingSetBuilderTest, NumbersWithSeparatorsAndLongNumbersGetTheKeysOfTheirDigits) {
  CLatin1CodePage cp;
  CRingSetBuilder b(cp);
  // ToneDesk keeps a number's first 31 characters: so does the converter.
  b.AddNumber(L"(905) 555-1234", L"Own.wav");
  b.AddNumber(std::wstring(22, L'0') + L"123456789" + L"987654321", L"Long.wav");
  b.AddContact(4, L"Contact.wav");
  std::vector<ConverterContact> contacts = {{4, L"", {L"905-666-1234"}}};
  EXPECT_EQ("3\r\n55551234\tOwn.wav\r\n123456789\tLong.wav\r\n56661234\tContact.wav\r\n",
            b.Build(contacts));
}

}  // namespace
}  // namespace ringfiles
