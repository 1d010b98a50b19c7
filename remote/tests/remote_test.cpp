// Remote.exe as the user starts it, served to the test viewer: the hello
// block, frames that follow the screen, playback of the viewer's input into
// a window of this test, clipboard both ways, reconnects, the tray menu, the
// cursor marker, and bad viewers.
#include <winsock2.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <psapi.h>
#include <winternl.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "coredll.h"
#include "coredll_private.h"
#include "device_test.h"
#include "message_recorder.h"
#include "process_controls.h"
#include "remote.h"
#include "remote_tray.h"
#include "test_viewer.h"
#include "test_window.h"

using harness::Narrow;

namespace {

using harness::kPosted;

constexpr wchar_t kRemotePath[] = L"\\Windows\\Remote.exe";
constexpr wchar_t kTargetClass[] = L"REMOTE_TEST_TARGET";

constexpr uint16_t k565Black = 0x0000;
constexpr uint16_t k565White = 0xFFFF;

// A window of this test that covers the screen in one colour and takes the
// focus, so that played-back input lands in it.
LRESULT CALLBACK TargetProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  // The colour is not kept in a variable but in the window's user data, where Recolour puts it
  // before it asks for a repaint. BeginPaint also marks the window as painted; without it Windows
  // would keep sending WM_PAINT.
  if (msg == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(GetWindowLongPtrW(hwnd, GWLP_USERDATA)));
    RECT r;
    GetClientRect(hwnd, &r);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
    EndPaint(hwnd, &ps);
    return 0;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

// Each test builds its scene from these helpers in a fixed order: settings first, then the target
// window if it needs one, then StartRemote, ConnectRemote and at the end ExitRemote. The helpers
// that use ASSERT return void because the macro leaves the function with a plain return.
class RemoteTest : public harness::DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    // The viewer listens before any test starts Remote, so that even a connection made right at
    // the start finds it.
    ASSERT_EQ(1, viewer_.Listen());
  }
  void TearDown() override {
    // Windows lets only the thread that created a window destroy it, so this happens here on the
    // test's own thread.
    if (target_) DestroyWindow(target_);
    // Whatever a test did, everything Remote sent kept the protocol's fixed fields.
    EXPECT_EQ(std::vector<std::string>{}, viewer_.Faults());
    DeviceTest::TearDown();
  }

  // RegCreateKeyExW opens the key when it exists and creates it otherwise, so a test may write
  // several settings one after another. The tests call this before StartRemote.
  void WriteSetting(const wchar_t* name, DWORD value) {
    HKEY key;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_LOCAL_MACHINE, remote::kRemoteSettingsKey, 0, nullptr, 0,
                                             KEY_ALL_ACCESS, nullptr, &key, nullptr));
    RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    RegCloseKey(key);
  }

  // Starts Remote as the user does and finds its window.
  void StartRemote() {
    process_ = StartProgram(kRemotePath);
    ASSERT_NE(nullptr, process_);
    window_ = harness::WaitForWindow(remote::kRemoteClass);
    ASSERT_NE(nullptr, window_);
    // A window found by its class could belong to another process, so its owner is compared with
    // the process just started. Later messages to window_ and waits on process_ then concern the
    // same program.
    DWORD owner = 0;
    GetWindowThreadProcessId(window_, &owner);
    ASSERT_EQ(GetProcessId(process_), owner);
  }
  // Connects from the tray menu's command and accepts on the viewer's side.
  void ConnectRemote() {
    // The same command means "Disconnect" while a connection stands, so this helper is for the
    // unconnected state only. Tests that replace a live connection post kReconnectMessage instead.
    PostMessageW(window_, WM_COMMAND, remote::kConnectCommand, 0);
    ASSERT_EQ(1, viewer_.Accept(10000));
    // The argument is the number of frames to go beyond: 0 waits for the first frame, and a count
    // taken earlier waits for one that came after it.
    ASSERT_TRUE(viewer_.WaitForFrame(0, 10000));
  }
  // Exit from the tray menu ends Remote with code 0; a viewer that reads
  // sees its connection end.
  void ExitRemote(bool viewerReads = true) {
    PostMessageW(window_, WM_COMMAND, remote::kExitCommand, 0);
    // The process is waited for first. The viewer learns of the closed connection through its
    // socket, which can take a moment longer, hence the second wait.
    EXPECT_EQ(0u, WaitForExit(process_));
    if (viewerReads) {
      EXPECT_TRUE(harness::WaitUntil([&] { return !viewer_.Connected(); }, 5000));
    }
  }
  void ShowTarget(COLORREF colour) {
    target_ = harness::CreateTestWindow(kTargetClass, TargetProc, 0, 0, 240, 320, WS_POPUP | WS_VISIBLE, WS_EX_TOPMOST);
    ASSERT_NE(nullptr, target_);
    // The colour is on the screen before the window asks for the focus, so a test that starts
    // Remote after this call begins with a known picture.
    Recolour(colour);
    SetForegroundWindow(target_);
    SetFocus(target_);
  }
  void Recolour(COLORREF colour) {
    // The order matters: TargetProc reads the user data while painting, and UpdateWindow has it
    // paint before returning. The wait then checks the middle of the screen itself, (120, 160),
    // since a finished paint does not prove that the pixel is visible there.
    SetWindowLongPtrW(target_, GWLP_USERDATA, static_cast<LONG_PTR>(colour));
    InvalidateRect(target_, nullptr, TRUE);
    UpdateWindow(target_);
    ASSERT_TRUE(harness::WaitUntil([&] { return harness::ScreenPixel(120, 160) == colour; }, 3000));
  }
  // Covers the test window with colours that change every pixel and every step.
  void PaintNoise(int step) {
    std::vector<uint32_t> pixels(240 * 320);
    // The seed depends on the step, and the + 1 keeps it from being zero at step 0. The products
    // wrap at 32 bits, which is well defined for unsigned numbers.
    uint32_t state = 2654435761u * static_cast<uint32_t>(step + 1);
    for (uint32_t& p : pixels) {
      state = state * 1664525u + 1013904223u;
      // The low bits of such a generator repeat after short periods, so they are shifted out. The
      // 24 bits left fill blue, green and red, and the top byte, which BI_RGB ignores, stays zero.
      p = state >> 8;
    }
    // The negative height makes the first row of the array the top row of the picture.
    BITMAPINFO info = {{sizeof(BITMAPINFOHEADER), 240, -320, 1, 32, BI_RGB}};
    // This draws past WM_PAINT, so the noise stays only until the window next paints itself in its
    // colour.
    HDC dc = GetDC(target_);
    SetDIBitsToDevice(dc, 0, 0, 240, 320, 0, 0, 0, 320, pixels.data(), &info, DIB_RGB_COLORS);
    // GDI may hold drawing calls back in a batch; the flush sends them out before the caller
    // starts to sleep.
    GdiFlush();
    ReleaseDC(target_, dc);
  }
  // Waits for a frame in which pixel (x, y) has this 5-6-5 value.
  bool WaitForFramePixel(int x, int y, uint16_t value) {
    // Size and pixel are read from one local vector, so both belong to the same frame. The size
    // test comes first because indexing an empty or short picture would read out of range. Rows
    // follow one another, so (15, 12) is at 12 * 240 + 15 = 2895.
    return harness::WaitUntil([&] {
      const std::vector<uint16_t> p = viewer_.Pixels();
      return p.size() == 240 * 320 && p[y * 240 + x] == value;
    }, 5000);
  }

  viewer::CTestViewer viewer_;
  HANDLE process_ = nullptr;
  HWND window_ = nullptr;
  HWND target_ = nullptr;
};

