// The desktop viewer as the device meets it: this test connects as the device
// does (hello block, screen size, host name), then works the viewer's window
// as a person does and reads the viewer messages that reach the device: the
// pointer at 1:1 and at 2:1, keys, the wheel, the desktop's clipboard text,
// the device's clipboard text on the desktop, and the request to close.
#include <winsock2.h>
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "device_test.h"
#include "free_port.h"
#include "hello_block.h"
#include "remote_wire.h"
#include "viewer_window.h"

using harness::DeviceTest;

namespace {

std::wstring TitleOf(HWND w) {
  wchar_t text[256] = {};
  GetWindowTextW(w, text, 256);
  return text;
}

std::vector<uint8_t> Bytes(std::initializer_list<int> values) {
  std::vector<uint8_t> v;
  for (int b : values) v.push_back(static_cast<uint8_t>(b));
  return v;
}

class ViewerTest : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    WSADATA wsa;
    WSAStartup(MAKEWORD(2, 2), &wsa);
    port_ = harness::FreeLoopbackPort();
    ASSERT_NE(nullptr, StartProgram(TARVO_DESKTOP_DIR L"\\Mirrview.exe", std::to_wstring(port_).c_str()));
    window_ = harness::WaitForWindow(deskviewer::kViewerClass, 10000);
    ASSERT_NE(nullptr, window_);
    // Connects as the device does, once the viewer listens.
    ASSERT_TRUE(harness::WaitUntil([&] { return Connect(); }, 10000));
    remote::CHelloInfo hello;
    hello.width = 240;
    hello.height = 320;
    hello.depth = 16;
    hello.host = "pocket";
    uint8_t block[remote::kHelloSize];
    remote::BuildHelloBlock(hello, block);
    ASSERT_EQ(static_cast<int>(sizeof(block)), send(device_, reinterpret_cast<char *>(block), sizeof(block), 0));
    ASSERT_TRUE(harness::WaitUntil(
        [&] { return TitleOf(window_) == L"Mirrview - connected to pocket, 240 x 320 (1:1)"; }, 10000))
        << harness::Narrow(TitleOf(window_));
  }

  void TearDown() override {
    if (device_ != INVALID_SOCKET) closesocket(device_);
    DeviceTest::TearDown();
    WSACleanup();
  }

  bool Connect() {
    device_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in to = {};
    to.sin_family = AF_INET;
    to.sin_port = htons(port_);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(device_, reinterpret_cast<sockaddr *>(&to), sizeof(to)) == 0) return true;
    closesocket(device_);
    device_ = INVALID_SOCKET;
    return false;
  }

  // The next size bytes the viewer sent the device, or fewer after 5 s.
  std::vector<uint8_t> Receive(size_t size) {
    std::vector<uint8_t> got;
    const DWORD wait = 5000;
    setsockopt(device_, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char *>(&wait), sizeof(wait));
    while (got.size() < size) {
      char buffer[256];
      const int n = recv(device_, buffer, static_cast<int>(size - got.size() < sizeof(buffer) ? size - got.size() : sizeof(buffer)), 0);
      if (n <= 0) break;
      got.insert(got.end(), buffer, buffer + n);
    }
    return got;
  }

  uint16_t port_ = 0;
  HWND window_ = nullptr;
  SOCKET device_ = INVALID_SOCKET;
};

TEST_F(ViewerTest, SendsThePointerInDeviceScreenPixelsAtEitherSize) {
  PostMessageW(window_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 30));
  PostMessageW(window_, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(40, 50));
  PostMessageW(window_, WM_LBUTTONUP, 0, MAKELPARAM(40, 50));
  // A move without the button pressed sends nothing.
  PostMessageW(window_, WM_MOUSEMOVE, 0, MAKELPARAM(60, 70));
  EXPECT_EQ(Bytes({2, 0, 20, 0, 30, 0, 0, 0, 40, 0, 50, 0, 4, 0, 40, 0, 50, 0}), Receive(18));

  PostMessageW(window_, WM_COMMAND, deskviewer::kCmdZoom2, 0);
  ASSERT_TRUE(harness::WaitUntil([&] { return TitleOf(window_).find(L"(2:1)") != std::wstring::npos; }, 5000));
  RECT client;
  GetClientRect(window_, &client);
  EXPECT_EQ(480, client.right);
  EXPECT_EQ(640, client.bottom);
  // At 2:1 a window point is half as far into the device screen; beyond
  // its edge it stays on the edge.
  PostMessageW(window_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(41, 61));
  PostMessageW(window_, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(900, 900));
  PostMessageW(window_, WM_LBUTTONUP, 0, MAKELPARAM(479, 639));
  EXPECT_EQ(Bytes({2, 0, 20, 0, 30, 0, 0, 0, 239, 0, 63, 1, 4, 0, 239, 0, 63, 1}), Receive(18));
}

