#include "device_test.h"

#include <shellapi.h>
#include <shlwapi.h>

#include <cstdio>
#include <string>

#include "coredll.h"
#include "coredll_private.h"
#include "png_writer.h"
#include "process_controls.h"
#include "screen_565.h"

namespace harness {

namespace {

// Registry keys removed before every test so that each one starts from the
// defaults: those the components own and state (tarvo_test_resets; the build
// writes them into test_resets.inc) and the emulated device's own.
struct ResetKey {
  HKEY root;
  const wchar_t* path;
};
const ResetKey kResetKeys[] = {
#include "test_resets.inc"
    {HKEY_LOCAL_MACHINE, coredll::kDeviceKey},
};

// A test executable that crashes fails: Wine's crash handling would otherwise
// end the process with exit code 0, and the run would count it as passed.
constexpr UINT kCrashExitCode = 3;

LONG WINAPI FailOnCrash(EXCEPTION_POINTERS* info) {
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  fprintf(stderr, "test executable crashed: exception 0x%08lx at %p in %s.%s\n",
          info->ExceptionRecord->ExceptionCode, info->ExceptionRecord->ExceptionAddress,
          test ? test->test_suite_name() : "(no test)", test ? test->name() : "");
  fflush(stderr);
  TerminateProcess(GetCurrentProcess(), kCrashExitCode);
  return EXCEPTION_EXECUTE_HANDLER;
}

// Installed at start-up, before any test runs.
const LPTOP_LEVEL_EXCEPTION_FILTER g_crashFilterInstalled = SetUnhandledExceptionFilter(FailOnCrash);

// Keeps what a failed case leaves, under the results folder as base plus an
// ending: the screen as the failure left it and what the device's programs
// logged during the case (the next case starts a new log).
void KeepEvidence(const std::wstring& base) {
  const std::wstring shot = base + L".png", log = base + L".DeviceLog.txt";
  if (SaveScreenshot(shot.c_str())) wprintf(L"screenshot of the device: %ls\n", shot.c_str());
  if (CopyFileW(L"\\DeviceLog.txt", log.c_str(), FALSE)) wprintf(L"device log: %ls\n", log.c_str());
}

// A case that runs this long hangs (the longest take seconds): it ends the
// executable with the case named and the screen kept, long before the run's
// time limit would end it without either, so that its clean-up is the
// runner's and the cases after it are counted as never finished.
constexpr DWORD kCaseLimitMs = 120000;

// The watch runs on a thread of its own from the start of the cases to their
// end and is ended and waited for before the executable exits: a listing of
// the cases (which runs none) starts no thread, and no thread is still
// starting or running while the process ends (Wine's exit crashed, status
// 139, when one was).
class HangWatch : public ::testing::EmptyTestEventListener {
 public:
  HangWatch() { InitializeCriticalSection(&lock_); }
  ~HangWatch() override { DeleteCriticalSection(&lock_); }
  HangWatch(const HangWatch&) = delete;
  HangWatch& operator=(const HangWatch&) = delete;

  void OnTestProgramStart(const ::testing::UnitTest&) override {
    stop_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    thread_ = stop_ ? CreateThread(nullptr, 0, Watch, this, 0, nullptr) : nullptr;
  }
  void OnTestProgramEnd(const ::testing::UnitTest&) override {
    if (thread_) {
      SetEvent(stop_);
      WaitForSingleObject(thread_, INFINITE);
      CloseHandle(thread_);
      thread_ = nullptr;
    }
    if (stop_) CloseHandle(stop_);
    stop_ = nullptr;
  }
  void OnTestStart(const ::testing::TestInfo& test) override {
    EnterCriticalSection(&lock_);
    name_ = std::string(test.test_suite_name()) + "." + test.name();
    start_ = GetTickCount();
    running_ = true;
    LeaveCriticalSection(&lock_);
  }
  void OnTestEnd(const ::testing::TestInfo&) override {
    EnterCriticalSection(&lock_);
    running_ = false;
    LeaveCriticalSection(&lock_);
  }

