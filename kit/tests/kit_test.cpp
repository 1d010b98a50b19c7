// The program kit on the emulated device: the program's folder and files
// beside it, the shell start, the tray icon's records as the tray receives
// them, the single-instance hidden-window program, the 5-6-5 screen read and
// the start-at-boot shortcut's place.
#include <windows.h>

#include <string>
#include <thread>
#include <vector>

#include "coredll.h"
#include "device_test.h"
#include "hidden_window_program.h"
#include "program_folder.h"
#include "screen_565.h"
#include "shell_start.h"
#include "startup_shortcut.h"
#include "test_window.h"
#include "tray_icon.h"
#include "tray_record.h"

namespace {

class KitTest : public harness::DeviceTest {};

std::wstring OwnPath() {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  return path;
}

TEST_F(KitTest, ProgramFolderKeepsTheBackslashAndRefusesWhatDoesNotFit) {
  const std::wstring own = OwnPath();
  const std::wstring folder = own.substr(0, own.rfind(L'\\') + 1);
  const DWORD fits = static_cast<DWORD>(folder.size() + 1);
  struct Case {
    const wchar_t* name;
    DWORD size;
    int result;
    std::wstring path;
  };
  const Case cases[] = {
      {L"Ring.Set", MAX_PATH, 1, folder + L"Ring.Set"},
      {L"Ring.Set", fits + 8, 1, folder + L"Ring.Set"},  // exactly fits with the terminator
      {L"Ring.Set", fits + 7, 0, L""},
      {L"", fits, 1, folder},
      {L"x", fits, 0, L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "size " << c.size);
    wchar_t path[MAX_PATH];
    wmemset(path, L'#', MAX_PATH);
    EXPECT_EQ(c.result, kit::FileBesideProgram(c.name, path, c.size));
    EXPECT_EQ(c.path, path);
  }
  wchar_t path[MAX_PATH];
  EXPECT_EQ(1, kit::ProgramFolder(path, MAX_PATH));
  EXPECT_EQ(folder, path);
  // The folder comes from the module's whole name, which has to fit.
  wmemset(path, L'#', MAX_PATH);
  EXPECT_EQ(0, kit::ProgramFolder(path, static_cast<DWORD>(own.size())));
  EXPECT_EQ(L'\0', path[0]);
  EXPECT_EQ(0, kit::ProgramFolder(path, 0));
}

TEST_F(KitTest, StartupShortcutLiesInTheDevicesStartupFolderOrIsRefusedWhenItDoesNotFit) {
  const std::wstring expected = std::wstring(coredll::kStartupFolder) + L"\\Remote.lnk";
  const DWORD fits = static_cast<DWORD>(expected.size() + 1);
  for (DWORD size : {static_cast<DWORD>(MAX_PATH), fits, fits - 1}) {
    SCOPED_TRACE(testing::Message() << "size " << size);
    wchar_t path[MAX_PATH];
    wmemset(path, L'#', MAX_PATH);
    EXPECT_EQ(size >= fits ? 1 : 0, kit::StartupShortcutPath(L"Remote.lnk", path, size));
    EXPECT_EQ(size >= fits ? expected : std::wstring(), path);
  }
}

TEST_F(KitTest, ShellStartRunsTheProgramWithItsParameters) {
  constexpr wchar_t kProbe[] = L"\\Windows\\probe.exe";
  constexpr wchar_t kPathFile[] = L"\\Temp\\kit-probe.txt";
  ASSERT_EQ(1, kit::ShellStart(kProbe, L"whoami \\Temp\\kit-probe.txt"));
  EXPECT_TRUE(harness::WaitUntil([&] { return !harness::ReadFileBytes(kPathFile).empty(); }, 5000));
  const std::string bytes = harness::ReadFileBytes(kPathFile);
  EXPECT_EQ(L"D:\\Windows\\probe.exe",
            std::wstring(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / sizeof(wchar_t)));
}

// A stand-in for the tray window of the desktop: it keeps what each
// Shell_NotifyIcon call delivered, as the device shell reads it.
struct TrayCall {
  DWORD operation;
  DWORD bytes;
  bool parsed;
  devshell::TrayRecord record;
};
std::vector<TrayCall>* g_trayCalls = nullptr;

LRESULT CALLBACK TrayProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_COPYDATA && g_trayCalls) {
    const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lp);
    TrayCall call = {static_cast<DWORD>(data->dwData), data->cbData, false, {}};
    call.parsed = devshell::ParseTrayRecord(static_cast<const uint8_t*>(data->lpData), data->cbData, &call.record);
    g_trayCalls->push_back(call);
    return call.parsed;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

