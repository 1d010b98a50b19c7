// gardo.cpl as the system reaches it: PromptForPasswd (in this process, or in
// a host program through the system panel while "Redirect" names the
// module), driven by taps on the emulated screen; CPlApplet as the control
// panel calls it.
#include "gardo.h"

#include <windows.h>
#include <tlhelp32.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "coredll.h"
#include "cplmain.h"
#include "device_input.h"
#include "device_shell_private.h"
#include "device_test.h"
#include "goption.h"
#include "process_controls.h"
#include "panel_applet.h"
#include "password_settings.h"
#include "shell_session.h"

namespace {

using device_input::DeviceKey;
using device_input::DeviceTap;
using device_input::DeviceType;
using harness::SameOnScreen;
using harness::ScreenPixel;
using harness::ScreenPixelIs;
using harness::WaitUntil;

constexpr wchar_t kPin[] = L"1357";
constexpr wchar_t kModule[] = L"\\Windows\\gardo.cpl";
constexpr wchar_t kPictures[] = L"\\My Documents\\LockPictures";

// The panel's keys, by number (10 "Clear", 11 the mode switch), at their centres.
POINT KeyCentre(int key) {
  if (key >= 1 && key <= 9) return {73 + 48 * ((key - 1) % 3), 127 + 40 * ((key - 1) / 3)};
  if (key == 0) return {121, 247};
  if (key == 10) return {73, 247};
  return {169, 247};
}
// The dot of PIN box i.
POINT DotCentre(int box) { return {67 + 36 * box, 82}; }

bool IsBlack(COLORREF c) { return GetRValue(c) < 8 && GetGValue(c) < 8 && GetBValue(c) < 8; }
bool IsWhite(COLORREF c) { return GetRValue(c) > 240 && GetGValue(c) > 240 && GetBValue(c) > 240; }

struct LockSearch {
  DWORD process;
  HWND found;
};

BOOL CALLBACK FindLockProc(HWND window, LPARAM param) {
  auto* s = reinterpret_cast<LockSearch*>(param);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner == s->process && FindWindowExW(window, nullptr, gardo::kPanelClass, nullptr) && IsWindowVisible(window)) {
    s->found = window;
    return FALSE;
  }
  return TRUE;
}

