// The "Sounds" folder beside Rousa: titles of its sounds, and the name an
// imported sound gets when its own is taken.
#include <windows.h>

#include <string>

#include "device_test.h"
#include "rousa_dialogs.h"

namespace {

void Touch(const wchar_t* path) {
  HANDLE f = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  CloseHandle(f);
}

class SoundFolderTest : public harness::DeviceTest {};

TEST_F(SoundFolderTest, TitlesAreNamesWithoutFolderOrExtension) {
  const struct {
    const wchar_t* path;
    const wchar_t* title;
  } kCases[] = {{L"\\Windows\\Sounds\\Wake Up.wav", L"Wake Up"},
                {L"Beep.wav", L"Beep"},
                {L"\\My Documents\\a.b.wav", L"a.b"},
                {L"\\My Documents\\plain", L"plain"},
                {L"\\Windows\\Sounds\\.wav", L""}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(harness::Narrow(c.path));
    wchar_t title[rousa::kSoundTitleChars] = L"sentinel";
    rousa::CSoundFolder::TitleOf(c.path, title);
    EXPECT_EQ(std::wstring(c.title), title);
  }
  std::wstring longName(300, L'x');
  wchar_t title[rousa::kSoundTitleChars];
  rousa::CSoundFolder::TitleOf(longName.c_str(), title);
  EXPECT_EQ(std::wstring(rousa::kSoundTitleChars - 1, L'x'), title);
}

TEST_F(SoundFolderTest, ImportTakesTheNameOrTheFirstFreeNumberedOne) {
  rousa::CSoundFolder sounds(L"\\Windows\\");
  EXPECT_STREQ(L"\\Windows\\Sounds\\", sounds.Path());
  wchar_t target[MAX_PATH] = L"sentinel";
  bool renamed = true;
  ASSERT_TRUE(sounds.ImportTarget(L"\\My Documents\\Bird.wav", target, &renamed));
  EXPECT_STREQ(L"\\Windows\\Sounds\\Bird.wav", target);
  EXPECT_FALSE(renamed);

  // "Beep.wav" is there already; then "Beep01.wav" too.
  ASSERT_TRUE(sounds.ImportTarget(L"\\My Documents\\Beep.wav", target, &renamed));
  EXPECT_STREQ(L"\\Windows\\Sounds\\Beep01.wav", target);
  EXPECT_TRUE(renamed);
  Touch(target);
  ASSERT_TRUE(sounds.ImportTarget(L"\\My Documents\\Beep.wav", target, &renamed));
  EXPECT_STREQ(L"\\Windows\\Sounds\\Beep02.wav", target);
  // All numbers taken: the last one is proposed, and the copy that never overwrites fails.
  for (int n = 2; n <= 99; ++n) {
    wchar_t taken[MAX_PATH];
    wsprintfW(taken, L"\\Windows\\Sounds\\Beep%02d.wav", n);
    Touch(taken);
  }
  ASSERT_TRUE(sounds.ImportTarget(L"\\My Documents\\Beep.wav", target, &renamed));
  EXPECT_STREQ(L"\\Windows\\Sounds\\Beep99.wav", target);

  std::wstring tooLong = L"\\My Documents\\" + std::wstring(250, L'y') + L".wav";
  EXPECT_FALSE(sounds.ImportTarget(tooLong.c_str(), target, &renamed));
}

TEST_F(SoundFolderTest, ListHoldsTheTitlesOfTheFoldersWaveFiles) {
  CreateDirectoryW(L"\\Temp\\Sounds", nullptr);
  Touch(L"\\Temp\\Sounds\\Rooster.wav");
  Touch(L"\\Temp\\Sounds\\notes.txt");
  CreateDirectoryW(L"\\Temp\\Sounds\\Folder.wav", nullptr);
  HWND combo = CreateWindowW(L"COMBOBOX", L"", CBS_DROPDOWNLIST, 0, 0, 100, 100, nullptr, nullptr,
                             GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(nullptr, combo);
  rousa::CSoundFolder(L"\\Temp\\").FillList(combo);
  ASSERT_EQ(1, SendMessageW(combo, CB_GETCOUNT, 0, 0));
  wchar_t text[64] = L"";
  SendMessageW(combo, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(text));
  EXPECT_STREQ(L"Rooster", text);
  rousa::CSoundFolder(L"\\Nowhere\\").FillList(combo);
  EXPECT_EQ(0, SendMessageW(combo, CB_GETCOUNT, 0, 0));
  DestroyWindow(combo);
}

}  // namespace