TEST_F(RemoteTest, WithoutSettingsConnectsToTheDesktopAndSendsHelloAndTheScreen) {
  StartRemote();
  ConnectRemote();
  const remote::CHelloInfo& hello = viewer_.Hello();
  EXPECT_EQ(240u, hello.width);
  EXPECT_EQ(320u, hello.height);
  EXPECT_EQ(16u, hello.depth);
  EXPECT_EQ(Narrow(coredll::kDefaultPlatformType), hello.platform);
  EXPECT_EQ(Narrow(coredll::kDefaultOemInfo), hello.oem);
  EXPECT_FALSE(hello.host.empty());
  // Nothing moves on the screen, so the frame is the screen as it is now.
  const std::vector<uint16_t> screen = harness::ScreenPixels565();
  // The whole picture is compared, all 76800 pixels, which also shows that encoding and decoding
  // lose nothing.
  EXPECT_EQ(screen, viewer_.Pixels());
  EXPECT_EQ(0, viewer_.BadFrames());
  if (testing::Test::HasFailure()) {
    // What the viewer saw, beside the device screenshot of the failure.
    char results[MAX_PATH] = {};
    // The buffer starts as zeros, so when the variable is not set results[0] stays 0 and no
    // picture is saved.
    GetEnvironmentVariableA("TARVO_RESULTS_DIR", results, MAX_PATH);
    if (results[0]) viewer_.SavePng(std::string(results) + "/remote_test-first-frame.png");
  }
  ExitRemote();
}

