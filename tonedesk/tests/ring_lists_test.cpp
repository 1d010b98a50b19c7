// The assignment lists saved into and loaded from their files on the device.
#include "ring_lists.h"

#include <string>

#include "device_test.h"
#include "ring_io.h"

namespace ringfiles {
namespace {

// Saves the category, contact and phone lists into files under \Temp\, loads them back and
// compares both the file bytes and the entries. Entries hold a ring tone as a position in the
// shared list tones_, while the files hold its title, so each save and load translates between the
// two. Category and contact entries have to be added before LoadAssignments, because a line that
// matches no entry adds none; phone lines create their entries. File, Write and Exists work on the
// files directly, past the lists.
constexpr wchar_t kFolder[] = L"\\Temp\\";

class RingListsTest : public harness::DeviceTest {
 protected:
  // The order of the two adds fixes the positions the tests use as plain numbers: Chime is 0,
  // Bells is 1.
  void SetUp() override {
    DeviceTest::SetUp();
    tones_.Add(L"Chime");
    tones_.Add(L"Bells");
  }
  static std::string File(const wchar_t* name) {
    return harness::ReadFileBytes((std::wstring(kFolder) + name).c_str());
  }
  // ASSERT_TRUE returns from this helper alone. After a failed write the calling test runs on,
  // already marked as failed.
  static void Write(const wchar_t* name, const std::string& text) {
    ASSERT_TRUE(WriteRingFile((std::wstring(kFolder) + name).c_str(), text));
  }
  static bool Exists(const wchar_t* name) {
    return GetFileAttributesW((std::wstring(kFolder) + name).c_str()) != INVALID_FILE_ATTRIBUTES;
  }

