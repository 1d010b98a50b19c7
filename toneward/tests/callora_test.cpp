// The ring tone feature end to end on the device: contacts loaded from a
// vCard file, assignments saved by the lists, the converter run as ToneDesk
// runs it, Toneward started; calls from the radio ring with the assigned tone.
#include <windows.h>

#include <string>

#include "device_log.h"
#include "phone_calls.h"
#include "device_test.h"
#include "radio_exchange.h"
#include "ril.h"
#include "ring_io.h"
#include "ring_lists.h"
#include "toneward.h"

namespace {

using namespace ringfiles;
using callora_test::RingToneSetting;
using callora_test::RingWith;

constexpr wchar_t kFolder[] = L"\\Windows\\";
constexpr DWORD kSwitchWaitMs = 8000;
constexpr char kCards[] =
    "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ann Able\r\nUID:4101\r\nCATEGORIES:Business\r\n"
    "TEL;TYPE=CELL:+44 (0)7700900123\r\nTEL;TYPE=WORK:5550100\r\nEND:VCARD\r\n"
    "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Bob Baker\r\nUID:4102\r\nCATEGORIES:Personal\r\n"
    "TEL;TYPE=HOME:5550200\r\nEND:VCARD\r\n"
    "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Cid Cole\r\nUID:4103\r\nTEL:5550300\r\nEND:VCARD\r\n";

class CalloraTest : public harness::DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    ril::CRadioExchange::SetRadioOn(true);
    ASSERT_EQ(ERROR_SUCCESS, RegSetKeyValueW(HKEY_CURRENT_USER, ril::kRingToneKey + 1, ril::kRingToneValue, REG_SZ,
                                             L"Classic.wav", sizeof(L"Classic.wav")));
    ASSERT_TRUE(WriteRingFile(L"\\Temp\\cards.vcf", kCards));
    ASSERT_EQ(0u, WaitForExit(StartProgram(L"\\Windows\\pimload.exe", L"\\Temp\\cards.vcf")));
    tones_.Add(L"Chime");
    tones_.Add(L"Bells");
    categories_.Add(L"Business");
    categories_.Add(L"Personal");
    contacts_.Add(L"Ann Able", 4101)->ringTone = tones_.FindRingToneIndex(L"Chime");
    contacts_.Add(L"Bob Baker", 4102);
    contacts_.Add(L"Cid Cole", 4103);
    categories_.SetRingTone(categories_.Find(L"Personal"), tones_.FindRingToneIndex(L"Bells"));
    phones_.Add(L"5550300", tones_.FindRingToneIndex(L"Chime"));
  }
  void TearDown() override {
    EndPrograms();
    for (const wchar_t* f : {kPhoneFile, kContactFile, kCategoryFile, kRingSetFile})
      DeleteFileW((std::wstring(kFolder) + f).c_str());
    DeleteFileW(L"\\pim.vcf");
    DeviceTest::TearDown();
  }
  // What ToneDesk does when its window closes: save, convert, wait.
  void SaveAndConvert() {
    ASSERT_TRUE(categories_.SaveAssignments(kFolder));
    ASSERT_TRUE(contacts_.SaveAssignments(kFolder));
    ASSERT_TRUE(phones_.SaveAssignments(kFolder));
    ASSERT_TRUE(RunConverter(kFolder)) << "no RingConvDone from the converter";
  }
  CRingToneList tones_;
  CCategoryList categories_{&tones_};
  CContactList contacts_{&categories_, &tones_};
  CPhoneList phones_{&tones_};
  ril::CRadioExchange exchange_;
};

TEST_F(CalloraTest, AssignedCallersRingWithTheirTonesAndTheSettingComesBack) {
  SaveAndConvert();
  EXPECT_EQ("4\r\n5550300\tChime.wav\r\n700900123\tChime.wav\r\n5550100\tChime.wav\r\n5550200\tBells.wav\r\n",
            harness::ReadFileBytes(L"\\Windows\\Ring.Set"));

  StartProgram(L"\\Windows\\Toneward.exe");
  HWND service = harness::WaitForWindow(toneward::kTonewardClass);
  ASSERT_NE(nullptr, service);
  ASSERT_TRUE(harness::WaitUntil([&] { return exchange_.Clients() == 1; }, 5000));

  const struct {
    const wchar_t* number;
    const char* rings;
  } kCalls[] = {
      {L"+447700900123", "Chime.wav"},  // Ann's own ring tone, through her mobile number
      {L"5550200", "Bells.wav"},        // Bob, through his category
      {L"5550300", "Chime.wav"},        // Cid's number's own assignment
      {L"5559999", "Classic.wav"},      // nobody: the setting as it was
  };
  for (const auto& c : kCalls) {
    SCOPED_TRACE(c.rings);
    EXPECT_EQ(c.rings, RingWith(c.number));
    EXPECT_TRUE(harness::WaitUntil([] { return RingToneSetting() == L"Classic.wav"; }, kSwitchWaitMs)) << RingToneSetting();
  }

  // Reload Contacts runs the converter again and takes up the changed assignments.
  categories_.SetRingTone(categories_.Find(L"Personal"), tones_.FindRingToneIndex(L"Chime"));
  ASSERT_TRUE(categories_.SaveAssignments(kFolder));
  SendMessageW(service, WM_COMMAND, toneward::kCmdReloadContacts, 0);
  EXPECT_EQ("Chime.wav", RingWith(L"5550200"));
  EXPECT_TRUE(harness::WaitUntil([] { return RingToneSetting() == L"Classic.wav"; }, kSwitchWaitMs)) << RingToneSetting();
}

