#include "ring_lists.h"

#include <wchar.h>

#include <new>
#include <string>

#include "ring_io.h"

namespace ringfiles {

namespace {

// Wide characters a key or sound of an assignment file is converted into.
constexpr int kFieldChars = 260;

// Copies text into dest of cap characters, cut to fit.
void CopyCut(wchar_t* dest, size_t cap, const wchar_t* text) {
  wcsncpy(dest, text, cap - 1);
  dest[cap - 1] = 0;
}

// Joins folder and file name; 0 when too long.
int FilePath(const wchar_t* folder, const wchar_t* name, wchar_t* path) {
  if (wcslen(folder) + wcslen(name) + 1 > MAX_PATH) return 0;
  wcscpy(path, folder);
  wcscat(path, name);
  return 1;
}

// Writes the bytes of a finished writer into the folder's file.
int Save(const wchar_t* folder, const wchar_t* name, const CAssignmentWriter& writer) {
  wchar_t path[MAX_PATH];
  return FilePath(folder, name, path) && WriteRingFile(path, writer.Bytes());
}

// One group of an assignment file as wide texts: the key, and the ring tone
// index of its sound's title.
struct AppliedGroup {
  wchar_t key[kFieldChars];
  const char* rawKey;
  size_t rawKeyLen;
  int ringTone;
};

// Reads an assignment file of the folder and calls apply for each group whose
// key converts. Nothing happens when the file is missing, empty or unreadable.
template <typename Apply>
void ForEachGroup(const wchar_t* folder, const wchar_t* name, const CRingToneList* ringTones, Apply apply) {
  wchar_t path[MAX_PATH];
  std::string bytes;
  if (!FilePath(folder, name, path) || !ReadRingFile(path, &bytes)) return;
  CAnsiCodePage codePage;
  CAssignmentReader reader(bytes.data(), bytes.size());
  AssignmentGroup g;
  while (reader.Next(&g)) {
    AppliedGroup a;
    if (g.keyLen >= kFieldChars || codePage.ToWide(g.key, static_cast<int>(g.keyLen), a.key, kFieldChars) <= 0)
      continue;
    a.rawKey = g.key;
    a.rawKeyLen = g.keyLen;
    wchar_t sound[kFieldChars], title[kMaxTitle + 1];
    const bool named = g.soundLen < kFieldChars &&
                       codePage.ToWide(g.sound, static_cast<int>(g.soundLen), sound, kFieldChars) > 0 &&
                       RingToneTitle(sound, title, kMaxTitle + 1);
    a.ringTone = named ? ringTones->FindRingToneIndex(title) : kNoRingTone;
    apply(a);
  }
}

}  // namespace

void COwningList::DeleteAll() {
  while (!IsEmpty()) delete RemoveHead();
}

int CRingToneList::Add(const wchar_t* title) {
  RingToneEntry* e = new (std::nothrow) RingToneEntry;
  if (!e) return 0;
  CopyCut(e->title, kMaxTitle + 1, title);
  AddTail(e);
  return 1;
}

// Names and titles compare with lstrcmpiW: it ignores the case of every
// letter, where the C library's comparison knows only ASCII.
int CRingToneList::FindRingToneIndex(const wchar_t* title) const {
  int index = 0;
  for (int pos = GetHeadPosition(); pos; ++index) {
    const RingToneEntry* e = static_cast<const RingToneEntry*>(GetNext(pos));
    if (lstrcmpiW(e->title, title) == 0) return index;
  }
  return kNoRingTone;
}

const wchar_t* CRingToneList::TitleAt(int index) const {
  const int pos = index < 0 ? 0 : FindIndex(index);
  return pos ? static_cast<const RingToneEntry*>(GetAt(pos))->title : nullptr;
}

int CCategoryList::Add(const wchar_t* name) {
  CategoryEntry* e = new (std::nothrow) CategoryEntry;
  if (!e) return 0;
  CopyCut(e->name, kMaxCategoryName + 1, name);
  AddTail(e);
  return 1;
}

CategoryEntry* CCategoryList::Find(const wchar_t* name) const {
  for (int pos = GetHeadPosition(); pos;) {
    CategoryEntry* e = static_cast<CategoryEntry*>(GetNext(pos));
    if (lstrcmpiW(e->name, name) == 0) return e;
  }
  return nullptr;
}

void CCategoryList::SetRingTone(CategoryEntry* category, int ringTone) {
  category->ringTone = ringTone;
  changed = TRUE;
}

int CCategoryList::SaveAssignments(const wchar_t* folder) const {
  CAnsiCodePage codePage;
  CAssignmentWriter writer(kCategoryAssignment, codePage);
  for (int pos = GetHeadPosition(); pos;) {
    const CategoryEntry* e = static_cast<const CategoryEntry*>(GetNext(pos));
    if (const wchar_t* title = ringTones_->TitleAt(e->ringTone)) writer.Add(e->name, title);
  }
  return Save(folder, kCategoryFile, writer);
}

void CCategoryList::LoadAssignments(const wchar_t* folder) {
  ForEachGroup(folder, kCategoryFile, ringTones_, [this](const AppliedGroup& g) {
    if (CategoryEntry* e = Find(g.key)) SetRingTone(e, g.ringTone);
  });
}

ContactEntry* CContactList::Add(const wchar_t* name, int objectId) {
  ContactEntry* e = new (std::nothrow) ContactEntry;
  if (!e) return nullptr;
  CopyCut(e->name, kMaxContactName + 1, name);
  e->objectId = objectId;
  AddTail(e);
  return e;
}

ContactEntry* CContactList::Find(int objectId) const {
  for (int pos = GetHeadPosition(); pos;) {
    ContactEntry* e = static_cast<ContactEntry*>(GetNext(pos));
    if (e->objectId == objectId) return e;
  }
  return nullptr;
}

int CContactList::SaveAssignments(const wchar_t* folder) const {
  CAnsiCodePage codePage;
  CAssignmentWriter writer(kContactAssignment, codePage);
  for (int pos = GetHeadPosition(); pos;) {
    const ContactEntry* e = static_cast<const ContactEntry*>(GetNext(pos));
    if (const wchar_t* title = ringTones_->TitleAt(e->ringTone)) writer.Add(e->objectId, title);
  }
  return Save(folder, kContactFile, writer);
}

void CContactList::LoadAssignments(const wchar_t* folder) {
  ForEachGroup(folder, kContactFile, ringTones_, [this](const AppliedGroup& g) {
    if (ContactEntry* e = Find(ParseDecimal(g.rawKey, g.rawKeyLen))) e->ringTone = g.ringTone;
  });
}

int CPhoneList::Add(const wchar_t* number, int ringTone) {
  PhoneEntry* e = new (std::nothrow) PhoneEntry;
  if (!e) return 0;
  CopyCut(e->number, kMaxPhoneNumber + 1, number);
  e->ringTone = ringTone;
  AddTail(e);
  return 1;
}

int CPhoneList::SaveAssignments(const wchar_t* folder) const {
  CAnsiCodePage codePage;
  CAssignmentWriter writer(kPhoneAssignment, codePage);
  for (int pos = GetHeadPosition(); pos;) {
    const PhoneEntry* e = static_cast<const PhoneEntry*>(GetNext(pos));
    if (const wchar_t* title = ringTones_->TitleAt(e->ringTone)) writer.Add(e->number, title);
  }
  return Save(folder, kPhoneFile, writer);
}

void CPhoneList::LoadAssignments(const wchar_t* folder) {
  ForEachGroup(folder, kPhoneFile, ringTones_,
               [this](const AppliedGroup& g) { Add(g.key, g.ringTone); });
}

}  // namespace ringfiles