 private:
  static DWORD WINAPI Watch(void* param) {
    auto* watch = static_cast<HangWatch*>(param);
    while (WaitForSingleObject(watch->stop_, 1000) == WAIT_TIMEOUT) {
      EnterCriticalSection(&watch->lock_);
      const bool hung = watch->running_ && GetTickCount() - watch->start_ >= kCaseLimitMs;
      const std::string name = hung ? watch->name_ : std::string();
      LeaveCriticalSection(&watch->lock_);
      if (hung) EndHung(name);
    }
    return 0;
  }
  static void EndHung(const std::string& name) {
    fprintf(stderr, "test executable hung: %s ran for %lu s\n", name.c_str(), kCaseLimitMs / 1000);
    wchar_t results[MAX_PATH] = {}, test[MAX_PATH] = {};
    GetEnvironmentVariableW(L"TARVO_RESULTS_DIR", results, MAX_PATH);
    GetEnvironmentVariableW(L"TARVO_TEST_NAME", test, MAX_PATH);
    if (results[0]) {
      std::wstring base = std::wstring(results) + L"/" + test + L"-";
      for (char c : name) base += (c == '/') ? L'_' : static_cast<wchar_t>(c);
      KeepEvidence(base + L".hung");
    }
    fflush(stdout);
    fflush(stderr);
    TerminateProcess(GetCurrentProcess(), kCrashExitCode);
  }

  CRITICAL_SECTION lock_;
  std::string name_;
  DWORD start_ = 0;
  bool running_ = false;
  HANDLE stop_ = nullptr;
  HANDLE thread_ = nullptr;
};

// Registered at start-up too; GoogleTest owns it from then on.
const bool g_hangWatchInstalled = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new HangWatch);
  return true;
}();

}  // namespace

bool WaitUntil(const std::function<bool()>& cond, DWORD timeoutMs) {
  DWORD start = GetTickCount();
  for (;;) {
    if (cond()) return true;
    // The condition is tested before the time, so a timeout of 0 still checks it once. The
    // unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 gives 32
    // ms.
    if (GetTickCount() - start >= timeoutMs) return false;
    // Keep this thread's own windows alive while it waits.
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessageW(&m);
    }
    Sleep(10);
  }
}

HWND WaitForWindow(const wchar_t* cls, DWORD timeoutMs, const wchar_t* title) {
  HWND found = nullptr;
  // The lambda stores every lookup in found, so after a timeout it holds the nullptr of the last
  // try.
  WaitUntil([&] { return (found = FindWindowW(cls, title)) != nullptr; }, timeoutMs);
  return found;
}

namespace {
struct WindowSearch {
  DWORD process;
  const wchar_t* cls;
  const wchar_t* title;
  int child;
  HWND found;
};
BOOL CALLBACK MatchVisibleWindow(HWND w, LPARAM p) {
  auto* s = reinterpret_cast<WindowSearch*>(p);
  DWORD owner = 0;
  GetWindowThreadProcessId(w, &owner);
  wchar_t cls[64] = L"";
  if (!IsWindowVisible(w) || (s->process && owner != s->process) || !GetClassNameW(w, cls, 64) ||
      lstrcmpiW(cls, s->cls) != 0)
    return TRUE;
  if (s->title && ControlText(w) != s->title) return TRUE;
  if (s->child && !GetDlgItem(w, s->child)) return TRUE;
  s->found = w;
  return FALSE;
}
}  // namespace

HWND VisibleWindow(const wchar_t* cls, DWORD process, const wchar_t* title, int child) {
  WindowSearch s = {process, cls, title, child, nullptr};
  EnumWindows(MatchVisibleWindow, reinterpret_cast<LPARAM>(&s));
  return s.found;
}

HWND WaitForVisible(const wchar_t* cls, DWORD process, const wchar_t* title, DWORD timeoutMs, int child) {
  HWND w = nullptr;
  WaitUntil([&] { return (w = VisibleWindow(cls, process, title, child)) != nullptr; }, timeoutMs);
  return w;
}

std::wstring HostPathOf(const wchar_t* devicePath) {
  wchar_t root[MAX_PATH] = {};
  GetEnvironmentVariableW(L"TARVO_DEVICE_ROOT", root, MAX_PATH);
  // With a root of /srv/dev, the device path \Temp\a.txt becomes Z:\srv\dev\Temp\a.txt. An unset
  // variable leaves the root empty.
  std::wstring path = std::wstring(L"Z:") + root + devicePath;
  for (wchar_t& c : path)
    if (c == L'/') c = L'\\';
  return path;
}

