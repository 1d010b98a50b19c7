// Contacts read from vCard text (versions 2.1 and 3.0, UTF-8): the contacts
// store keeps its contacts in this form and loads them from a person's vCard
// files. Only what the store offers is taken: the name, a numeric UID as the
// object identifier, the categories and up to six telephone numbers. Free of
// Windows headers, so that the reader builds natively for fuzzing.
//
// Classes in this file:
//   VCardContact   one contact as read
//   PhoneSlot      the telephone numbers a contact has room for
// Functions: ParseVCards
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

namespace pimstore {

enum PhoneSlot {
  kMobilePhone,
  kHomePhone,
  kBusinessPhone,
  kHome2Phone,
  kBusiness2Phone,
  kCarPhone,
  kPhoneSlots
};

// Bounds that keep any input cheap to read.
constexpr size_t kMaxLineBytes = 4096;
constexpr size_t kMaxFieldBytes = 255;
constexpr size_t kMaxContacts = 10000;

struct VCardContact {
  std::string name;        // FN, else N's given and family names
  int32_t uid = 0;         // a UID of 1 to 2^31 - 1 in decimal, else 0
  std::string categories;  // "Business, Personal"
  std::string phones[kPhoneSlots];
};

// Appends every complete card (BEGIN:VCARD ... END:VCARD) of text to contacts;
// cards without a name are dropped, as are lines longer than kMaxLineBytes and
// fields longer than kMaxFieldBytes. The number of contacts appended.
size_t ParseVCards(const char* text, size_t len, std::vector<VCardContact>* contacts);

}  // namespace pimstore
