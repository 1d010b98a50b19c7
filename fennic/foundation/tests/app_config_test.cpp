// CAppConfig through Fennic.dll: where its keys land and how its typed values
// are stored.
#include <windows.h>

#include <string>

#include "device_test.h"
#include "registry.h"

namespace {

// Reads back through the platform's own registry calls what CAppConfig stored, so a test proves
// where a value landed without relying on the object's getters.
class AppConfigTest : public harness::DeviceTest {
 protected:
  // The raw value below HKEY_LOCAL_MACHINE, as another program would see it.
  static std::wstring RawString(const wchar_t* path, const wchar_t* name, DWORD* type = nullptr) {
    // The byte count passed to the query leaves out the last element, so even a value stored
    // without its terminator ends at a zero set here. Up to 299 characters fit; a longer value
    // fails the query and gives "?".
    wchar_t text[300] = {};
    DWORD bytes = sizeof(text) - sizeof(wchar_t);
    DWORD t = 0;
    HKEY key = nullptr;
    // A key that does not open and a value that cannot be read both give "?", which no expected
    // text equals. The type is left alone when the key does not open.
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return L"?";
    LONG r = RegQueryValueExW(key, name, nullptr, &t, reinterpret_cast<BYTE*>(text), &bytes);
    RegCloseKey(key);
    if (type) *type = t;
    return r == ERROR_SUCCESS ? text : L"?";
  }
};

TEST_F(AppConfigTest, KeysAreCreatedBelowTheSuiteRootOrTheGivenRoot) {
  const struct {
    int form;
    const wchar_t* expectedPath;
  } kCases[] = {
      {0, L"SOFTWARE\\KOVI\\ROUSA"},
      {1, L"SOFTWARE\\Other\\ROUSA"},
      {2, L"SOFTWARE\\KOVI\\Plexa\\3"},
      {3, L"SOFTWARE\\KOVI\\Plexa\\0"},
      {4, L"SOFTWARE\\KOVI\\Plexa\\-1"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.expectedPath);
    CAppConfig config;
    // The argument types pick the overload: a name alone goes below SOFTWARE\KOVI, two strings are
    // root and name, and a number becomes the last path part in signed decimal, so 0xFFFFFFFF ends
    // as -1. The bare 0 of form 3 could also pass for a null pointer; the path ending in 0 shows
    // it is taken as a number.
    BOOL opened = c.form == 0   ? config.Open(L"ROUSA")
                  : c.form == 1 ? config.Open(L"SOFTWARE\\Other", L"ROUSA")
                  : c.form == 2 ? config.Open(L"SOFTWARE\\KOVI\\Plexa", DWORD{3})
                  : c.form == 3 ? config.Open(L"SOFTWARE\\KOVI\\Plexa", 0)
                                : config.Open(L"SOFTWARE\\KOVI\\Plexa", DWORD{0xFFFFFFFF});
    ASSERT_EQ(1, opened);
    EXPECT_EQ(HKEY_LOCAL_MACHINE, config.GetBaseHandle());
    ASSERT_EQ(1, config.SetAt(L"Where", c.expectedPath));
    EXPECT_EQ(c.expectedPath, RawString(c.expectedPath, L"Where"));
    EXPECT_EQ(1, config.Close());
    // Closing an object that is already closed still reports success.
    EXPECT_EQ(1, config.Close());
  }
  CAppConfig constructed(L"SOFTWARE\\KOVI", L"Built");
  EXPECT_EQ(1, constructed.IsOpen());
}

TEST_F(AppConfigTest, PathsOver127CharactersAreRefused) {
  // The limit counts the whole path: the prefix has 14 characters, so 113 times n makes exactly
  // 127, and one more makes 128.
  std::wstring name(127 - wcslen(L"SOFTWARE\\KOVI\\"), L'n');
  CAppConfig config;
  EXPECT_EQ(1, config.Open(name.c_str()));
  name += L'n';
  EXPECT_EQ(0, config.Open(name.c_str()));
  // The first Open succeeded, so this also shows that the refused path does not leave the object
  // holding the earlier key.
  EXPECT_EQ(0, config.IsOpen());
}

TEST_F(AppConfigTest, DoublesAreStoredAsTextWithFiveDecimals) {
  CAppConfig config(L"Doubles");
  ASSERT_EQ(1, config.IsOpen());
  // These values are exact in binary and need at most three decimals, so the text loses nothing
  // and the value comes back equal.
  const struct {
    double value;
    const wchar_t* text;
  } kCases[] = {{1.0, L"1.00000"}, {2.5, L"2.50000"}, {-0.125, L"-0.12500"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    ASSERT_EQ(1, config.SetDOUBLE(L"D", c.value));
    DWORD type = 0;
    EXPECT_EQ(c.text, RawString(L"SOFTWARE\\KOVI\\Doubles", L"D", &type));
    EXPECT_EQ(static_cast<DWORD>(REG_SZ), type);
    double back = 99;
    EXPECT_EQ(1, config.GetDOUBLE(L"D", &back));
    EXPECT_DOUBLE_EQ(c.value, back);
  }

  ASSERT_EQ(1, config.SetAt(L"Given", L"12.5"));
  double value = 0;
  EXPECT_EQ(1, config.GetDOUBLE(L"Given", &value));
  EXPECT_DOUBLE_EQ(12.5, value);

  // 32 characters no longer fit the text buffer; a missing value fails too.
  ASSERT_EQ(1, config.SetAt(L"Long", std::wstring(31, L'1').c_str()));
  EXPECT_EQ(1, config.GetDOUBLE(L"Long", &value));
  ASSERT_EQ(1, config.SetAt(L"Long", std::wstring(32, L'1').c_str()));
  // The 31-digit read above changed the value; the 7 set here must survive both failing calls.
  value = 7;
  EXPECT_EQ(0, config.GetDOUBLE(L"Long", &value));
  EXPECT_EQ(0, config.GetDOUBLE(L"Missing", &value));
  EXPECT_EQ(7, value);
}

TEST_F(AppConfigTest, FormattedTextAndIntegersRoundTrip) {
  CAppConfig config(L"Typed");
  ASSERT_EQ(1, config.Set(L"F", L"%s-%d", L"page", 3));
  wchar_t text[16] = {};
  // Goes in as the capacity of the buffer in characters, terminator included.
  DWORD length = 16;
  EXPECT_EQ(1, config.GetAt(L"F", text, &length));
  EXPECT_STREQ(L"page-3", text);

  // A text longer than the format buffer is kept cut at 259 characters.
  std::wstring big(400, L'b');
  ASSERT_EQ(1, config.Set(L"Big", L"%s", big.c_str()));
  // RawString itself takes up to 299 characters, so the cut at 259 comes from Set and not from
  // this helper.
  EXPECT_EQ(std::wstring(259, L'b'), RawString(L"SOFTWARE\\KOVI\\Typed", L"Big"));

  ASSERT_EQ(1, config.SetINT(L"I", -5));
  int i = 0;
  EXPECT_EQ(1, config.GetINT(L"I", &i));
  EXPECT_EQ(-5, i);
  DWORD bits = 0;
  EXPECT_EQ(1, config.GetDWORD(L"I", &bits));
  // The same four bytes read without a sign: 2^32 - 5 = 0xFFFFFFFB.
  EXPECT_EQ(0xFFFFFFFBu, bits);
}

}  // namespace
