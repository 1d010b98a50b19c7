// DeskSetup as a person runs it on the desktop: started in the folder that
// holds the product packages, driven page by page through its buttons, and
// judged by the files it staged, the command line the application manager
// received and the viewer it copied and started.
#include <windows.h>
#include <shlobj.h>

#include <string>

#include "ceappmgr.h"
#include "device_test.h"
#include "products.h"
#include "resource.h"
#include "wizard.h"

using harness::DeviceTest;
using harness::ReadFileBytes;

namespace {

// Page compares the whole title, so these texts must equal the wizard's titles in full, including
// the word "Setup" on the second page.
constexpr wchar_t kPage1[] = L"Install KOVI Software - Step 1 of 3";
constexpr wchar_t kPage2[] = L"Install KOVI Software - Setup 2 of 3";
constexpr wchar_t kPage3[] = L"Install KOVI Software - Step 3 of 3";
// The window class Windows gives to dialogs and message boxes alike, so Page finds the wizard's
// warnings as well as its pages.
constexpr wchar_t kDialogClass[] = L"#32770";
// Where the packages lie and where the synchronisation software is installed.
constexpr wchar_t kSetupFolder[] = L"D:\\Setup";
constexpr wchar_t kSyncFolder[] = L"D:\\Sync";
// In the order of the product table, because the expected command line is built from it. The
// fourth product's files are named Gardo although its check box reads "Password".
constexpr const wchar_t *kBaseNames[] = {L"Remote", L"Plexa", L"Rousa", L"Gardo", L"Callora"};
constexpr const wchar_t *kExtensions[] = {L".cab", L".ini", L".ico"};

// Gives each byte the character of the same value. The step through unsigned char keeps bytes
// above 0x7F from being sign-extended: 0xE9 becomes 0x00E9, not 0xFFE9.
std::wstring Widen(const char *text) {
  std::wstring w;
  for (; *text; ++text) w += static_cast<wchar_t>(static_cast<unsigned char>(*text));
  return w;
}

// Distinct bytes for each payload file, so that a mixed-up copy shows.
std::string PayloadOf(const std::wstring &name) {
  // The file's own name comes first, which tells apart two files whose remaining bytes are equal,
  // such as Remote.cab and Remote.ico.
  std::string bytes;
  for (wchar_t c : name) bytes += static_cast<char>(c);
  // Description files must be readable text, since the application manager opens them. Dropping
  // the last four characters makes "Remote.ini" name the component "Remote".
  if (name.size() > 4 && name.compare(name.size() - 4, 4, L".ini") == 0)
    return "[CEAppManager]\r\nVersion = 1.0\r\nComponent = " + bytes.substr(0, bytes.size() - 4) +
           "\r\n";
  // A zero byte and then 300 patterned bytes show a copy that stops at a terminator or treats the
  // file as text. For Remote.cab (10 characters) the pattern starts 10, 17, 24, and the whole
  // payload is 10 + 1 + 300 = 311 bytes.
  bytes += '\0';
  for (int i = 0; i < 300; ++i) bytes += static_cast<char>(i * 7 + name.size());
  return bytes;
}

bool WriteBytes(const std::wstring &path, const std::string &bytes) {
  HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE) return false;
  DWORD done = 0;
  bool ok = WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr) &&
            done == bytes.size();
  CloseHandle(f);
  return ok;
}

// An empty result means that the shell names no such folder; SetUp stops the test then, as the
// paths built from it would point to the root of a drive.
std::wstring ShellFolder(int csidl) {
  wchar_t path[MAX_PATH] = {};
  return SHGetSpecialFolderPathW(nullptr, path, csidl, FALSE) ? path : L"";
}

std::wstring TextOf(HWND wnd) {
  wchar_t text[512] = {};
  GetWindowTextW(wnd, text, 512);
  return text;
}

