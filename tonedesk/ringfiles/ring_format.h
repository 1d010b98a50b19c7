// The per-caller ring tone files as bytes: the three assignment files that
// ToneDesk writes ("Ring1.Set" phone numbers, "Ring2.set" contacts, "Ring3.set"
// categories) and "Ring.Set", the table of caller keys that the converter
// writes and Toneward reads. All four are 8-bit text in the device's ANSI code
// page. Nothing here needs a Windows header, so the parsers also build natively
// for sanitizers and fuzzing; the code page itself comes in through CCodePage.
//
// Every file is untrusted: readers take any bytes of any length, keep what is
// sound and drop the rest.
//
// Classes in this file:
//   CCodePage          conversion between wide text and the device's ANSI code page
//   CRingTokens        cuts a text into tokens at separator bytes
//   AssignmentGroup    one (kind, key, sound) group of an assignment file
//   CAssignmentReader  the groups of an assignment file, in file order
//   CAssignmentWriter  the bytes of an assignment file, one line per entry
//   RingRecord         one record of the Ring.Set table
//   CRingTable         the Ring.Set table: read from its text, looked up by caller
//   CRingSetWriter     the bytes of a Ring.Set file
// Functions: ParseDecimal, CallerKey, RingToneTitle
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <memory>
#include <string>

namespace ringfiles {

// Files of the program folder, written exactly so.
constexpr wchar_t kPhoneFile[] = L"Ring1.Set";
constexpr wchar_t kContactFile[] = L"Ring2.set";
constexpr wchar_t kCategoryFile[] = L"Ring3.set";
constexpr wchar_t kRingSetFile[] = L"Ring.Set";
// The converter, started without parameters, and the event it sets when done.
constexpr wchar_t kConverterProgram[] = L"Conversion.exe";
constexpr wchar_t kConverterDoneEvent[] = L"RingConvDone";
constexpr unsigned kConverterWaitMs = 5000;
// Ring tones are stored as their title plus this extension.
constexpr wchar_t kSoundExtension[] = L".wav";

// Longest texts the lists and the table keep (characters, terminator excluded).
constexpr int kMaxTitle = 127;
constexpr int kMaxCategoryName = 63;
constexpr int kMaxContactName = 63;
constexpr int kMaxPhoneNumber = 31;
constexpr int kMaxSoundName = 47;
// An assignment line is formatted into this many bytes, terminator included.
constexpr int kLineBufferBytes = 260;
// Files larger than this are not read at all.
constexpr size_t kMaxFileBytes = 4u << 20;

// The three assignment files; the value is the digit of field 1.
enum AssignmentKind { kPhoneAssignment = 1, kContactAssignment = 2, kCategoryAssignment = 3 };

// Conversion at the file boundary, as the device's wide-to-multibyte and
// multibyte-to-wide calls for its ANSI code page do it.
class CCodePage {
 public:
  virtual ~CCodePage() = default;
  // Converts a zero-terminated wide text into out (cap bytes, terminator
  // included); the number of bytes without the terminator, or -1 when the
  // text does not fit or cannot be converted.
  virtual int ToAnsi(const wchar_t* text, char* out, int cap) const = 0;
  // Converts len bytes into out (cap characters, terminator included); the
  // number of characters without the terminator, or -1 when they do not fit.
  virtual int ToWide(const char* text, int len, wchar_t* out, int cap) const = 0;
};

// Tokens of a text the way the files are cut: at any byte of a separator set,
// runs of separators counting as one, no empty tokens. The text ends at its
// length or at its first zero byte, whichever comes first.
class CRingTokens {
 public:
  CRingTokens(const char* text, size_t len);
  // The next token cut at the given separators; false at the end.
  bool Next(const char* separators, const char** token, size_t* len);