// The lock screen of a process: its top-level dialog holding the keypad panel.
HWND FindLockScreen(DWORD process) {
  LockSearch search = {process, nullptr};
  EnumWindows(FindLockProc, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

HWND WaitForLockScreen(DWORD process, DWORD timeoutMs = 10000) {
  HWND lock = nullptr;
  WaitUntil([&] { return (lock = FindLockScreen(process)) != nullptr; }, timeoutMs);
  return lock;
}

bool PanelOpen(HWND lock) {
  HWND panel = FindWindowExW(lock, nullptr, gardo::kPanelClass, nullptr);
  RECT rect = {};
  return panel && GetWindowRect(panel, &rect) && rect.right - rect.left == 240 && rect.bottom - rect.top == 294;
}

void TapKey(int key) {
  const POINT p = KeyCentre(key);
  DeviceTap(p.x, p.y);
  Sleep(60);
}

int BlackDots() {
  int count = 0;
  for (int box = 0; box < 4; ++box) count += IsBlack(ScreenPixel(DotCentre(box).x, DotCentre(box).y));
  return count;
}
int WhiteDots() {
  int count = 0;
  for (int box = 0; box < 4; ++box) count += IsWhite(ScreenPixel(DotCentre(box).x, DotCentre(box).y));
  return count;
}

DWORD ReadTimeOut() {
  DWORD value = 0xdeadbeef, size = sizeof(value);
  if (RegGetValueW(HKEY_LOCAL_MACHINE, gardo::kSystemPasswordKey, gardo::kTimeOutValue, RRF_RT_REG_DWORD, nullptr,
                   &value, &size) != ERROR_SUCCESS) {
    return 0xFFFFFFFF;
  }
  return value;
}

void SetDword(const wchar_t* key, const wchar_t* name, DWORD value) {
  RegSetKeyValueW(HKEY_LOCAL_MACHINE, key, name, REG_DWORD, &value, sizeof(value));
}

// A solid-colour 24-bit BMP picture.
void WriteBmp(const std::wstring& path, int width, int height, COLORREF colour) {
  const int stride = (width * 3 + 3) & ~3;
  BITMAPFILEHEADER file = {};
  BITMAPINFOHEADER info = {};
  file.bfType = 0x4D42;
  file.bfOffBits = sizeof(file) + sizeof(info);
  file.bfSize = file.bfOffBits + stride * height;
  info.biSize = sizeof(info);
  info.biWidth = width;
  info.biHeight = height;
  info.biPlanes = 1;
  info.biBitCount = 24;
  std::vector<BYTE> row(stride, 0);
  for (int x = 0; x < width; ++x) {
    row[x * 3] = GetBValue(colour);
    row[x * 3 + 1] = GetGValue(colour);
    row[x * 3 + 2] = GetRValue(colour);
  }
  HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD written = 0;
  WriteFile(h, &file, sizeof(file), &written, nullptr);
  WriteFile(h, &info, sizeof(info), &written, nullptr);
  for (int y = 0; y < height; ++y) WriteFile(h, row.data(), stride, &written, nullptr);
  CloseHandle(h);
}

void WriteBytes(const std::wstring& path, const std::string& bytes) {
  HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD written = 0;
  WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(h);
}

// The bytes of a text as UTF-16 and as 8-bit text, the forms a password could be stored in.
std::vector<std::string> Forms(const wchar_t* text) {
  std::wstring wide = text;
  return {std::string(reinterpret_cast<const char*>(wide.data()), wide.size() * 2), harness::Narrow(wide)};
}
bool HoldsAny(const std::string& haystack, const std::vector<std::string>& needles) {
  for (const auto& n : needles)
    if (haystack.find(n) != std::string::npos) return true;
  return false;
}

// Every value name and value of a registry tree that holds one of the forms.
void FindInRegistry(HKEY root, const std::wstring& path, const std::vector<std::string>& forms,
                    std::vector<std::wstring>* hits) {
  HKEY key;
  if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return;
  for (DWORD i = 0;; ++i) {
    wchar_t name[16384];
    DWORD nameChars = 16384, type = 0, size = 0;
    if (RegEnumValueW(key, i, name, &nameChars, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) break;
    std::string data(size, '\0');
    nameChars = 16384;
    RegEnumValueW(key, i, name, &nameChars, nullptr, &type, reinterpret_cast<BYTE*>(&data[0]), &size);
    const std::wstring wname(name, nameChars);
    if (HoldsAny(data, forms) ||
        HoldsAny(std::string(reinterpret_cast<const char*>(wname.data()), wname.size() * 2), forms)) {
      hits->push_back(path + L"\\" + wname);
    }
  }
  for (DWORD i = 0;; ++i) {
    wchar_t sub[512];
    DWORD chars = 512;
    if (RegEnumKeyExW(key, i, sub, &chars, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    FindInRegistry(root, path.empty() ? sub : path + L"\\" + sub, forms, hits);
  }
  RegCloseKey(key);
}

// Every file below a device folder that holds one of the forms.
void FindInFiles(const std::wstring& folder, const std::vector<std::string>& forms, std::vector<std::wstring>* hits) {
  WIN32_FIND_DATAW found;
  HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    const std::wstring name = found.cFileName;
    if (name == L"." || name == L"..") continue;
    const std::wstring path = folder + L"\\" + name;
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      FindInFiles(path, forms, hits);
    } else if (HoldsAny(harness::ReadFileBytes(path.c_str()), forms)) {
      hits->push_back(path);
    }
  } while (FindNextFileW(find, &found));
  FindClose(find);
}

// The memory image of a module loaded in a process (ours or another).
std::string ModuleImage(DWORD process, const wchar_t* moduleName) {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, process);
  if (snapshot == INVALID_HANDLE_VALUE) return "";
  MODULEENTRY32W entry = {sizeof(entry)};
  std::string image;
  for (BOOL more = Module32FirstW(snapshot, &entry); more; more = Module32NextW(snapshot, &entry)) {
    if (_wcsicmp(entry.szModule, moduleName) != 0) continue;
    HANDLE handle = OpenProcess(PROCESS_VM_READ | PROCESS_QUERY_INFORMATION, FALSE, process);
    // Read page by page: an image may hold pages that cannot be read.
    const SIZE_T page = 4096;
    for (SIZE_T offset = 0; offset < entry.modBaseSize; offset += page) {
      std::string chunk(page, '\0');
      SIZE_T got = 0;
      if (ReadProcessMemory(handle, entry.modBaseAddr + offset, &chunk[0], page, &got)) image += chunk.substr(0, got);
    }
    CloseHandle(handle);
    break;
  }
  CloseHandle(snapshot);
  return image;
}

struct TextCollection {
  DWORD process;
  std::vector<std::wstring> texts;
};

BOOL CALLBACK CollectText(HWND window, LPARAM param) {
  auto* c = reinterpret_cast<TextCollection*>(param);
  wchar_t text[256] = {};
  DWORD_PTR result = 0;
  SendMessageTimeoutW(window, WM_GETTEXT, 256, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 1000, &result);
  c->texts.push_back(text);
  return TRUE;
}

BOOL CALLBACK CollectTopLevel(HWND window, LPARAM param) {
  auto* c = reinterpret_cast<TextCollection*>(param);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner == c->process) {
    CollectText(window, param);
    EnumChildWindows(window, CollectText, param);
  }
  return TRUE;
}

// The texts of a process's windows as another program reads them (WM_GETTEXT).
std::vector<std::wstring> WindowTextsOf(DWORD process) {
  TextCollection collection = {process, {}};
  EnumWindows(CollectTopLevel, reinterpret_cast<LPARAM>(&collection));
  return collection.texts;
}

class GardoTest : public harness::DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    module_ = LoadLibraryW(kModule);
    ASSERT_NE(nullptr, module_);
    prompt_ = reinterpret_cast<PromptForPasswdFn>(GetProcAddress(module_, "PromptForPasswd"));
    applet_ = reinterpret_cast<LONG(WINAPI*)(HWND, UINT, LPARAM, LPARAM)>(GetProcAddress(module_, "CPlApplet"));
    ASSERT_NE(nullptr, prompt_);
    ASSERT_NE(nullptr, applet_);
    // No picture folder unless a test makes one, and no default pictures:
    // the lock screen shows black.
    gardo::SetImagePath(kPictures);
    DeleteFileW(gardo::kDefaultPicture);
    DeleteFileW(gardo::kFallbackPicture);
  }
  void TearDown() override {
    if (caller_.joinable()) {
      // A case that failed may have left the message of a wrong password
      // open: closed first, so that the lock screen under it takes the PIN
      // and the cases after this one start without either.
      if (!done_ && FindWindowW(L"#32770", gardo::kWrongPasswordCaption)) DismissWrongPassword();
      if (!done_) Unlock(kPin);
      if (done_) {
        caller_.join();
      } else {
        ADD_FAILURE() << "the lock screen did not close";
        caller_.detach();
      }
    }
    if (answer_) LocalFree(answer_);
    EndPrograms();
    DeviceTest::TearDown();
  }

  static void SetSystemPassword(const wchar_t* text) {
    std::wstring copy = text;
    ASSERT_TRUE(SetPassword(nullptr, &copy[0]));
  }

  // Opens the lock screen in this process, on a thread of its own.
  HWND OpenPrompt() {
    done_ = false;
    caller_ = std::thread([this] {
      answer_ = prompt_(nullptr, TRUE);
      done_ = true;
    });
    HWND lock = WaitForLockScreen(GetCurrentProcessId());
    // Let the first paint finish.
    Sleep(300);
    return lock;
  }
  HWND Lock() const { return FindLockScreen(GetCurrentProcessId()); }

  // Opens the panel by a tap on the picture.
  bool OpenPanel() {
    HWND lock = Lock();
    if (!lock) return false;
    if (PanelOpen(lock)) return true;
    DeviceTap(120, 250);
    return WaitUntil([&] { return PanelOpen(lock); }, 10000);
  }
  // Enters a PIN on the keypad; the fourth digit sends the check.
  void EnterPin(const wchar_t* pin) {
    ASSERT_TRUE(OpenPanel());
    for (const wchar_t* c = pin; *c; ++c) TapKey(*c - L'0');
  }
  // Closes the message of a wrong password; false when none comes.
  static bool DismissWrongPassword() {
    HWND box = harness::WaitForWindow(L"#32770", 10000, gardo::kWrongPasswordCaption);
    if (!box) return false;
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    return WaitUntil([&] { return !IsWindow(box); }, 5000);
  }
  bool Unlock(const wchar_t* pin) {
    if (!Lock()) return done_;
    EnterPin(pin);
    return WaitUntil([&] { return done_.load(); }, 5000);
  }

  HMODULE module_ = nullptr;
  PromptForPasswdFn prompt_ = nullptr;
  LONG(WINAPI* applet_)(HWND, UINT, LPARAM, LPARAM) = nullptr;
  std::thread caller_;
  std::atomic<bool> done_{false};
  wchar_t* answer_ = nullptr;
};