// Gives each test the same starting state: the packages and DeskSetup in one folder, the
// application manager in another, and the registry value that leads to it. The wizard, the manager
// and the viewer run as processes of their own, so the tests judge them by windows, files and the
// device log. The staging and desktop folders are real shared folders and outlive a test, which is
// why they are cleared both before and after it.
class DeskSetupTest : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    staging_ = ShellFolder(0x20);
    desktop_ = ShellFolder(0x19);
    ASSERT_FALSE(staging_.empty());
    ASSERT_FALSE(desktop_.empty());
    // The result is not checked because the folder may already exist.
    CreateDirectoryW(staging_.c_str(), nullptr);
    ForgetEarlierRuns();
    ASSERT_TRUE(CreateDirectoryW(kSetupFolder, nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
    ASSERT_TRUE(CreateDirectoryW(kSyncFolder, nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
    ASSERT_TRUE(
        CopyFileW(TARVO_DESKTOP_DIR L"\\DeskSetup.exe", L"D:\\Setup\\DeskSetup.exe", FALSE));
    ASSERT_TRUE(CopyFileW(TARVO_DESKTOP_DIR L"\\ceappmgr.exe", L"D:\\Sync\\ceappmgr.exe", FALSE))
        << GetLastError();
    // The viewer copied here has to log "viewer: started" with its own path, as the first test
    // waits for that entry.
    ASSERT_TRUE(CopyFileW(L"D:\\Windows\\Mirrview.exe", L"D:\\Setup\\Mirrview.exe", FALSE));
    for (const wchar_t *base : kBaseNames)
      for (const wchar_t *ext : kExtensions) {
        const std::wstring name = std::wstring(base) + ext;
        ASSERT_TRUE(WriteBytes(std::wstring(kSetupFolder) + L"\\" + name, PayloadOf(name)));
      }
    SetInstalledDir(kSyncFolder);
  }

  // The application manager is closed first, so that it no longer uses the staged files when they
  // are deleted. Removing the key last keeps this test's install folder from reaching a later one.
  void TearDown() override {
    CloseAppManager();
    DeviceTest::TearDown();
    ForgetEarlierRuns();
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, ceappmgr::kPegasusKeyW);
  }

  // Removes what an earlier run left on the shared desktop.
  void ForgetEarlierRuns() {
    for (const wchar_t *base : kBaseNames)
      for (const wchar_t *ext : kExtensions) {
        const std::wstring path = staging_ + L"\\" + base + ext;
        // DeleteFileW refuses a read-only file, so the attribute is cleared first. Where a file is
        // missing both calls simply fail, which is fine here.
        SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(path.c_str());
      }
    DeleteFileW((staging_ + L"\\Mirrview.exe").c_str());
    DeleteFileW((desktop_ + L"\\Mirrview.exe").c_str());
  }

  void SetInstalledDir(const wchar_t *folder) {
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_LOCAL_MACHINE, ceappmgr::kPegasusKeyW, 0, nullptr,
                                             0, KEY_ALL_ACCESS, nullptr, &key, nullptr));
    // The size is in bytes and includes the terminator: "D:\Sync" has 7 characters and is stored
    // as 16 bytes. An empty folder still writes 2 bytes, so the value exists but is empty.
    RegSetValueExW(key, ceappmgr::kInstalledDirValueW, 0, REG_SZ,
                   reinterpret_cast<const BYTE *>(folder),
                   static_cast<DWORD>((wcslen(folder) + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
  }

  // Starts DeskSetup the way a person does: in the folder that holds the
  // packages.
  HANDLE StartDeskSetup() {
    // DeskSetup looks for the packages in its current folder, which it takes over from this
    // process. The test's own folder is changed only around the start.
    SetCurrentDirectoryW(kSetupFolder);
    HANDLE p = StartProgram(L"D:\\Setup\\DeskSetup.exe");
    SetCurrentDirectoryW(L"D:\\");
    return p;
  }

  // The page (or message box) with this title, once it shows: it is visible
  // only after its initialisation has created its controls.
  static HWND Page(const wchar_t *title) {
    HWND found = nullptr;
    harness::WaitUntil(
        [&] {
          found = FindWindowW(kDialogClass, title);
          return found && IsWindowVisible(found);
        },
        5000);
    // Visibility is tested again because the wait may have run out on a window that was found but
    // still hidden. Callers get null in that case.
    return found && IsWindowVisible(found) ? found : nullptr;
  }

  // A click on a button of a page.
  static void Press(HWND page, int id) {
    // Posted rather than sent: the command can open a message box or start other work, and a sent
    // message would hold the test until the wizard had dealt with it.
    PostMessageW(page, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(page, id)));
  }

  // Walks from the welcome page to the product page.
  HWND OpenProductPage(HANDLE *process) {
    *process = StartDeskSetup();
    if (!*process) return nullptr;
    HWND welcome = Page(kPage1);
    if (!welcome) return nullptr;
    Press(welcome, IDOK);
    return Page(kPage2);
  }

  // Product i's check box. Its number is shared with the page's title text
  // (the first product's), so it is looked for among the page's buttons.
  static HWND CheckBox(HWND page, int i) {
    // Each search continues after the button found before. The page's OK and Cancel buttons are
    // passed too, but their IDs, 1 and 2, cannot equal 1000 + i.
    for (HWND b = FindWindowExW(page, nullptr, L"Button", nullptr); b;
         b = FindWindowExW(page, b, L"Button", nullptr))
      if (GetDlgCtrlID(b) == IDC_PRODUCT_FIRST + i) return b;
    return nullptr;
  }

  // Ticks exactly the products whose flags are set.
  static void Tick(HWND page, const int (&ticked)[desksetup::kProductCount]) {
    // BM_SETCHECK changes the tick without sending the page a click, so the product on show stays
    // the same. The messages are sent, so every box is set before a later Press is handled.
    for (int i = 0; i < desksetup::kProductCount; ++i)
      SendMessageW(CheckBox(page, i), BM_SETCHECK, ticked[i] ? BST_CHECKED : BST_UNCHECKED, 0);
  }

  static HWND AppManagerWindow() { return FindWindowW(ceappmgr::kAppMgrClassW, nullptr); }

  // Closes an application manager left open and waits until its process has
  // ended (its program file is replaced by the next test).
  static void CloseAppManager() {
    // The process is opened before the window is asked to close, because afterwards its ID may no
    // longer lead to it. The loop repeats until no such window is left, which also covers several
    // managers.
    for (HWND w; (w = AppManagerWindow()) != nullptr;) {
      DWORD pid = 0;
      GetWindowThreadProcessId(w, &pid);
      HANDLE p = OpenProcess(SYNCHRONIZE, FALSE, pid);
      PostMessageW(w, WM_CLOSE, 0, 0);
      if (p) {
        WaitForSingleObject(p, 5000);
        CloseHandle(p);
      }
    }
  }

  // The application manager's command line as it logged it; empty when it was
  // not started.
  static std::string ReceivedCommandLine() {
    // Another process writes the log, so it is read again until the entry appears. The text
    // between "<" and ">" is returned unchanged, including the blank that ends the argument list.
    // Only the first entry counts.
    std::string log;
    harness::WaitUntil(
        [&] {
          return (log = ReadFileBytes(L"\\DeviceLog.txt")).find("appmgr: command line <") !=
                 std::string::npos;
        },
        5000);
    const size_t start = log.find("appmgr: command line <");
    if (start == std::string::npos) return "";
    const size_t from = start + strlen("appmgr: command line <");
    return log.substr(from, log.find(">\n", from) - from);
  }

  // Keeps the low byte of each character, which suits folder names in plain ASCII.
  std::string Narrow(const std::wstring &w) const {
    std::string n;
    for (wchar_t c : w) n += static_cast<char>(c);
    return n;
  }

  // Neither folder ends in a backslash; each use adds its own.
  std::wstring staging_;
  std::wstring desktop_;
};

TEST_F(DeskSetupTest, StagesEveryPackageAndHandsTheTickedOnesToTheApplicationManager) {
  HANDLE process = nullptr;
  HWND page = OpenProductPage(&process);
  ASSERT_NE(nullptr, page);
  // The product check boxes, ticked as the program starts.
  const struct {
    const wchar_t *name;
    int checked;
  } kBoxes[] = {{L"Remote", 1}, {L"Plexa", 1}, {L"Rousa", 1}, {L"Password", 1}, {L"Callora", 0}};
  for (int i = 0; i < desksetup::kProductCount; ++i) {
    SCOPED_TRACE(i);
    HWND box = CheckBox(page, i);
    ASSERT_NE(nullptr, box);
    EXPECT_EQ(kBoxes[i].name, TextOf(box));
    EXPECT_EQ(kBoxes[i].checked ? BST_CHECKED : BST_UNCHECKED,
              SendMessageW(box, BM_GETCHECK, 0, 0));
  }
  // Clicking a product shows its name and description.
  EXPECT_EQ(L"Remote", TextOf(GetDlgItem(page, IDC_TITLE)));
  SendMessageW(page, WM_COMMAND, MAKEWPARAM(IDC_PRODUCT_FIRST + 3, BN_CLICKED),
               reinterpret_cast<LPARAM>(CheckBox(page, 3)));
  // The title and product 0's check box share ID 1000. The box would still read "Remote" here, so
  // "Password" shows that the title was found and changed.
  EXPECT_EQ(L"Password", TextOf(GetDlgItem(page, IDC_TITLE)));
  EXPECT_EQ(Widen(desksetup::kInitialProducts[3].description), TextOf(GetDlgItem(page, IDC_DESC)));

  // Callora starts unticked, so it is ticked here to bring all five products into the command
  // line.
  const int ticked[] = {1, 1, 1, 1, 1};
  Tick(page, ticked);
  Press(page, IDOK);
  ASSERT_NE(nullptr, Page(kPage3));
  ASSERT_NE(nullptr, harness::WaitForWindow(ceappmgr::kAppMgrClassW, 5000));

  const std::string s = Narrow(staging_);
  // The last product comes first, and the closing blank is part of the expected text.
  EXPECT_EQ("\"" + s + "\\Callora.ini\" \"" + s + "\\Gardo.ini\" \"" + s + "\\Rousa.ini\" \"" + s +
                "\\Plexa.ini\" \"" + s + "\\Remote.ini\" ",
            ReceivedCommandLine());
  for (const wchar_t *base : kBaseNames) {
    for (const wchar_t *ext : kExtensions) {
      const std::wstring name = std::wstring(base) + ext;
      SCOPED_TRACE(name);
      EXPECT_EQ(PayloadOf(name), ReadFileBytes((staging_ + L"\\" + name).c_str()));
    }
    // The application manager read each staged description file.
    const std::string received = "appmgr: received " + s + "\\" + Narrow(base) + ".ini";
    // The manager logs its files after its command line, so these entries may arrive later and are
    // waited for.
    EXPECT_TRUE(harness::WaitUntil(
        [&] { return ReadFileBytes(L"\\DeviceLog.txt").find(received) != std::string::npos; }, 5000))
        << received;
  }
  const std::string viewer = ReadFileBytes(L"D:\\Setup\\Mirrview.exe");
  // Without this, two unreadable files would both come back empty and compare as equal.
  ASSERT_FALSE(viewer.empty());
  EXPECT_EQ(viewer, ReadFileBytes((staging_ + L"\\Mirrview.exe").c_str()));

  // Finish: the viewer is copied beside the desktop icons and started from
  // there.
  Press(Page(kPage3), IDOK);
  // The wizard itself makes the desktop copy, so once it has ended the file can be read without
  // waiting. The viewer is a separate process, and its log entry below has to be waited for.
  EXPECT_EQ(0u, WaitForExit(process));
  EXPECT_EQ(viewer, ReadFileBytes((desktop_ + L"\\Mirrview.exe").c_str()));
  std::string log;
  EXPECT_TRUE(harness::WaitUntil(
      [&] {
        return (log = ReadFileBytes(L"\\DeviceLog.txt"))
                   .find("viewer: started " + Narrow(desktop_) + "\\Mirrview.exe") !=
               std::string::npos;
      },
      5000))
      << log;
}

TEST_F(DeskSetupTest, OnlyPasswordTickedNamesGardosDescriptionAloneAndNoViewer) {
  HANDLE process = nullptr;
  HWND page = OpenProductPage(&process);
  ASSERT_NE(nullptr, page);
  const int ticked[] = {0, 0, 0, 1, 0};
  Tick(page, ticked);
  Press(page, IDOK);
  EXPECT_EQ("\"" + Narrow(staging_) + "\\Gardo.ini\" ", ReceivedCommandLine());
  // Every package is staged all the same.
  EXPECT_EQ(PayloadOf(L"Callora.cab"), ReadFileBytes((staging_ + L"\\Callora.cab").c_str()));
  ASSERT_NE(nullptr, harness::WaitForWindow(ceappmgr::kAppMgrClassW, 5000));
  CloseAppManager();
  Press(Page(kPage3), IDOK);
  EXPECT_EQ(0u, WaitForExit(process));
  // Remote is not ticked, so no viewer may reach the desktop. SetUp removed any earlier copy,
  // which makes its absence meaningful.
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW((desktop_ + L"\\Mirrview.exe").c_str()));
}

