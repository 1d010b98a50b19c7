// The application manager as the installer starts it, with the device's link
// agent running: the built product packages land on the device (files,
// shortcuts, registry settings), a second install replaces the first, bad
// packages are refused with nothing of them on the device, whichever end
// checks them, and without a device it says so.
#include <winsock2.h>
#include <windows.h>

#include <string>
#include <vector>

#include "ceappmgr.h"
#include "device_test.h"
#include "free_port.h"
#include "package_installer.h"
#include "sync_link.h"

using harness::DeviceTest;
using harness::ReadFileBytes;

namespace {

const std::wstring kPackages = std::wstring(TARVO_DESKTOP_DIR) + L"\\packages\\";
const std::wstring kBad = std::wstring(TARVO_BAD_PACKAGES) + L"\\";
constexpr wchar_t kPimMenuKey[] = L"SOFTWARE\\Microsoft\\PimApps\\PimExtensions\\Contacts\\AddIns\\PimMenu";
const wchar_t *const kPimMenuValues[] = {L"Dll", L"Menu"};

// What the Callora and Password packages put on the device.
const wchar_t *const kCalloraFiles[] = {L"\\Windows\\ToneDesk.exe", L"\\Windows\\Toneward.exe",
                                        L"\\Windows\\KoviRing.cpl", L"\\Windows\\PimMenu.dll",
                                        L"\\Windows\\Rings\\Bells.wav"};
const wchar_t *const kGardoFiles[] = {L"\\Windows\\gardo.cpl", L"\\Windows\\GOption.cpl", L"\\Windows\\Fennic.dll"};

bool Exists(const std::wstring &path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

bool Write(const std::wstring &path, const std::string &bytes) {
  HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE) return false;
  DWORD done = 0;
  WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr);
  CloseHandle(f);
  return done == bytes.size();
}

std::wstring RegText(const wchar_t *key, const wchar_t *name) {
  wchar_t text[MAX_PATH] = {};
  DWORD size = sizeof(text);
  if (RegGetValueW(HKEY_LOCAL_MACHINE, key, name, RRF_RT_REG_SZ, nullptr, text, &size) != ERROR_SUCCESS) return L"";
  return text;
}

class AppMgrTest : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    WSADATA wsa;
    WSAStartup(MAKEWORD(2, 2), &wsa);
    ASSERT_TRUE(CreateDirectoryW(L"\\Sync", nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
    ASSERT_TRUE(CreateDirectoryW(L"\\Setup", nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
    ASSERT_TRUE(CopyFileW(TARVO_DESKTOP_DIR L"\\ceappmgr.exe", L"\\Sync\\ceappmgr.exe", FALSE));
    harness::DeleteKeyTree(HKEY_LOCAL_MACHINE, ceappmgr::kInstalledKey);
    // The device image registers the contacts extension; later tests of this
    // prefix rely on it, so it is put back at the end.
    for (const wchar_t *name : kPimMenuValues) pimMenu_.push_back(RegText(kPimMenuKey, name));
    harness::DeleteKeyTree(HKEY_LOCAL_MACHINE, kPimMenuKey);
    port_ = harness::FreeLoopbackPort();
    HKEY key;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_LOCAL_MACHINE, ceappmgr::kLinkKey, 0, nullptr, 0, KEY_WRITE,
                                             nullptr, &key, nullptr));
    const DWORD port = port_;
    RegSetValueExW(key, ceappmgr::kLinkPortValue, 0, REG_DWORD, reinterpret_cast<const BYTE *>(&port), 4);
    RegCloseKey(key);
    // A device without the two products.
    for (const wchar_t *f : kCalloraFiles) DeleteFileW(f);
    for (const wchar_t *f : kGardoFiles) DeleteFileW(f);
    DeleteFileW(L"\\Windows\\Start Menu\\Programs\\ToneDesk.lnk");
  }

  void TearDown() override {
    harness::DeleteKeyTree(HKEY_LOCAL_MACHINE, ceappmgr::kLinkKey);
    harness::DeleteKeyTree(HKEY_LOCAL_MACHINE, ceappmgr::kInstalledKey);
    HKEY key;
    if (pimMenu_.size() == 2 && !pimMenu_[0].empty() &&
        RegCreateKeyExW(HKEY_LOCAL_MACHINE, kPimMenuKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) ==
            ERROR_SUCCESS) {
      for (size_t i = 0; i < 2; ++i)
        RegSetValueExW(key, kPimMenuValues[i], 0, REG_SZ, reinterpret_cast<const BYTE *>(pimMenu_[i].c_str()),
                       static_cast<DWORD>((pimMenu_[i].size() + 1) * sizeof(wchar_t)));
      RegCloseKey(key);
    }
    DeviceTest::TearDown();
    WSACleanup();
  }

  // The device's link agent, listening once it says so.
  void StartAgent() {
    agent_ = StartProgram(L"\\Windows\\synclink.exe", std::to_wstring(port_).c_str());
    ASSERT_NE(nullptr, agent_);
    const std::string line = "synclink: listening on port " + std::to_string(port_);
    ASSERT_TRUE(harness::WaitUntil([&] { return harness::DeviceLogText().find(line) != std::string::npos; }, 10000))
        << harness::DeviceLogText();
  }

  // Copies packages beside each other into \Setup and runs the application
  // manager on their description files until it has logged lastLine.
  void RunAppMgr(const std::wstring &arguments, const std::string &lastLine) {
    HANDLE p = StartProgram(L"\\Sync\\ceappmgr.exe", arguments.c_str());
    ASSERT_NE(nullptr, p);
    EXPECT_TRUE(harness::WaitUntil(
        [&] { return harness::DeviceLogText().find(lastLine) != std::string::npos; }, 20000))
        << lastLine << "\n" << harness::DeviceLogText();
    HWND w = harness::WaitForWindow(ceappmgr::kAppMgrClassW, 5000, ceappmgr::kAppMgrTitleW);
    ASSERT_NE(nullptr, w);
    PostMessageW(w, WM_CLOSE, 0, 0);
    EXPECT_EQ(0u, WaitForExit(p));
  }

  static void Stage(const std::wstring &from, const wchar_t *base) {
    for (const wchar_t *ext : {L".ini", L".cab"}) {
      const std::wstring name = std::wstring(base) + ext;
      ASSERT_TRUE(CopyFileW((from + name).c_str(), (L"\\Setup\\" + name).c_str(), FALSE)) << harness::Narrow(name);
    }
  }

  uint16_t port_ = 0;
  HANDLE agent_ = nullptr;
  std::vector<std::wstring> pimMenu_;
};

