/*
 * Reads and writes the ring tone files on top of one tokenizer and one decimal parser.
 * CAssignmentReader and CRingTable::Parse pull tokens from CRingTokens, and both writers refuse
 * fields holding its separators. CallerKey serves both the building of records and their lookup,
 * so changing it makes existing Ring.Set files miss.
 */
#include "ring_format.h"

#include <stdio.h>
#include <string.h>
#include <wchar.h>

#include <new>
#include <string>

namespace ringfiles {

namespace {

// Tabs and line ends cut alike, so a record is known by its count of tokens, not by its line; an
// empty field would shift those after it.
constexpr char kFieldSeparators[] = "\t\r\n";
constexpr char kLineSeparators[] = "\r\n";

template <typename Char>
bool IsBlank(Char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

template <typename Char>
int32_t ParseDecimalOf(const Char* text, size_t len) {
  size_t i = 0;
  while (i < len && IsBlank(text[i])) ++i;
  bool negative = false;
  if (i < len && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int64_t value = 0;
  for (; i < len && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    // Testing after each digit keeps value far from 64-bit overflow however long the run is.
    // "-2147483648" also leaves here, with INT32_MIN as its exact value.
    if (value > INT32_MAX) {
      // Like the platform's conversion: out of range gives the nearest bound.
      return negative ? INT32_MIN : INT32_MAX;
    }
  }
  return static_cast<int32_t>(negative ? -value : value);
}

// True when the wide text holds one of the files' separators.
bool HoldsSeparator(const wchar_t* text) {
  for (; *text; ++text)
    if (*text == L'\t' || *text == L'\r' || *text == L'\n') return true;
  return false;
}

}  // namespace

CRingTokens::CRingTokens(const char* text, size_t len) : pos_(text), end_(text) {
  // In Next, strchr also finds the terminator of the separator string, so a zero byte would pass
  // for a separator; the text therefore ends before it.
  const void* zero = len ? memchr(text, 0, len) : nullptr;
  end_ = zero ? static_cast<const char*>(zero) : text + len;
}

bool CRingTokens::Next(const char* separators, const char** token, size_t* len) {
  while (pos_ < end_ && strchr(separators, *pos_)) ++pos_;
  if (pos_ == end_) return false;
  const char* start = pos_;
  while (pos_ < end_ && !strchr(separators, *pos_)) ++pos_;
  *token = start;
  *len = static_cast<size_t>(pos_ - start);
  return true;
}

int32_t ParseDecimal(const char* text, size_t len) { return ParseDecimalOf(text, len); }
int32_t ParseDecimal(const wchar_t* text, size_t len) { return ParseDecimalOf(text, len); }

// Phones and mail programs write "(905) 555-1234" or "905.555.1234" for the
// 9055551234 a call reports; without its separators a stored number meets the
// caller's. A sign or plus in front is part of the number and stays.
int32_t CallerKey(const wchar_t* number) {
  std::wstring digits;
  const wchar_t* p = number;
  while (IsBlank(*p) && *p) ++p;
  if (*p == L'+' || *p == L'-') digits += *p++;
  for (; *p; ++p)
    if (!wcschr(L" -.()/", *p)) digits += *p;
  // Nine digits are at most 999999999, so the key cannot saturate. "(905) 555-1234" becomes
  // "9055551234" and gives 55551234. A sign counts as one of the nine characters: "-123" gives
  // -123, while a long number loses its sign with its front.
  const size_t kKeyDigits = 9;
  const size_t len = digits.size();
  const size_t start = len < kKeyDigits ? 0 : len - kKeyDigits;
  return ParseDecimal(digits.c_str() + start, len - start);
}

int RingToneTitle(const wchar_t* name, wchar_t* out, size_t cap) {
  const wchar_t* base = name;
  for (const wchar_t* p = name; *p; ++p)
    if (*p == L'\\' || *p == L'/') base = p + 1;
  // Searched from base on, so that a dot in a folder name is not taken for the extension:
  // "\a.b\Bell.old.wav" gives "Bell.old". ".wav" has an empty title and gives 0.
  const wchar_t* dot = wcsrchr(base, L'.');
  const size_t len = dot ? static_cast<size_t>(dot - base) : wcslen(base);
  if (len == 0 || len + 1 > cap) return 0;
  wmemcpy(out, base, len);
  out[len] = 0;
  return 1;
}

bool CAssignmentReader::Next(AssignmentGroup* group) {
  // Filled locally so that the caller's group stays untouched when the text ends after one or two
  // tokens.
  AssignmentGroup g;
  if (!tokens_.Next(kFieldSeparators, &g.kind, &g.kindLen)) return false;
  if (!tokens_.Next(kFieldSeparators, &g.key, &g.keyLen) ||
      !tokens_.Next(kFieldSeparators, &g.sound, &g.soundLen)) {
    endedInside_ = true;
    return false;
  }
  *group = g;
  return true;
}

int CAssignmentWriter::Add(const wchar_t* field, const wchar_t* title) {
  if (!field || !title || !*field || !*title || HoldsSeparator(field) || HoldsSeparator(title))
    return 0;
  // "K\t<field>\t<title>.wav\r\n" and a terminator must fit the line buffer.
  char line[kLineBufferBytes];
  const char kTail[] = ".wav\r\n";
  const int kTailBytes = sizeof(kTail);  // with the terminator
  int used = 0;
  line[used++] = static_cast<char>('0' + kind_);
  line[used++] = '\t';
  int n = codePage_.ToAnsi(field, line + used, kLineBufferBytes - used);
  if (n <= 0) return 0;
  used += n;
  // The 2 is the tab and at least one byte of title; the test also keeps the space passed to the
  // next conversion positive. The fixed parts take 10 bytes with the terminator, leaving 250 for
  // field and title together.
  if (used + 2 + kTailBytes > kLineBufferBytes) return 0;
  line[used++] = '\t';
  n = codePage_.ToAnsi(title, line + used, kLineBufferBytes - used);
  if (n <= 0 || used + n + kTailBytes > kLineBufferBytes) return 0;
  used += n;
  memcpy(line + used, kTail, kTailBytes - 1);
  used += kTailBytes - 1;
  bytes_.append(line, static_cast<size_t>(used));
  return 1;
}

int CAssignmentWriter::Add(int32_t objectId, const wchar_t* title) {
  char digits[16];
  const int n = snprintf(digits, sizeof(digits), "%d", static_cast<int>(objectId));
  wchar_t id[16];
  for (int i = 0; i <= n; ++i) id[i] = static_cast<wchar_t>(digits[i]);
  return Add(id, title);
}

int CRingTable::Parse(const char* text, size_t len, const CCodePage& codePage) {
  Clear();
  CRingTokens tokens(text, len);
  const char* token;
  size_t tokenLen;
  // The count line is cut at line ends only; the records after it are cut at tabs too.
  if (!tokens.Next(kLineSeparators, &token, &tokenLen)) return 0;
  const int32_t announced = ParseDecimal(token, tokenLen);
  if (announced <= 0) return 0;
  // Each record takes at least two bytes of the text, so no honest count is
  // larger; a bigger one must not make the table allocate it.
  const size_t fitting = len / 2;
  const size_t capacity =
      static_cast<size_t>(announced) < fitting ? static_cast<size_t>(announced) : fitting;
  if (capacity == 0) return 0;
  records_.reset(new (std::nothrow) RingRecord[capacity]);
  if (!records_) return 0;

  const char* key;
  size_t keyLen;
  if (!tokens.Next(kFieldSeparators, &key, &keyLen)) return 0;
  // On entry key holds this record's key; the next one is read at the end of the pass. i counts
  // announced records and count_ the kept ones: with 3 announced and the second name too long, the
  // third is still read and 2 is returned.
  for (int32_t i = 0; i < announced; ++i) {
    if (!tokens.Next(kFieldSeparators, &token, &tokenLen)) break;
    // No code page spends more than four bytes on a character.
    wchar_t name[kMaxSoundName + 1];
    const int chars =
        tokenLen > static_cast<size_t>(kMaxSoundName) * 4
            ? -1
            : codePage.ToWide(token, static_cast<int>(tokenLen), name, kMaxSoundName + 1);
    if (chars > 0 && static_cast<size_t>(count_) < capacity) {
      RingRecord& r = records_[count_++];
      r.key = ParseDecimal(key, keyLen);
      wmemcpy(r.name, name, static_cast<size_t>(chars) + 1);
    }
    if (!tokens.Next(kFieldSeparators, &key, &keyLen)) break;
  }
  return count_;
}

void CRingTable::Clear() {
  records_.reset();
  count_ = 0;
}

void CRingTable::Swap(CRingTable& other) {
  records_.swap(other.records_);
  const int count = count_;
  count_ = other.count_;
  other.count_ = count;
}

int CRingTable::Lookup(const wchar_t* number, wchar_t* out, size_t cap) const {
  const int32_t key = CallerKey(number);
  for (int i = 0; i < count_; ++i) {
    if (records_[i].key != key) continue;
    const size_t len = wcslen(records_[i].name);
    // A first match that does not fit ends the search with 0; room for 48 characters is enough for
    // names read by Parse.
    if (len + 1 > cap) return 0;
    wmemcpy(out, records_[i].name, len + 1);
    return 1;
  }
  return 0;
}

// Keys are not compared: a duplicate is written and counted, though Lookup stops at the first.
int CRingSetWriter::Add(int32_t key, const wchar_t* name) {
  if (!name || !*name || wcslen(name) > static_cast<size_t>(kMaxSoundName) ||
      HoldsSeparator(name))
    return 0;
  char ansi[kLineBufferBytes];
  const int n = codePage_.ToAnsi(name, ansi, sizeof(ansi));
  if (n <= 0) return 0;
  char keyText[16];
  const int keyLen = snprintf(keyText, sizeof(keyText), "%d\t", static_cast<int>(key));
  records_.append(keyText, static_cast<size_t>(keyLen));
  records_.append(ansi, static_cast<size_t>(n));
  records_.append("\r\n");
  ++count_;
  return 1;
}

std::string CRingSetWriter::Bytes() const {
  char countLine[16];
  // The count is known only after the last Add, so its line is made here rather than kept in
  // records_.
  const int n = snprintf(countLine, sizeof(countLine), "%d\r\n", count_);
  return std::string(countLine, static_cast<size_t>(n)) + records_;
}

}  // namespace ringfiles
