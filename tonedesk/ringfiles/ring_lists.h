// ToneDesk's four assignment lists and their files: the ring tones on the
// device, the categories, the contacts and the phone numbers, each entry with
// the position of its ring tone in the ring tone list (-1: none). The lists
// own their entries.
//
// Classes in this file:
//   RingToneEntry, CategoryEntry, ContactEntry, PhoneEntry   the entries
//   CRingToneList   ring tones by title; positions are the ring tone indexes
//   CCategoryList   categories and "Ring3.set"
//   CContactList    contacts and "Ring2.set"
//   CPhoneList      phone numbers and "Ring1.Set"
#pragma once
#include <windows.h>

#include "collections.h"
#include "ring_format.h"

namespace ringfiles {

constexpr int kNoRingTone = -1;
constexpr int kMaxContactCategories = 8;

struct RingToneEntry : public CObject {
  wchar_t title[kMaxTitle + 1] = L"";
};

struct CategoryEntry : public CObject {
  wchar_t name[kMaxCategoryName + 1] = L"";
  int ringTone = kNoRingTone;
};

struct ContactEntry : public CObject {
  wchar_t name[kMaxContactName + 1] = L"";
  int objectId = 0;
  int categories[kMaxContactCategories] = {};
  int categoryCount = 0;
  int ringTone = kNoRingTone;
};

struct PhoneEntry : public CObject {
  wchar_t number[kMaxPhoneNumber + 1] = L"";
  int ringTone = kNoRingTone;
};

// Deletes its entries when they leave with DeleteAll or when it goes.
class COwningList : public CObList {
 public:
  COwningList() : CObList(10) {}
  ~COwningList() override { DeleteAll(); }
  // Removes and deletes every entry.
  void DeleteAll();
};

class CRingToneList : public COwningList {
 public:
  // Appends a ring tone, its title cut to 127 characters; 0 when out of memory.
  int Add(const wchar_t* title);
  // Position of the first entry of this title, ignoring case; -1 when none.
  int FindRingToneIndex(const wchar_t* title) const;
  // Title at a position, or nullptr for -1 or a position past the end.
  const wchar_t* TitleAt(int index) const;
};

class CCategoryList : public COwningList {
 public:
  explicit CCategoryList(CRingToneList* ringTones) : ringTones_(ringTones) {}
  CRingToneList* RingTones() const { return ringTones_; }
  // Appends a category with no ring tone, its name cut to 63 characters.
  int Add(const wchar_t* name);
  // The first category of this name, ignoring case, or nullptr.
  CategoryEntry* Find(const wchar_t* name) const;
  // Assigns a ring tone index and sets the changed flag.
  void SetRingTone(CategoryEntry* category, int ringTone);
  // Set whenever a category's ring tone is assigned; starts set.
  BOOL changed = TRUE;
  // Writes "Ring3.set" in the folder; 0 when it could not be written.
  int SaveAssignments(const wchar_t* folder) const;
  // Applies "Ring3.set" of the folder to the categories already listed.
  void LoadAssignments(const wchar_t* folder);

 private:
  CRingToneList* ringTones_;
};

class CContactList : public COwningList {
 public:
  CContactList(CCategoryList* categories, CRingToneList* ringTones)
      : categories_(categories), ringTones_(ringTones) {}
  CCategoryList* Categories() const { return categories_; }
  CRingToneList* RingTones() const { return ringTones_; }
  // Appends a contact with no categories and no ring tone; the entry, or nullptr.
  ContactEntry* Add(const wchar_t* name, int objectId);
  // The contact of an object identifier, or nullptr.
  ContactEntry* Find(int objectId) const;
  // Writes "Ring2.set" in the folder; 0 when it could not be written.
  int SaveAssignments(const wchar_t* folder) const;
  void LoadAssignments(const wchar_t* folder);

 private:
  CCategoryList* categories_;
  CRingToneList* ringTones_;
};

class CPhoneList : public COwningList {
 public:
  explicit CPhoneList(CRingToneList* ringTones) : ringTones_(ringTones) {}
  CRingToneList* RingTones() const { return ringTones_; }
  // Appends a number, cut to 31 characters, with a ring tone index.
  int Add(const wchar_t* number, int ringTone);
  // Writes "Ring1.Set" in the folder; 0 when it could not be written.
  int SaveAssignments(const wchar_t* folder) const;
  // Appends one entry per group of "Ring1.Set" of the folder.
  void LoadAssignments(const wchar_t* folder);

 private:
  CRingToneList* ringTones_;
};

}  // namespace ringfiles