  // The lists below are given the addresses of members declared above them. Members are built in
  // this order and destroyed in reverse, so tones_ has to stay first.
  CRingToneList tones_;
  CCategoryList categories_{&tones_};
  CContactList contacts_{&categories_, &tones_};
  CPhoneList phones_{&tones_};
};

TEST_F(RingListsTest, SavesOnlyEntriesWithARingToneAndAnEmptyListAsAnEmptyFile) {
  categories_.Add(L"Business");
  categories_.Add(L"Family");
  categories_.Add(L"Caf\u00e9");
  categories_.SetRingTone(categories_.Find(L"Business"), 0);
  categories_.SetRingTone(categories_.Find(L"caf\u00c9"), 1);
  // A contact whose own ring tone is unset is not written, whatever its categories say.
  ContactEntry* a = contacts_.Add(L"Ann", 7);
  // Index 0 is Business, which has Chime. Ann would ring with it, yet no line for identifier 7 may
  // appear, or a category's choice would turn into her own.
  a->categories[a->categoryCount++] = 0;
  contacts_.Add(L"Bob", -3)->ringTone = 1;
  contacts_.Add(L"Cid", 12)->ringTone = 5;  // a position past the ring tones is none
  phones_.Add(L"+44 7700 900123", 0);
  phones_.Add(L"5550000", kNoRingTone);

  ASSERT_TRUE(categories_.SaveAssignments(kFolder));
  ASSERT_TRUE(contacts_.SaveAssignments(kFolder));
  ASSERT_TRUE(phones_.SaveAssignments(kFolder));
  EXPECT_EQ("3\tBusiness\tChime.wav\r\n3\tCaf\xe9\tBells.wav\r\n", File(kCategoryFile));
  EXPECT_EQ("2\t-3\tBells.wav\r\n", File(kContactFile));
  EXPECT_EQ("1\t+44 7700 900123\tChime.wav\r\n", File(kPhoneFile));

  // This list is saved over the file with one line from above, so the empty result also shows that
  // the old line is gone.
  CPhoneList none(&tones_);
  none.Add(L"5550000", kNoRingTone);
  ASSERT_TRUE(none.SaveAssignments(kFolder));
  EXPECT_TRUE(Exists(kPhoneFile));
  EXPECT_EQ("", File(kPhoneFile));
  // New content first goes into a file with ".new" behind its name; after a successful save none
  // is left.
  EXPECT_FALSE(Exists(L"Ring1.Set.new"));
}

TEST_F(RingListsTest, LoadsWhatIsSoundAndDropsTheRest) {
  categories_.Add(L"Business");
  categories_.Add(L"Family");
  // Family starts with a ring tone so that the unknown title "Gone" has something to clear.
  categories_.SetRingTone(categories_.Find(L"Family"), 0);
  // The adds and the call above may set the flag; cleared here, TRUE after the load can come from
  // the load alone.
  categories_.changed = FALSE;
  contacts_.Add(L"Ann", 7);
  contacts_.Add(L"Bob", -3)->ringTone = 0;
  Write(kCategoryFile,
        "3\tBusiness\tChime.wav\r\n3\tbusiness\t\\Windows\\Rings\\Bells.wav\r\n"
        "3\tNobody\tChime.wav\r\n3\tFamily\tGone.wav\r\n");
  // The title matches whatever its case, 99 has no contact, and the last line has two fields, so
  // Bob keeps position 0.
  Write(kContactFile, "2\t7\tBELLS.wav\r\n2\t99\tChime.wav\r\n2\t-3\r\n");
  // The third number has 35 digits and is kept with its first 31. The fourth shows that an
  // overlong line still gives an entry.
  Write(kPhoneFile,
        "1\t5551234\tChime.wav\r\n1\t+44 7700 900123\tNoSuch.wav\r\n"
        "1\t01234567890123456789012345678901234\tBells.wav\r\n"
        "1\t" + std::string(400, '7') + "\tChime.wav\r\n");

  categories_.LoadAssignments(kFolder);
  contacts_.LoadAssignments(kFolder);
  phones_.LoadAssignments(kFolder);
  EXPECT_EQ(2, categories_.GetCount()) << "a category that matches nothing is not added";
  EXPECT_EQ(1, categories_.Find(L"Business")->ringTone) << "the later line wins";
  EXPECT_EQ(kNoRingTone, categories_.Find(L"Family")->ringTone) << "an unknown title is no ring tone";
  EXPECT_TRUE(categories_.changed);
  EXPECT_EQ(1, contacts_.Find(7)->ringTone);
  EXPECT_EQ(0, contacts_.Find(-3)->ringTone) << "the incomplete last line is dropped";
  ASSERT_EQ(4, phones_.GetCount()) << "a group of 260 bytes or more is kept, its number cut";
  const std::wstring sevens(kMaxPhoneNumber, L'7');
  const struct {
    const wchar_t* number;
    int ringTone;
  } kPhones[] = {{L"5551234", 0},
                 {L"+44 7700 900123", kNoRingTone},
                 {L"0123456789012345678901234567890", 1},
                 {sevens.c_str(), 0}};
  int pos = phones_.GetHeadPosition();
  for (const auto& p : kPhones) {
    // GetNext returns the entry at pos and moves pos on, so the table has to follow the order of
    // the lines in the file.
    const PhoneEntry* e = static_cast<const PhoneEntry*>(phones_.GetNext(pos));
    EXPECT_STREQ(p.number, e->number);
    EXPECT_EQ(p.ringTone, e->ringTone);
  }
  // Saving drops the number whose title matched no ring tone.
  ASSERT_TRUE(phones_.SaveAssignments(kFolder));
  EXPECT_EQ("1\t5551234\tChime.wav\r\n1\t0123456789012345678901234567890\tBells.wav\r\n1\t" +
                std::string(kMaxPhoneNumber, '7') + "\tChime.wav\r\n",
            File(kPhoneFile));
}

// Business holds position 1 throughout, so a wrongly applied "Chime.wav" would show as 0. None of
// the texts contains a complete group that matches it.
TEST_F(RingListsTest, GarbageAndMissingFilesChangeNothing) {
  categories_.Add(L"Business");
  categories_.SetRingTone(categories_.Find(L"Business"), 1);
  const struct {
    const char* label;
    std::string bytes;  // empty: no file
  } kCases[] = {
      {"no file", ""},
      {"binary garbage", std::string("\x00\x01\xfe\xff\t\r\n\x80\x81", 9)},
      {"one endless line", std::string(100000, 'x')},
      {"missing fields", "3\tBusiness\r\n"},
      {"key too long for any name", "3\t" + std::string(5000, 'B') + "\tChime.wav\r\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    // Removes the previous row's file, so that a row without bytes really runs without one.
    DeleteFileW((std::wstring(kFolder) + kCategoryFile).c_str());
    if (!c.bytes.empty()) Write(kCategoryFile, c.bytes);
    categories_.LoadAssignments(kFolder);
    EXPECT_EQ(1, categories_.GetCount());
    EXPECT_EQ(1, categories_.Find(L"Business")->ringTone);
  }
}

// Damage is found while loading and remembered in file.damaged. A save then depends on the list:
// unchanged, it leaves the file alone and still succeeds; changed, it moves the old bytes to the
// copy and writes the list. In the row with the lost key the fields fall into the groups 3,
// Bells.wav, 3 and then Family, Chime.wav with nothing behind.
TEST_F(RingListsTest, ADamagedFileStaysUntilTheUserChangesItsListAndIsThenKeptBesideIt) {
  categories_.Add(L"Business");
  categories_.Add(L"Family");
  const std::wstring copy = std::wstring(kFolder) + kCategoryFile + kDamagedCopySuffix;
  const struct {
    const char* label;
    std::string bytes;
  } kCases[] = {
      {"larger than a file is read", "3\tBusiness\tChime.wav\r\n" + std::string(kMaxFileBytes, 'x')},
      {"a line lost its key: the groups after it are out of step",
       "3\tBusiness\tChime.wav\r\n3\tBells.wav\r\n3\tFamily\tChime.wav\r\n"},
      {"a line of another file", "3\tBusiness\tChime.wav\r\n1\t5550100\tBells.wav\r\n"},
      {"cut inside its last line", "3\tBusiness\tChime.wav\r\n3\tFam"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    // A copy left by the previous row would fail the check that an unchanged save makes none.
    DeleteFileW(copy.c_str());
    Write(kCategoryFile, c.bytes);
    categories_.LoadAssignments(kFolder);
    EXPECT_TRUE(categories_.file.damaged);
    ASSERT_TRUE(categories_.SaveAssignments(kFolder));
    // Comparing inside EXPECT_TRUE keeps a failure from printing the whole oversized text.
    EXPECT_TRUE(File(kCategoryFile) == c.bytes) << "an unchanged list leaves its damaged file alone";
    EXPECT_FALSE(Exists((std::wstring(kCategoryFile) + kDamagedCopySuffix).c_str()));

    ASSERT_TRUE(categories_.SetRingTone(L"Family", L"Bells"));
    ASSERT_TRUE(categories_.SaveAssignments(kFolder));
    const std::string saved = File(kCategoryFile);
    EXPECT_NE(std::string::npos, saved.find("3\tFamily\tBells.wav\r\n")) << saved.substr(0, 200);
    // The oversized row would break this bound if any of its filler were carried into the new
    // file.
    EXPECT_LT(saved.size(), 200u);
    EXPECT_TRUE(File((std::wstring(kCategoryFile) + kDamagedCopySuffix).c_str()) == c.bytes)
        << "the damaged file is kept beside the new one";
    // Saved again, the file is the list's own: the copy stays the damaged one.
    ASSERT_TRUE(categories_.SaveAssignments(kFolder));
    EXPECT_TRUE(File((std::wstring(kCategoryFile) + kDamagedCopySuffix).c_str()) == c.bytes);
  }
  // A sound file is no damage; saving writes it anew.
  DeleteFileW(copy.c_str());
  // A complete line for an unknown category is simply not taken over. Family still has Bells from
  // the loop, so its line appears although this file has none.
  Write(kCategoryFile, "3\tBusiness\tChime.wav\r\n3\tNobody\tBells.wav\r\n");
  categories_.LoadAssignments(kFolder);
  EXPECT_FALSE(categories_.file.damaged);
  ASSERT_TRUE(categories_.SaveAssignments(kFolder));
  EXPECT_EQ("3\tBusiness\tChime.wav\r\n3\tFamily\tBells.wav\r\n", File(kCategoryFile));
  EXPECT_FALSE(Exists((std::wstring(kCategoryFile) + kDamagedCopySuffix).c_str()));
}

TEST_F(RingListsTest, FindRingToneIndexIgnoresCaseAndTitleAtRefusesBadPositions) {
  // The list now holds Chime, Bells, chime, so 2 is the last valid position and 3 the first one
  // refused.
  tones_.Add(L"chime");
  EXPECT_EQ(0, tones_.FindRingToneIndex(L"CHIME")) << "the first of two equal titles";
  EXPECT_EQ(1, tones_.FindRingToneIndex(L"Bells"));
  EXPECT_EQ(kNoRingTone, tones_.FindRingToneIndex(L"Gone"));
  CRingToneList empty;
  EXPECT_EQ(kNoRingTone, empty.FindRingToneIndex(L"Chime"));
  EXPECT_STREQ(L"Bells", tones_.TitleAt(1));
  EXPECT_EQ(nullptr, tones_.TitleAt(-1));
  EXPECT_EQ(nullptr, tones_.TitleAt(3));
}

TEST_F(RingListsTest, AFileThatCannotBeReplacedKeepsItsOldContent) {
  Write(kCategoryFile, "3\tBusiness\tChime.wav\r\n");
  // The temporary file cannot be made where a folder of its name stands.
  const std::wstring temporary = std::wstring(kFolder) + kCategoryFile + L".new";
  ASSERT_TRUE(CreateDirectoryW(temporary.c_str(), nullptr));
  categories_.Add(L"Family");
  categories_.SetRingTone(categories_.Find(L"Family"), 0);
  // The old file is untouched because the new text must be complete under its temporary name
  // before it takes the old one's place.
  EXPECT_FALSE(categories_.SaveAssignments(kFolder));
  EXPECT_EQ("3\tBusiness\tChime.wav\r\n", File(kCategoryFile));
  ASSERT_TRUE(RemoveDirectoryW(temporary.c_str()));
  // The failed attempt has not marked the list as saved: the same call now writes it. The Business
  // line goes, since this list was never loaded from the file.
  EXPECT_TRUE(categories_.SaveAssignments(kFolder));
  EXPECT_EQ("3\tFamily\tChime.wav\r\n", File(kCategoryFile));
}

}  // namespace
}  // namespace ringfiles
