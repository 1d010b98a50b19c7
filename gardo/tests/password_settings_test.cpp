// The password screen's settings as they lie in the device registry.
#include "password_settings.h"

#include <windows.h>

#include <string>
#include <vector>

#include "device_test.h"

namespace {

using harness::DeviceTest;

// The helpers go straight to the registry, past the functions under test, so a test can plant a
// value as another program would and see what was really stored.
class PasswordSettingsTest : public DeviceTest {
 protected:
  static void SetValue(HKEY root, const wchar_t* path, const wchar_t* name, DWORD type,
                       const void* data, DWORD size) {
    HKEY key;
    // A failed ASSERT_EQ returns from this helper only; the calling test records the failure and
    // runs on.
    ASSERT_EQ(ERROR_SUCCESS,
              RegCreateKeyExW(root, path, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr));
    ASSERT_EQ(ERROR_SUCCESS,
              RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), size));
    RegCloseKey(key);
  }
  static void SetString(HKEY root, const wchar_t* path, const wchar_t* name,
                        const std::wstring& s) {
    // The size is in bytes and counts the terminator: 255 characters are stored as 512 bytes, 256
    // as 514.
    SetValue(root, path, name, REG_SZ, s.c_str(), static_cast<DWORD>((s.size() + 1) * 2));
  }
  static void SetDword(HKEY root, const wchar_t* path, const wchar_t* name, DWORD v) {
    SetValue(root, path, name, REG_DWORD, &v, sizeof(v));
  }
  // The raw value: its type and bytes; type REG_NONE when absent.
  static DWORD Value(HKEY root, const wchar_t* path, const wchar_t* name, std::vector<BYTE>* data) {
    BYTE buffer[2048];
    DWORD type = REG_NONE, size = sizeof(buffer);
    // RRF_NOEXPAND returns an expandable string as stored. Any failure, a value larger than the
    // buffer included, also comes back as REG_NONE and leaves data untouched.
    if (RegGetValueW(root, path, name, RRF_RT_ANY | RRF_NOEXPAND, &type, buffer, &size) !=
        ERROR_SUCCESS) {
      return REG_NONE;
    }
    if (data) data->assign(buffer, buffer + size);
    return type;
  }
  static DWORD DwordValue(HKEY root, const wchar_t* path, const wchar_t* name) {
    std::vector<BYTE> data;
    EXPECT_EQ(static_cast<DWORD>(REG_DWORD), Value(root, path, name, &data)) << name;
    // This filler stays when the value is missing or not four bytes long, so the caller's
    // comparison fails as well.
    DWORD v = 0xdeadbeef;
    if (data.size() == sizeof(v)) memcpy(&v, data.data(), sizeof(v));
    return v;
  }
  static std::wstring StringValue(HKEY root, const wchar_t* path, const wchar_t* name) {
    std::vector<BYTE> data;
    EXPECT_EQ(static_cast<DWORD>(REG_SZ), Value(root, path, name, &data)) << name;
    // Going through c_str() cuts the text at its first null; otherwise the stored terminator would
    // count as a character and the comparison would fail.
    return std::wstring(reinterpret_cast<const wchar_t*>(data.data()), data.size() / 2).c_str();
  }
};

TEST_F(PasswordSettingsTest, EmptyStoreGivesTheDefaultsAndThePicturesOfMyDocuments) {
  EXPECT_EQ(10u, gardo::GetSlideTime());
  EXPECT_EQ(0u, gardo::GetDisplayType());
  EXPECT_EQ(3u, gardo::GetDispMode());
  // The buffer starts with other text, so the folder comparison below holds only if
  // ResolvePictureFolder really writes its answer.
  wchar_t text[gardo::kSettingChars] = L"sentinel";
  EXPECT_FALSE(gardo::GetImagePath(text));
  EXPECT_FALSE(gardo::GetImageName(text));
  ASSERT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(L"\\My Documents"));
  gardo::ResolvePictureFolder(text);
  EXPECT_STREQ(L"\\My Documents\\Pictures", text);
  EXPECT_EQ(0u, gardo::GetActivePeriod());
  EXPECT_FALSE(gardo::IsRedirected());
  // Readers of the suite's key never create it.
  EXPECT_EQ(static_cast<DWORD>(REG_NONE),
            Value(HKEY_LOCAL_MACHINE, gardo::kPasswordScreenKey, gardo::kSlideTimeValue, nullptr));
}

