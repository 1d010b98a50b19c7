// How the converter turns the user's assignments into "Ring.Set": one record
// per phone number, the most specific assignment first (a number's own line,
// then its contact's own ring tone, then the first of the contact's
// categories that has one), so that the first record of a key is the one
// that counts. Free of Windows headers for native tests.
//
// Classes in this file:
//   ConverterContact   a contact of the store: identifier, categories, numbers
//   CRingSetBuilder    collects the assignments and builds the file
#pragma once

#include <stdint.h>

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "ring_format.h"

namespace ringfiles {

struct ConverterContact {
  int32_t objectId = 0;
  std::wstring categories;  // names separated by commas and blanks
  std::vector<std::wstring> numbers;
};

class CRingSetBuilder {
 public:
  explicit CRingSetBuilder(const CCodePage& codePage) : codePage_(codePage) {}

  // The names of the category database; a category line counts only for one
  // of them (ignoring case). Set before the category lines are added.
  void SetDatabaseCategories(const std::vector<std::wstring>& names);
  // A line of "Ring1.Set": the number's own sound. Every line counts; the
  // number is cut to 31 characters as ToneDesk keeps it.
  void AddNumber(const std::wstring& number, const std::wstring& sound);
  // A line of "Ring2.set"; a later line for the same contact wins.
  void AddContact(int32_t objectId, const std::wstring& sound);
  // A line of "Ring3.set"; a later line for the same category (ignoring case)
  // wins, and a category the database lacks is ignored.
  void AddCategory(const std::wstring& name, const std::wstring& sound);
  // The Ring.Set text for these contacts. Records whose number gives the key
  // 0 (no digits where the key is read) are left out: they would match every
  // caller whose number has none either. Linear in lines and contacts.
  std::string Build(const std::vector<ConverterContact>& contacts) const;

 private:
  struct Assignment {
    std::wstring key;
    std::wstring sound;  // title plus ".wav"
  };
  // The sound file name of a file's sound field, or empty when it has no title.
  static std::wstring SoundName(const std::wstring& sound);
  // A name in one case, so that names equal ignoring case meet in a map.
  static std::wstring Folded(const std::wstring& name);

  const CCodePage& codePage_;
  std::vector<Assignment> numbers_;
  std::unordered_map<int32_t, std::wstring> contacts_;           // identifier to sound
  std::unordered_set<std::wstring> databaseCategories_;          // folded names
  std::unordered_map<std::wstring, std::wstring> categories_;    // folded name to sound
};

}  // namespace ringfiles