TEST_F(RemoteTest, ScreenChangesArriveAsNewFramesAlsoWhenTheirLengthStaysTheSame) {
  WriteSetting(remote::kRefreshTimeValue, 20);
  ShowTarget(RGB(255, 0, 0));
  StartRemote();
  ConnectRemote();
  // Red has to arrive first, or the blue frame below could be the very first one and would prove
  // nothing about changes. In 5-6-5 red fills the top five bits, 0xF800, and blue the lowest five,
  // 0x001F.
  ASSERT_TRUE(WaitForFramePixel(120, 160, 0xF800));
  // Blue in place of red: the same runs, the same length, other bytes.
  Recolour(RGB(0, 0, 255));
  EXPECT_TRUE(WaitForFramePixel(120, 160, 0x001F));
  EXPECT_EQ(0, viewer_.BadFrames());
  ExitRemote();
}

TEST_F(RemoteTest, PointerKeysAndWheelArePlayedBackIntoTheFocusWindow) {
  ShowTarget(RGB(255, 255, 255));
  StartRemote();
  ConnectRemote();
  harness::MessageRecorder rec;
  // Recording starts only once the connection stands and before the first input leaves the viewer,
  // so no press can slip by.
  ASSERT_TRUE(rec.Start(target_, {WM_LBUTTONDOWN, WM_LBUTTONUP}));
  ASSERT_EQ(1, viewer_.SendPointer(remote::kPointerDown, 100, 150));
  ASSERT_EQ(1, viewer_.SendPointer(remote::kPointerUp, 100, 150));
  // Input travels through the socket, Remote and the message queue, so the test polls for both
  // messages. If they never come, the checks below show what did arrive.
  EXPECT_TRUE(harness::WaitUntil([&] { return rec.Records().size() >= 2; }, 5000));
  rec.Stop();
  EXPECT_TRUE(rec.Matches({{WM_LBUTTONDOWN, kPosted, 0, 0}, {WM_LBUTTONUP, kPosted, 0, 0}}));
  // The press lands where the viewer pointed (the platform rounds by up to a pixel).
  for (const auto& r : rec.Records()) {
    // Mouse messages carry x in the low word and y in the high word, both signed; the cast to
    // short keeps a negative coordinate from looking like one near 65535.
    EXPECT_NEAR(100, static_cast<short>(LOWORD(r.lParam)), 1);
    EXPECT_NEAR(150, static_cast<short>(HIWORD(r.lParam)), 1);
  }

  harness::MessageRecorder keys;
  ASSERT_TRUE(keys.Start(target_, {WM_KEYDOWN, WM_KEYUP, WM_CHAR}));
  const struct {
    uint16_t type;
    uint16_t key;
  } kKeys[] = {{remote::kKeyDown, VK_RETURN}, {remote::kKeyUp, VK_RETURN}, {remote::kKeyDown, VK_UP},
               {remote::kKeyUp, VK_UP},       {remote::kKeyDown, VK_DOWN}, {remote::kKeyUp, VK_DOWN},
               {remote::kKeyDown, 'A'},       {remote::kKeyUp, 'A'}};
  for (const auto& k : kKeys) ASSERT_EQ(1, viewer_.SendKey(k.type, k.key));
  // Each wheel message is expected as four key messages, with key 0x84 pressed around an arrow
  // key. The two steps add 8 entries to the 8 from the keys above, 16 in all.
  ASSERT_EQ(1, viewer_.SendWheel(0x1000));  // down
  ASSERT_EQ(1, viewer_.SendWheel(0x0FFF));  // up
  // Enter, up and down are posted with their key states; the rest come as
  // key presses.
  const std::vector<std::pair<UINT, WPARAM>> expected = {
      {WM_KEYDOWN, VK_RETURN}, {WM_KEYUP, VK_RETURN}, {WM_KEYDOWN, VK_UP}, {WM_KEYUP, VK_UP},
      {WM_KEYDOWN, VK_DOWN},   {WM_KEYUP, VK_DOWN},   {WM_KEYDOWN, 'A'},   {WM_KEYUP, 'A'},
      {WM_KEYDOWN, 0x84},      {WM_KEYDOWN, VK_DOWN}, {WM_KEYUP, 0x84},    {WM_KEYUP, VK_DOWN},
      {WM_KEYDOWN, 0x84},      {WM_KEYDOWN, VK_UP},   {WM_KEYUP, 0x84},    {WM_KEYUP, VK_UP},
  };
  // Both lists are rebuilt from all records on every poll, otherwise earlier messages would be
  // counted again. Characters go into a list of their own because only their presence is checked,
  // while the key messages must match in order.
  std::vector<std::pair<UINT, WPARAM>> got;
  std::vector<WPARAM> chars;
  EXPECT_TRUE(harness::WaitUntil([&] {
    got.clear();
    chars.clear();
    for (const auto& r : keys.Records()) {
      if (r.message == WM_CHAR)
        chars.push_back(r.wParam);
      else
        got.push_back({r.message, r.wParam});
    }
    // With >= a surplus message still ends the wait, and the comparison below then reports it.
    return got.size() >= expected.size();
  }, 5000));
  keys.Stop();
  EXPECT_EQ(expected, got);
  // Enter brings its character; the arrows none ('&' and '(' would show one).
  EXPECT_NE(chars.end(), std::find(chars.begin(), chars.end(), WPARAM('\r')));
  // The key code is the capital letter, but without Shift the character it yields is the small
  // one.
  EXPECT_NE(chars.end(), std::find(chars.begin(), chars.end(), WPARAM('a')));
  EXPECT_EQ(chars.end(), std::find(chars.begin(), chars.end(), WPARAM(VK_UP)));
  EXPECT_EQ(chars.end(), std::find(chars.begin(), chars.end(), WPARAM(VK_DOWN)));
  ExitRemote();
}

