// The lists filled from their sources on the device: the sounds of the two
// ring tone folders, the category database, and the contacts store after
// pimload.exe loaded a vCard file; then the operations that change them.
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "device_test.h"
#include "coredll_private.h"
#include "object_store.h"
#include "pimstore.h"
#include "program_folder.h"
#include "ring_io.h"
#include "ring_lists.h"

namespace ringfiles {
namespace {

// Builds the sources on the device, lets the lists read them and checks what arrives, in which
// order and with which ring tone. Sound files, database records and vCards are made by Put,
// AddDatabaseRecords and LoadCards; Titles, Names and CategoriesOf turn the lists into vectors for
// comparison. The order of loading matters: ring tones first, because assignments become positions
// among them, then categories, because contacts refer to them by index, then contacts. SetUp
// clears the sources, since files and databases outlive a single test.
constexpr wchar_t kFolder[] = L"\\Temp\\";

class RingSourcesTest : public harness::DeviceTest {
 protected:
  // Results of the file deletions are ignored, as a missing file is the wanted state. The
  // databases key has to go, because categories left in it would appear in the next test's list.
  void SetUp() override {
    DeviceTest::SetUp();
    DeleteFileW(pimstore::kContactsStore);
    ASSERT_TRUE(harness::DeleteKeyTree(HKEY_LOCAL_MACHINE, coredll::kDatabasesKey));
    for (const wchar_t* name : {kCategoryFile, kContactFile, kPhoneFile})
      DeleteFileW((std::wstring(kFolder) + name).c_str());
    // The sounds the image brings are removed, so that each test knows the folders.
    for (const wchar_t* folder : {kWindowsFolder, kRingsFolder}) RemoveSounds(folder);
    // Fails harmlessly when the folder is there already; Put needs it to exist.
    CreateDirectoryW(kRingsFolder, nullptr);
  }
  void TearDown() override {
    // Deleted again so that contacts loaded here do not reach tests that run later.
    DeleteFileW(pimstore::kContactsStore);
    DeviceTest::TearDown();
  }
  // DeleteFileW does not delete directories, so a folder named like a sound stays where it is.
  static void RemoveSounds(const wchar_t* folder) {
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW((std::wstring(folder) + L"*.wav").c_str(), &found);
    // Without a match there is no search handle, so nothing to close.
    if (find == INVALID_HANDLE_VALUE) return;
    do DeleteFileW((std::wstring(folder) + found.cFileName).c_str());
    while (FindNextFileW(find, &found));
    FindClose(find);
  }
  // The four default bytes are enough for a sound the lists will offer; no playable file is
  // needed.
  static void Put(const std::wstring& path, const std::string& bytes = "RIFF") {
    ASSERT_TRUE(WriteRingFile(path.c_str(), bytes)) << "cannot write";
  }
  // Returns the exit code of pimload.exe, 0 for success. Waiting for its end matters: the lists
  // must not read the store while it is being filled. EXPECT is used because ASSERT does not
  // compile in a function that returns a value.
  DWORD LoadCards(const char* cards) {
    EXPECT_TRUE(WriteRingFile(L"\\Temp\\cards.vcf", cards));
    return WaitForExit(StartProgram(L"\\Windows\\pimload.exe", L"\\Temp\\cards.vcf"));
  }
  static void AddDatabaseRecords(const std::vector<const wchar_t*>& names) {
    // The result is not checked: if there is no database to open afterwards, the ASSERT below
    // reports it.
    CeCreateDatabase(pimstore::kCategoriesDatabase, 0, 0, nullptr);
    // A zero identifier makes CeOpenDatabase look the database up by its name.
    CEOID oid = 0;
    HANDLE db = CeOpenDatabase(&oid, pimstore::kCategoriesDatabase, 0, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, db);
    for (const wchar_t* name : names) {
      CEPROPVAL v = {};
      // A null name stands for a record that holds some other property only.
      v.propid = name ? pimstore::kCategoryNameProp : 0x40020013;
      // The field is declared as a pointer to writable text, hence the cast; the name is an input
      // here.
      if (name) v.val.lpwstr = const_cast<wchar_t*>(name);
      else v.val.ulVal = 7;
      // Record identifier 0 asks for a new record, so the records come in the order of the names.
      // A return of 0 means that nothing was written.
      EXPECT_NE(0u, CeWriteRecordProps(db, 0, 1, &v));
    }
    CloseHandle(db);
  }
  static std::vector<std::wstring> Titles(const CRingToneList& list) {
    std::vector<std::wstring> titles;
    // TitleAt gives null for the first position past the end, which ends the loop.
    for (int i = 0; list.TitleAt(i); ++i) titles.push_back(list.TitleAt(i));
    return titles;
  }
  static std::vector<std::wstring> Names(const CCategoryList& list) {
    std::vector<std::wstring> names;
    // Position 0 means the end of the list; an empty list starts with it.
    for (int pos = list.GetHeadPosition(); pos;)
      names.push_back(static_cast<const CategoryEntry*>(list.GetNext(pos))->name);
    return names;
  }
  // The names of a contact's categories, in the order of its indexes.
  std::vector<std::wstring> CategoriesOf(const ContactEntry* c) const {
    std::vector<std::wstring> names;
    // FindIndex turns a stored index into a list position for GetAt. Each index must name an
    // existing category, since the result is used unchecked.
    for (int i = 0; i < c->categoryCount; ++i)
      names.push_back(static_cast<const CategoryEntry*>(categories_.GetAt(categories_.FindIndex(c->categories[i])))->name);
    return names;
  }

