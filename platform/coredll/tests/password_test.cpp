// The system password: only a salted hash is kept, and it judges every text.
#include <windows.h>

#include <string>
#include <vector>

#include "coredll.h"
#include "coredll_private.h"
#include "device_test.h"

namespace {

using harness::DeviceTest;

// Sets, checks, changes and removes the system password, then reads the registry directly to see
// what each step left there. The hash record lies under the device key in HKEY_LOCAL_MACHINE, and
// a one-byte type lies under the owner key in HKEY_CURRENT_USER. SetPassword takes the old text
// first and the new one second, so each change depends on the password set before it.
class PasswordTest : public DeviceTest {
 protected:
  static std::vector<BYTE> Raw(HKEY root, const wchar_t* path, const wchar_t* name) {
    BYTE buffer[512];
    DWORD size = sizeof(buffer);
    // A missing value and one larger than 512 bytes both come back empty; the removal check relies
    // on the first.
    if (RegGetValueW(root, path, name, RRF_RT_ANY, nullptr, buffer, &size) != ERROR_SUCCESS)
      return {};
    return std::vector<BYTE>(buffer, buffer + size);
  }
  static bool Contains(const std::vector<BYTE>& hay, const void* needle, size_t n) {
    const BYTE* p = static_cast<const BYTE*>(needle);
    // Adding n to the index, not subtracting it from the size, keeps a needle longer than the data
    // from wrapping round: the loop just doesn't run.
    for (size_t i = 0; i + n <= hay.size(); ++i) {
      if (memcmp(hay.data() + i, p, n) == 0) return true;
    }
    return false;
  }
};

TEST_F(PasswordTest, WithNoPasswordOnlyTheEmptyTextAndNullPass) {
  wchar_t empty[] = L"", text[] = L"1234";
  EXPECT_TRUE(CheckPassword(empty));
  EXPECT_TRUE(CheckPassword(nullptr));
  EXPECT_FALSE(CheckPassword(text));
}

TEST_F(PasswordTest, SetPasswordKeepsASaltedHashAndJudgesRightAndWrong) {
  wchar_t secret[] = L"Tulip#42";
  ASSERT_TRUE(SetPassword(nullptr, secret));
  std::vector<BYTE> stored =
      Raw(HKEY_LOCAL_MACHINE, coredll::kDeviceKey, coredll::kPasswordHashValue);
  ASSERT_EQ(coredll::kPasswordSaltBytes + coredll::kPasswordHashBytes, stored.size());
  // Looks for the UTF-16 bytes, 8 characters or 16 bytes without the terminator; the next check
  // looks for the single-byte form.
  EXPECT_FALSE(Contains(stored, secret, wcslen(secret) * 2));
  EXPECT_FALSE(Contains(stored, "Tulip", 5));

  const struct {
    const wchar_t* text;
    bool right;
  } kCases[] = {{L"Tulip#42", true},
                {L"tulip#42", false},
                {L"Tulip#4", false},
                {L"Tulip#42 ", false},
                {L"", false}};
  // The near misses differ by case, a dropped last character or a trailing space, so the
  // comparison must be exact and cover the full length.
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << "\"" << c.text << "\"");
    std::wstring copy = c.text;
    EXPECT_EQ(c.right, CheckPassword(&copy[0]) != 0);
  }
  // Null passes only while no password is set.
  EXPECT_FALSE(CheckPassword(nullptr));
  std::vector<BYTE> type = Raw(HKEY_CURRENT_USER, coredll::kOwnerKey, coredll::kPasswordTypeValue);
  // The type tells what kind of text was set: 2 here and for "abcd", 1 for the digits "1234", 0
  // once the password is removed.
  EXPECT_EQ(std::vector<BYTE>{2}, type);

  // The same password set again gets a new salt, so the record differs.
  ASSERT_TRUE(SetPassword(secret, secret));
  EXPECT_NE(stored, Raw(HKEY_LOCAL_MACHINE, coredll::kDeviceKey, coredll::kPasswordHashValue));
  EXPECT_TRUE(CheckPassword(secret));

  // No trace of the text in the device log either.
  std::string log = harness::ReadFileBytes(harness::HostPathOf(L"/DeviceLog.txt").c_str());
  // Finding the log line first proves that the log was read, so the missing text below means
  // something.
  EXPECT_NE(std::string::npos, log.find("password: set")) << log;
  EXPECT_EQ(std::string::npos, log.find("Tulip")) << log;
}