 private:
  const char* pos_;
  const char* end_;
};

// A 32-bit integer from text as a decimal string-to-long conversion reads it:
// leading white space, an optional sign, digits up to the first non-digit;
// nothing convertible gives 0. Out of range saturates.
int32_t ParseDecimal(const char* text, size_t len);
int32_t ParseDecimal(const wchar_t* text, size_t len);

// The key "Ring.Set" is searched by: the number without the separators a phone
// number may carry (blank, dash, dot, parentheses, slash; a leading sign or
// plus stays), then its last nine characters (all of a shorter number) read as
// a decimal integer.
int32_t CallerKey(const wchar_t* number);

// The title of a sound file name: without folder and without the text from the
// last dot on. Writes at most cap characters (terminator included); 0 when the
// title is empty or does not fit.
int RingToneTitle(const wchar_t* name, wchar_t* out, size_t cap);

// One group of an assignment file; each field points into the file's text.
struct AssignmentGroup {
  const char* kind;
  size_t kindLen;
  const char* key;
  size_t keyLen;
  const char* sound;
  size_t soundLen;
};

// Groups of three tokens cut at TAB, CR and LF; a final group with fewer than
// three tokens is dropped. The kind token is passed on, not examined.
class CAssignmentReader {
 public:
  CAssignmentReader(const char* text, size_t len) : tokens_(text, len) {}
  // The next complete group; false at the end.
  bool Next(AssignmentGroup* group);
  // After Next returned false: the text ended inside a group.
  bool EndedInsideGroup() const { return endedInside_; }

 private:
  CRingTokens tokens_;
  bool endedInside_ = false;
};

// Builds an assignment file: "K\t<field>\t<title>.wav\r\n" per entry.
class CAssignmentWriter {
 public:
  CAssignmentWriter(AssignmentKind kind, const CCodePage& codePage)
      : kind_(kind), codePage_(codePage) {}
  // Adds the line of one entry; 1 when added, 0 when skipped because a field is
  // empty or holds a TAB, CR or LF (the line could not be read back as it was
  // meant), cannot be converted, or the line would not fit its 260 bytes.
  int Add(const wchar_t* field, const wchar_t* title);
  // Adds the line of a contact entry, its identifier in decimal.
  int Add(int32_t objectId, const wchar_t* title);
  const std::string& Bytes() const { return bytes_; }

 private:
  AssignmentKind kind_;
  const CCodePage& codePage_;
  std::string bytes_;
};

// One record of the table: caller key and sound file name.
struct RingRecord {
  int32_t key;
  wchar_t name[kMaxSoundName + 1];
};

// The Ring.Set table. Records whose sound name is longer than 47 characters,
// empty or unconvertible are skipped (a shortened name would name another
// file); they still use up one of the announced records.
class CRingTable {
 public:
  CRingTable() = default;
  CRingTable(const CRingTable&) = delete;
  CRingTable& operator=(const CRingTable&) = delete;

  // Replaces the table by the records of a Ring.Set text; the number read.
  int Parse(const char* text, size_t len, const CCodePage& codePage);
  // Drops every record.
  void Clear();
  // Exchanges the records of two tables.
  void Swap(CRingTable& other);
  int Count() const { return count_; }
  // Record i, 0 <= i < Count().
  const RingRecord& At(int i) const { return records_[i]; }
  // Copies the sound name of the first record whose key equals the caller key
  // of number into out (cap characters); 1 when found, 0 otherwise.
  int Lookup(const wchar_t* number, wchar_t* out, size_t cap) const;

 private:
  std::unique_ptr<RingRecord[]> records_;
  int count_ = 0;
};

// Builds a Ring.Set file: the record count, then "key\tname\r\n" per record.
class CRingSetWriter {
 public:
  explicit CRingSetWriter(const CCodePage& codePage) : codePage_(codePage) {}
  // Adds a record; 1 when added, 0 when the name is empty, longer than 47
  // characters, holds a separator or cannot be converted.
  int Add(int32_t key, const wchar_t* name);
  int Count() const { return count_; }
  // The whole file: count line first.
  std::string Bytes() const;

 private:
  const CCodePage& codePage_;
  std::string records_;
  int count_ = 0;
};

}  // namespace ringfiles