TEST_F(RemoteTest, ClipboardTextGoesBothWays) {
  StartRemote();
  ConnectRemote();
  ASSERT_EQ(1, viewer_.SendClipboardText("from the desktop"));
  std::wstring got;
  EXPECT_TRUE(harness::WaitUntil([&] {
    // Opening fails while another program, Remote included, has the clipboard open. That counts as
    // "not yet" and the next poll tries again.
    if (!OpenClipboard(nullptr)) return false;
    HANDLE data = GetClipboardData(CF_UNICODETEXT);
    // The handle belongs to the clipboard, so the text is copied while it is locked and the
    // clipboard still open, and the handle is not freed here.
    if (const wchar_t* text = data ? static_cast<const wchar_t*>(GlobalLock(data)) : nullptr) {
      got = text;
      GlobalUnlock(data);
    }
    CloseClipboard();
    return got == L"from the desktop";
  }, 5000)) << Narrow(got.c_str());

  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  const wchar_t kText[] = L"from the device";
  // SetClipboardData requires movable memory and owns the block once it succeeds, so nothing frees
  // it here. sizeof includes the terminator: 15 characters and a zero are 16 units, 32 bytes.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof kText);
  memcpy(GlobalLock(block), kText, sizeof kText);
  GlobalUnlock(block);
  SetClipboardData(CF_UNICODETEXT, block);
  CloseClipboard();
  // The test asks for the text as a viewer would and then expects exactly one text, equal to the
  // one just set.
  ASSERT_EQ(1, viewer_.SendRequest(remote::kClipboardRequest));
  EXPECT_TRUE(harness::WaitUntil([&] { return !viewer_.ClipboardTexts().empty(); }, 5000));
  EXPECT_EQ(std::vector<std::wstring>{kText}, viewer_.ClipboardTexts());
  ExitRemote();
}

TEST_F(RemoteTest, CloseRequestEndsTheConnectionAndConnectWorksAgain) {
  StartRemote();
  ConnectRemote();
  ASSERT_EQ(1, viewer_.SendRequest(remote::kCloseRequest));
  // The wait must come before ConnectRemote, whose command would otherwise mean "Disconnect".
  EXPECT_TRUE(harness::WaitUntil([&] { return !viewer_.Connected(); }, 5000));
  ConnectRemote();
  ExitRemote();
}

TEST_F(RemoteTest, SecondStartAndSettingChangeReconnect) {
  StartRemote();
  ConnectRemote();
  // The second process is expected to end by itself with code 0, while the first one makes a new
  // connection. No command is posted in between, so the accept below can only succeed through the
  // second start.
  HANDLE second = StartProgram(kRemotePath);
  ASSERT_NE(nullptr, second);
  EXPECT_EQ(0u, WaitForExit(second));
  ASSERT_EQ(1, viewer_.Accept(10000)) << "no new connection after the second start";
  EXPECT_TRUE(viewer_.WaitForFrame(0, 10000));

  // The call returns when the window has handled the message or after ten seconds, so a handler
  // that hangs fails the test here instead of blocking it.
  DWORD_PTR answer = 0;
  ASSERT_TRUE(SendMessageTimeoutW(window_, WM_SETTINGCHANGE, 0, 0, SMTO_BLOCK, 10000, &answer));
  ASSERT_EQ(1, viewer_.Accept(10000)) << "no new connection after the setting change";
  EXPECT_TRUE(viewer_.WaitForFrame(0, 10000));
  ExitRemote();
}