TEST_F(AppMgrTest, InstallsEachProductOntoTheDeviceAndASecondInstallReplacesTheFirst) {
  StartAgent();
  Stage(kPackages, L"Callora");
  Stage(kPackages, L"Gardo");
  RunAppMgr(L"\"D:\\Setup\\Callora.ini\" \"D:\\Setup\\Gardo.ini\" ", "appmgr: installed Gardo");

  for (const wchar_t *f : kCalloraFiles) {
    SCOPED_TRACE(harness::Narrow(f));
    const std::string built = ReadFileBytes((std::wstring(TARVO_IMAGE) + f).c_str());
    ASSERT_FALSE(built.empty());
    EXPECT_EQ(built, ReadFileBytes(f));
  }
  for (const wchar_t *f : kGardoFiles) EXPECT_TRUE(Exists(f)) << harness::Narrow(f);
  EXPECT_EQ("23#\"\\Windows\\ToneDesk.exe\"", ReadFileBytes(L"\\Windows\\Start Menu\\Programs\\ToneDesk.lnk"));
  EXPECT_EQ(L"\\Windows\\PimMenu.dll", RegText(kPimMenuKey, L"Dll"));
  EXPECT_EQ(L"Ringtone Settings", RegText(kPimMenuKey, L"Menu"));
  const std::string log = harness::DeviceLogText();
  const char *kSteps[] = {"appmgr: received D:\\Setup\\Callora.ini", "appmgr: installing Callora onto the device",
                          "synclink: installing Callora", "synclink: installed Callora: ",
                          "appmgr: installed Callora: ", "appmgr: received D:\\Setup\\Gardo.ini",
                          "synclink: installed Gardo: "};
  size_t at = 0;
  for (const char *step : kSteps) {
    SCOPED_TRACE(step);
    at = log.find(step, at);
    ASSERT_NE(std::string::npos, at) << "in this order:\n" << log;
  }
  // No temporary file of the install is left anywhere it wrote.
  EXPECT_FALSE(Exists(L"\\Windows\\ToneDesk.exe.tarvo-new"));
  EXPECT_FALSE(Exists(L"\\Temp\\synclink"));

  // Again, over a damaged file and with a file the old install had that this
  // one has not: the damage is mended, the old file goes, the rest stays.
  ASSERT_TRUE(Write(L"\\Windows\\ToneDesk.exe", "damaged"));
  ASSERT_TRUE(Write(L"\\Windows\\OldTone.dll", "old"));
  const std::wstring old = L"\\Windows\\OldTone.dll";
  std::wstring record;
  for (const std::wstring &f : ceappmgr::CPackageInstaller::RecordedFiles(L"Callora")) record += f + L'\0';
  ASSERT_FALSE(record.empty());
  record += old + L'\0' + L'\0';
  HKEY key;
  ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Tarvo\\Installed\\Callora", 0, KEY_WRITE, &key));
  RegSetValueExW(key, ceappmgr::kInstalledFilesValue, 0, REG_MULTI_SZ, reinterpret_cast<const BYTE *>(record.data()),
                 static_cast<DWORD>(record.size() * sizeof(wchar_t)));
  RegCloseKey(key);
  RunAppMgr(L"\"D:\\Setup\\Callora.ini\"", "old files removed");
  EXPECT_EQ(ReadFileBytes((std::wstring(TARVO_IMAGE) + L"\\Windows\\ToneDesk.exe").c_str()),
            ReadFileBytes(L"\\Windows\\ToneDesk.exe"));
  EXPECT_FALSE(Exists(old));
  EXPECT_TRUE(Exists(L"\\Windows\\gardo.cpl"));
}