TEST_F(DeskSetupTest, CancelOnTheWelcomePageTouchesNothing) {
  HANDLE process = StartDeskSetup();
  ASSERT_NE(nullptr, process);
  HWND welcome = Page(kPage1);
  ASSERT_NE(nullptr, welcome);
  Press(welcome, IDCANCEL);
  EXPECT_EQ(0u, WaitForExit(process));
  EXPECT_EQ(nullptr, FindWindowW(kDialogClass, kPage2));
  EXPECT_EQ(nullptr, FindWindowW(kDialogClass, kPage3));
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW((staging_ + L"\\Remote.ini").c_str()));
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW((desktop_ + L"\\Mirrview.exe").c_str()));
  EXPECT_EQ(std::string::npos, ReadFileBytes(L"\\DeviceLog.txt").find("appmgr:"));
}

// Without a usable "InstalledDir" nothing is staged or started; the closing
// page still follows.
TEST_F(DeskSetupTest, WithoutTheSynchronisationSoftwareInstallDoesNothing) {
  // 300 characters is more than MAX_PATH (260).
  const std::wstring tooLong(300, L'x');
  const struct {
    const char *what;
    bool deleteKey;
    const wchar_t *folder;
  } kCases[] = {
      {"no key", true, nullptr},
      {"empty folder", false, L""},
      {"folder longer than the room for it", false, tooLong.c_str()},
  };
  for (const auto &c : kCases) {
    SCOPED_TRACE(c.what);
    // SetUp or the case before has left a key, so each case starts by deleting it.
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, ceappmgr::kPegasusKeyW);
    if (!c.deleteKey) SetInstalledDir(c.folder);
    HANDLE process = nullptr;
    HWND page = OpenProductPage(&process);
    ASSERT_NE(nullptr, page);
    // The ticks stay as the program sets them, with four products chosen, so an empty staging
    // folder cannot be due to an empty choice.
    Press(page, IDOK);
    HWND finish = Page(kPage3);
    ASSERT_NE(nullptr, finish);
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW((staging_ + L"\\Remote.ini").c_str()));
    EXPECT_EQ(nullptr, AppManagerWindow());
    Press(finish, IDOK);
    EXPECT_EQ(0u, WaitForExit(process));
    EXPECT_EQ(std::string::npos, ReadFileBytes(L"\\DeviceLog.txt").find("appmgr:"));
    ForgetEarlierRuns();
  }
}