std::string ReadFileBytes(const wchar_t* path) {
  std::string data;
  // Sharing for writing lets a file be read while another program still has it open to write, as a
  // log may be.
  HANDLE f = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE) return data;
  char buf[4096];
  DWORD got = 0;
  while (ReadFile(f, buf, sizeof(buf), &got, nullptr) && got) data.append(buf, got);
  CloseHandle(f);
  return data;
}

std::string DeviceLogText() { return ReadFileBytes(L"\\DeviceLog.txt"); }

std::string Narrow(const std::wstring& text) {
  if (text.empty()) return std::string();
  // The first call only measures. The length is passed explicitly, so no terminating null is
  // counted and embedded nulls are kept.
  int n = WideCharToMultiByte(CP_ACP, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0,
                              nullptr, nullptr);
  std::string out(n > 0 ? n : 0, '\0');
  if (n > 0)
    WideCharToMultiByte(CP_ACP, 0, text.c_str(), static_cast<int>(text.size()), &out[0], n,
                        nullptr, nullptr);
  return out;
}

std::vector<DWORD> ScreenArea(const RECT& area) {
  const int w = area.right - area.left, h = area.bottom - area.top;
  std::vector<DWORD> pixels;
  if (w <= 0 || h <= 0) return pixels;
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  BITMAPINFO bi = {};
  bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
  bi.bmiHeader.biWidth = w;
  bi.bmiHeader.biHeight = -h;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(mem, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (dib) {
    HGDIOBJ old = SelectObject(mem, dib);
    BitBlt(mem, 0, 0, w, h, screen, area.left, area.top, SRCCOPY);
    GdiFlush();
    const DWORD* px = static_cast<const DWORD*>(bits);
    pixels.assign(px, px + static_cast<size_t>(w) * h);
    SelectObject(mem, old);
    DeleteObject(dib);
  }
  DeleteDC(mem);
  ReleaseDC(nullptr, screen);
  return pixels;
}

bool SaveScreenshot(const wchar_t* path) {
  const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
  const std::vector<DWORD> px = ScreenArea(RECT{0, 0, w, h});
  if (px.empty()) return false;
  std::vector<uint8_t> rgb(px.size() * 3);
  for (size_t i = 0; i < px.size(); ++i) {
    rgb[i * 3] = static_cast<uint8_t>(px[i] >> 16);
    rgb[i * 3 + 1] = static_cast<uint8_t>(px[i] >> 8);
    rgb[i * 3 + 2] = static_cast<uint8_t>(px[i]);
  }
  char narrow[MAX_PATH * 3] = {};
  WideCharToMultiByte(CP_UTF8, 0, path, -1, narrow, sizeof(narrow), nullptr, nullptr);
  return WritePng(narrow, w, h, rgb);
}

COLORREF ScreenPixel(int x, int y) {
  HDC screen = GetDC(nullptr);
  COLORREF c = GetPixel(screen, x, y);
  ReleaseDC(nullptr, screen);
  return c;
}

bool SameOnScreen(COLORREF a, COLORREF b) { return kit::To565(a) == kit::To565(b); }

bool ScreenPixelIs(int x, int y, COLORREF colour) { return SameOnScreen(ScreenPixel(x, y), colour); }

std::vector<uint16_t> ScreenPixels565() {
  const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
  kit::CScreen565 screen;
  if (!screen.Create(w, h)) return {};
  screen.Grab();
  return std::vector<uint16_t>(screen.Pixels(), screen.Pixels() + static_cast<size_t>(w) * h);
}

bool DeleteKeyTree(HKEY root, const wchar_t* path) {
  LONG rc = SHDeleteKeyW(root, path);
  // A key that was never there counts as deleted, so SetUp also passes on a fresh device.
  return rc == ERROR_SUCCESS || rc == ERROR_FILE_NOT_FOUND;
}

SYSTEMTIME TimeOf(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second) {
  SYSTEMTIME t = {};
  t.wYear = year;
  t.wMonth = month;
  t.wDay = day;
  t.wHour = hour;
  t.wMinute = minute;
  t.wSecond = second;
  return t;
}

namespace {

// Removes everything inside a device folder, keeping the folder.
void EmptyFolder(const std::wstring& folder) {
  WIN32_FIND_DATAW fd;
  HANDLE h = FindFirstFileW((folder + L"\\*").c_str(), &fd);
  if (h == INVALID_HANDLE_VALUE) return;
  do {
    std::wstring name = fd.cFileName;
    // Following these two entries would recurse into the same folder again or climb out of it.
    if (name == L"." || name == L"..") continue;
    std::wstring full = folder + L"\\" + name;
    if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      // RemoveDirectoryW only removes an empty folder, so the contents go first.
      EmptyFolder(full);
      RemoveDirectoryW(full.c_str());
    } else {
      // DeleteFileW fails on a read-only file, so the attributes are reset beforehand.
      SetFileAttributesW(full.c_str(), FILE_ATTRIBUTE_NORMAL);
      DeleteFileW(full.c_str());
    }
  } while (FindNextFileW(h, &fd));
  FindClose(h);
}

}  // namespace

