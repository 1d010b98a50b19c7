#include "ring_lists.h"

#include <objbase.h>
#include <oleauto.h>
#include <wchar.h>

#include <functional>
#include <new>
#include <string>
#include <vector>

#include "pim_sources.h"
#include "program_folder.h"
#include "ring_io.h"
#include "shell_ops.h"

namespace ringfiles {

namespace {

// Wide characters a key or sound of an assignment file is converted into.
constexpr int kFieldChars = 260;
// Characters of a contact's categories string that are matched.
constexpr size_t kMaxCategoriesText = 259;
// What cuts a contact's categories string into names.
constexpr wchar_t kCategorySeparators[] = L", ";

// Copies text into dest of cap characters, cut to fit.
void CopyCut(wchar_t* dest, size_t cap, const wchar_t* text) {
  wcsncpy(dest, text, cap - 1);
  // wcsncpy writes no terminator when the text fills the space, so it is set here in every case;
  // cap must be at least 1.
  dest[cap - 1] = 0;
}

// Joins folder and file name; 0 when too long.
int FilePath(const wchar_t* folder, const wchar_t* name, wchar_t* path) {
  if (wcslen(folder) + wcslen(name) + 1 > MAX_PATH) return 0;
  wcscpy(path, folder);
  wcscat(path, name);
  return 1;
}

// Copies a damaged file beside itself before it is replaced; 1 when copied
// or when it is no longer there.
int KeepDamagedCopy(const wchar_t* path) {
  if (GetFileAttributesW(path) == INVALID_FILE_ATTRIBUTES) return 1;
  const std::wstring copy = std::wstring(path) + kDamagedCopySuffix;
  return CopyFileW(path, copy.c_str(), FALSE) ? 1 : 0;
}

// Writes a list's file: the lines of a finished writer, then the lines kept
// for entries the device does not list. A damaged file that the user did not
// change stays as it is. Once written, the file is the list's own.
int Save(const wchar_t* folder, const wchar_t* name, const CAssignmentWriter& writer, AssignmentFileState* file) {
  wchar_t path[MAX_PATH];
  if (!FilePath(folder, name, path)) return 0;
  if (file->damaged && !file->edited) return 1;
  if (file->damaged && !KeepDamagedCopy(path)) return 0;
  if (!WriteRingFile(path, writer.Bytes() + file->keptLines)) return 0;
  file->damaged = false;
  return 1;
}

// One group of an assignment file as wide texts: the key, and the ring tone
// index of its sound's title.
struct AppliedGroup {
  wchar_t key[kFieldChars];
  // Points into the file text held by ForEachGroup, has no terminator and is valid only during the
  // apply call.
  const char* rawKey;
  size_t rawKeyLen;
  int ringTone;
};

// A contact's key: an optional sign, then decimal digits only.
bool IsDecimal(const char* text, size_t len) {
  size_t i = len > 0 && (text[0] == '-' || text[0] == '+') ? 1 : 0;
  if (i == len) return false;
  for (; i < len; ++i)
    if (text[i] < '0' || text[i] > '9') return false;
  return true;
}

// Reads an assignment file of the folder and calls apply for each sound
// group: of the file's kind, its key convertible (a contact's a decimal
// number); a key longer than a field is cut to fit (a phone number keeps its
// first 31 characters anyway). apply says whether the key matched an entry;
// with keepUnmatched, the lines of the others are kept in the file state.
// The state records a file that exists but is unreadable, or that holds a
// group that is not sound or ends inside one. Nothing is applied from a file
// that is missing, empty or unreadable.
template <typename Apply>
void ForEachGroup(const wchar_t* folder, const wchar_t* name, AssignmentKind kind, const CRingToneList* ringTones,
                  bool keepUnmatched, AssignmentFileState* file, Apply apply) {
  *file = AssignmentFileState();
  wchar_t path[MAX_PATH];
  std::string bytes;
  if (!FilePath(folder, name, path)) return;
  const RingFileState state = ReadRingFileState(path, &bytes);
  file->damaged = state == kRingFileUnreadable;
  if (state != kRingFileRead) return;
  CAnsiCodePage codePage;
  CAssignmentReader reader(bytes.data(), bytes.size());
  AssignmentGroup g;
  while (reader.Next(&g)) {
    AppliedGroup a;
    const size_t keyLen = g.keyLen < kFieldChars ? g.keyLen : kFieldChars - 1;
    if (g.kindLen != 1 || g.kind[0] != '0' + kind || (kind == kContactAssignment && !IsDecimal(g.key, g.keyLen)) ||
        codePage.ToWide(g.key, static_cast<int>(keyLen), a.key, kFieldChars) <= 0) {
      file->damaged = true;
      continue;
    }
    a.rawKey = g.key;
    a.rawKeyLen = g.keyLen;
    wchar_t sound[kFieldChars], title[kMaxTitle + 1];
    const bool named = g.soundLen < kFieldChars &&
                       codePage.ToWide(g.sound, static_cast<int>(g.soundLen), sound, kFieldChars) > 0 &&
                       RingToneTitle(sound, title, kMaxTitle + 1);
    a.ringTone = named ? ringTones->FindRingToneIndex(title) : kNoRingTone;
    if (!apply(a) && keepUnmatched)
      file->keptLines += std::string(g.kind, g.kindLen) + '\t' + std::string(g.key, g.keyLen) + '\t' +
                         std::string(g.sound, g.soundLen) + "\r\n";
  }
  if (reader.EndedInsideGroup()) file->damaged = true;
}

// Appends the title of every ".wav" file of a folder.
void AddFolderSounds(const wchar_t* folder, CRingToneList* list) {
  // The folder must end in a backslash, as the pattern is plainly appended.
  const std::wstring pattern = std::wstring(folder) + L"*.wav";
  WIN32_FIND_DATAW found;
  HANDLE find = FindFirstFileW(pattern.c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    // In a do-while loop, continue jumps to the condition, so the next file is still fetched.
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    wchar_t title[MAX_PATH];
    CSH::GetFileTitle(found.cFileName, title);
    list->Add(title);
  } while (FindNextFileW(find, &found));
  FindClose(find);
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
  // index counts along with the position. If a title occurs twice, the first entry is found and
  // the later one cannot be reached by title.
  int index = 0;
  for (int pos = GetHeadPosition(); pos; ++index) {
    const RingToneEntry* e = static_cast<const RingToneEntry*>(GetNext(pos));
    if (lstrcmpiW(e->title, title) == 0) return index;
  }
  return kNoRingTone;
}

void CRingToneList::Scan() {
  // From here on every index taken from the old list is meaningless, and pointers from TitleAt are
  // dangling.
  DeleteAll();
  // This folder comes first, so its file wins when both folders hold a sound of the same title.
  AddFolderSounds(kWindowsFolder, this);
  AddFolderSounds(kRingsFolder, this);
}

int CRingToneList::IndexOfTitle(const wchar_t* title) const {
  // A null or empty title is the way to take an assignment away: callers store the kNoRingTone
  // returned here.
  return title && *title ? FindRingToneIndex(title) : kNoRingTone;
}

const wchar_t* CRingToneList::TitleAt(int index) const {
  // A negative index is turned into position 0, meaning none, without asking the list. The null
  // that results tells the save methods to leave the entry out.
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
  // LoadAssignments comes through here as well, so a load that matches a category also sets the
  // flag.
  changed = TRUE;
}

int CCategoryList::SetRingTone(const wchar_t* name, const wchar_t* title) {
  CategoryEntry* e = Find(name);
  if (!e) return 0;
  SetRingTone(e, ringTones_->IndexOfTitle(title));
  file.edited = true;
  return 1;
}

void CCategoryList::Load(const wchar_t* folder) {
  DeleteAll();
  if (!ringTones_) return;
  sourceWhole_ = ForEachDatabaseCategory([this](const wchar_t* name) { Add(name); }) && !IsEmpty();
  LoadAssignments(folder);
}

int CCategoryList::SaveAssignments(const wchar_t* folder) {
  CAnsiCodePage codePage;
  CAssignmentWriter writer(kCategoryAssignment, codePage);
  for (int pos = GetHeadPosition(); pos;) {
    const CategoryEntry* e = static_cast<const CategoryEntry*>(GetNext(pos));
    if (const wchar_t* title = ringTones_->TitleAt(e->ringTone)) writer.Add(e->name, title);
  }
  return Save(folder, kCategoryFile, writer, &file);
}

void CCategoryList::LoadAssignments(const wchar_t* folder) {
  ForEachGroup(folder, kCategoryFile, kCategoryAssignment, ringTones_, !sourceWhole_, &file,
               [this](const AppliedGroup& g) {
                 CategoryEntry* e = Find(g.key);
                 if (e) SetRingTone(e, g.ringTone);
                 return e != nullptr;
               });
}

CContactList::CContactList(CCategoryList* categories, CRingToneList* ringTones)
    : categories_(categories),
      ringTones_(ringTones),
      comReady_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))) {}

