// The converter's choice of records: most specific assignment first.
#include "ring_set_builder.h"

#include <gtest/gtest.h>

#include "latin1_code_page.h"

namespace ringfiles {
namespace {

TEST(RingSetBuilderTest, ANumbersOwnLineWinsOverItsContactWhichWinsOverItsCategories) {
  CLatin1CodePage cp;
  CRingSetBuilder b(cp);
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
  b.AddNumber(L"(555)", L"KeyZero.wav");        // last nine "(555)": key 0
  b.AddNumber(L"5550500", L".wav");             // no title
  b.AddNumber(L"5550600", std::wstring(48, L'x') + L".wav");  // too long a name
  b.AddNumber(L"5550700", L"Fine.wav");
  b.AddNumber(L"5550700", L"Second.wav");       // the first line of a number wins
  EXPECT_EQ("1\r\n5550700\tFine.wav\r\n", b.Build({}));
}

}  // namespace
}  // namespace ringfiles