void DeviceTest::SetUp() {
  // The device root is drive D:; on any other drive "\Windows" would not be the device's.
  wchar_t cwd[MAX_PATH] = {};
  GetCurrentDirectoryW(MAX_PATH, cwd);
  ASSERT_TRUE(towupper(cwd[0]) == L'D' && cwd[1] == L':')
      << "tests must run on the device drive (through ./tarvo test); current directory is " << cwd;
  for (const ResetKey& key : kResetKeys) ASSERT_TRUE(DeleteKeyTree(key.root, key.path)) << key.path;
  EmptyFolder(L"\\My Documents");
  EmptyFolder(L"\\Temp");
  DeleteFileW(L"\\DeviceLog.txt");
}

void DeviceTest::TearDown() {
  if (HasFailure()) {
    wchar_t results[MAX_PATH] = {}, test[MAX_PATH] = {};
    GetEnvironmentVariableW(L"TARVO_RESULTS_DIR", results, MAX_PATH);
    GetEnvironmentVariableW(L"TARVO_TEST_NAME", test, MAX_PATH);
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::wstring name = std::wstring(results) + L"/" + test + L"-";
    for (const char* p = info->test_suite_name(); *p; ++p) name += static_cast<wchar_t>(*p);
    name += L".";
    for (const char* p = info->name(); *p; ++p) name += (*p == '/') ? L'_' : static_cast<wchar_t>(*p);
    if (results[0]) KeepEvidence(name);
  }
  EndPrograms();
  // A device clock a test set stays behind for no one: tests without this
  // fixture read it too.
  RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, coredll::kDeviceKey, coredll::kClockOffsetValue);
}

HANDLE DeviceTest::StartProgram(const wchar_t* path, const wchar_t* args) {
  SHELLEXECUTEINFOW sei = {};
  sei.cbSize = sizeof(sei);
  // Without this flag the shell returns no process handle, and the fixture could neither wait for
  // the program nor end it.
  sei.fMask = SEE_MASK_NOCLOSEPROCESS;
  sei.hwnd = FindWindowW(L"Desktop", nullptr);
  sei.lpFile = path;
  sei.lpParameters = args;
  sei.nShow = SW_SHOWNORMAL;
  // The call can succeed without a handle when no new process was started; that counts as a
  // failure too.
  if (!ShellExecuteExW(&sei) || !sei.hProcess) return nullptr;
  started_.push_back(sei.hProcess);
  return sei.hProcess;
}

DWORD DeviceTest::WaitForExit(HANDLE process, DWORD timeoutMs) {
  DWORD code = STILL_ACTIVE;
  if (WaitForSingleObject(process, timeoutMs) == WAIT_OBJECT_0) GetExitCodeProcess(process, &code);
  return code;
}

void DeviceTest::EndPrograms() {
  for (HANDLE p : started_) {
    if (WaitForSingleObject(p, 0) == WAIT_TIMEOUT) {
      TerminateProcess(p, 255);
      // TerminateProcess returns before the process is gone, so up to two seconds are allowed for
      // it to end before the next test.
      WaitForSingleObject(p, 2000);
    }
    CloseHandle(p);
  }
  // The handles are closed now; an empty list makes a second call harmless.
  started_.clear();
}

}  // namespace harness