TEST_F(RemoteTest, AutoConnectConnectsOnItsOwnAndAgainAfterTheViewerLeft) {
  WriteSetting(remote::kAutoConnectValue, 1);
  // No connect command is posted anywhere in this test, so both connections come from the setting
  // alone.
  StartRemote();
  ASSERT_EQ(1, viewer_.Accept(10000));
  viewer_.Disconnect();
  ASSERT_EQ(1, viewer_.Accept(10000)) << "no connection again after the viewer left";
  ExitRemote();
}

TEST_F(RemoteTest, TrayMenuOpensAtItsPlaceWithItsEntriesAndTheyAct) {
  // The first entry keeps its command in both states and changes only its text, as one command
  // serves for connecting and disconnecting.
  const struct {
    bool connected;
    const wchar_t* first;
  } kStates[] = {{false, remote::kConnectText}, {true, remote::kDisconnectText}};
  for (const auto& s : kStates) {
    SCOPED_TRACE(s.connected);
    HMENU menu = remote::CreateTrayMenu(s.connected);
    ASSERT_NE(nullptr, menu);
    ASSERT_EQ(4, GetMenuItemCount(menu));
    const struct {
      UINT id;
      const wchar_t* text;
    } kItems[] = {{remote::kConnectCommand, s.first}, {remote::kSettingsCommand, L"Settings..."},
                  {0, nullptr}, {remote::kExitCommand, L"Exit"}};
    for (int i = 0; i < 4; ++i) {
      SCOPED_TRACE(i);
      // The buffer starts with a text that no entry has, so a call that writes nothing cannot pass
      // for a match.
      wchar_t text[64] = L"sentinel";
      MENUITEMINFOW info = {sizeof info, MIIM_FTYPE | MIIM_ID | MIIM_STRING};
      info.dwTypeData = text;
      info.cch = 64;
      // TRUE makes i a position instead of a command id, which also reaches the separator, an
      // entry without a command of its own.
      ASSERT_TRUE(GetMenuItemInfoW(menu, i, TRUE, &info));
      if (!kItems[i].text) {
        EXPECT_TRUE(info.fType & MFT_SEPARATOR);
        continue;
      }
      EXPECT_EQ(kItems[i].id, info.wID);
      EXPECT_STREQ(kItems[i].text, text);
    }
    DestroyMenu(menu);
  }

  StartRemote();
  // "Settings..." starts the options program from Remote's folder.
  PostMessageW(window_, WM_COMMAND, remote::kSettingsCommand, 0);
  HWND options = harness::WaitForWindow(L"ICONOPTION");
  ASSERT_NE(nullptr, options);
  // The options window is closed again before the menu is opened, so that it cannot take the key
  // presses meant for the menu.
  PostMessageW(options, WM_COMMAND, IDCANCEL, 0);
  EXPECT_TRUE(harness::WaitUntil([] { return !FindWindowW(L"ICONOPTION", nullptr); }, 5000));

  // This is the message the tray sends for a press on the icon: the icon's id in wParam and the
  // mouse message in lParam.
  PostMessageW(window_, remote::kTrayCallbackMessage, remote::kTrayIconId, WM_LBUTTONDOWN);
  HWND popup = harness::WaitForTrackedMenu();
  ASSERT_NE(nullptr, popup);
  RECT r;
  GetWindowRect(popup, &r);
  // The offsets count back from the lower right corner of the 240 x 320 screen to the menu's upper
  // left one.
  EXPECT_EQ(240 - remote::kMenuOffsetX, r.left);
  EXPECT_EQ(320 - remote::kMenuOffsetY, r.top);
  // Up from nothing chosen reaches the last entry, "Exit".
  PostMessageW(popup, WM_KEYDOWN, VK_UP, 0);
  PostMessageW(popup, WM_KEYDOWN, VK_RETURN, 0);
  // ExitRemote is not called here, since the menu entry itself has to end the process.
  EXPECT_EQ(0u, WaitForExit(process_));
}

