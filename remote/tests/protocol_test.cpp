// The protocol between the device and a viewer, through real sockets on
// this machine: the hello block, frames, clipboard text and viewer messages.
#include "remote_protocol.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device_test.h"
#include "frame_encoder.h"
#include "hello_block.h"
#include "test_viewer.h"

namespace {

// Turns each callback into one line of text in order of arrival, so a test can check kind, values
// and sequence by comparing strings. Numbers are written in decimal: a key type of 0x0101 reads
// "key 257".
class RecordingHandler : public remote::CViewerHandler {
 public:
  std::vector<std::string> calls;
  void OnPointer(uint16_t type, uint16_t x, uint16_t y) override {
    calls.push_back("pointer " + std::to_string(type) + " " + std::to_string(x) + " " + std::to_string(y));
  }
  void OnKey(uint16_t type, uint16_t key) override {
    calls.push_back("key " + std::to_string(type) + " " + std::to_string(key));
  }
  void OnWheel(uint16_t value) override { calls.push_back("wheel " + std::to_string(value)); }
  // The length says where the text ends, so the string is built from both and needs no terminating
  // null.
  void OnClipboardText(const char* text, size_t length) override {
    calls.push_back("text " + std::string(text, length));
  }
  void OnRequest(uint16_t type) override { calls.push_back("request " + std::to_string(type)); }
};

class ProtocolTest : public harness::DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    ASSERT_EQ(1, viewer_.Listen());
    remote::CHelloInfo info;
    info.width = 240;
    info.height = 320;
    info.depth = 16;
    info.platform = "PocketPC";
    info.oem = std::string(200, 'o');  // longer than its field
    info.host = "handheld";
    remote::BuildHelloBlock(info, hello_);
  }
  void TearDown() override {
    EXPECT_EQ(std::vector<std::string>{}, viewer_.Faults());
    DeviceTest::TearDown();
  }
  // Connects to the viewer by host name and accepts on the viewer's side.
  SOCKET Connect(const wchar_t* host) {
    const intptr_t s = remote::RemoteConnect(host, hello_);
    EXPECT_GE(s, 0) << "RemoteConnect failed with " << s;
    if (s < 0) return INVALID_SOCKET;
    EXPECT_EQ(1, viewer_.Accept(5000));
    return static_cast<SOCKET>(s);
  }

  viewer::CTestViewer viewer_;
  uint8_t hello_[remote::kHelloSize];
};

TEST_F(ProtocolTest, HelloBlockReachesTheViewerByNameAndByAddress) {
  const std::wstring address = viewer::PeerAddress();
  for (const wchar_t* host : {remote::kDefaultHost, address.c_str(), L"localhost"}) {
    SCOPED_TRACE(harness::Narrow(host));
    const SOCKET s = Connect(host);
    ASSERT_NE(INVALID_SOCKET, s);
    const remote::CHelloInfo& got = viewer_.Hello();
    EXPECT_EQ(240u, got.width);
    EXPECT_EQ(320u, got.height);
    EXPECT_EQ(16u, got.depth);
    EXPECT_EQ("PocketPC", got.platform);
    EXPECT_EQ(std::string(127, 'o'), got.oem);
    EXPECT_EQ("handheld", got.host);
    remote::RemoteClose(s);
    viewer_.Disconnect();
  }
}

// Test runs share this machine: while one viewer holds the port, no other
// can listen on it, so that a device never reaches another run's viewer.
TEST_F(ProtocolTest, PortIsHeldByOneViewerAtATime) {
  // The fixture's viewer has been listening since SetUp, so this attempt has to fail.
  viewer::CTestViewer second;
  EXPECT_EQ(0, second.Listen(remote::kRemotePort, 0));
}

TEST_F(ProtocolTest, FramesAndClipboardTextArriveWhole) {
  const SOCKET s = Connect(viewer::PeerAddress().c_str());
  ASSERT_NE(INVALID_SOCKET, s);
  std::vector<uint16_t> pixels(240 * 320);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint16_t>((i / 7) * 31);
  std::vector<uint8_t> payload(remote::MaxEncodedSize(pixels.size()));
  const size_t length = remote::EncodeFrame(pixels.data(), pixels.size(), payload.data());
  const remote::CFrameHeader header = {remote::kFrameMessage, static_cast<uint32_t>(length), 0, 0, 240, 320};
  EXPECT_EQ(1, remote::SendFrame(s, header, payload.data()));
  ASSERT_TRUE(viewer_.WaitForFrame(0, 5000));
  EXPECT_EQ(pixels, viewer_.Pixels());

  remote::SendClipboardText(s, L"", 0);  // nothing goes out for an empty text
  remote::SendClipboardText(s, L"Grüße", 5);
  EXPECT_EQ(1, remote::SendFrame(s, header, payload.data()));
  ASSERT_TRUE(viewer_.WaitForFrame(1, 5000));
  EXPECT_EQ(std::vector<std::wstring>{L"Grüße"}, viewer_.ClipboardTexts());
  EXPECT_EQ(0, viewer_.BadFrames());
  remote::RemoteClose(s);
}