// Setters are checked by raw reads and getters by raw writes, so a wrong name or type shared by
// both sides cannot cancel itself out.
TEST_F(PasswordSettingsTest, WrittenValuesLieInTheSuiteKeyWithTheirTypes) {
  gardo::SetSlideTime(1800);
  gardo::SetDisplayType(gardo::kDisplayCenter);
  gardo::SetDispMode(gardo::kDispModeClock);
  ASSERT_TRUE(gardo::SetImagePath(L"\\My Documents\\Holiday"));
  ASSERT_TRUE(gardo::SetImageName(L"\\My Documents\\Holiday\\beach.jpg"));
  const wchar_t* key = gardo::kPasswordScreenKey;
  // The value names are spelled out here, so a changed constant in the header makes these reads
  // fail.
  EXPECT_EQ(1800u, DwordValue(HKEY_LOCAL_MACHINE, key, L"SlideTime"));
  EXPECT_EQ(2u, DwordValue(HKEY_LOCAL_MACHINE, key, L"DisplayType"));
  EXPECT_EQ(2u, DwordValue(HKEY_LOCAL_MACHINE, key, L"DispMode"));
  EXPECT_EQ(L"\\My Documents\\Holiday", StringValue(HKEY_LOCAL_MACHINE, key, L"ImagePath"));
  EXPECT_EQ(L"\\My Documents\\Holiday\\beach.jpg",
            StringValue(HKEY_LOCAL_MACHINE, key, L"ImageName"));

  // Values another program wrote are read back as they are.
  SetDword(HKEY_LOCAL_MACHINE, key, L"SlideTime", 60);
  SetDword(HKEY_LOCAL_MACHINE, key, L"DispMode", 0);
  SetDword(HKEY_LOCAL_MACHINE, key, L"DisplayType", 7);
  EXPECT_EQ(60u, gardo::GetSlideTime());
  EXPECT_EQ(0u, gardo::GetDispMode());
  EXPECT_EQ(7u, gardo::GetDisplayType());
  wchar_t text[gardo::kSettingChars];
  ASSERT_TRUE(gardo::GetImageName(text));
  EXPECT_STREQ(L"\\My Documents\\Holiday\\beach.jpg", text);
}

// The path is stored before its folder exists and is not touched again. Creating the folder is the
// only change between the two calls, so it alone must turn the answer from the default to the
// stored path.
TEST_F(PasswordSettingsTest, PictureFolderIsTheStoredOneOnlyWhileItExists) {
  ASSERT_TRUE(gardo::SetImagePath(L"\\My Documents\\Holiday"));
  wchar_t text[gardo::kSettingChars];
  gardo::ResolvePictureFolder(text);
  EXPECT_STREQ(L"\\My Documents\\Pictures", text);
  ASSERT_TRUE(CreateDirectoryW(L"\\My Documents\\Holiday", nullptr));
  gardo::ResolvePictureFolder(text);
  EXPECT_STREQ(L"\\My Documents\\Holiday", text);
  RemoveDirectoryW(L"\\My Documents\\Holiday");
}

// The limits are tested from both sides: a picture path of 255 characters is read and one of 256
// is not, while for Redirect the last length that fits is 127.
TEST_F(PasswordSettingsTest, StringsTooLongForTheirBuffersReadAsAbsent) {
  SetString(HKEY_LOCAL_MACHINE, gardo::kPasswordScreenKey, L"ImagePath", std::wstring(256, L'a'));
  wchar_t text[gardo::kSettingChars + 1];
  // A guard just past the kSettingChars characters the getter may fill; it must survive the
  // overlong value.
  text[gardo::kSettingChars] = L'#';
  EXPECT_FALSE(gardo::GetImagePath(text));
  EXPECT_EQ(L'#', text[gardo::kSettingChars]);
  SetString(HKEY_LOCAL_MACHINE, gardo::kPasswordScreenKey, L"ImagePath", std::wstring(255, L'a'));
  EXPECT_TRUE(gardo::GetImagePath(text));
  EXPECT_EQ(255u, wcslen(text));

  SetString(HKEY_LOCAL_MACHINE, gardo::kSystemPasswordKey, L"Redirect", std::wstring(128, L'm'));
  // The value exists but does not fit, and the answer is then the same as for no value at all.
  EXPECT_FALSE(gardo::IsRedirected());
  SetString(HKEY_LOCAL_MACHINE, gardo::kSystemPasswordKey, L"Redirect", std::wstring(127, L'm'));
  EXPECT_TRUE(gardo::IsRedirected());
}

// TimeOut in the same key and the slide time in the suite's key are set first, and both must come
// through switching on and off unchanged.
TEST_F(PasswordSettingsTest, RedirectionSwitchesOnlyTheRedirectValue) {
  const wchar_t* key = gardo::kSystemPasswordKey;
  EXPECT_FALSE(gardo::IsRedirected());
  SetDword(HKEY_LOCAL_MACHINE, key, L"TimeOut", 14);
  gardo::SetSlideTime(30);
  gardo::SetRedirected(true);
  EXPECT_EQ(L"\\Windows\\gardo.cpl", StringValue(HKEY_LOCAL_MACHINE, key, L"Redirect"));
  EXPECT_TRUE(gardo::IsRedirected());
  gardo::SetRedirected(false);
  // Switching off has to remove the value itself: an empty string left behind would still show as
  // REG_SZ here.
  EXPECT_EQ(static_cast<DWORD>(REG_NONE), Value(HKEY_LOCAL_MACHINE, key, L"Redirect", nullptr));
  EXPECT_FALSE(gardo::IsRedirected());
  EXPECT_EQ(14u, DwordValue(HKEY_LOCAL_MACHINE, key, L"TimeOut"));
  EXPECT_EQ(30u, gardo::GetSlideTime());

  // Any module named there counts as redirected.
  SetString(HKEY_LOCAL_MACHINE, key, L"Redirect", L"\\Windows\\other.cpl");
  EXPECT_TRUE(gardo::IsRedirected());
}

