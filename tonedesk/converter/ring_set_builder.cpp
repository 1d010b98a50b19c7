/*
 * Gathers assignments with their sounds already reduced to file names, then writes them out as
 * records. Build passes each number through one helper that skips keys already written, so the
 * order of its three passes decides which assignment wins. The code page is held by reference and
 * must outlive the builder.
 */
#include "ring_set_builder.h"

#include <wctype.h>

#include <set>

namespace ringfiles {

namespace {

bool EqualNoCase(const std::wstring& a, const std::wstring& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (towlower(a[i]) != towlower(b[i])) return false;
  return true;
}

// The contact's category names, cut at commas and blanks as ToneDesk cuts them.
std::vector<std::wstring> CategoryTokens(const std::wstring& categories) {
  std::vector<std::wstring> tokens;
  std::wstring token;
  // The added comma flushes the last name. "Work, Old Friends" gives Work, Old and Friends; the
  // empty piece between comma and blank is dropped.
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

// Replaces the sound in place, even with an empty one, so a later line without a title cancels an
// earlier assignment.
void CRingSetBuilder::Assign(std::vector<Assignment>* list, const Assignment& a, bool byId) {
  for (Assignment& old : *list) {
    if (byId ? old.objectId == a.objectId : EqualNoCase(old.key, a.key)) {
      old.sound = a.sound;
      return;
    }
  }
  list->push_back(a);
}

// Repeated numbers are all kept; Build lets the first usable one win, unlike contacts and
// categories.
void CRingSetBuilder::AddNumber(const std::wstring& number, const std::wstring& sound) {
  numbers_.push_back(Assignment{number, 0, SoundName(sound)});
}

void CRingSetBuilder::AddContact(int32_t objectId, const std::wstring& sound) {
  Assign(&contacts_, Assignment{std::wstring(), objectId, SoundName(sound)}, true);
}

void CRingSetBuilder::AddCategory(const std::wstring& name, const std::wstring& sound) {
  Assign(&categories_, Assignment{name, 0, SoundName(sound)}, false);
}

std::string CRingSetBuilder::Build(const std::vector<ConverterContact>& contacts) const {
  CRingSetWriter writer(codePage_);
  std::set<int32_t> written;
  auto add = [&](const std::wstring& number, const std::wstring& sound) {
    const int32_t key = CallerKey(number.c_str());
    if (key == 0 || sound.empty() || written.count(key)) return;
    // A key is marked only once its record is accepted, so after a failed add a later assignment
    // can still supply it.
    if (writer.Add(key, sound.c_str())) written.insert(key);
  };
  for (const Assignment& a : numbers_) add(a.key, a.sound);
  for (const ConverterContact& c : contacts) {
    for (const Assignment& a : contacts_)
      if (a.objectId == c.objectId)
        for (const std::wstring& n : c.numbers) add(n, a.sound);
  }
  for (const ConverterContact& c : contacts) {
    // The first of the contact's categories, in its own order, that has a sound.
    const std::wstring* sound = nullptr;
    for (const std::wstring& token : CategoryTokens(c.categories)) {
      // Tokens form the outer loop, so the contact's order decides, not the order of the
      // assignment lines.
      for (const Assignment& a : categories_)
        if (!sound && !a.sound.empty() && EqualNoCase(a.key, token)) sound = &a.sound;
    }
    if (sound)
      for (const std::wstring& n : c.numbers) add(n, *sound);
  }
  return writer.Bytes();
}

}  // namespace ringfiles
