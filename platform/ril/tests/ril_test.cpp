// The radio driver as its clients see it, through the ordinary file calls of
// coredll: registration, the notification buffer, the event, and radio.exe
// placing calls and switching the radio.
#include <windows.h>

#include <string.h>

#include <string>

#include "device_log.h"
#include "device_test.h"
#include "radio_exchange.h"
#include "ril.h"
#include "toneward.h"

namespace {

// Room for the 16-byte header and the largest payload here, 1576 bytes, with bytes left over at
// offset 1592 where an overrun would show.
constexpr DWORD kBufferBytes = 3200;

// Gives each test a registered client in the test's own process, while radio.exe runs as a second
// process and queues notifications through the shared exchange. The slot belongs to the open
// handle radio_, so notifications stay queued after radio.exe has ended, until Fetch takes them.
class RilTest : public harness::DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    // The equipment state lives in the registry and outlasts a process; left off by an earlier
    // run, it would make every "radio call" exit with 1.
    ril::CRadioExchange::SetRadioOn(true);
    radio_ = CreateFileW(ril::kRadioDevice, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, radio_);
    wchar_t name[130] = {};
    DWORD got = 0;
    // The driver wants the terminating zero as the last character of the input, so the size is
    // that of the whole array.
    ASSERT_TRUE(DeviceIoControl(radio_, ril::kRegisterCode, const_cast<wchar_t*>(toneward::kRadioClientName),
                                sizeof(toneward::kRadioClientName), name, sizeof(name), &got, nullptr));
    ASSERT_EQ((wcslen(name) + 1) * sizeof(wchar_t), got);
    // CreateEventW opens an event that already exists under this name, and then ignores the reset
    // and initial state arguments.
    event_ = CreateEventW(nullptr, TRUE, FALSE, name);
    ASSERT_NE(nullptr, event_);
  }
  // Runs even when an assertion in SetUp failed, hence the checks. Closing radio_ frees its client
  // slot and its entry in the driver's small table of open handles.
  void TearDown() override {
    if (event_) CloseHandle(event_);
    if (radio_ != INVALID_HANDLE_VALUE) CloseHandle(radio_);
    ril::CRadioExchange::SetRadioOn(true);
    DeviceTest::TearDown();
  }

  // Runs radio.exe with args to its end; its exit code.
  DWORD Radio(const wchar_t* args) { return WaitForExit(StartProgram(L"\\Windows\\radio.exe", args)); }

  // Fetches the next notification the way a client does: capacity in the
  // first word, 16 as the size argument. 0 when none came.
  BOOL Fetch(BYTE* buffer) {
    memset(buffer, 0xCC, kBufferBytes);
    const DWORD capacity = kBufferBytes;
    memcpy(buffer, &capacity, sizeof(capacity));
    DWORD got = 0;
    // The size argument covers just the header; the driver takes the real limit from the first
    // word and may write far beyond 16 bytes.
    return DeviceIoControl(radio_, ril::kFetchCode, nullptr, 0, buffer, 16, &got, nullptr);
  }

  static DWORD Word(const BYTE* buffer, DWORD offset) {
    DWORD w;
    memcpy(&w, buffer + offset, sizeof(w));
    return w;
  }

  static std::string Log() { return harness::ReadFileBytes(platform::DeviceLogPath()); }

  HANDLE radio_ = INVALID_HANDLE_VALUE;
  HANDLE event_ = nullptr;
};

TEST_F(RilTest, IncomingCallReachesTheClientAndThePhoneRingsWithTheRingToneSetting) {
  // The + 1 skips the key's leading backslash, as radio.exe does when it reads the setting. The
  // size counts the terminating zero: 10 characters, 20 bytes.
  ASSERT_EQ(ERROR_SUCCESS, RegSetKeyValueW(HKEY_CURRENT_USER, ril::kRingToneKey + 1, ril::kRingToneValue,
                                           REG_SZ, L"Chime.wav", sizeof(L"Chime.wav")));
  // Started without waiting, because radio.exe holds the ring back until its notification is
  // fetched or 2000 ms have passed.
  HANDLE call = StartProgram(L"\\Windows\\radio.exe", L"call +447700900123");
  ASSERT_NE(nullptr, call);
  ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(event_, 5000));
  BYTE buffer[kBufferBytes];
  ASSERT_TRUE(Fetch(buffer));
  EXPECT_EQ(kBufferBytes, Word(buffer, ril::kNotifyCapacityOffset));
  EXPECT_EQ(ril::kRemotePartyBytes, Word(buffer, ril::kNotifySizeOffset));
  EXPECT_EQ(ril::kNotifyCallerId, Word(buffer, ril::kNotifyCodeOffset));
  EXPECT_STREQ(L"+447700900123", reinterpret_cast<const wchar_t*>(
                                     buffer + ril::kNotifyHeaderBytes + ril::kRemotePartyNumberOffset));
  // Byte 16 + 1576 = 1592 is the first after the payload and must still hold the fill from Fetch.
  EXPECT_EQ(0xCC, buffer[ril::kNotifyHeaderBytes + ril::kRemotePartyBytes]) << "wrote past the payload";
  // The queue is empty again: the event is reset and a further fetch finds nothing.
  EXPECT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), WaitForSingleObject(event_, 0));
  // A marker value, so that ERROR_NO_DATA below can only come from this fetch.
  SetLastError(0xdeadbeef);
  EXPECT_FALSE(Fetch(buffer));
  EXPECT_EQ(static_cast<DWORD>(ERROR_NO_DATA), GetLastError());

  // The ring is logged at least a second after the fetch, so the log is read only once radio.exe
  // has ended.
  EXPECT_EQ(0u, WaitForExit(call));
  const std::string log = Log();
  EXPECT_NE(std::string::npos, log.find("incoming call from +447700900123")) << log;
  EXPECT_NE(std::string::npos, log.find("phone rings with Chime.wav")) << log;

  ASSERT_TRUE(harness::DeleteKeyTree(HKEY_CURRENT_USER, ril::kRingToneKey + 1));
  DeleteFileW(platform::DeviceLogPath());
  call = StartProgram(L"\\Windows\\radio.exe", L"call 5551234");
  ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(event_, 5000));
  ASSERT_TRUE(Fetch(buffer));
  EXPECT_EQ(0u, WaitForExit(call));
  EXPECT_NE(std::string::npos, Log().find("phone rings with no ring tone set")) << Log();
}