TEST_F(ProtocolTest, ReceiveLoopHandsOnViewerMessagesUntilTheViewerCloses) {
  const SOCKET s = Connect(viewer::PeerAddress().c_str());
  ASSERT_NE(INVALID_SOCKET, s);
  EXPECT_EQ(1, viewer_.SendPointer(remote::kPointerDown, 239, 5));
  EXPECT_EQ(1, viewer_.SendKey(remote::kKeyUp, 13));
  EXPECT_EQ(1, viewer_.SendBytes({5, 0}));  // unknown type: no payload
  EXPECT_EQ(1, viewer_.SendWheel(0x1000));
  EXPECT_EQ(1, viewer_.SendClipboardText(std::string(3000, 'c')));
  EXPECT_EQ(1, viewer_.SendRequest(remote::kClipboardRequest));
  EXPECT_EQ(1, viewer_.SendBytes({0, 0, 1}));  // cut in the middle of a move
  viewer_.Disconnect();
  RecordingHandler handler;
  remote::ReceiveLoop(s, handler);
  ASSERT_EQ(5u, handler.calls.size());
  EXPECT_EQ("pointer 2 239 5", handler.calls[0]);
  EXPECT_EQ("key 257 13", handler.calls[1]);
  EXPECT_EQ("wheel 4096", handler.calls[2]);
  EXPECT_EQ("text " + std::string(2047, 'c'), handler.calls[3]);
  EXPECT_EQ("request 1026", handler.calls[4]);
  remote::RemoteClose(s);
}

// A viewer that stops reading fills the socket's buffers; the frame being
// sent then waits, and closing the socket from another thread (what a
// disconnect does) must end that wait instead of leaving the sender blocked.
TEST_F(ProtocolTest, ClosingTheSocketEndsASendThatWaitsForAViewerThatStoppedReading) {
  viewer_.SetReceiveBuffer(4096);
  const SOCKET s = static_cast<SOCKET>(remote::RemoteConnect(viewer::PeerAddress().c_str(), hello_));
  ASSERT_NE(INVALID_SOCKET, s);
  ASSERT_EQ(1, viewer_.Accept(5000, false));
  const int small = 8192;
  setsockopt(s, SOL_SOCKET, SO_SNDBUF, reinterpret_cast<const char*>(&small), sizeof small);
  struct Sender {
    SOCKET socket;
    std::vector<uint8_t> payload = std::vector<uint8_t>(256 * 1024, 0x5A);
    volatile LONG sending = 0;
    volatile LONG frames = 0;
    static DWORD WINAPI Run(void* self) {
      auto* me = static_cast<Sender*>(self);
      const remote::CFrameHeader header = {remote::kFrameMessage, static_cast<uint32_t>(me->payload.size()), 0, 0,
                                           240, 320};
      for (;;) {
        InterlockedExchange(&me->sending, 1);
        const int sent = remote::SendFrame(me->socket, header, me->payload.data());
        InterlockedExchange(&me->sending, 0);
        if (!sent) return 0;
        InterlockedIncrement(&me->frames);
      }
    }
  } sender{s};
  HANDLE thread = CreateThread(nullptr, 0, Sender::Run, &sender, 0, nullptr);
  ASSERT_NE(nullptr, thread);
  // The sender is stuck once a frame has been under way for a while with no frame completing.
  LONG lastFrames = -1;
  DWORD steadySince = GetTickCount();
  bool stuck = false;
  for (int i = 0; i < 300 && !stuck; ++i) {
    Sleep(20);
    const LONG frames = sender.frames;
    if (frames != lastFrames) {
      lastFrames = frames;
      steadySince = GetTickCount();
    } else if (sender.sending && GetTickCount() - steadySince > 500) {
      stuck = true;
    }
  }
  ASSERT_TRUE(stuck) << "the viewer's buffers never filled";
  closesocket(s);
  const DWORD waited = WaitForSingleObject(thread, 3000);
  EXPECT_EQ(static_cast<DWORD>(WAIT_OBJECT_0), waited) << "the send is still blocked after the socket was closed";
  if (waited != WAIT_OBJECT_0) TerminateThread(thread, 1);
  CloseHandle(thread);
  WSACleanup();
}

}  // namespace