TEST_F(GardoTest, ControlPanelMessages) {
  EXPECT_EQ(1, applet_(nullptr, launchers::CPL_INIT, 0, 0));
  EXPECT_EQ(0, applet_(nullptr, launchers::CPL_GETCOUNT, 0, 0));
  EXPECT_EQ(0, applet_(nullptr, launchers::CPL_STOP, 0, 0));
  EXPECT_EQ(0, applet_(nullptr, 0x4242, 0, 0));

  launchers::NEWCPLINFO info;
  memset(&info, 0xAB, sizeof(info));
  EXPECT_EQ(0, applet_(nullptr, launchers::CPL_NEWINQUIRE, 0, reinterpret_cast<LPARAM>(&info)));
  EXPECT_EQ(468u, info.dwSize);
  EXPECT_EQ(0u, info.dwFlags);
  EXPECT_NE(nullptr, info.hIcon);
  EXPECT_STREQ(L"Password", info.szName);
  EXPECT_STREQ(L"Changes owner password and sets security options.", info.szInfo);
  // What the record does not name stays as the caller gave it.
  EXPECT_EQ(0xABABABABu, info.dwHelpContext);
  EXPECT_EQ(static_cast<wchar_t>(0xABAB), info.szHelpFile[0]);

  wchar_t name[32];
  wmemset(name, L'#', 32);
  EXPECT_EQ(0, applet_(nullptr, launchers::CPL_IDNAME, 0, reinterpret_cast<LPARAM>(name)));
  EXPECT_STREQ(L"Password", name);
  wmemset(name, L'#', 32);
  EXPECT_EQ(-1, applet_(nullptr, launchers::CPL_IDNAME, 1, reinterpret_cast<LPARAM>(name)));
  EXPECT_EQ(L'#', name[0]);

  // The applet only starts the settings program: its dialog opens and closes at once.
  EXPECT_EQ(1, applet_(nullptr, launchers::CPL_DBLCLK, 0, 0));
  EXPECT_EQ(nullptr, FindWindowW(L"#32770", L"Password"));
  EXPECT_NE(nullptr, harness::WaitForWindow(goption::kOptionClass, 10000)) << "the settings program did not start";
  harness::EndProgramOfWindow(goption::kOptionClass);
}

TEST_F(GardoTest, AppletAlreadyOpenIsBroughtForwardInsteadOfASecond) {
  HANDLE guard = CreateMutexW(nullptr, FALSE, gardo::kAppletGuard);
  ASSERT_NE(nullptr, guard);
  HWND open = CreateWindowExW(0, L"STATIC", L"Password", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr,
                              nullptr, nullptr);
  // A window of class "#32770" titled "Password" stands for the open applet.
  DestroyWindow(open);
  open = CreateWindowExW(0, L"#32770", L"Password", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr, nullptr,
                         nullptr);
  const DWORD start = GetTickCount();
  EXPECT_EQ(1, applet_(nullptr, launchers::CPL_STARTWPARMS, 0, 0));
  EXPECT_LT(GetTickCount() - start, 1500u) << "found at the first try, without waiting";
  DestroyWindow(open);
  CloseHandle(guard);
}

TEST_F(GardoTest, WithoutAPasswordTheAnswerIsEmptyAndNothingShows) {
  wchar_t* answer = prompt_(nullptr, TRUE);
  ASSERT_NE(nullptr, answer);
  EXPECT_STREQ(L"", answer);
  EXPECT_EQ(nullptr, LocalFree(answer));
  EXPECT_EQ(nullptr, FindLockScreen(GetCurrentProcessId()));
}