TEST_F(RemoteTest, CursorMarkerIsASquareOutlineThatFollowsThePointer) {
  WriteSetting(remote::kDrawCursorValue, 1);
  ShowTarget(RGB(255, 255, 255));
  StartRemote();
  ConnectRemote();
  // Two moves are needed to see the old marker go. The first square covers x 10 to 12 and the
  // second x 13 to 15, so they share no pixel, and the pointer is the upper left corner of a 3 x 3
  // outline.
  ASSERT_EQ(1, viewer_.SendPointer(remote::kPointerMove, 10, 10));
  ASSERT_EQ(1, viewer_.SendPointer(remote::kPointerMove, 13, 10));
  const POINT kOutline[] = {{13, 10}, {14, 10}, {15, 10}, {15, 11}, {15, 12}, {14, 12}, {13, 12}, {13, 11}};
  // Any pixel that is not yet black restarts the poll, so the wait succeeds only when all eight
  // are black in one pass.
  EXPECT_TRUE(harness::WaitUntil([&] {
    for (POINT p : kOutline)
      if (harness::ScreenPixel(p.x, p.y) != RGB(0, 0, 0)) return false;
    return true;
  }, 5000));
  // The squares drawn on the way are gone, the middle is untouched.
  for (POINT p : {POINT{10, 10}, POINT{11, 10}, POINT{12, 10}, POINT{11, 12}, POINT{12, 12}, POINT{14, 11}}) {
    SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
    EXPECT_EQ(RGB(255, 255, 255), harness::ScreenPixel(p.x, p.y));
  }
  // Frames show it, since it lies on the screen.
  EXPECT_TRUE(WaitForFramePixel(15, 12, k565Black));
  // (14, 11) is the middle of the marker, so the frame must show the window's white through it.
  EXPECT_TRUE(WaitForFramePixel(14, 11, k565White));
  // Ending the connection takes it off the screen.
  PostMessageW(window_, remote::kDisconnectMessage, 0, 0);
  EXPECT_TRUE(harness::WaitUntil([] { return harness::ScreenPixel(13, 10) == RGB(255, 255, 255); }, 3000));
  ExitRemote();
}

TEST_F(RemoteTest, BadViewerStreamsNeverHurtRemote) {
  // Numbers on the wire have their low byte first, so 0x01, 0x04 is type 0x0401, and the first
  // stream reads as the types 5, 0x0909, 0xFFFF and 7.
  const std::vector<std::vector<uint8_t>> kStreams = {
      {5, 0, 9, 9, 0xFF, 0xFF, 7, 0},                 // unknown types, read as types
      {0x01, 0x04, 0, 0, 0xFF, 0xFF},                  // clipboard text of 65535 bytes, cut short
      {0x00, 0x08},                                    // a wheel step without its value
      {0x00, 0x00, 5},                                 // a move cut in the middle
  };
  ShowTarget(RGB(255, 255, 255));
  StartRemote();
  for (size_t i = 0; i < kStreams.size(); ++i) {
    SCOPED_TRACE(i);
    PostMessageW(window_, remote::kReconnectMessage, 0, 0);
    ASSERT_EQ(1, viewer_.Accept(10000));
    ASSERT_EQ(1, viewer_.SendBytes(kStreams[i]));
    viewer_.Disconnect();  // mid-message
    DWORD_PTR answer = 0;
    // WM_NULL asks for nothing, so an answer means only that the thread of Remote's window still
    // takes messages.
    EXPECT_TRUE(SendMessageTimeoutW(window_, WM_NULL, 0, 0, SMTO_BLOCK, 5000, &answer)) << "not answering";
    // With a timeout of zero this is a mere look: WAIT_TIMEOUT says that the process has not
    // ended.
    EXPECT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), WaitForSingleObject(process_, 0)) << "Remote ended";
  }
  ExitRemote();
}