TEST_F(DeskSetupTest, ARunningApplicationManagerIsClosedOnlyWhenThePersonAgrees) {
  const struct {
    int answer;
    bool welcomeShown;
  } kCases[] = {{IDNO, false}, {IDYES, true}};
  for (const auto &c : kCases) {
    SCOPED_TRACE(c.answer);
    ASSERT_NE(nullptr, StartProgram(L"D:\\Sync\\ceappmgr.exe"));
    ASSERT_NE(nullptr, harness::WaitForWindow(ceappmgr::kAppMgrClassW));
    HANDLE process = StartDeskSetup();
    ASSERT_NE(nullptr, process);
    HWND warning = Page(Widen(desksetup::kWarningCaption).c_str());
    ASSERT_NE(nullptr, warning);
    // The answer's ID is what the message box's own button would send, so the box closes as if it
    // had been clicked.
    PostMessageW(warning, WM_COMMAND, c.answer, 0);
    if (c.welcomeShown) {
      HWND welcome = Page(kPage1);
      ASSERT_NE(nullptr, welcome);
      // The manager ends in its own time after it is asked to close, so its window may outlast the
      // moment the welcome page shows.
      EXPECT_TRUE(harness::WaitUntil([] { return AppManagerWindow() == nullptr; }, 5000));
      Press(welcome, IDCANCEL);
    } else {
      EXPECT_NE(nullptr, AppManagerWindow());
    }
    EXPECT_EQ(0u, WaitForExit(process));
    CloseAppManager();
  }
}