TEST_F(GardoTest, APromptThatCannotBeMadeReturnsNothingAtOnce) {
  SetSystemPassword(kPin);
  // An owner window that no longer exists: the prompt's dialog cannot be made.
  HWND gone = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(nullptr, gone);
  DestroyWindow(gone);
  struct Call {
    std::atomic<bool> returned{false};
    wchar_t* answer = reinterpret_cast<wchar_t*>(1);
  };
  auto call = std::make_shared<Call>();
  PromptForPasswdFn prompt = prompt_;
  std::thread caller([call, prompt, gone] {
    call->answer = prompt(gone, TRUE);
    call->returned = true;
  });
  const bool ended = WaitUntil([&] { return call->returned.load(); }, 5000);
  // A prompt that tried for ever would keep its thread; the run goes on without it.
  if (ended) {
    caller.join();
  } else {
    caller.detach();
  }
  ASSERT_TRUE(ended);
  EXPECT_EQ(nullptr, call->answer);
  EXPECT_EQ(nullptr, FindLockScreen(GetCurrentProcessId()));
}

TEST_F(GardoTest, LockScreenCoversTheScreenOnTop) {
  SetSystemPassword(kPin);
  HWND lock = OpenPrompt();
  ASSERT_NE(nullptr, lock);
  RECT rect = {};
  GetWindowRect(lock, &rect);
  EXPECT_EQ(0, rect.left);
  EXPECT_EQ(0, rect.top);
  EXPECT_EQ(240, rect.right);
  EXPECT_EQ(320, rect.bottom);
  EXPECT_TRUE(GetWindowLongW(lock, GWL_EXSTYLE) & WS_EX_TOPMOST);
  EXPECT_FALSE(GetWindowLongW(lock, GWL_STYLE) & (WS_CAPTION | WS_BORDER | WS_VSCROLL | WS_HSCROLL));
  // No picture anywhere: black behind the bar.
  EXPECT_TRUE(IsBlack(ScreenPixel(120, 150)));
  EXPECT_TRUE(IsBlack(ScreenPixel(5, 5)));
}

TEST_F(GardoTest, PinEntryShowsDotsClearEmptiesAndCloses) {
  SetSystemPassword(kPin);
  ASSERT_NE(nullptr, OpenPrompt());
  ASSERT_TRUE(OpenPanel());
  EXPECT_TRUE(WaitUntil([] { return WhiteDots() == 4; }, 2000));
  TapKey(1);
  TapKey(2);
  TapKey(3);
  EXPECT_TRUE(WaitUntil([] { return BlackDots() == 3; }, 2000)) << BlackDots();
  EXPECT_EQ(1, WhiteDots());
  TapKey(10);
  EXPECT_TRUE(WaitUntil([] { return WhiteDots() == 4; }, 2000));
  EXPECT_TRUE(PanelOpen(Lock()));
  TapKey(10);
  EXPECT_TRUE(WaitUntil([&] { return !PanelOpen(Lock()); }, 2000));
}

TEST_F(GardoTest, KeyActsOnlyWhenLiftedOverTheKeyItWentDownOn) {
  SetSystemPassword(kPin);
  HWND lock = OpenPrompt();
  ASSERT_TRUE(OpenPanel());
  HWND panel = FindWindowExW(lock, nullptr, gardo::kPanelClass, nullptr);
  const POINT five = KeyCentre(5), six = KeyCentre(6);
  SendMessageW(panel, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(five.x, five.y));
  SendMessageW(panel, WM_LBUTTONUP, 0, MAKELPARAM(six.x, six.y));
  Sleep(100);
  EXPECT_EQ(0, BlackDots());
  EXPECT_TRUE(PanelOpen(lock));
}

TEST_F(GardoTest, WrongPinThreeTimesThenTheRightOne) {
  SetSystemPassword(kPin);
  ASSERT_NE(nullptr, OpenPrompt());
  EXPECT_EQ(0xFFFFFFFFu, ReadTimeOut());
  const DWORD expected[] = {2, 6, 14};
  for (DWORD timeOut : expected) {
    SCOPED_TRACE(timeOut);
    EnterPin(L"2468");
    ASSERT_TRUE(DismissWrongPassword());
    EXPECT_TRUE(WaitUntil([&] { return ReadTimeOut() == timeOut; }, 3000)) << ReadTimeOut();
    EXPECT_FALSE(done_);
    // The panel closed with an empty entry.
    EXPECT_TRUE(WaitUntil([&] { return !PanelOpen(Lock()); }, 2000));
    // The entered digits are gone from the module's memory.
    const std::string image = ModuleImage(GetCurrentProcessId(), L"gardo.cpl");
    ASSERT_FALSE(image.empty());
    EXPECT_FALSE(HoldsAny(image, Forms(L"2468")));
    const int slots[4] = {2, 4, 6, 8};
    EXPECT_EQ(std::string::npos, image.find(std::string(reinterpret_cast<const char*>(slots), sizeof(slots))));
  }
  ASSERT_TRUE(Unlock(kPin));
  caller_.join();
  ASSERT_NE(nullptr, answer_);
  EXPECT_STREQ(kPin, answer_);
  EXPECT_EQ(0u, ReadTimeOut());
  EXPECT_EQ(nullptr, FindLockScreen(GetCurrentProcessId()));
  const std::string image = ModuleImage(GetCurrentProcessId(), L"gardo.cpl");
  EXPECT_FALSE(HoldsAny(image, Forms(kPin)));
  const int slots[4] = {1, 3, 5, 7};
  EXPECT_EQ(std::string::npos, image.find(std::string(reinterpret_cast<const char*>(slots), sizeof(slots))));
}

TEST_F(GardoTest, DelayGoesOnFromWhereItStood) {
  SetSystemPassword(kPin);
  SetDword(gardo::kSystemPasswordKey, gardo::kTimeOutValue, 14);
  ASSERT_NE(nullptr, OpenPrompt());
  EnterPin(L"0000");
  ASSERT_TRUE(DismissWrongPassword());
  EXPECT_TRUE(WaitUntil([&] { return ReadTimeOut() == 30; }, 3000)) << ReadTimeOut();
}

