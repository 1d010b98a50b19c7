// ToneDesk's four assignment lists, where they come from and their files: the
// ring tones on the device, the categories of the category database, the
// contacts of the contacts store and the phone numbers, each entry with the
// position of its ring tone in the ring tone list (-1: none). The lists own
// their entries.
//
// Classes in this file:
//   RingToneEntry, CategoryEntry, ContactEntry, PhoneEntry   the entries
//   CRingToneList   the ".wav" files of the ring tone folders, by title;
//                   positions are the ring tone indexes
//   CCategoryList   categories of "\Categories Database" and "Ring3.set"
//   CContactList    contacts of the contacts store and "Ring2.set"
//   CPhoneList      phone numbers of "Ring1.Set"
//   CRingLists      the four lists, loaded in start-up order
//   AssignmentFileState   what a list knows of its file besides its entries
#pragma once
#include <windows.h>

#include <string>

#include "collections.h"
#include "ring_format.h"

namespace ringfiles {

constexpr int kNoRingTone = -1;
constexpr int kMaxContactCategories = 8;

// The folders whose ".wav" files are the ring tones, searched in this order.
constexpr wchar_t kWindowsFolder[] = L"\\Windows\\";
constexpr wchar_t kRingsFolder[] = L"\\Windows\\Rings\\";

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

// What a list knows of its assignment file besides the entries it gave:
// whether the file could be read as it is meant, whether the user changed the
// list since, and the file's lines for entries the device could not list.
// Saving keeps all of it: a damaged file the user did not change stays as it
// is, one the user changed is first copied beside it (its name + ".bad"), and
// the kept lines are written back unchanged.
struct AssignmentFileState {
  // There but unreadable or too large, or holding what is not one of its lines.
  bool damaged = false;
  // The user changed an assignment of the list.
  bool edited = false;
  // Lines for contacts or categories that matched none listed while the
  // contacts store or the category database gave nothing or failed.
  std::string keptLines;
};

// The name of the copy a damaged file is kept as before it is replaced.
constexpr wchar_t kDamagedCopySuffix[] = L".bad";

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
  // Rebuilds the list from the ".wav" files of "\Windows\" and then of
  // "\Windows\Rings\", each in the file system's order; a title found in
  // both folders is listed twice.
  void Scan();
  // Appends a ring tone, its title cut to 127 characters; 0 when out of memory.
  int Add(const wchar_t* title);
  // Position of the first entry of this title, ignoring case; -1 when none.
  int FindRingToneIndex(const wchar_t* title) const;
  // As FindRingToneIndex, and -1 for a null or empty title: what an
  // assignment by title stores.
  int IndexOfTitle(const wchar_t* title) const;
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
  // Gives the category of this name (ignoring case) the ring tone of a title
  // (none for an empty title or one not listed), the user's change; 0 when
  // no category has it.
  int SetRingTone(const wchar_t* name, const wchar_t* title);
  // Rebuilds the list from the category database, in record order, then
  // applies "Ring3.set" of the folder. Without a database the list is empty.
  void Load(const wchar_t* folder);
  // Set whenever a category's ring tone is assigned; starts set.
  BOOL changed = TRUE;
  // Writes "Ring3.set" in the folder (as AssignmentFileState says); 0 when
  // it could not be written.
  int SaveAssignments(const wchar_t* folder);
  // Applies "Ring3.set" of the folder to the categories already listed.
  void LoadAssignments(const wchar_t* folder);
  AssignmentFileState file;

 private:
  CRingToneList* ringTones_;
  // Load found the category database with categories in it.
  bool sourceWhole_ = true;
};