CContactList::~CContactList() {
  // Each successful CoInitializeEx, also one that finds COM already initialised, needs one
  // CoUninitialize; a failed one must have none, or another user's initialisation would be undone.
  // The count is kept per thread, so the list must be destroyed on the thread that created it.
  if (comReady_) CoUninitialize();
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

void CContactList::MatchCategories(ContactEntry* contact, const wchar_t* names) const {
  wchar_t text[kMaxCategoriesText + 1];
  CopyCut(text, kMaxCategoriesText + 1, names);
  // Turns the names into indexes of the category list, in the order of the text. With the list
  // Business, Family, Personal, the text "Business, Personal" gives 0 and 2. Names not in the list
  // are passed over and use up none of the kMaxContactCategories places.
  for (wchar_t* token = text + wcsspn(text, kCategorySeparators);
       *token && contact->categoryCount < kMaxContactCategories;) {
    wchar_t* end = token + wcscspn(token, kCategorySeparators);
    // Noted before the separator is overwritten with a zero; afterwards the end of the text could
    // not be told from the end of a name, and end + 1 would step past the buffer's text.
    const bool last = *end == 0;
    *end = 0;
    int index = 0;
    for (int pos = categories_->GetHeadPosition(); pos; ++index) {
      const CategoryEntry* c = static_cast<const CategoryEntry*>(categories_->GetNext(pos));
      if (lstrcmpiW(c->name, token) == 0) {
        contact->categories[contact->categoryCount++] = index;
        break;
      }
    }
    if (last) break;
    token = end + 1 + wcsspn(end + 1, kCategorySeparators);
  }
}

int CContactList::EffectiveRingTone(const ContactEntry* contact) const {
  // The contact's own ring tone goes before those of its categories, and among these the first
  // that has one decides. For categories 0 and 2, where 0 has none and 2 has ring tone 4, the
  // result is 4.
  if (contact->ringTone != kNoRingTone) return contact->ringTone;
  for (int i = 0; i < contact->categoryCount; ++i) {
    const int pos = contact->categories[i] < 0 ? 0 : categories_->FindIndex(contact->categories[i]);
    if (!pos) continue;
    const int tone = static_cast<const CategoryEntry*>(categories_->GetAt(pos))->ringTone;
    if (tone != kNoRingTone) return tone;
  }
  return kNoRingTone;
}

int CContactList::SetRingTone(int objectId, const wchar_t* title) {
  ContactEntry* e = Find(objectId);
  if (!e) return 0;
  e->ringTone = ringTones_->IndexOfTitle(title);
  file.edited = true;
  return 1;
}

void CContactList::Load(const wchar_t* folder) {
  DeleteAll();
  storeReadWhole_ = ReadStore() != 0;
  sourceWhole_ = storeReadWhole_ && !IsEmpty();
  LoadAssignments(folder);
}

// A contact any of whose name, identifier and categories cannot be read is
// left out.
int CContactList::ReadStore() {
  bool leftOut = false;
  const int whole = ForEachStoreContact([this, &leftOut](pimstore::IContact* contact) {
    BSTR name = nullptr, categories = nullptr;
    long oid = 0;
    if (SUCCEEDED(contact->get_FileAs(&name)) && SUCCEEDED(contact->get_Oid(&oid)) &&
        SUCCEEDED(contact->get_Categories(&categories))) {
      if (ContactEntry* e = Add(name ? name : L"", static_cast<int>(oid)))
        MatchCategories(e, categories ? categories : L"");
    } else {
      leftOut = true;
    }
    SysFreeString(name);
    SysFreeString(categories);
  });
  return whole && !leftOut;
}

int CContactList::SaveAssignments(const wchar_t* folder) {
  CAnsiCodePage codePage;
  CAssignmentWriter writer(kContactAssignment, codePage);
  for (int pos = GetHeadPosition(); pos;) {
    const ContactEntry* e = static_cast<const ContactEntry*>(GetNext(pos));
    if (const wchar_t* title = ringTones_->TitleAt(e->ringTone)) writer.Add(e->objectId, title);
  }
  return Save(folder, kContactFile, writer, &file);
}

void CContactList::LoadAssignments(const wchar_t* folder) {
  ForEachGroup(folder, kContactFile, kContactAssignment, ringTones_, !sourceWhole_, &file,
               [this](const AppliedGroup& g) {
                 ContactEntry* e = Find(ParseDecimal(g.rawKey, g.rawKeyLen));
                 if (e) e->ringTone = g.ringTone;
                 return e != nullptr;
               });
}

int CPhoneList::Add(const wchar_t* number, int ringTone) {
  PhoneEntry* e = new (std::nothrow) PhoneEntry;
  if (!e) return 0;
  // A number longer than 31 characters is cut at its end.
  CopyCut(e->number, kMaxPhoneNumber + 1, number);
  e->ringTone = ringTone;
  AddTail(e);
  return 1;
}

int CPhoneList::FindPosition(const wchar_t* number) const {
  // Numbers are kept cut, so they are compared cut.
  wchar_t kept[kMaxPhoneNumber + 1];
  CopyCut(kept, kMaxPhoneNumber + 1, number);
  for (int pos = GetHeadPosition(); pos;) {
    const int at = pos;
    if (wcscmp(static_cast<const PhoneEntry*>(GetNext(pos))->number, kept) == 0) return at;
  }
  return 0;
}

PhoneEntry* CPhoneList::Find(const wchar_t* number) const {
  const int at = FindPosition(number);
  return at ? static_cast<PhoneEntry*>(GetAt(at)) : nullptr;
}

int CPhoneList::SetRingTone(const wchar_t* number, const wchar_t* title) {
  const int tone = ringTones_->IndexOfTitle(title);
  file.edited = true;
  if (PhoneEntry* e = Find(number)) {
    e->ringTone = tone;
    return 1;
  }
  return Add(number, tone);
}

int CPhoneList::Remove(const wchar_t* number) {
  const int at = FindPosition(number);
  if (!at) return 0;
  file.edited = true;
  delete static_cast<PhoneEntry*>(GetAt(at));
  RemoveAt(at);
  return 1;
}

int CPhoneList::SaveAssignments(const wchar_t* folder) {
  CAnsiCodePage codePage;
  CAssignmentWriter writer(kPhoneAssignment, codePage);
  for (int pos = GetHeadPosition(); pos;) {
    const PhoneEntry* e = static_cast<const PhoneEntry*>(GetNext(pos));
    if (const wchar_t* title = ringTones_->TitleAt(e->ringTone)) writer.Add(e->number, title);
  }
  return Save(folder, kPhoneFile, writer, &file);
}

void CPhoneList::LoadAssignments(const wchar_t* folder) {
  ForEachGroup(folder, kPhoneFile, kPhoneAssignment, ringTones_, false, &file, [this](const AppliedGroup& g) {
    Add(g.key, g.ringTone);
    return true;
  });
}

CRingLists::CRingLists()
    : categories(&ringTones), contacts(&categories, &ringTones), phones(&ringTones), folder_{} {}

namespace {

// The ring tone indexes of the entries of one list, while a rescan moves them.
template <typename Entry>
void ForEachRingTone(CObList* list, const std::function<void(int* ringTone)>& each) {
  // Passes a pointer to the index inside the entry, so each can read it or overwrite it in place.
  for (int pos = list->GetHeadPosition(); pos;) each(&static_cast<Entry*>(list->GetNext(pos))->ringTone);
}

}  // namespace

// The file system's order of a folder may change when a file is added, so
// positions are carried across the scan by title.
void CRingLists::Rescan() {
  std::vector<std::wstring> titles;
  const auto remember = [&](int* ringTone) {
    const wchar_t* title = ringTones.TitleAt(*ringTone);
    // The title is copied because Scan deletes the entry it points into. An entry without a ring
    // tone adds an empty title, which keeps one title per entry.
    titles.push_back(title ? title : L"");
  };
  ForEachRingTone<CategoryEntry>(&categories, remember);
  ForEachRingTone<ContactEntry>(&contacts, remember);
  ForEachRingTone<PhoneEntry>(&phones, remember);
  ringTones.Scan();
  size_t next = 0;
  // Titles are taken back purely by count, so the three lists must be walked in the same order as
  // before and must not change in between. If a new file moves "Bell" from index 2 to 3, its users
  // now get 3; if its file is gone, they get kNoRingTone.
  const auto restore = [&](int* ringTone) { *ringTone = ringTones.IndexOfTitle(titles[next++].c_str()); };
  ForEachRingTone<CategoryEntry>(&categories, restore);
  ForEachRingTone<ContactEntry>(&contacts, restore);
  ForEachRingTone<PhoneEntry>(&phones, restore);
}

int CRingLists::Load() {
  if (!kit::ProgramFolder(folder_, MAX_PATH)) return 0;
  ringTones.Scan();
  categories.Load(folder_);
  contacts.Load(folder_);
  phones.LoadAssignments(folder_);
  return 1;
}

}  // namespace ringfiles