TEST_F(GardoTest, PanelClosesAfterFifteenSecondsAndForgetsTheEntry) {
  SetSystemPassword(kPin);
  ASSERT_NE(nullptr, OpenPrompt());
  ASSERT_TRUE(OpenPanel());
  TapKey(1);
  TapKey(3);
  ASSERT_TRUE(WaitUntil([] { return BlackDots() == 2; }, 2000));
  const DWORD opened = GetTickCount();
  ASSERT_TRUE(WaitUntil([&] { return !PanelOpen(Lock()); }, 20000));
  const DWORD open = GetTickCount() - opened;
  EXPECT_GE(open, 14000u);
  ASSERT_TRUE(OpenPanel());
  EXPECT_TRUE(WaitUntil([] { return WhiteDots() == 4; }, 2000));
}

TEST_F(GardoTest, ModeKeySwitchesToTheMaskedPasswordField) {
  SetSystemPassword(kPin);
  HWND lock = OpenPrompt();
  ASSERT_TRUE(OpenPanel());
  TapKey(11);
  HWND panel = FindWindowExW(lock, nullptr, gardo::kPanelClass, nullptr);
  HWND field = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (field = GetDlgItem(panel, gardo::kPasswordFieldId)) && IsWindowVisible(field); },
                        3000));
  EXPECT_TRUE(PanelOpen(lock));
  EXPECT_TRUE(GetWindowLongW(field, GWL_STYLE) & ES_PASSWORD);
  RECT rect = {};
  GetWindowRect(field, &rect);
  EXPECT_EQ(50, rect.left);
  EXPECT_EQ(74, rect.top);
  GUITHREADINFO gui = {sizeof(gui)};
  ASSERT_TRUE(GetGUIThreadInfo(GetWindowThreadProcessId(lock, nullptr), &gui));
  EXPECT_EQ(field, gui.hwndFocus) << "typing reaches the field";
  EXPECT_NE(std::string::npos, harness::DeviceLogText().find("input panel up"));
  // Typed text: the right PIN through "Enter" ends the prompt.
  DeviceType(kPin);
  DeviceTap(74, 125);
  EXPECT_TRUE(WaitUntil([&] { return done_.load(); }, 5000));
}

// Whether a screen area holds a pixel of that colour (as the screen keeps it).
bool ScreenHolds(const RECT& area, COLORREF colour) {
  for (DWORD pixel : harness::ScreenArea(area)) {
    if (SameOnScreen(RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF), colour)) return true;
  }
  return false;
}
bool ScreenBlack(const RECT& area) {
  for (DWORD pixel : harness::ScreenArea(area)) {
    if (!IsBlack(RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF))) return false;
  }
  return true;
}

TEST_F(GardoTest, ClockAndCalendarShowTheDeviceClock) {
  // 10 February 2004, 03:00:00 on the device.
  SYSTEMTIME now = {2004, 2, 0, 10, 3, 0, 0, 0};
  ASSERT_TRUE(SetLocalTime(&now));
  SetSystemPassword(kPin);
  ASSERT_NE(nullptr, OpenPrompt());
  // The hour hand points to three, the minute hand to twelve.
  EXPECT_TRUE(ScreenPixelIs(135, 92, RGB(128, 128, 255)));
  EXPECT_TRUE(ScreenPixelIs(121, 80, RGB(128, 128, 255)));
  EXPECT_TRUE(IsBlack(ScreenPixel(100, 92)));
  // February 2004 began on a Sunday: the 29th is the first cell of the fifth
  // row and nothing follows it; today, the 10th, is opaque in column 2.
  EXPECT_FALSE(ScreenBlack({51, 190 + 64, 71, 190 + 81}));
  EXPECT_TRUE(ScreenBlack({71, 190 + 64, 90, 190 + 81}));
  EXPECT_TRUE(ScreenHolds({90, 207, 109, 223}, RGB(90, 44, 156)));
}

TEST_F(GardoTest, DisplayButtonCyclesTheOverlays) {
  SetSystemPassword(kPin);
  ASSERT_NE(nullptr, OpenPrompt());
  for (DWORD mode : {2u, 1u, 0u, 3u}) {
    SCOPED_TRACE(mode);
    DeviceTap(162, 307);
    EXPECT_TRUE(WaitUntil([&] { return gardo::GetDispMode() == mode; }, 2000)) << gardo::GetDispMode();
  }
  // Down on one button and up on another does nothing.
  HWND lock = Lock();
  SendMessageW(lock, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(162, 307));
  SendMessageW(lock, WM_LBUTTONUP, 0, MAKELPARAM(185, 307));
  Sleep(100);
  EXPECT_EQ(3u, gardo::GetDispMode());
  EXPECT_FALSE(PanelOpen(lock));
  // The keypad button opens and closes the panel.
  DeviceTap(185, 307);
  EXPECT_TRUE(WaitUntil([&] { return PanelOpen(lock); }, 2000));
  DeviceTap(185, 307);
  EXPECT_TRUE(WaitUntil([&] { return !PanelOpen(lock); }, 2000));
}

class GardoPictureTest : public GardoTest {
 protected:
  void SetUp() override {
    GardoTest::SetUp();
    CreateDirectoryW(L"\\My Documents", nullptr);
    CreateDirectoryW(kPictures, nullptr);
  }
  static std::wstring Picture(const wchar_t* name) { return std::wstring(kPictures) + L"\\" + name; }
};

TEST_F(GardoPictureTest, CenterModeCentresASmallPictureOnBlack) {
  WriteBmp(Picture(L"small.bmp"), 100, 100, RGB(255, 0, 0));
  SetSystemPassword(kPin);
  SetDword(gardo::kPasswordScreenKey, gardo::kDisplayTypeValue, gardo::kDisplayCenter);
  SetDword(gardo::kPasswordScreenKey, gardo::kDispModeValue, 0);
  ASSERT_NE(nullptr, OpenPrompt());
  EXPECT_TRUE(ScreenPixelIs(70, 97, RGB(255, 0, 0)));
  EXPECT_TRUE(ScreenPixelIs(169, 196, RGB(255, 0, 0)));
  EXPECT_TRUE(IsBlack(ScreenPixel(69, 97)));
  EXPECT_TRUE(IsBlack(ScreenPixel(70, 96)));
  EXPECT_TRUE(IsBlack(ScreenPixel(170, 196)));
}

