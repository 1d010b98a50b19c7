/*
 * Collects assignments through the Add calls and resolves them in Build, which leaves the
 * collected state unchanged. Sounds are cut to their title and category names folded on entry. A
 * sound without a title is kept as an empty string, which Build passes over so that a less
 * specific assignment can apply.
 */
#include "ring_set_builder.h"

#include <wctype.h>

namespace ringfiles {

namespace {

// The contact's category names, cut at commas and blanks as ToneDesk cuts them.
std::vector<std::wstring> CategoryTokens(const std::wstring& categories) {
  std::vector<std::wstring> tokens;
  std::wstring token;
  // The added comma closes the last token: "Work, Family" gives "Work" and "Family", and the blank
  // adds no empty one.
  for (wchar_t c : categories + L",") {
    if (c == L',' || c == L' ') {
      if (!token.empty()) tokens.push_back(token);
      token.clear();
    } else {
      token += c;
    }
  }
  return tokens;
}

}  // namespace

std::wstring CRingSetBuilder::SoundName(const std::wstring& sound) {
  wchar_t title[kMaxTitle + 1];
  if (!RingToneTitle(sound.c_str(), title, kMaxTitle + 1)) return std::wstring();
  return std::wstring(title) + kSoundExtension;
}

std::wstring CRingSetBuilder::Folded(const std::wstring& name) {
  std::wstring folded(name);
  for (wchar_t& c : folded) c = static_cast<wchar_t>(towlower(c));
  return folded;
}

void CRingSetBuilder::SetDatabaseCategories(const std::vector<std::wstring>& names) {
  databaseCategories_.clear();
  for (const std::wstring& name : names) databaseCategories_.insert(Folded(name));
}

void CRingSetBuilder::AddNumber(const std::wstring& number, const std::wstring& sound) {
  numbers_.push_back(Assignment{number.substr(0, kMaxPhoneNumber), SoundName(sound)});
}

void CRingSetBuilder::AddContact(int32_t objectId, const std::wstring& sound) {
  contacts_[objectId] = SoundName(sound);
}

void CRingSetBuilder::AddCategory(const std::wstring& name, const std::wstring& sound) {
  std::wstring folded = Folded(name);
  if (databaseCategories_.count(folded)) categories_[std::move(folded)] = SoundName(sound);
}

std::string CRingSetBuilder::Build(const std::vector<ConverterContact>& contacts) const {
  CRingSetWriter writer(codePage_);
  std::unordered_set<int32_t> written;
  auto add = [&](const std::wstring& number, const std::wstring& sound) {
    const int32_t key = CallerKey(number.c_str());
    // Spellings meet here: "+1 905 555 1234" and "(905) 555-1234" both give 55551234, and the
    // later one is dropped. A key is marked only once the writer took the record, so a refused
    // name leaves the number open.
    if (key == 0 || sound.empty() || written.count(key)) return;
    if (writer.Add(key, sound.c_str())) written.insert(key);
  };
  for (const Assignment& a : numbers_) add(a.key, a.sound);
  // Contacts are walked twice so that a number shared by two of them gets the one's own sound even
  // when the other, with just a category, comes first.
  for (const ConverterContact& c : contacts) {
    const auto own = contacts_.find(c.objectId);
    if (own != contacts_.end())
      for (const std::wstring& n : c.numbers) add(n, own->second);
  }
  for (const ConverterContact& c : contacts) {
    // The first of the contact's categories, in its own order, that has a sound.
    const std::wstring* sound = nullptr;
    for (const std::wstring& token : CategoryTokens(c.categories)) {
      const auto found = categories_.find(Folded(token));
      if (found != categories_.end() && !found->second.empty()) {
        sound = &found->second;
        break;
      }
    }
    if (sound)
      for (const std::wstring& n : c.numbers) add(n, *sound);
  }
  return writer.Bytes();
}

}  // namespace ringfiles