// The fallback is checked step by step: no key, then a key without the value, then values of
// different lengths. Only a value of exactly one byte counts, and it is read as signed, so 0xFF
// gives -1, while two bytes or none give 2.
TEST_F(PasswordSettingsTest, PasswordTypeIsTheSignedOwnerByte) {
  EXPECT_EQ(gardo::kStrongPassword, gardo::ReadPasswordType());  // no owner key
  BYTE record[gardo::kOwnerRecordBytes];
  EXPECT_FALSE(gardo::ReadOwnerRecord(record, gardo::kOwnerRecordPart));
  // Writing an unrelated value creates the owner key while PowrPass stays absent.
  SetDword(HKEY_CURRENT_USER, coredll::kOwnerKey, L"Other", 0);
  EXPECT_EQ(gardo::kStrongPassword, gardo::ReadPasswordType());  // no value
  const struct {
    std::vector<BYTE> bytes;
    int type;
  } kCases[] = {{{0}, 0}, {{1}, 1}, {{2}, 2}, {{0xFF}, -1}, {{1, 0}, 2}, {{}, 2}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.bytes.size() << " bytes, expected " << c.type);
    // The last case stores a value of zero bytes, which is present in the registry, unlike the
    // missing value checked above.
    SetValue(HKEY_CURRENT_USER, coredll::kOwnerKey, L"PowrPass", REG_BINARY, c.bytes.data(),
             static_cast<DWORD>(c.bytes.size()));
    EXPECT_EQ(c.type, gardo::ReadPasswordType());
  }
  // The start value differs from the expected 1, so the check passes only if the byte was written.
  BYTE type = 0xAA;
  SetValue(HKEY_CURRENT_USER, coredll::kOwnerKey, L"PowrPass", REG_BINARY, "\x01", 1);
  EXPECT_TRUE(gardo::ReadOwnerRecord(&type, gardo::kPasswordTypePart));
  EXPECT_EQ(1, type);
}

TEST_F(PasswordSettingsTest, OwnerRecordIsReadWhole) {
  // The record is zero-filled, so each text is ended by the zeros behind it. The offsets count
  // characters: 36 is byte 72 and 283 is byte 566.
  wchar_t owner[gardo::kOwnerRecordBytes / 2] = {};
  wcscpy(owner, L"Ann Owner");
  wcscpy(owner + 36, L"Kovi Ltd");
  wcscpy(owner + 283, L"ann@example.org");
  SetValue(HKEY_CURRENT_USER, coredll::kOwnerKey, L"Owner", REG_BINARY, owner, sizeof(owner));
  // One character more than the record holds serves as a guard against a read that writes past its
  // end.
  wchar_t read[gardo::kOwnerRecordBytes / 2 + 1];
  read[gardo::kOwnerRecordBytes / 2] = L'#';
  ASSERT_TRUE(gardo::ReadOwnerRecord(reinterpret_cast<BYTE*>(read), gardo::kOwnerRecordPart));
  EXPECT_STREQ(L"Ann Owner", read);
  EXPECT_STREQ(L"Kovi Ltd", read + 36);
  EXPECT_STREQ(L"ann@example.org", read + 283);
  EXPECT_EQ(L'#', read[gardo::kOwnerRecordBytes / 2]);
}

// The table checks the choice of key for versions other than the running one. The second half
// takes the key of the running version and checks that the setter writes there and the getter
// agrees.
TEST_F(PasswordSettingsTest, InactivityPeriodLivesInThePolicyKeyOfTheVersion) {
  const struct {
    DWORD major;
    HKEY root;
    const wchar_t* path;
  } kCases[] = {
      {3, HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Shell"},
      {4, HKEY_LOCAL_MACHINE, L"Security\\Policies\\Shell"},
      {6, HKEY_LOCAL_MACHINE, L"Security\\Policies\\Shell"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.major);
    HKEY root = nullptr;
    EXPECT_STREQ(c.path, gardo::ActivePeriodKeyFor(c.major, &root));
    EXPECT_EQ(c.root, root);
  }
  // GetVersionExW needs the structure's size in its first member before the call.
  OSVERSIONINFOW version = {sizeof(version)};
  ASSERT_TRUE(GetVersionExW(&version));
  HKEY root = nullptr;
  const wchar_t* path = gardo::ActivePeriodKeyFor(version.dwMajorVersion, &root);
  gardo::SetActivePeriod(gardo::kAskAfterIdle);
  EXPECT_EQ(5u, DwordValue(root, path, L"ActivePeriod"));
  EXPECT_EQ(5u, gardo::GetActivePeriod());
  gardo::SetActivePeriod(gardo::kAskAtEveryTurnOn);
  // The getter also gives 0 when nothing is stored, so only this raw read shows that the zero was
  // written as a value.
  EXPECT_EQ(0u, DwordValue(root, path, L"ActivePeriod"));
  EXPECT_EQ(0u, gardo::GetActivePeriod());
}

}  // namespace