TEST_F(GardoPictureTest, SlideShowStartsTwoAfterTheRememberedPicture) {
  const struct {
    const wchar_t* name;
    COLORREF colour;
  } pictures[] = {{L"a.bmp", RGB(255, 0, 0)}, {L"b.bmp", RGB(0, 255, 0)}, {L"c.bmp", RGB(0, 0, 255)},
                  {L"d.bmp", RGB(255, 255, 0)}};
  for (const auto& p : pictures) WriteBmp(Picture(p.name), 16, 16, p.colour);
  // The file system's order decides the list; find it as the lock screen will.
  std::vector<int> order;
  WIN32_FIND_DATAW found;
  HANDLE find = FindFirstFileW(Picture(L"*.bmp").c_str(), &found);
  ASSERT_NE(INVALID_HANDLE_VALUE, find);
  do {
    for (int i = 0; i < 4; ++i)
      if (_wcsicmp(found.cFileName, pictures[i].name) == 0) order.push_back(i);
  } while (FindNextFileW(find, &found));
  FindClose(find);
  ASSERT_EQ(4u, order.size());
  SetSystemPassword(kPin);
  SetDword(gardo::kPasswordScreenKey, gardo::kDispModeValue, 0);
  // Remembered A shows C, B shows D, C and D show A (in list order).
  const int starts[4] = {2, 3, 0, 0};
  for (int remembered = 0; remembered < 4; ++remembered) {
    SCOPED_TRACE(remembered);
    ASSERT_TRUE(gardo::SetImageName(Picture(pictures[order[remembered]].name).c_str()));
    ASSERT_NE(nullptr, OpenPrompt());
    EXPECT_TRUE(ScreenPixelIs(120, 150, pictures[order[starts[remembered]]].colour));
    ASSERT_TRUE(Unlock(kPin));
    caller_.join();
    // The picture after the one shown is remembered for the next lock.
    wchar_t name[gardo::kSettingChars] = {};
    ASSERT_TRUE(gardo::GetImageName(name));
    EXPECT_EQ(Picture(pictures[order[(starts[remembered] + 1) % 4]].name), name);
  }
}

TEST_F(GardoPictureTest, SlideShowMovesOnPausesUnderThePanelAndFollowsTheButtons) {
  const COLORREF colours[] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)};
  const wchar_t* names[] = {L"p1.bmp", L"p2.bmp", L"p3.bmp"};
  for (int i = 0; i < 3; ++i) WriteBmp(Picture(names[i]), 16, 16, colours[i]);
  // The picture on the screen, by its index in colours; -1 for none of them.
  auto shown = [&](int x, int y) {
    const COLORREF pixel = ScreenPixel(x, y);
    for (int i = 0; i < 3; ++i)
      if (SameOnScreen(colours[i], pixel)) return i;
    return -1;
  };
  // The list's order is the file system's: the next picture's index after each.
  int next[3] = {-1, -1, -1};
  {
    std::vector<int> order;
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW(Picture(L"*.bmp").c_str(), &found);
    ASSERT_NE(INVALID_HANDLE_VALUE, find);
    do {
      for (int i = 0; i < 3; ++i)
        if (_wcsicmp(found.cFileName, names[i]) == 0) order.push_back(i);
    } while (FindNextFileW(find, &found));
    FindClose(find);
    ASSERT_EQ(3u, order.size());
    for (int i = 0; i < 3; ++i) next[order[i]] = order[(i + 1) % 3];
  }
  SetSystemPassword(kPin);
  SetDword(gardo::kPasswordScreenKey, gardo::kSlideTimeValue, 1);
  SetDword(gardo::kPasswordScreenKey, gardo::kDispModeValue, 0);
  ASSERT_NE(nullptr, OpenPrompt());
  const int first = shown(120, 150);
  ASSERT_GE(first, 0);
  EXPECT_TRUE(WaitUntil([&] { return shown(120, 150) == next[first]; }, 3000));

  // With the panel open the picture stays (it shows between the keys).
  ASSERT_TRUE(OpenPanel());
  const int under = shown(20, 150);
  ASSERT_GE(under, 0);
  Sleep(2500);
  EXPECT_EQ(under, shown(20, 150));
  DeviceTap(120, 285);
  ASSERT_TRUE(WaitUntil([&] { return !PanelOpen(Lock()); }, 3000));

  // The bar's arrows, on a lock screen whose slide show waits long: next, then previous.
  ASSERT_TRUE(Unlock(kPin));
  caller_.join();
  SetDword(gardo::kPasswordScreenKey, gardo::kSlideTimeValue, 1800);
  ASSERT_NE(nullptr, OpenPrompt());
  int before = -1;
  ASSERT_TRUE(WaitUntil([&] { return (before = shown(120, 150)) >= 0; }, 2000));
  DeviceTap(230, 307);
  EXPECT_TRUE(WaitUntil([&] { return shown(120, 150) == next[before]; }, 2000));
  DeviceTap(210, 307);
  EXPECT_TRUE(WaitUntil([&] { return shown(120, 150) == before; }, 2000));
}