  // Empty at the start of each test, which adds titles by hand or calls Scan.
  CRingToneList tones_;
  CCategoryList categories_{&tones_};
  CContactList contacts_{&categories_, &tones_};
  CPhoneList phones_{&tones_};
};

TEST_F(RingSourcesTest, RingTonesAreTheWindowsFolderThenTheRingsFolderAndATitleInBothOccursTwice) {
  Put(L"\\Windows\\Alarm.wav");
  Put(L"\\Windows\\Chime.wav");
  Put(L"\\Windows\\readme.txt");
  Put(L"\\Windows\\Rings\\chime.wav");
  Put(L"\\Windows\\Rings\\Old.Bells.wav");
  ASSERT_TRUE(CreateDirectoryW(L"\\Windows\\Rings\\Folder.wav", nullptr));
  // Shows that Scan replaces the list and does not add to it.
  tones_.Add(L"Stale");
  tones_.Scan();
  std::vector<std::wstring> titles = Titles(tones_);
  // The sorting below splits the vector after two titles, so its size must be certain first.
  ASSERT_EQ(4u, titles.size());
  // Each folder comes in the file system's order, the Windows folder first.
  std::sort(titles.begin(), titles.begin() + 2);
  // The halves are sorted apart, so a title from the wrong folder would still show. Capitals sort
  // before small letters, which puts "Old.Bells" ahead of "chime".
  std::sort(titles.begin() + 2, titles.end());
  EXPECT_EQ((std::vector<std::wstring>{L"Alarm", L"Chime", L"Old.Bells", L"chime"}), titles);
  EXPECT_STREQ(L"Chime", tones_.TitleAt(tones_.FindRingToneIndex(L"CHIME")));
  EXPECT_LT(tones_.FindRingToneIndex(L"chime"), 2) << "a lookup finds the Windows folder's copy";

  // An empty Rings folder: only the Windows folder's sounds are offered.
  RemoveSounds(kRingsFolder);
  tones_.Scan();
  titles = Titles(tones_);
  std::sort(titles.begin(), titles.end());
  EXPECT_EQ((std::vector<std::wstring>{L"Alarm", L"Chime"}), titles);
}

TEST_F(RingSourcesTest, CategoriesComeFromTheDatabaseInRecordOrderThenRing3) {
  tones_.Add(L"Chime");
  // Without a database the list is empty, and a category line applies to nothing.
  Put(std::wstring(kFolder) + kCategoryFile, "3\tpersonal\tChime.wav\r\n3\tHoliday\tChime.wav\r\n");
  // Must be gone after Load even though there is no database to replace it with.
  categories_.Add(L"Left over");
  categories_.Load(kFolder);
  EXPECT_TRUE(categories_.IsEmpty());

  const std::wstring longName(70, L'L');
  // Five records give four names: the null one adds nothing, and 70 letters shrink to 63.
  AddDatabaseRecords({L"Business", L"Personal", nullptr, longName.c_str(), L"Caf\u00e9"});
  categories_.changed = FALSE;
  categories_.Load(kFolder);
  EXPECT_EQ((std::vector<std::wstring>{L"Business", L"Personal", std::wstring(63, L'L'), L"Caf\u00e9"}),
            Names(categories_))
      << "a record without a name adds nothing; a long name is cut to 63 characters";
  EXPECT_EQ(kNoRingTone, categories_.Find(L"Business")->ringTone);
  // The line says "personal", the database "Personal": case does not matter, and Chime is position
  // 0. The Holiday line finds no category.
  EXPECT_EQ(0, categories_.Find(L"Personal")->ringTone);
  EXPECT_TRUE(categories_.changed);
}

// Five cards in one text. Each UID number is expected back as the contact's identifier. Bob's
// categories are written in another case than Ann's and must lead to the same two entries, spelled
// as in her card.
constexpr char kCards[] =
    // Own ring tone and a category ring tone: its own wins.
    "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ann Able\r\nUID:4101\r\nCATEGORIES:Business,Personal\r\n"
    "TEL;TYPE=CELL:+44 7700 900123\r\nEND:VCARD\r\n"
    // Two categories of which only the second has a ring tone.
    "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Bob Baker\r\nUID:4102\r\nCATEGORIES:business,PERSONAL\r\n"
    "TEL;TYPE=HOME:5550123\r\nEND:VCARD\r\n"
    // No categories and no identifier of its own.
    "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Cid Cole\r\nTEL;TYPE=WORK:555-0100\r\nEND:VCARD\r\n"
    // Nine matching categories: the first eight count.
    "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Dee Dunn\r\nUID:4104\r\n"
    "CATEGORIES:C1,C2,C3,C4,C5,C6,C7,C8,Personal\r\nEND:VCARD\r\n"
    // A category whose name holds a blank is cut into words that match nothing.
    "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Eve Eames\r\nUID:4105\r\nCATEGORIES:Home Office\r\nEND:VCARD\r\n";

TEST_F(RingSourcesTest, ContactsOfALoadedVCardFileComeWithTheirIdentifiersAndCategories) {
  ASSERT_EQ(0u, LoadCards(kCards));
  // Added before any Load, because a title read from a file is looked up at that moment; without
  // the tones the assignments would come out as none.
  tones_.Add(L"Chime");
  tones_.Add(L"Bells");
  Put(std::wstring(kFolder) + kCategoryFile, "3\tPersonal\tChime.wav\r\n");
  Put(std::wstring(kFolder) + kContactFile, "2\t4101\tBells.wav\r\n2\t9999\tChime.wav\r\n");
  categories_.Load(kFolder);
  // Must not survive the load, which is expected to give exactly the five cards.
  contacts_.Add(L"Left over", 1);
  contacts_.Load(kFolder);

  ASSERT_EQ(5, contacts_.GetCount());
  // Bob's effective tone 0 comes from Personal, his second category, as Business has none. Dee is
  // in Personal too, but as her ninth category, so it does not count and she gets no tone.
  const struct {
    const wchar_t* name;
    bool generatedId;
    int objectId;
    std::vector<std::wstring> categories;
    int own, effective;
  } kContacts[] = {
      {L"Ann Able", false, 4101, {L"Business", L"Personal"}, 1, 1},
      {L"Bob Baker", false, 4102, {L"Business", L"Personal"}, kNoRingTone, 0},
      {L"Cid Cole", true, 0, {}, kNoRingTone, kNoRingTone},
      {L"Dee Dunn", false, 4104, {L"C1", L"C2", L"C3", L"C4", L"C5", L"C6", L"C7", L"C8"}, kNoRingTone,
       kNoRingTone},
      {L"Eve Eames", false, 4105, {}, kNoRingTone, kNoRingTone},
  };
  int pos = contacts_.GetHeadPosition();
  for (const auto& expected : kContacts) {
    SCOPED_TRACE(testing::Message() << expected.name);
    const ContactEntry* c = static_cast<const ContactEntry*>(contacts_.GetNext(pos));
    EXPECT_STREQ(expected.name, c->name);
    // The identifier is chosen when the cards are loaded, so the table cannot name it. What must
    // hold is that it is not 0 and leads back to the same entry.
    if (expected.generatedId) {
      EXPECT_EQ(nullptr, contacts_.Find(0));
      EXPECT_EQ(c, contacts_.Find(c->objectId)) << "its store identifier finds it";
    } else {
      EXPECT_EQ(expected.objectId, c->objectId);
    }
    EXPECT_EQ(expected.categories, CategoriesOf(c));
    EXPECT_EQ(expected.own, c->ringTone);
    EXPECT_EQ(expected.effective, contacts_.EffectiveRingTone(c));
  }
  EXPECT_NE(nullptr, categories_.Find(L"Home Office")) << "the category exists, only the contact's string is cut";

  // Saving writes the contact's own choice only, by its identifier.
  ASSERT_TRUE(contacts_.SaveAssignments(kFolder));
  // Bob's tone from his category is not written, and the line of 9999, which belongs to no
  // contact, is gone.
  EXPECT_EQ("2\t4101\tBells.wav\r\n", harness::ReadFileBytes((std::wstring(kFolder) + kContactFile).c_str()));
}

TEST_F(RingSourcesTest, StartUpFillsTheListsBeforeTheFilesAndARescanKeepsAssignmentsOnTheirTitles) {
  Put(L"\\Windows\\Alarm.wav");
  Put(L"\\Windows\\Chime.wav");
  Put(L"\\Windows\\Rings\\Bells.wav");
  ASSERT_EQ(0u, LoadCards("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ann Able\r\nUID:4101\r\n"
                          "CATEGORIES:Family\r\nEND:VCARD\r\n"));
  // CRingLists reads its files from the program's own folder, not from \Temp\, so they are put
  // there.
  wchar_t folder[MAX_PATH];
  ASSERT_TRUE(kit::ProgramFolder(folder, MAX_PATH));
  const struct {
    const wchar_t* name;
    const char* text;
  } kFiles[] = {{kCategoryFile, "3\tFamily\tChime.wav\r\n"},
                {kContactFile, "2\t4101\tBells.wav\r\n"},
                {kPhoneFile, "1\t5551234\tAlarm.wav\r\n1\t5550000\tChime.wav\r\n"}};
  for (const auto& f : kFiles) Put(std::wstring(folder) + f.name, f.text);

  CRingLists lists;
  const bool loaded = lists.Load();
  // Deleted before the first ASSERT after the load, so that a failing test leaves none in the
  // program folder.
  for (const auto& f : kFiles) DeleteFileW((std::wstring(folder) + f.name).c_str());
  ASSERT_TRUE(loaded);
  EXPECT_STREQ(folder, lists.Folder());
  // Compares by title, because positions depend on the order in which the file system lists the
  // folders. A position without a title becomes "-".
  const auto titleOf = [&](int index) {
    const wchar_t* title = lists.ringTones.TitleAt(index);
    return std::wstring(title ? title : L"-");
  };
  const CategoryEntry* family = lists.categories.Find(L"Family");
  const ContactEntry* ann = lists.contacts.Find(4101);
  // Guards the pointers used below, and the head and tail of the phone list. They are used again
  // after Rescan, which changes the entries in place.
  ASSERT_TRUE(family && ann && lists.phones.GetCount() == 2);
  const PhoneEntry* alarm = static_cast<const PhoneEntry*>(lists.phones.GetHead());
  const PhoneEntry* chime = static_cast<const PhoneEntry*>(lists.phones.GetTail());
  EXPECT_EQ(L"Chime", titleOf(family->ringTone));
  EXPECT_EQ((std::vector<int>{0}), std::vector<int>(ann->categories, ann->categories + ann->categoryCount))
      << "the categories are there before the contacts are matched against them";
  EXPECT_EQ(L"Bells", titleOf(ann->ringTone));
  EXPECT_EQ(L"Alarm", titleOf(alarm->ringTone));
  EXPECT_EQ(L"Chime", titleOf(chime->ringTone));

  // A sound goes, another comes: the positions move, the assignments stay on their titles.
  ASSERT_TRUE(DeleteFileW(L"\\Windows\\Alarm.wav"));
  Put(L"\\Windows\\Rings\\Added.wav");
  lists.Rescan();
  // One sound went and one came, so the count alone proves nothing; the lookup of "Added" shows
  // that the folders were read again.
  EXPECT_EQ(3, lists.ringTones.GetCount());
  EXPECT_NE(kNoRingTone, lists.ringTones.FindRingToneIndex(L"Added"));
  EXPECT_EQ(L"Chime", titleOf(family->ringTone));
  EXPECT_EQ(L"Bells", titleOf(ann->ringTone));
  // The number stays in the list without a ring tone; it is not given whatever title now stands at
  // its old position.
  EXPECT_EQ(kNoRingTone, alarm->ringTone) << "its sound is gone";
  EXPECT_EQ(L"Chime", titleOf(chime->ringTone));
}

// Without contacts or categories on the device nothing the user assigned
// to them can be shown, and saving keeps it for when they are back.
TEST_F(RingSourcesTest, AnEmptyStoreAndNoCategoryDatabaseGiveNoEntriesAndTheirAssignmentsStay) {
  tones_.Add(L"Chime");
  // The second line has neither a contact nor a known sound, so it survives only if the file is
  // kept as it is.
  const std::string contactLines = "2\t4101\tChime.wav\r\n2\t-7\tGone.wav\r\n";
  const std::string categoryLines = "3\tBusiness\tChime.wav\r\n";
  Put(std::wstring(kFolder) + kContactFile, contactLines);
  Put(std::wstring(kFolder) + kCategoryFile, categoryLines);
  contacts_.Add(L"Left over", 1);
  categories_.Load(kFolder);
  contacts_.Load(kFolder);
  EXPECT_TRUE(contacts_.IsEmpty());
  EXPECT_TRUE(categories_.IsEmpty());
  // The list is empty, but writing it out would wipe the user's lines. The save reports success
  // and leaves the bytes alone.
  ASSERT_TRUE(contacts_.SaveAssignments(kFolder));
  ASSERT_TRUE(categories_.SaveAssignments(kFolder));
  EXPECT_EQ(contactLines, harness::ReadFileBytes((std::wstring(kFolder) + kContactFile).c_str()));
  EXPECT_EQ(categoryLines, harness::ReadFileBytes((std::wstring(kFolder) + kCategoryFile).c_str()));

  // With the store back, an identifier it does not hold is dropped as before.
  ASSERT_EQ(0u, LoadCards("BEGIN:VCARD\r\nFN:Ann Able\r\nUID:4101\r\nEND:VCARD\r\n"));
  contacts_.Load(kFolder);
  ASSERT_EQ(1, contacts_.GetCount());
  // Once the store was read whole, a missing identifier really means that there is no such
  // contact. The save below may then drop the line of -7.
  EXPECT_TRUE(contacts_.StoreReadWhole());
  ASSERT_TRUE(contacts_.SaveAssignments(kFolder));
  EXPECT_EQ("2\t4101\tChime.wav\r\n", harness::ReadFileBytes((std::wstring(kFolder) + kContactFile).c_str()));
}

TEST_F(RingSourcesTest, AssignmentsByTitleChangeTheRightEntry) {
  tones_.Add(L"Chime");
  tones_.Add(L"Bells");
  categories_.Add(L"Business");
  categories_.Add(L"Personal");
  ContactEntry* ann = contacts_.Add(L"Ann", 7);
  // The indexes are 0, 5, 1 with two categories present. The search passes Business, which has no
  // tone, skips 5 and must still reach Personal.
  ann->categories[ann->categoryCount++] = 0;
  ann->categories[ann->categoryCount++] = 5;  // no longer names a category: skipped
  ann->categories[ann->categoryCount++] = 1;

  const struct {
    const wchar_t* title;
    int index;
  } kTitles[] = {{L"bells", 1}, {L"", kNoRingTone}, {L"Gone", kNoRingTone}, {L"Chime", 0}};
  for (const auto& t : kTitles) {
    SCOPED_TRACE(testing::Message() << "title \"" << t.title << "\"");
    categories_.changed = FALSE;
    // The previous pass gave Ann a ring tone of her own, which would hide the category's. For the
    // same reason the category is checked before contacts_.SetRingTone.
    ann->ringTone = kNoRingTone;
    ASSERT_TRUE(categories_.SetRingTone(L"PERSONAL", t.title));
    // An empty or unknown title counts as a valid choice of no ring tone: the call succeeds and
    // marks the list as changed. Failure is kept for an unknown category or contact.
    EXPECT_EQ(t.index, categories_.Find(L"Personal")->ringTone);
    EXPECT_TRUE(categories_.changed);
    EXPECT_EQ(t.index, contacts_.EffectiveRingTone(ann)) << "through its category";
    ASSERT_TRUE(contacts_.SetRingTone(7, t.title));
    EXPECT_EQ(t.index, ann->ringTone);
  }
  EXPECT_FALSE(categories_.SetRingTone(L"Nobody", L"Chime"));
  EXPECT_FALSE(contacts_.SetRingTone(8, L"Chime"));
  ASSERT_TRUE(contacts_.SetRingTone(7, L"Bells"));
  EXPECT_EQ(1, contacts_.EffectiveRingTone(ann)) << "its own ring tone wins";

  // Phone numbers: set and remove both match the number exactly, as it is kept.
  ASSERT_TRUE(phones_.SetRingTone(L"555 ext A", L"Chime"));
  ASSERT_TRUE(phones_.SetRingTone(L"555 EXT A", L"Bells"));
  // Clears the tone of the first spelling but keeps its entry. The other spelling is a separate
  // entry and keeps Bells, unlike category names, where case is ignored.
  ASSERT_TRUE(phones_.SetRingTone(L"555 ext A", L""));
  ASSERT_TRUE(phones_.SetRingTone(L"0123456789012345678901234567890123", L"Chime"));
  // Both calls pass 34 digits, kept as 31. The second must compare in the cut form, or it would
  // add a fourth entry instead of changing the third.
  ASSERT_TRUE(phones_.SetRingTone(L"0123456789012345678901234567890123", L"Bells"));
  ASSERT_EQ(3, phones_.GetCount());
  const struct {
    const wchar_t* number;
    int ringTone;
  } kPhones[] = {{L"555 ext A", kNoRingTone}, {L"555 EXT A", 1}, {L"0123456789012345678901234567890", 1}};
  int pos = phones_.GetHeadPosition();
  for (const auto& p : kPhones) {
    SCOPED_TRACE(testing::Message() << p.number);
    const PhoneEntry* e = static_cast<const PhoneEntry*>(phones_.GetNext(pos));
    EXPECT_STREQ(p.number, e->number);
    EXPECT_EQ(p.ringTone, e->ringTone);
  }
  // A third spelling matches neither entry, so nothing is removed.
  EXPECT_FALSE(phones_.Remove(L"555 Ext a"));
  EXPECT_TRUE(phones_.Remove(L"555 EXT A"));
  ASSERT_EQ(2, phones_.GetCount());
  EXPECT_STREQ(L"555 ext A", static_cast<const PhoneEntry*>(phones_.GetHead())->number);
  EXPECT_FALSE(phones_.Remove(L"999"));
  EXPECT_EQ(2, phones_.GetCount());
}

}  // namespace
}  // namespace ringfiles