TEST_F(KitTest, TrayIconSendsItsRecordOnceAndRemovesItselfWhenItGoes) {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  HWND tray = harness::CreateTestWindow(devshell::kTrayWindowClass, TrayProc, 0, 0, 1, 1, WS_POPUP);
  ASSERT_NE(nullptr, tray);
  HWND owner = CreateWindowW(L"STATIC", L"owner", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, instance, nullptr);
  std::vector<TrayCall> calls;
  g_trayCalls = &calls;
  HICON icon = LoadIconW(nullptr, IDI_APPLICATION);
  {
    kit::CTrayIcon trayIcon(13, 40005);
    EXPECT_EQ(0, trayIcon.Change(icon)) << "no icon to change before it is added";
    EXPECT_EQ(1, trayIcon.Add(owner, icon));
    EXPECT_EQ(1, trayIcon.Add(owner, icon)) << "a second add adds nothing";
    EXPECT_EQ(1, trayIcon.Change(icon, L"Connected"));
    EXPECT_EQ(kit::kNotifyIconBytes, trayIcon.Record().cbSize);
  }
  g_trayCalls = nullptr;
  const DWORD operations[] = {NIM_ADD, NIM_MODIFY, NIM_DELETE};
  ASSERT_EQ(3u, calls.size());
  for (size_t i = 0; i < calls.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "call " << i);
    EXPECT_EQ(operations[i], calls[i].operation);
    EXPECT_TRUE(calls[i].parsed) << calls[i].bytes << " bytes";
    EXPECT_EQ(static_cast<uint32_t>(reinterpret_cast<UINT_PTR>(owner)), calls[i].record.window);
    EXPECT_EQ(13u, calls[i].record.id);
    // The removal names the icon by window and id alone.
    EXPECT_EQ(i < 2 ? kit::kTrayFlags : 0u, calls[i].record.flags);
    EXPECT_EQ(i < 2, calls[i].record.hasIcon);
    if (i < 2) EXPECT_EQ(40005u, calls[i].record.callbackMessage);
  }
  DestroyWindow(owner);
  DestroyWindow(tray);
  UnregisterClassW(devshell::kTrayWindowClass, instance);
}

constexpr wchar_t kServiceClass[] = L"KIT_TEST_SERVICE";
constexpr UINT kHandOverMessage = WM_APP + 7;
constexpr int kServiceExitCode = 5;

// A background program: a second start sends its message to the running copy.
class TestService : public kit::CHiddenWindowProgram {
 public:
  TestService() : CHiddenWindowProgram(kServiceClass, L"Service") {}
  std::vector<UINT> seen;
  HWND handedTo = nullptr;
  bool ended = false;

 protected:
  void HandOver(HWND running) override {
    handedTo = running;
    SendMessageW(running, kHandOverMessage, 0, 0);
  }
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
    switch (message) {
      case WM_CREATE:
      case kHandOverMessage:
        seen.push_back(message);
        return 0;
      case WM_CLOSE:
        DestroyWindow(Window());
        return 0;
      case WM_DESTROY:
        PostQuitMessage(kServiceExitCode);
        return 0;
    }
    return CHiddenWindowProgram::OnMessage(message, wParam, lParam);
  }
  void OnEnd() override { ended = true; }
};

TEST_F(KitTest, HiddenWindowProgramRunsOnceAndASecondStartHandsOver) {
  TestService first;
  int exitCode = -1;
  std::thread running([&] { exitCode = first.Run(GetModuleHandleW(nullptr)); });
  HWND window = harness::WaitForWindow(kServiceClass);
  ASSERT_NE(nullptr, window);
  EXPECT_FALSE(IsWindowVisible(window));
  wchar_t title[32] = {};
  GetWindowTextW(window, title, 32);
  EXPECT_STREQ(L"Service", title);

  TestService second;
  EXPECT_EQ(0, second.Run(GetModuleHandleW(nullptr)));
  EXPECT_EQ(window, second.handedTo);
  EXPECT_FALSE(second.ended);
  EXPECT_EQ(nullptr, second.Window());

  PostMessageW(window, WM_CLOSE, 0, 0);
  running.join();
  EXPECT_EQ(kServiceExitCode, exitCode);
  EXPECT_TRUE(first.ended);
  EXPECT_EQ(nullptr, first.Window());
  EXPECT_EQ((std::vector<UINT>{WM_CREATE, kHandOverMessage}), first.seen);
  EXPECT_EQ(nullptr, FindWindowW(kServiceClass, nullptr));
}

LRESULT CALLBACK ColourProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    HBRUSH brush = CreateSolidBrush(RGB(0x56, 0x34, 0x12));
    FillRect(dc, &ps.rcPaint, brush);
    DeleteObject(brush);
    EndPaint(hwnd, &ps);
    return 0;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

TEST_F(KitTest, ScreenReadGivesTheDisplaysFiveSixFivePixels) {
  struct Case {
    COLORREF colour;
    uint16_t packed;
  };
  const Case cases[] = {
      {RGB(0, 0, 0), 0x0000}, {RGB(255, 255, 255), 0xFFFF}, {RGB(255, 0, 0), 0xF800},
      {RGB(0, 255, 0), 0x07E0}, {RGB(0, 0, 255), 0x001F}, {RGB(0x56, 0x34, 0x12), 0x51A2},
  };
  for (const Case& c : cases) EXPECT_EQ(c.packed, kit::To565(c.colour)) << std::hex << c.colour;

  HWND window = harness::CreateTestWindow(L"KIT_TEST_COLOUR", ColourProc, 40, 60, 20, 10, WS_POPUP | WS_VISIBLE,
                                         WS_EX_TOPMOST);
  ASSERT_NE(nullptr, window);
  UpdateWindow(window);
  kit::CScreen565 screen;
  EXPECT_EQ(nullptr, screen.Pixels());
  ASSERT_EQ(1, screen.Create(240, 320));
  EXPECT_EQ(0, screen.Create(240, 320)) << "one bitmap per reader";
  const uint16_t colour = kit::To565(RGB(0x56, 0x34, 0x12));
  EXPECT_TRUE(harness::WaitUntil([&] {
    screen.Grab();
    return screen.At(40, 60) == colour && screen.At(59, 69) == colour;
  }, 3000));
  EXPECT_NE(colour, screen.At(39, 60));
  EXPECT_NE(colour, screen.At(60, 69));
  EXPECT_EQ(screen.Pixels()[60 * 240 + 40], screen.At(40, 60));
  EXPECT_EQ(0, screen.At(240, 0));
  EXPECT_EQ(0, screen.At(0, -1));
  DestroyWindow(window);
}

}  // namespace