TEST_F(GardoPictureTest, BadSettingsStillComeUpAndUnlock) {
  SetSystemPassword(kPin);
  const struct {
    const char* what;
    std::function<void()> arrange;
  } cases[] = {
      {"missing folder", [] { gardo::SetImagePath(L"\\No Such Folder"); }},
      {"damaged pictures",
       [] {
         WriteBytes(Picture(L"broken.jpg"), std::string("\xFF\xD8\xFF\xE0 not a picture"));
         WriteBytes(Picture(L"broken.gif"), "GIF89a\x10");
         WriteBytes(Picture(L"broken.bmp"), "BM");
       }},
      {"huge picture claims", [] { WriteBmp(Picture(L"wide.bmp"), 4000, 1, RGB(1, 2, 3)); }},
      {"settings out of range",
       [] {
         SetDword(gardo::kPasswordScreenKey, gardo::kSlideTimeValue, 0);
         SetDword(gardo::kPasswordScreenKey, gardo::kDisplayTypeValue, 77);
         SetDword(gardo::kPasswordScreenKey, gardo::kDispModeValue, 0xFFFFFFFF);
         SetDword(gardo::kSystemPasswordKey, gardo::kTimeOutValue, 0xFFFFFFFF);
       }},
      {"slide time huge", [] { SetDword(gardo::kPasswordScreenKey, gardo::kSlideTimeValue, 0xFFFFFFFF); }},
      {"owner record long and not text",
       [] {
         std::string junk(2000, '\x7F');
         RegSetKeyValueW(HKEY_CURRENT_USER, coredll::kOwnerKey, coredll::kOwnerValue, REG_BINARY, junk.data(),
                         static_cast<DWORD>(junk.size()));
       }},
      {"owner record short",
       [] {
         RegSetKeyValueW(HKEY_CURRENT_USER, coredll::kOwnerKey, coredll::kOwnerValue, REG_BINARY, "A", 1);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.arrange();
    ASSERT_NE(nullptr, OpenPrompt());
    ASSERT_TRUE(Unlock(kPin));
    caller_.join();
    ASSERT_NE(nullptr, answer_);
    EXPECT_STREQ(kPin, answer_);
    LocalFree(answer_);
    answer_ = nullptr;
  }
}

// The lock screen in a program of its own, reached through the system panel
// while "Redirect" names the module, as the device asks for the password.
class GardoHostTest : public GardoTest {
 protected:
  void SetUp() override {
    GardoTest::SetUp();
    gardo::SetRedirected(true);
  }
  // A device shell a test booted goes, with any power-on prompt it started.
  void TearDown() override {
    devshell::EndDeviceShell();
    GardoTest::TearDown();
  }
  // Starts the host and waits for its lock screen.
  HWND StartHost() {
    host_ = StartProgram(L"\\Windows\\lock_host.exe");
    if (!host_) return nullptr;
    HWND lock = WaitForLockScreen(GetProcessId(host_));
    Sleep(300);
    return lock;
  }
  bool HostRunning() const { return WaitForSingleObject(host_, 0) == WAIT_TIMEOUT; }
  // The window under a point belongs to the host.
  bool HostOwnsPoint(int x, int y) const {
    DWORD owner = 0;
    GetWindowThreadProcessId(WindowFromPoint({x, y}), &owner);
    return owner == GetProcessId(host_);
  }
  // Which window lies at a point, for a failure's message.
  std::string WindowAt(int x, int y) const {
    HWND w = WindowFromPoint({x, y});
    wchar_t cls[64] = L"";
    GetClassNameW(w, cls, 64);
    DWORD owner = 0;
    GetWindowThreadProcessId(w, &owner);
    RECT r = {};
    GetWindowRect(w, &r);
    return "window of class " + harness::Narrow(cls) + " of process " + std::to_string(owner) + " (the host is " +
           std::to_string(GetProcessId(host_)) + ") at " + std::to_string(r.left) + "," + std::to_string(r.top) +
           "-" + std::to_string(r.right) + "," + std::to_string(r.bottom);
  }
  HANDLE host_ = nullptr;
};

TEST_F(GardoHostTest, StrongPasswordNeverAppearsInTheClear) {
  constexpr wchar_t kSecret[] = L"Otter7wood";
  constexpr wchar_t kWrong[] = L"Badger9x";
  SetSystemPassword(kSecret);
  HWND lock = StartHost();
  ASSERT_NE(nullptr, lock);
  const DWORD host = GetProcessId(host_);
  DeviceTap(120, 250);
  HWND panel = FindWindowExW(lock, nullptr, gardo::kPanelClass, nullptr);
  HWND field = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (field = GetDlgItem(panel, gardo::kPasswordFieldId)) && IsWindowVisible(field); },
                        3000));

  // A wrong one typed and entered: no window of the host shows it, and after
  // the check it is gone from the module's memory.
  DeviceType(kWrong);
  Sleep(200);
  for (const std::wstring& text : WindowTextsOf(host)) {
    EXPECT_EQ(std::wstring::npos, text.find(L"Badger")) << harness::Narrow(text);
  }
  DeviceTap(74, 125);
  ASSERT_TRUE(DismissWrongPassword());
  ASSERT_TRUE(WaitUntil([&] { return !PanelOpen(lock); }, 3000));
  const std::string image = ModuleImage(host, L"gardo.cpl");
  ASSERT_FALSE(image.empty());
  EXPECT_FALSE(HoldsAny(image, Forms(kWrong)));

  DeviceTap(120, 250);
  ASSERT_TRUE(WaitUntil([&] { return PanelOpen(lock); }, 3000));
  DeviceType(kSecret);
  Sleep(200);
  for (const std::wstring& text : WindowTextsOf(host)) {
    EXPECT_EQ(std::wstring::npos, text.find(L"Otter")) << harness::Narrow(text);
  }
  DeviceTap(74, 125);
  EXPECT_EQ(1u, WaitForExit(host_, 10000));

  std::vector<std::wstring> hits;
  for (const wchar_t* root : {L"ControlPanel", L"SOFTWARE", L"Security"}) {
    FindInRegistry(HKEY_LOCAL_MACHINE, root, Forms(kSecret), &hits);
  }
  FindInRegistry(HKEY_CURRENT_USER, L"", Forms(kSecret), &hits);
  FindInFiles(L"\\My Documents", Forms(kSecret), &hits);
  FindInFiles(L"\\Windows", Forms(kSecret), &hits);
  for (const auto& hit : hits) ADD_FAILURE() << "the password in the clear: " << harness::Narrow(hit);
  EXPECT_FALSE(HoldsAny(harness::DeviceLogText(), Forms(kSecret)));
}