TEST_F(DeskSetupTest, BackOnTheLastPageClosesTheApplicationManagerAndKeepsTheTicks) {
  HANDLE process = nullptr;
  HWND page = OpenProductPage(&process);
  ASSERT_NE(nullptr, page);
  // Products 0, 2 and 4 differ from the ticks at program start, so a product page that fell back
  // to the initial table would be noticed.
  const int ticked[] = {0, 1, 0, 1, 1};
  Tick(page, ticked);
  Press(page, IDOK);
  HWND finish = Page(kPage3);
  ASSERT_NE(nullptr, finish);
  ASSERT_NE(nullptr, harness::WaitForWindow(ceappmgr::kAppMgrClassW, 5000));
  Press(finish, IDC_BACK);
  HWND warning = Page(Widen(desksetup::kWarningCaption).c_str());
  ASSERT_NE(nullptr, warning);
  PostMessageW(warning, WM_COMMAND, IDYES, 0);
  page = Page(kPage2);
  ASSERT_NE(nullptr, page);
  // Not waited for: the product page may come back only once the manager's window is gone.
  EXPECT_EQ(nullptr, AppManagerWindow());
  for (int i = 0; i < desksetup::kProductCount; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(ticked[i] ? BST_CHECKED : BST_UNCHECKED,
              SendMessageW(CheckBox(page, i), BM_GETCHECK, 0, 0));
  }
  // Cancel on the product page leads on to the closing page, unlike Cancel on the welcome page, so
  // Finish is still needed to end the program.
  Press(page, IDCANCEL);
  Press(Page(kPage3), IDOK);
  EXPECT_EQ(0u, WaitForExit(process));
}

}  // namespace