// Initialises the component object library (multithreaded) for the program
// while it exists, for the contacts store.
class CContactList : public COwningList {
 public:
  CContactList(CCategoryList* categories, CRingToneList* ringTones);
  ~CContactList() override;
  CCategoryList* Categories() const { return categories_; }
  CRingToneList* RingTones() const { return ringTones_; }
  // Appends a contact with no categories and no ring tone; the entry, or nullptr.
  ContactEntry* Add(const wchar_t* name, int objectId);
  // The contact of an object identifier, or nullptr.
  ContactEntry* Find(int objectId) const;
  // Adds to a contact the positions of the categories named in a string of
  // names separated by commas and blanks, in its order, ignoring case, up to
  // kMaxContactCategories; names of no listed category are skipped.
  void MatchCategories(ContactEntry* contact, const wchar_t* names) const;
  // The contact's own ring tone; else the first of its categories' that is
  // set; else -1.
  int EffectiveRingTone(const ContactEntry* contact) const;
  // Gives the contact of an identifier the ring tone of a title (none for an
  // empty title or one not listed), the user's change; 0 when no contact has it.
  int SetRingTone(int objectId, const wchar_t* title);
  // Rebuilds the list from the contacts store, in its item order, then
  // applies "Ring2.set" of the folder. A failure of the store ends the
  // reading; the contacts read until then stay.
  void Load(const wchar_t* folder);
  // Writes "Ring2.set" in the folder (as AssignmentFileState says); 0 when
  // it could not be written.
  int SaveAssignments(const wchar_t* folder);
  void LoadAssignments(const wchar_t* folder);
  // Load read every contact of the store (which may hold none).
  bool StoreReadWhole() const { return storeReadWhole_; }
  AssignmentFileState file;

 private:
  // Reads the store's contacts into the list; 1 when every item was seen.
  int ReadStore();

  CCategoryList* categories_;
  CRingToneList* ringTones_;
  bool comReady_;
  bool storeReadWhole_ = true;
  // Load read the store whole and found contacts in it.
  bool sourceWhole_ = true;
};

class CPhoneList : public COwningList {
 public:
  explicit CPhoneList(CRingToneList* ringTones) : ringTones_(ringTones) {}
  CRingToneList* RingTones() const { return ringTones_; }
  // Appends a number, cut to 31 characters, with a ring tone index.
  int Add(const wchar_t* number, int ringTone);
  // The first entry of exactly this number, or nullptr. Every operation by
  // number compares so.
  PhoneEntry* Find(const wchar_t* number) const;
  // Gives the entry of this number the ring tone of a title (none for an
  // empty title or one not listed), appending an entry when there is none;
  // 0 when out of memory.
  int SetRingTone(const wchar_t* number, const wchar_t* title);
  // Removes the first entry of this number; 0 when none has it.
  int Remove(const wchar_t* number);
  // Writes "Ring1.Set" in the folder (as AssignmentFileState says); 0 when
  // it could not be written.
  int SaveAssignments(const wchar_t* folder);
  // Appends one entry per group of "Ring1.Set" of the folder.
  void LoadAssignments(const wchar_t* folder);
  AssignmentFileState file;

 private:
  // The list position of the first entry of this number, or 0.
  int FindPosition(const wchar_t* number) const;

  CRingToneList* ringTones_;
};

// What ToneDesk holds before its window opens: the program folder and the
// four lists, wired to each other.
class CRingLists {
 public:
  CRingLists();
  CRingLists(const CRingLists&) = delete;
  CRingLists& operator=(const CRingLists&) = delete;
  // Finds the program folder, scans the ring tones and loads the categories,
  // the contacts and the phone numbers, in that order; 0 when the program
  // folder cannot be had (the lists then stay empty).
  int Load();
  // Scans the ring tones again (after a sound was added) and keeps every
  // assignment on its title, wherever the scan now lists it; an assignment
  // whose sound is gone becomes none.
  void Rescan();
  const wchar_t* Folder() const { return folder_; }

  CRingToneList ringTones;
  CCategoryList categories;
  CContactList contacts;
  CPhoneList phones;

 private:
  wchar_t folder_[MAX_PATH];
};

}  // namespace ringfiles