TEST_F(AppMgrTest, RefusesBadPackagesAndLeavesNothingOfThemOnTheDevice) {
  StartAgent();
  const struct {
    const wchar_t *ini;
    const char *said;
  } kCases[] = {
      {L"Outside", "a file outside the product's folders: \\My Documents\\note.txt"},
      {L"Climbs", "a file outside the product's folders"},
      {L"BadKey", "a registry key outside the suite's: ControlPanel\\Password"},
      {L"Unlisted", "a file the manifest does not list: extra.dll"},
      {L"NoEnd", "cut short"},
      {L"Cut", "Callora: "},
  };
  std::wstring arguments;
  for (const auto &c : kCases) {
    Stage(kBad, c.ini);
    arguments += L"\"D:\\Setup\\" + std::wstring(c.ini) + L".ini\" ";
  }
  arguments += L"\"D:\\Setup\\Gone.ini\" \"D:\\Setup\\..\\.ini\"";
  RunAppMgr(arguments, "appmgr: refused D:\\Setup\\..\\.ini");
  const std::string log = harness::DeviceLogText();
  for (const auto &c : kCases) {
    const std::string name = harness::Narrow(c.ini) == "Cut" ? "Callora" : harness::Narrow(c.ini);
    SCOPED_TRACE(name);
    EXPECT_NE(std::string::npos, log.find("appmgr: refused " + name + ": ")) << log;
    EXPECT_NE(std::string::npos, log.find(c.said)) << log;
  }
  EXPECT_NE(std::string::npos, log.find("appmgr: refused D:\\Setup\\Gone.ini")) << log;
  // Nothing was sent: the device never heard of them.
  EXPECT_EQ(std::string::npos, log.find("synclink: installing")) << log;
  EXPECT_FALSE(Exists(L"\\Windows\\evil.exe"));
  EXPECT_FALSE(Exists(L"\\My Documents\\note.txt"));
  EXPECT_FALSE(Exists(L"\\Windows\\ToneDesk.exe"));

  // The device checks for itself what a peer sends, whatever the desktop did.
  for (const wchar_t *name : {L"Outside", L"BadKey", L"Cut"}) {
    SCOPED_TRACE(harness::Narrow(name));
    const std::string cab = ReadFileBytes((kBad + name + L".cab").c_str());
    ASSERT_FALSE(cab.empty());
    std::wstring answer;
    const std::string product = std::wstring(name) == L"Cut" ? "Callora" : harness::Narrow(name);
    EXPECT_EQ(ceappmgr::kSendRefused, ceappmgr::SendPackage(port_, product, cab, &answer));
    EXPECT_FALSE(answer.empty());
  }
  // A package sent under another product's name.
  std::wstring answer;
  EXPECT_EQ(ceappmgr::kSendRefused,
            ceappmgr::SendPackage(port_, "Remote", ReadFileBytes((kPackages + L"Gardo.cab").c_str()), &answer));
  EXPECT_NE(std::wstring::npos, answer.find(L"not Remote"));
  EXPECT_FALSE(Exists(L"\\Windows\\evil.exe"));
  EXPECT_FALSE(Exists(L"\\Windows\\gardo.cpl"));
  EXPECT_EQ(L"", RegText(L"ControlPanel\\Password", L"Redirect"));
  EXPECT_EQ(L"", RegText(kPimMenuKey, L"Dll"));
  EXPECT_FALSE(Exists(L"\\Windows\\Rings\\Bells.wav.tarvo-new"));

  // A package that keeps to the rules but would replace a file of the
  // platform: only the device knows its own files, and refuses.
  Stage(kBad, L"Platform");
  RunAppMgr(L"\"D:\\Setup\\Platform.ini\"", "appmgr: the device refused Platform: ");
  EXPECT_NE(std::string::npos,
            harness::DeviceLogText().find("the package would replace the platform's \\Windows\\coredll.dll"));
  EXPECT_EQ(ReadFileBytes((std::wstring(TARVO_IMAGE) + L"\\Windows\\coredll.dll").c_str()),
            ReadFileBytes(L"\\Windows\\coredll.dll"));
}

TEST_F(AppMgrTest, SaysSoWhenNoDeviceIsConnected) {
  Stage(kPackages, L"Gardo");
  RunAppMgr(L"\"D:\\Setup\\Gardo.ini\"", "appmgr: no device is connected; Gardo is not installed");
  EXPECT_FALSE(Exists(L"\\Windows\\gardo.cpl"));
}

}  // namespace