TEST_F(CalloraTest, NumbersFormattedAndFoldedInThePhonesFileRingWithTheirCategorysTone) {
  // As some phones write them: CR CR LF line ends, numbers with separators, folded lines.
  ASSERT_TRUE(WriteRingFile(L"\\Temp\\cards.vcf",
                            "BEGIN:VCARD\r\r\nVERSION:2.1\r\r\nFN:Dee Dunn\r\r\nUID:4104\r\r\n"
                            "CATEGORIES:Personal\r\r\nTEL;CELL:(905) 555-\r\r\n 1234\r\r\n"
                            "TEL;WORK:905-666-1234\r\r\nEND:VCARD\r\r\n"));
  ASSERT_EQ(0u, WaitForExit(StartProgram(L"\\Windows\\pimload.exe", L"\\Temp\\cards.vcf")));
  SaveAndConvert();
  const std::string table = harness::ReadFileBytes(L"\\Windows\\Ring.Set");
  EXPECT_NE(std::string::npos, table.find("55551234\tBells.wav\r\n")) << table;
  EXPECT_NE(std::string::npos, table.find("56661234\tBells.wav\r\n")) << table;

  StartProgram(L"\\Windows\\Toneward.exe");
  ASSERT_NE(nullptr, harness::WaitForWindow(toneward::kTonewardClass));
  ASSERT_TRUE(harness::WaitUntil([&] { return exchange_.Clients() == 1; }, 5000));
  for (const wchar_t* number : {L"9055551234", L"+19056661234"}) {
    SCOPED_TRACE(harness::Narrow(number));
    EXPECT_EQ("Bells.wav", RingWith(number));
    EXPECT_TRUE(harness::WaitUntil([] { return RingToneSetting() == L"Classic.wav"; }, kSwitchWaitMs)) << RingToneSetting();
  }
}

TEST_F(CalloraTest, AnAssignmentFileThatCannotBeReadKeepsTheTableOfTheLastRun) {
  SaveAndConvert();
  const std::wstring ringSet = std::wstring(kFolder) + kRingSetFile;
  const std::string good = harness::ReadFileBytes(ringSet.c_str());
  ASSERT_NE("0\r\n", good);
  // A run ended between its write and its rename left its temporary file.
  const std::wstring stray = ringSet + L".new";
  ASSERT_TRUE(WriteRingFile(stray.c_str(), "half a table"));

  const std::wstring contactsFile = std::wstring(kFolder) + kContactFile;
  ASSERT_TRUE(WriteRingFile(contactsFile.c_str(), std::string(kMaxFileBytes + 1, '2')));
  DeleteFileW(platform::DeviceLogPath());
  RunConverter(kFolder);
  EXPECT_EQ(good, harness::ReadFileBytes(ringSet.c_str()));
  EXPECT_NE(std::string::npos, harness::DeviceLogText().find("converter kept Ring.Set: cannot read"))
      << harness::DeviceLogText();
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(stray.c_str()));

  // A file held open with no sharing cannot be read either.
  ASSERT_TRUE(contacts_.SaveAssignments(kFolder));
  HANDLE held = CreateFileW(contactsFile.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, held);
  phones_.SetRingTone(L"5550300", L"");  // would drop a record, were the converter to write
  ASSERT_TRUE(phones_.SaveAssignments(kFolder));
  RunConverter(kFolder);
  CloseHandle(held);
  EXPECT_EQ(good, harness::ReadFileBytes(ringSet.c_str()));

  // Readable again: the table follows the assignments.
  RunConverter(kFolder);
  EXPECT_EQ(std::string::npos, harness::ReadFileBytes(ringSet.c_str()).find("5550300\tChime"));
}

}  // namespace
