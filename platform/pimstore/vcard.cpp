#include "vcard.h"

#include <string.h>

namespace pimstore {

namespace {

// Folds ASCII letters only, whatever the locale, so the bytes of multi-byte UTF-8 characters pass
// unchanged.
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Only a is folded, so b must be given in upper case or it can never match.
bool EqualsNoCase(const std::string& a, const char* b) {
  const size_t n = strlen(b);
  if (a.size() != n) return false;
  for (size_t i = 0; i < n; ++i)
    if (Upper(a[i]) != b[i]) return false;
  return true;
}

// The word must be in upper case. It is found anywhere in the text, so "TYPE=CELL" and a bare
// "CELL" both match.
bool ContainsNoCase(const std::string& text, const char* word) {
  std::string upper;
  for (char c : text) upper += Upper(c);
  return upper.find(word) != std::string::npos;
}

// The value with vCard escapes undone ("\," "\;" "\\" "\n") and trimmed.
std::string Unescape(const std::string& value) {
  std::string out;
  for (size_t i = 0; i < value.size(); ++i) {
    char c = value[i];
    // A backslash at the very end has nothing to escape and is kept as it is.
    if (c == '\\' && i + 1 < value.size()) {
      c = value[++i];
      if (c == 'n' || c == 'N') c = ' ';
    }
    out += c;
  }
  // Trimming comes after unescaping, so a blank made from a leading or trailing "\n" goes too.
  const size_t first = out.find_first_not_of(" \t");
  // A value of blanks alone must leave here, since substr throws when its start is npos.
  if (first == std::string::npos) return std::string();
  return out.substr(first, out.find_last_not_of(" \t") - first + 1);
}

// Splits at separator bytes that are not escaped.
std::vector<std::string> Split(const std::string& value, char separator) {
  // Starting with one empty part means the result is never empty, so callers may read parts[0]
  // unchecked. "Baker;Bob;;;" gives five parts, the last three empty.
  std::vector<std::string> parts(1);
  for (size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '\\' && i + 1 < value.size()) {
      // The backslash stays in the part because Unescape runs on each part later: "a\,b,c" splits
      // into "a\,b" and "c".
      parts.back() += value[i];
      parts.back() += value[++i];
    } else if (value[i] == separator) {
      parts.emplace_back();
    } else {
      parts.back() += value[i];
    }
  }
  return parts;
}

int32_t ParseUid(const std::string& value) {
  // Ten digits are enough for INT32_MAX and cannot overflow the 64-bit sum, so one range check
  // after the loop suffices.
  if (value.empty() || value.size() > 10) return 0;
  int64_t n = 0;
  for (char c : value) {
    if (c < '0' || c > '9') return 0;
    n = n * 10 + (c - '0');
  }
  return n > 0 && n <= INT32_MAX ? static_cast<int32_t>(n) : 0;
}

// Puts the number into the first free slot of its kind. The kinds are tested in a fixed order, so
// a number marked both HOME and CELL is a mobile number.
void AddPhone(VCardContact* contact, const std::string& params, const std::string& number) {
  if (number.empty()) return;
  static const PhoneSlot kUntyped[] = {kMobilePhone, kHomePhone, kBusinessPhone, kHome2Phone, kBusiness2Phone, kCarPhone};
  static const PhoneSlot kCell[] = {kMobilePhone};
  static const PhoneSlot kCar[] = {kCarPhone};
  static const PhoneSlot kHome[] = {kHomePhone, kHome2Phone};
  static const PhoneSlot kWork[] = {kBusinessPhone, kBusiness2Phone};
  const PhoneSlot* slots = kUntyped;
  // This count must equal the length of kUntyped; a new PhoneSlot needs an entry there as well.
  size_t count = kPhoneSlots;
  if (ContainsNoCase(params, "CELL")) slots = kCell, count = 1;
  else if (ContainsNoCase(params, "CAR")) slots = kCar, count = 1;
  else if (ContainsNoCase(params, "HOME")) slots = kHome, count = 2;
  else if (ContainsNoCase(params, "WORK")) slots = kWork, count = 2;
  // When every slot of the kind is taken the number is dropped: a third HOME number does not move
  // to another kind.
  for (size_t i = 0; i < count; ++i) {
    if (contact->phones[slots[i]].empty()) {
      contact->phones[slots[i]] = number;
      return;
    }
  }
}

// Applies one unfolded content line to the card being read.
void ApplyLine(const std::string& line, VCardContact* contact, std::string* structuredName) {
  const size_t colon = line.find(':');
  if (colon == std::string::npos) return;
  const std::string head = line.substr(0, colon);
  const std::string value = line.substr(colon + 1);
  // The limit applies to the raw bytes, before escapes are undone. The field then keeps whatever
  // an earlier line gave it.
  if (value.size() > kMaxFieldBytes) return;
  const size_t semicolon = head.find(';');
  std::string name = head.substr(0, semicolon);
  // A group prefix ("item1.TEL") does not change the property.
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos) name = name.substr(dot + 1);
  const std::string params = semicolon == std::string::npos ? std::string() : head.substr(semicolon + 1);
  if (EqualsNoCase(name, "FN")) {
    contact->name = Unescape(value);
  } else if (EqualsNoCase(name, "N")) {
    // Splitting before unescaping keeps an escaped semicolon inside a name. "Baker;Bob" becomes
    // "Bob Baker", and with one half missing the other stands alone without a blank.
    const std::vector<std::string> parts = Split(value, ';');
    const std::string family = Unescape(parts[0]);
    const std::string given = parts.size() > 1 ? Unescape(parts[1]) : std::string();
    *structuredName = given.empty() ? family : family.empty() ? given : given + " " + family;
  } else if (EqualsNoCase(name, "UID")) {
    contact->uid = ParseUid(Unescape(value));
  } else if (EqualsNoCase(name, "CATEGORIES")) {
    std::string joined;
    for (const std::string& part : Split(value, ',')) {
      const std::string category = Unescape(part);
      // Empty entries are left out, so "Business,,Personal" still gives "Business, Personal".
      if (category.empty()) continue;
      if (!joined.empty()) joined += ", ";
      joined += category;
    }
    contact->categories = joined;
  } else if (EqualsNoCase(name, "TEL")) {
    AddPhone(contact, params, Unescape(value));
  }
}

}  // namespace

