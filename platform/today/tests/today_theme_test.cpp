// The theme handler "tdyskin" run as the shell runs a theme file, with sound
// and broken files: what lands in the colour key and in "\Windows\", and what
// the device log says was left out.
#include <windows.h>
#include <shellapi.h>

#include <string>

#include "device_log.h"
#include "device_test.h"
#include "tdyskin.h"
#include "today_theme.h"

using harness::Narrow;

namespace {

constexpr wchar_t kThemeFile[] = L"\\My Documents\\Test.tsk";
constexpr DWORD kUntouched = 0x123456;

void WriteBytes(const wchar_t* path, const std::string& bytes) {
  HANDLE f = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, f) << Narrow(path);
  DWORD written = 0;
  WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(f);
}

std::string Colour(int n) {
  DWORD value = 0, size = sizeof(value);
  if (RegGetValueW(HKEY_LOCAL_MACHINE, today::kColourKey, std::to_wstring(n).c_str(), RRF_RT_REG_DWORD,
                   nullptr, &value, &size) != ERROR_SUCCESS)
    return "missing";
  char text[16];
  snprintf(text, sizeof(text), "%06lX", value);
  return text;
}

// Runs file as the shell runs a theme (class "tdyskin") and waits; the handler's exit code.
DWORD RunTheme(const wchar_t* file) {
  SHELLEXECUTEINFOW info = {};
  info.cbSize = sizeof(info);
  info.fMask = SEE_MASK_CLASSNAME | SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
  info.lpFile = file;
  info.lpClass = today::kThemeClass;
  if (!ShellExecuteExW(&info) || !info.hProcess) return 0xdeadbeef;
  WaitForSingleObject(info.hProcess, 10000);
  DWORD code = 0xdeadbeef;
  GetExitCodeProcess(info.hProcess, &code);
  CloseHandle(info.hProcess);
  return code;
}

class ThemeHandlerTest : public harness::DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    // The class as the device image registers it (other tests replace it).
    const std::wstring command = L"\"D:\\Windows\\tdyskin.exe\" \"%1\"";
    ASSERT_EQ(ERROR_SUCCESS,
              RegSetKeyValueW(HKEY_CLASSES_ROOT, (std::wstring(today::kThemeClass) + L"\\shell\\open\\command").c_str(),
                              L"", REG_SZ, command.c_str(), static_cast<DWORD>((command.size() + 1) * 2)));
    // What an earlier theme left: colours and a watermark.
    for (int n : {3, 5, 7}) {
      const DWORD value = kUntouched;
      RegSetKeyValueW(HKEY_LOCAL_MACHINE, today::kColourKey, std::to_wstring(n).c_str(), REG_DWORD, &value,
                      sizeof(value));
    }
    WriteBytes(today::kTodayWatermark, "old picture");
    DeleteFileW(platform::DeviceLogPath());
  }
  static bool WatermarkIs(const std::string& bytes) {
    return harness::ReadFileBytes(today::kTodayWatermark) == bytes;
  }
  static std::string Log() { return harness::ReadFileBytes(platform::DeviceLogPath()); }
};

TEST_F(ThemeHandlerTest, AThemeSetsItsColoursAndLaysDownItsPictures) {
  ASSERT_EQ(0u, RunTheme(L"\\Windows\\Themes\\Ocean.tsk"));
  EXPECT_EQ("F8E8D8", Colour(5));  // #D8E8F8 with red in the low byte
  EXPECT_EQ("E8C8A8", Colour(7));
  EXPECT_EQ("123456", Colour(3));  // not one a theme replaces
  EXPECT_TRUE(WatermarkIs(harness::ReadFileBytes(L"\\Windows\\Themes\\Ocean.gif")));
  EXPECT_EQ(harness::ReadFileBytes(L"\\Windows\\Themes\\OceanStart.gif"),
            harness::ReadFileBytes(today::kStartWatermark));
  // The shell hands the handler the file's full path.
  EXPECT_NE(std::string::npos, Log().find("theme: applied D:\\Windows\\Themes\\Ocean.tsk")) << Log();
}

TEST_F(ThemeHandlerTest, ABrokenThemeAppliesWhatIsSoundAndLogsTheRest) {
  const struct {
    const char* name;
    std::string bytes;  // empty: no file at all
    DWORD exitCode;
    const char* colour5;
    const char* colour7;
    bool oldWatermark;  // the old picture is still there
    const char* logged;
  } kCases[] = {
      {"empty", "", 1, "123456", "123456", true, "theme: refused D:\\My Documents\\Test.tsk: not a theme file"},
      {"no file", "-", 1, "123456", "123456", true, "Test.tsk: it cannot be read"},
      {"not a theme", "Colour5=#FFFFFF\n", 1, "123456", "123456", true, "not a theme file"},
      {"truncated", "[Today theme]\nColour5=#D8E8F8\nColour7=#A8C", 0, "F8E8D8", "missing", false,
       "theme: skipped in D:\\My Documents\\Test.tsk, line 3: not a #RRGGBB colour"},
      {"missing picture", "[Today theme]\nColour7=#A8C8E8\nWatermark=\\Windows\\Themes\\Gone.gif\n", 0,
       "missing", "E8C8A8", false, "theme: picture missing \\Windows\\Themes\\Gone.gif"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    SetUp();
    DeleteFileW(kThemeFile);
    if (c.bytes != "-") WriteBytes(kThemeFile, c.bytes);
    EXPECT_EQ(c.exitCode, RunTheme(kThemeFile));
    EXPECT_EQ(c.colour5, Colour(5));
    EXPECT_EQ(c.colour7, Colour(7));
    EXPECT_EQ(c.oldWatermark, WatermarkIs("old picture"));
    if (!c.oldWatermark) EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(today::kTodayWatermark));
    EXPECT_NE(std::string::npos, Log().find(c.logged)) << Log();
  }
}

}  // namespace