TEST_F(ViewerTest, SendsKeysAndWheelStepsAsTheDeviceReadsThem) {
  PostMessageW(window_, WM_KEYDOWN, 'A', 0);
  PostMessageW(window_, WM_KEYUP, 'A', 0xC0000001);
  PostMessageW(window_, WM_SYSKEYDOWN, VK_LEFT, 0x20000000);
  PostMessageW(window_, WM_SYSKEYUP, VK_LEFT, 0xE0000000);
  PostMessageW(window_, WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0);
  PostMessageW(window_, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), 0);
  const std::vector<uint8_t> got = Receive(24);
  EXPECT_EQ(Bytes({0, 1, 'A', 0, 1, 1, 'A', 0, 4, 1, VK_LEFT, 0, 5, 1, VK_LEFT, 0, 0, 8, 0x78, 0, 0, 8, 0x88, 0xFF}),
            got);
  ASSERT_EQ(24u, got.size());
  EXPECT_TRUE(remote::WheelStepIsUp(got[18] | (got[19] << 8)));
  EXPECT_FALSE(remote::WheelStepIsUp(got[22] | (got[23] << 8)));
}

TEST_F(ViewerTest, CarriesClipboardTextBothWaysAndAsksTheDeviceToCloseOnDisconnect) {
  // The desktop's text to the device, in its 8-bit code page.
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  const wchar_t kText[] = L"hello";
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, sizeof(kText));
  memcpy(GlobalLock(h), kText, sizeof(kText));
  GlobalUnlock(h);
  SetClipboardData(CF_UNICODETEXT, h);
  CloseClipboard();
  PostMessageW(window_, WM_COMMAND, deskviewer::kCmdPaste, 0);
  EXPECT_EQ(Bytes({1, 4, 0, 0, 5, 0, 'h', 'e', 'l', 'l', 'o'}), Receive(11));

  // The device's text (UTF-16) becomes the desktop's.
  const std::wstring text = L"Gr\u00fc\u00dfe vom Ger\u00e4t";
  std::string message(remote::kCommandPrefix, remote::kCommandPrefixSize);
  const uint32_t header[3] = {remote::kClipboardMessage, 1, static_cast<uint32_t>(text.size() * 2)};
  message.append(reinterpret_cast<const char *>(header), sizeof(header));
  message.append(reinterpret_cast<const char *>(text.data()), text.size() * 2);
  ASSERT_EQ(static_cast<int>(message.size()), send(device_, message.data(), static_cast<int>(message.size()), 0));
  std::wstring desktop;
  EXPECT_TRUE(harness::WaitUntil(
      [&] {
        if (!OpenClipboard(nullptr)) return false;
        if (HANDLE d = GetClipboardData(CF_UNICODETEXT)) {
          desktop = static_cast<const wchar_t *>(GlobalLock(d));
          GlobalUnlock(d);
        }
        CloseClipboard();
        return desktop == text;
      },
      5000))
      << harness::Narrow(desktop);

  PostMessageW(window_, WM_COMMAND, deskviewer::kCmdDisconnect, 0);
  EXPECT_EQ(Bytes({3, 4, 0, 0, 0, 0}), Receive(6));
  EXPECT_TRUE(harness::WaitUntil(
      [&] { return TitleOf(window_).find(L"waiting for the device") != std::wstring::npos; }, 5000))
      << harness::Narrow(TitleOf(window_));
}

}  // namespace