TEST_F(PasswordTest, TheLongestPasswordIs255Characters) {
  std::wstring longest(coredll::kPasswordMaxChars, L'k');
  ASSERT_EQ(255u, longest.size());
  ASSERT_TRUE(SetPassword(nullptr, &longest[0]));
  EXPECT_TRUE(CheckPassword(&longest[0]));
  const std::vector<BYTE> stored =
      Raw(HKEY_LOCAL_MACHINE, coredll::kDeviceKey, coredll::kPasswordHashValue);

  std::wstring tooLong(256, L'x');
  SetLastError(0xdeadbeef);
  EXPECT_FALSE(SetPassword(&longest[0], &tooLong[0]));
  EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_PARAMETER), GetLastError());
  // The refused password changed nothing.
  EXPECT_EQ(stored, Raw(HKEY_LOCAL_MACHINE, coredll::kDeviceKey, coredll::kPasswordHashValue));
  EXPECT_TRUE(CheckPassword(&longest[0]));
  EXPECT_FALSE(CheckPassword(&tooLong[0]));
}

TEST_F(PasswordTest, EveryByteOfTheStoredHashCounts) {
  wchar_t secret[] = L"Tulip#42";
  ASSERT_TRUE(SetPassword(nullptr, secret));
  const std::vector<BYTE> stored =
      Raw(HKEY_LOCAL_MACHINE, coredll::kDeviceKey, coredll::kPasswordHashValue);
  ASSERT_EQ(coredll::kPasswordSaltBytes + coredll::kPasswordHashBytes, stored.size());
  // A record that differs from the right one in a single byte, of the salt or
  // the hash, first, last or between, no longer matches the right password.
  for (size_t at = 0; at < stored.size(); ++at) {
    SCOPED_TRACE(testing::Message() << "byte " << at << " changed");
    std::vector<BYTE> altered = stored;
    altered[at] ^= 0x5A;
    ASSERT_EQ(ERROR_SUCCESS, RegSetKeyValueW(HKEY_LOCAL_MACHINE, coredll::kDeviceKey,
                                             coredll::kPasswordHashValue, REG_BINARY,
                                             altered.data(), static_cast<DWORD>(altered.size())));
    EXPECT_FALSE(CheckPassword(secret));
  }
  ASSERT_EQ(ERROR_SUCCESS, RegSetKeyValueW(HKEY_LOCAL_MACHINE, coredll::kDeviceKey,
                                           coredll::kPasswordHashValue, REG_BINARY, stored.data(),
                                           static_cast<DWORD>(stored.size())));
  EXPECT_TRUE(CheckPassword(secret));
}

TEST_F(PasswordTest, ChangingNeedsTheOldPasswordAndEmptyRemovesIt) {
  wchar_t pin[] = L"1234", wrong[] = L"4321", strong[] = L"abcd", empty[] = L"";
  ASSERT_TRUE(SetPassword(nullptr, pin));
  EXPECT_EQ(std::vector<BYTE>{1},
            Raw(HKEY_CURRENT_USER, coredll::kOwnerKey, coredll::kPasswordTypeValue));
  SetLastError(0xdeadbeef);
  EXPECT_FALSE(SetPassword(wrong, strong));
  EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_PASSWORD), GetLastError());
  // Once a password is set, null does not stand in for the old one. The check that follows shows
  // that neither refused change touched the stored password.
  EXPECT_FALSE(SetPassword(nullptr, strong));
  EXPECT_TRUE(CheckPassword(pin));
  ASSERT_TRUE(SetPassword(pin, strong));
  EXPECT_EQ(std::vector<BYTE>{2},
            Raw(HKEY_CURRENT_USER, coredll::kOwnerKey, coredll::kPasswordTypeValue));
  EXPECT_FALSE(CheckPassword(pin));
  ASSERT_TRUE(SetPassword(strong, empty));
  // An empty new password deletes the hash record instead of storing a hash of empty text, which
  // brings back the state where empty text and null pass.
  EXPECT_TRUE(Raw(HKEY_LOCAL_MACHINE, coredll::kDeviceKey, coredll::kPasswordHashValue).empty());
  EXPECT_EQ(std::vector<BYTE>{0},
            Raw(HKEY_CURRENT_USER, coredll::kOwnerKey, coredll::kPasswordTypeValue));
  EXPECT_TRUE(CheckPassword(empty));
  EXPECT_TRUE(CheckPassword(nullptr));
}

}  // namespace