size_t ParseVCards(const char* text, size_t len, std::vector<VCardContact>* contacts) {
  size_t added = 0;
  bool inCard = false;
  VCardContact card;
  std::string structuredName, line;
  size_t pos = 0;
  // Reads the next physical line into next; false at the end.
  auto nextLine = [&](std::string* next, bool* tooLong) {
    if (pos >= len) return false;
    const char* start = text + pos;
    const void* nl = memchr(start, '\n', len - pos);
    size_t n = nl ? static_cast<size_t>(static_cast<const char*>(nl) - start) : len - pos;
    pos += n + (nl ? 1 : 0);
    // CR LF, LF and the CR CR LF some phones write all end a line.
    while (n && start[n - 1] == '\r') --n;
    *tooLong = n > kMaxLineBytes;
    next->assign(start, *tooLong ? 0 : n);
    return true;
  };
  std::string physical;
  bool tooLong = false, lineTooLong = false;
  bool have = nextLine(&physical, &tooLong);
  while (have) {
    line = physical;
    lineTooLong = tooLong;
    // Continuation lines begin with a blank and belong to the line before.
    while ((have = nextLine(&physical, &tooLong)) && !physical.empty() &&
           (physical[0] == ' ' || physical[0] == '\t')) {
      lineTooLong = lineTooLong || tooLong || line.size() + physical.size() > kMaxLineBytes;
      if (!lineTooLong) line.append(physical, 1, std::string::npos);
    }
    if (lineTooLong) continue;
    if (EqualsNoCase(line, "BEGIN:VCARD")) {
      inCard = true;
      card = VCardContact();
      structuredName.clear();
    } else if (EqualsNoCase(line, "END:VCARD")) {
      if (inCard) {
        if (card.name.empty()) card.name = structuredName;
        if (!card.name.empty() && contacts->size() < kMaxContacts) {
          contacts->push_back(card);
          ++added;
        }
      }
      inCard = false;
    } else if (inCard) {
      ApplyLine(line, &card, &structuredName);
    }
  }
  return added;
}

}  // namespace pimstore