TEST_F(RemoteTest, LongPlatformTextsAreCutToTheirFieldNotDropped) {
  // 127 characters and the terminator are one byte more than the field holds.
  const std::wstring oem(127, L'x');
  HKEY key;
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_LOCAL_MACHINE, coredll::kDeviceKey, 0, nullptr, 0, KEY_ALL_ACCESS,
                                           nullptr, &key, nullptr));
  // The size of a REG_SZ value is in bytes and includes the terminator: 128 units of 2 bytes, 256
  // in all.
  RegSetValueExW(key, coredll::kOemInfoValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(oem.c_str()),
                 static_cast<DWORD>((oem.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(key);
  StartRemote();
  ConnectRemote();
  // All 127 characters have to arrive; only the terminator gives way.
  EXPECT_EQ(std::string(127, 'x'), viewer_.Hello().oem);
  ExitRemote();
}

TEST_F(RemoteTest, ViewerThatStopsReadingNeitherHangsRemoteNorKeepsTheNextViewerOut) {
  WriteSetting(remote::kRefreshTimeValue, 50);
  ShowTarget(RGB(255, 255, 255));
  StartRemote();
  // A small receive buffer fills quickly, so the waiting data soon reaches back to Remote's side.
  viewer_.SetReceiveBuffer(4096);
  PostMessageW(window_, WM_COMMAND, remote::kConnectCommand, 0);
  // With false the viewer takes the connection but does not read from it. For the same reason the
  // test does not wait for a frame here.
  ASSERT_EQ(1, viewer_.Accept(10000, false));
  // Frames that do not compress, for long enough that the sends back up
  // into Remote's own socket buffer.
  const DWORD start = GetTickCount();
  for (int step = 0; GetTickCount() - start < 3000; ++step) {
    // A new picture every 20 ms against a refresh of 50 ms gives each refresh a changed screen to
    // send.
    PaintNoise(step);
    Sleep(20);
  }
  printf("bytes waiting at the viewer that stopped reading: %u\n", static_cast<unsigned>(viewer_.PendingBytes()));
  PostMessageW(window_, WM_COMMAND, remote::kConnectCommand, 0);  // now "Disconnect"
  DWORD_PTR answer = 0;
  EXPECT_TRUE(SendMessageTimeoutW(window_, WM_NULL, 0, 0, SMTO_BLOCK, 3000, &answer)) << "Disconnect hangs";
  viewer_.SetReceiveBuffer(0);
  // The repaint replaces the noise with blue, so the blue pixel awaited below can only come from a
  // frame made after the viewer stopped reading.
  Recolour(RGB(0, 0, 255));
  ConnectRemote();
  EXPECT_TRUE(WaitForFramePixel(120, 160, 0x001F));
  EXPECT_EQ(0, viewer_.BadFrames());
  ExitRemote();
}

TEST_F(RemoteTest, ReconnectWhileTheLastConnectionIsStillEndingWaitsForItAndConnects) {
  StartRemote();
  ConnectRemote();
  // Whether the old connection is still ending when the request arrives depends on timing, so ten
  // rounds give the overlap more chances to happen.
  for (int i = 0; i < 10; ++i) {
    SCOPED_TRACE(i);
    viewer_.Disconnect();  // the connection ends on Remote's side while ...
    PostMessageW(window_, remote::kReconnectMessage, 0, 0);  // ... a second start asks for a new one
    ASSERT_EQ(1, viewer_.Accept(10000));
    ASSERT_TRUE(viewer_.WaitForFrame(0, 10000));
  }
  ExitRemote();
}

TEST_F(RemoteTest, HostileViewersLeaveRemoteServingTheNextOne) {
  WriteSetting(remote::kDrawCursorValue, 1);
  ShowTarget(RGB(255, 255, 255));
  StartRemote();
  // Unlike the connect command this works from either state, which the loops below rely on:
  // sometimes the last viewer has gone, sometimes it is still connected.
  auto reconnect = [&] { PostMessageW(window_, remote::kReconnectMessage, 0, 0); };
  // The fixed seed gives the same bytes on every run, so a failure can be repeated.
  std::mt19937 random(7);
  std::vector<uint8_t> noise(4096);
  for (uint8_t& b : noise) b = static_cast<uint8_t>(random());
  const struct {
    const char* name;
    // An ASSERT inside one of these functions leaves only that function; the loop below still goes
    // on to its own checks.
    std::function<void()> act;
  } kViewers[] = {
      {"cuts the hello block short", [&] { reconnect(); ASSERT_EQ(1, viewer_.AcceptPartial(10000, 100)); }},
      {"sends random bytes", [&] {
         reconnect();
         ASSERT_EQ(1, viewer_.Accept(10000));
         viewer_.SendBytes(noise);
         viewer_.Disconnect();
       }},
      {"announces 65535 bytes of clipboard text, then falls silent", [&] {
         reconnect();
         ASSERT_EQ(1, viewer_.Accept(10000));
         // The header promises 65535 bytes and two follow, so Remote's reader is left waiting for
         // 65533 more while the connection stays open.
         ASSERT_EQ(1, viewer_.SendBytes({0x01, 0x04, 0, 0, 0xFF, 0xFF, 'a', 'b'}));
         // Frames go on while the rest of the text never comes.
         const int frames = viewer_.FrameCount();
         // The frame count is taken before the colour changes, so the wait asks for a frame later
         // than those already received.
         Recolour(RGB(0, 255, 0));
         EXPECT_TRUE(viewer_.WaitForFrame(frames, 5000));
         Recolour(RGB(255, 255, 255));
       }},
      {"points outside the screen", [&] {
         reconnect();
         ASSERT_EQ(1, viewer_.Accept(10000));
         // The points cover the largest 16-bit value, the first point past the last pixel (239,
         // 319), and one coordinate at a time far outside. Read as a signed 16-bit number 60000
         // would be -5536. The press is followed by a release, so no button stays down for the
         // next viewer.
         viewer_.SendPointer(remote::kPointerMove, 65535, 65535);
         viewer_.SendPointer(remote::kPointerDown, 240, 320);
         viewer_.SendPointer(remote::kPointerUp, 60000, 5);
         viewer_.SendPointer(remote::kPointerMove, 5, 60000);
         DWORD_PTR answer = 0;
         EXPECT_TRUE(SendMessageTimeoutW(window_, WM_NULL, 0, 0, SMTO_BLOCK, 5000, &answer));
         viewer_.Disconnect();
       }},
  };
  for (const auto& v : kViewers) {
    SCOPED_TRACE(v.name);
    v.act();
    DWORD_PTR answer = 0;
    EXPECT_TRUE(SendMessageTimeoutW(window_, WM_NULL, 0, 0, SMTO_BLOCK, 5000, &answer)) << "not answering";
    // This one is an ASSERT because nothing after it can work without the process.
    ASSERT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), WaitForSingleObject(process_, 0)) << "Remote ended";
    // An honest viewer next gets a frame that decodes.
    reconnect();
    ASSERT_EQ(1, viewer_.Accept(10000));
    ASSERT_TRUE(viewer_.WaitForFrame(0, 10000));
    EXPECT_EQ(0, viewer_.BadFrames());
    EXPECT_EQ(240u * 320u, viewer_.Pixels().size());
  }

  // Many connections made and dropped at once leave nothing behind in Remote.
  // The platform's process list knows every process's handle count.
  auto handles = [&] {
    using Query = LONG(WINAPI*)(int, void*, ULONG, ULONG*);
    // The function is looked up at run time. The cast goes through void* because compilers warn
    // about casting one function pointer type directly to another.
    const auto query = reinterpret_cast<Query>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQuerySystemInformation")));
    // The list has one mebibyte to fit in. If it does not fit, the query returns an error and this
    // function gives 0, which the check on handlesBefore reports.
    std::vector<uint8_t> list(1 << 20);
    ULONG size = 0;
    if (!query || query(SystemProcessInformation, list.data(), static_cast<ULONG>(list.size()), &size) != 0)
      return 0ul;
    const DWORD id = GetProcessId(process_);
    // Entries vary in length, so each one gives the distance to the next, counted from its own
    // start, and 0 in the last. The condition keeps the fixed part of an entry inside the buffer.
    for (size_t at = 0; at + sizeof(SYSTEM_PROCESS_INFORMATION) <= list.size();) {
      const auto* p = reinterpret_cast<const SYSTEM_PROCESS_INFORMATION*>(list.data() + at);
      // The field has a handle's type but holds the process id, hence the cast to a number.
      if (reinterpret_cast<uintptr_t>(p->UniqueProcessId) == id) return p->HandleCount;
      if (!p->NextEntryOffset) break;
      at += p->NextEntryOffset;
    }
    return 0ul;
  };
  auto memory = [&] {
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof counters;
    K32GetProcessMemoryInfo(process_, &counters, sizeof counters);
    return counters.PagefileUsage;  // the process's private memory
  };
  // The first reading is taken after the viewers above, so what Remote sets up once for its first
  // connections is already in it. Like the second reading it is taken with a viewer connected and
  // a frame received.
  const unsigned long handlesBefore = handles();
  const SIZE_T memoryBefore = memory();
  for (int i = 0; i < 200; ++i) {
    reconnect();
    // These viewers do not read and leave at once, so Remote may still be sending its first frame
    // when the connection ends.
    ASSERT_EQ(1, viewer_.Accept(10000, false)) << i;
    viewer_.Disconnect();
  }
  // A full connection brings Remote back to the state of the first reading, so that the two can be
  // compared.
  reconnect();
  ASSERT_EQ(1, viewer_.Accept(10000));
  ASSERT_TRUE(viewer_.WaitForFrame(0, 10000));
  const unsigned long handlesAfter = handles();
  const SIZE_T memoryAfter = memory();
  printf("Remote across 200 reconnects: %u handles before, %u after; %u KiB private memory before, %u after\n",
         static_cast<unsigned>(handlesBefore), static_cast<unsigned>(handlesAfter),
         static_cast<unsigned>(memoryBefore / 1024), static_cast<unsigned>(memoryAfter / 1024));
  EXPECT_NE(0u, handlesBefore);
  EXPECT_NE(0u, memoryBefore);
  // The margins allow for ordinary variation but not for a steady loss: one handle left per
  // connection would add 200, and 2 MiB over 200 connections is about 10 KiB each.
  EXPECT_LE(handlesAfter, handlesBefore + 10);
  EXPECT_LE(memoryAfter, memoryBefore + 2 * 1024 * 1024);
  ExitRemote();
}

}  // namespace