TEST_F(RilTest, RadioOffIsNotifiedAndKeepsCallsOutUntilItIsOnAgain) {
  BYTE buffer[kBufferBytes];
  // Nothing is fetched while Radio waits, so radio.exe waits its full 2000 ms for the clients and
  // still exits with 0.
  ASSERT_EQ(0u, Radio(L"off"));
  ASSERT_TRUE(Fetch(buffer));
  EXPECT_EQ(ril::kNotifyRadioEquipmentState, Word(buffer, ril::kNotifyCodeOffset));
  EXPECT_EQ(4u, Word(buffer, ril::kNotifySizeOffset));
  EXPECT_EQ(ril::kEquipmentOff, Word(buffer, ril::kNotifyHeaderBytes));

  // A refused call exits with 1 before anything is broadcast, so the queue stays empty.
  EXPECT_EQ(1u, Radio(L"call 5551234"));
  EXPECT_FALSE(Fetch(buffer));
  EXPECT_NE(std::string::npos, Log().find("incoming call from 5551234 not taken: the radio is off"));

  ASSERT_EQ(0u, Radio(L"on"));
  ASSERT_TRUE(Fetch(buffer));
  EXPECT_EQ(ril::kEquipmentOn, Word(buffer, ril::kNotifyHeaderBytes));
  const std::string log = Log();
  EXPECT_LT(log.find("radio off"), log.find("radio on")) << log;
}

TEST_F(RilTest, MalformedRequestsFailAndLeaveTheQueueAlone) {
  const wchar_t unterminated[4] = {L'a', L'b', L'c', L'd'};
  wchar_t name[130];
  DWORD got = 0;
  // Each row breaks one rule of registration. In "zero inside" the 12 bytes are six characters
  // with the first zero at index 2 instead of 5. The last row passes the name check and takes a
  // slot, which the driver gives back when the event name does not fit in 4 bytes.
  const struct {
    const char* label;
    const void* in;
    DWORD inSize;
    DWORD outSize;
  } kRegistrations[] = {
      {"no zero at the end", unterminated, sizeof(unterminated), sizeof(name)},
      {"odd size", toneward::kRadioClientName, sizeof(toneward::kRadioClientName) - 1, sizeof(name)},
      {"zero inside", L"ab\0cd", 12, sizeof(name)},
      {"no input", nullptr, 0, sizeof(name)},
      {"output too small for the event name", toneward::kRadioClientName, sizeof(toneward::kRadioClientName), 4},
  };
  // A second handle, since registering again on radio_ would drop its slot and queue.
  HANDLE other = CreateFileW(ril::kRadioDevice, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, other);
  for (const auto& r : kRegistrations) {
    SCOPED_TRACE(r.label);
    EXPECT_FALSE(DeviceIoControl(other, ril::kRegisterCode, const_cast<void*>(r.in), r.inSize, name, r.outSize,
                                 &got, nullptr));
  }
  EXPECT_FALSE(DeviceIoControl(other, 0x03000018, nullptr, 0, name, sizeof(name), &got, nullptr));
  CloseHandle(other);

  // A buffer too small for the payload is refused and the notification waits.
  ASSERT_EQ(0u, Radio(L"off"));
  BYTE buffer[kBufferBytes];
  // Holds the header and 2 bytes of the 4-byte payload, which needs 20 in all.
  const DWORD small = 18;
  memcpy(buffer, &small, sizeof(small));
  SetLastError(0xdeadbeef);
  EXPECT_FALSE(DeviceIoControl(radio_, ril::kFetchCode, nullptr, 0, buffer, 16, &got, nullptr));
  EXPECT_EQ(static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER), GetLastError());
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(event_, 0));
  // A size argument below the 16 header bytes is refused before the queue is looked at.
  EXPECT_FALSE(DeviceIoControl(radio_, ril::kFetchCode, nullptr, 0, buffer, 8, &got, nullptr));
  EXPECT_TRUE(Fetch(buffer));

  // Only an existing device opens; other names are files.
  EXPECT_EQ(INVALID_HANDLE_VALUE, CreateFileW(ril::kRadioDevice, GENERIC_READ, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
  HANDLE file = CreateFileW(L"\\Temp\\plain.txt", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, file);
  // This handle is not in the driver's table, so the close goes on to the desktop's call.
  EXPECT_TRUE(CloseHandle(file));
  EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(L"\\Temp\\plain.txt"));
}

}  // namespace