TEST_F(GardoHostTest, NoKeyOrTapOutsideTheControlsGetsPastIt) {
  SetSystemPassword(kPin);
  HWND lock = StartHost();
  ASSERT_NE(nullptr, lock);
  const DWORD host = GetProcessId(host_);
  auto stillLocked = [&](const char* after) {
    SCOPED_TRACE(after);
    Sleep(150);
    EXPECT_TRUE(HostRunning());
    EXPECT_EQ(lock, FindLockScreen(host));
    for (const POINT& p : {POINT{1, 1}, POINT{120, 160}, POINT{238, 318}, POINT{230, 10}}) {
      EXPECT_TRUE(HostOwnsPoint(p.x, p.y)) << p.x << "," << p.y;
    }
  };
  // Where the task bar, its Start icon and close button would be, and the
  // bar's gaps between its buttons.
  for (const POINT& p : {POINT{5, 5}, POINT{230, 5}, POINT{120, 13}, POINT{70, 310}, POINT{148, 310}}) {
    DeviceTap(p.x, p.y);
    stillLocked("a tap");
  }
  for (BYTE key : {static_cast<BYTE>(VK_ESCAPE), static_cast<BYTE>(VK_TAB), static_cast<BYTE>(VK_RETURN),
                   static_cast<BYTE>(VK_BACK), devshell::kVkOff}) {
    DeviceKey(key);
    stillLocked("a key");
  }
  const struct {
    BYTE modifier, key;
  } combinations[] = {{VK_MENU, VK_F4}, {VK_MENU, VK_TAB}, {VK_MENU, VK_ESCAPE}, {VK_CONTROL, VK_ESCAPE},
                      {VK_LWIN, 0}};
  for (const auto& c : combinations) {
    keybd_event(c.modifier, 0, 0, 0);
    if (c.key) {
      keybd_event(c.key, 0, 0, 0);
      keybd_event(c.key, 0, KEYEVENTF_KEYUP, 0);
    }
    keybd_event(c.modifier, 0, KEYEVENTF_KEYUP, 0);
    stillLocked("a key combination");
  }
  // Close requests sent to the window itself end nothing either.
  PostMessageW(lock, WM_CLOSE, 0, 0);
  PostMessageW(lock, WM_COMMAND, IDCANCEL, 0);
  PostMessageW(lock, WM_SYSCOMMAND, SC_CLOSE, 0);
  stillLocked("close requests");
  // Another program started meanwhile stays behind the lock screen.
  ASSERT_NE(nullptr, StartProgram(L"\\Windows\\ctlpnl.exe"));
  Sleep(1500);
  stillLocked("another program");

  // The taps above left the panel open or closed; start a fresh entry.
  if (PanelOpen(lock)) {
    DeviceTap(120, 285);
    ASSERT_TRUE(WaitUntil([&] { return !PanelOpen(lock); }, 3000));
  }
  DeviceTap(120, 250);
  ASSERT_TRUE(WaitUntil([&] { return PanelOpen(lock); }, 3000));
  for (const wchar_t* c = kPin; *c; ++c) TapKey(*c - L'0');
  EXPECT_EQ(1u, WaitForExit(host_, 10000));
}

TEST_F(GardoHostTest, TaskBarHiddenWhileLockedAndShownAgainAfter) {
  ASSERT_NE(nullptr, StartProgram(devshell::kShellProgram));
  ASSERT_TRUE(harness::WaitUntil(devshell::ShellHasBooted, 10000));
  HWND bar = FindWindowW(devshell::kTaskBarClass, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(bar) != FALSE; }, 5000));
  SetSystemPassword(kPin);
  HWND lock = StartHost();
  ASSERT_NE(nullptr, lock);
  EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(bar); }, 10000));
  // A tap on the Start icon's place reaches the lock screen, which opens its keypad.
  // The screen covers that place once the bar has gone; a loaded machine may take a while.
  ASSERT_TRUE(WaitUntil([&] { return HostOwnsPoint(5, 5); }, 10000)) << WindowAt(5, 5);
  DeviceTap(5, 5);
  ASSERT_TRUE(WaitUntil([&] { return PanelOpen(lock); }, 10000));
  for (const wchar_t* c = kPin; *c; ++c) TapKey(*c - L'0');
  EXPECT_EQ(1u, WaitForExit(host_, 10000));
  // The shell shows its bar again once it sees the lock screen go: on a loaded
  // machine that can take seconds.
  EXPECT_TRUE(WaitUntil([&] { return IsWindowVisible(bar) != FALSE; }, 10000));
}

TEST_F(GardoHostTest, TurnOffPressesThePowerKey) {
  ASSERT_NE(nullptr, StartProgram(devshell::kShellProgram));
  ASSERT_TRUE(harness::WaitUntil(devshell::ShellHasBooted, 10000));
  SetSystemPassword(kPin);
  ASSERT_NE(nullptr, StartHost());
  ASSERT_TRUE(WaitUntil([&] { return HostOwnsPoint(30, 307); }, 10000)) << WindowAt(30, 307);
  DeviceTap(30, 307);
  EXPECT_TRUE(WaitUntil(
      [] { return harness::DeviceLogText().find(harness::Narrow(devshell::kLogPowerOff)) != std::string::npos; },
      10000))
      << harness::DeviceLogText();
  EXPECT_TRUE(HostRunning());
}

}  // namespace
