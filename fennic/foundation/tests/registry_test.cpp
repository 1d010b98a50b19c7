// CRegistry as the programs without Fennic link it: the length protocol of
// strings and names, the type rules of DWORDs and blobs, the read-only rule,
// reopening, enumeration, the markers, and root-relative subkey paths.
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "device_test.h"
#include "registry.h"

namespace {

const wchar_t kTestKey[] = L"SOFTWARE\\KOVI\\RegistryTest";

// Keeps a second handle to the test key, opened through the platform, so tests can plant values
// CRegistry would not write itself and check its work independently.
class RegistryTest : public harness::DeviceTest {
 protected:
  void SetUp() override {
    harness::DeviceTest::SetUp();
    // Creates the key if it is missing. Full access is needed because tests also add subkeys
    // through this handle.
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_LOCAL_MACHINE, kTestKey, 0, nullptr, 0,
                                             KEY_ALL_ACCESS, nullptr, &raw_, nullptr));
  }
  void TearDown() override {
    // Closed before the base class tears down, the reverse of the order in SetUp.
    RegCloseKey(raw_);
    harness::DeviceTest::TearDown();
  }
  // Stores a value straight through the platform, whatever its type and size.
  void Put(const wchar_t* name, DWORD type, const void* data, DWORD bytes) {
    ASSERT_EQ(ERROR_SUCCESS,
              RegSetValueExW(raw_, name, 0, type, static_cast<const BYTE*>(data), bytes));
  }
  void PutString(const wchar_t* name, const std::wstring& text) {
    // The size is in bytes and includes the terminator, so "abc" takes (3 + 1) * 2 = 8.
    Put(name, REG_SZ, text.c_str(), static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
  }
  // True when the platform holds a value of that name in the test key.
  bool Exists(const wchar_t* name) {
    // With no place given for type, data or size, the query only tells whether the value is there.
    return RegQueryValueExW(raw_, name, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
  }

  HKEY raw_ = nullptr;
};

TEST_F(RegistryTest, ReadStringReportsTheNeededLengthWhenTheBufferIsMissingOrShort) {
  PutString(L"Three", L"abc");
  CRegistry reg;
  // The third argument makes the object read-only, the fourth asks for a missing key to be
  // created. Neither creation nor writing is needed here.
  ASSERT_EQ(1, reg.Open(HKEY_LOCAL_MACHINE, kTestKey, 1, 0, 0, 0));
  // Lengths are in characters with the terminator, so "abc" needs 4. That number comes back in all
  // cases, also when the call fails, so a caller can ask first without a buffer and then allocate.
  const struct {
    DWORD length;
    bool withBuffer;
    BOOL result;
    const wchar_t* text;  // buffer contents afterwards
  } kCases[] = {
      {3, true, 0, L"zzzzzzz"},
      {4, true, 1, L"abc"},
      {64, true, 1, L"abc"},
      {4, false, 0, L"zzzzzzz"},
      {0, false, 0, L"zzzzzzz"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << "length " << c.length << " buffer " << c.withBuffer);
    // A failing call must leave this filling as it is; not even a part of the text may be copied.
    wchar_t buffer[8] = L"zzzzzzz";
    DWORD length = c.length;
    EXPECT_EQ(c.result, reg.ReadString(L"Three", c.withBuffer ? buffer : nullptr, &length));
    EXPECT_EQ(4u, length);
    EXPECT_STREQ(c.text, buffer);
  }
}

TEST_F(RegistryTest, ReadStringTakesValuesUpTo261CharactersAndRefusesLongerOnes) {
  // 261 characters and the terminator make 262. Above that the call fails without reporting a
  // needed length: 999 stays, unlike with a buffer that is merely too short.
  const struct {
    size_t chars;
    BOOL result;
    DWORD lengthAfter;
  } kCases[] = {{261, 1, 262}, {262, 0, 999}, {300, 0, 999}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.chars);
    std::wstring text(c.chars, L'x');
    PutString(L"Long", text);
    CRegistry reg;
    ASSERT_EQ(1, reg.Open(HKEY_LOCAL_MACHINE, kTestKey, 1, 0, 0, 0));
    // Roomy enough for the 300-character text too, so a refusal does not come from a lack of
    // space.
    wchar_t buffer[400] = {};
    DWORD length = 999;
    EXPECT_EQ(c.result, reg.ReadString(L"Long", buffer, &length));
    EXPECT_EQ(c.lengthAfter, length);
    if (c.result) {
      EXPECT_EQ(text, buffer);
    }
  }
}

TEST_F(RegistryTest, ReadStringEndsAValueStoredWithoutTerminatorInsideTheBuffer) {
  // Written by some other program without its terminator: 3 characters, 6 bytes.
  Put(L"Bare", REG_SZ, L"xyz", 6);
  CRegistry reg;
  ASSERT_EQ(1, reg.Open(HKEY_LOCAL_MACHINE, kTestKey, 1, 0, 0, 0));
  wchar_t buffer[4] = {L'q', L'q', L'q', L'q'};
  // Three places hold the characters but not the terminator that ReadString adds. The first call
  // therefore fails and sets the length to 4, which the second call then uses.
  DWORD length = 3;
  EXPECT_EQ(0, reg.ReadString(L"Bare", buffer, &length));
  EXPECT_EQ(4u, length);
  EXPECT_EQ(1, reg.ReadString(L"Bare", buffer, &length));
  EXPECT_STREQ(L"xyz", buffer);
}

TEST_F(RegistryTest, ReadDWORDTakesFourBytesOfDwordOrBinaryOnly) {
  const DWORD k4 = 0x12345678;
  const BYTE k8[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  // The size decides as well as the type: binary data counts as a DWORD only with exactly four
  // bytes, so three and eight are refused.
  Put(L"Dword", REG_DWORD, &k4, 4);
  Put(L"Binary4", REG_BINARY, &k4, 4);
  Put(L"Binary3", REG_BINARY, &k4, 3);
  Put(L"Binary8", REG_BINARY, k8, 8);
  PutString(L"Text", L"abc");
  const struct {
    const wchar_t* name;
    BOOL result;
    DWORD value;
  } kCases[] = {
      {L"Dword", 1, k4},         {L"Binary4", 1, k4},       {L"Binary3", 0, 0xdeadbeef},
      {L"Binary8", 0, 0xdeadbeef}, {L"Text", 0, 0xdeadbeef}, {L"Missing", 0, 0xdeadbeef},
  };
  CRegistry reg;
  ASSERT_EQ(1, reg.Open(HKEY_LOCAL_MACHINE, kTestKey, 1, 0, 0, 0));
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.name);
    // Set anew for each case, so a failing read that touched the variable would show.
    DWORD value = 0xdeadbeef;
    EXPECT_EQ(c.result, reg.ReadDWORD(c.name, &value));
    EXPECT_EQ(c.value, value);
  }
}

TEST_F(RegistryTest, ValuesWrittenComeBackWithTheirPlatformTypes) {
  CRegistry reg;
  ASSERT_EQ(1, reg.Open(HKEY_LOCAL_MACHINE, kTestKey, 0, 0, 0, 0));
  const BYTE blob[5] = {9, 8, 7, 6, 5};
  ASSERT_EQ(1, reg.WriteString(L"S", L"hello"));
  ASSERT_EQ(1, reg.WriteDWORD(L"D", 42));
  ASSERT_EQ(1, reg.WriteBlob(L"B", blob, sizeof(blob)));

  // "hello" is stored with its terminator: (5 + 1) * 2 = 12 bytes.
  const struct {
    const wchar_t* name;
    DWORD type;
    DWORD bytes;
  } kStored[] = {{L"S", REG_SZ, 12}, {L"D", REG_DWORD, 4}, {L"B", REG_BINARY, 5}};
  for (const auto& c : kStored) {
    SCOPED_TRACE(testing::Message() << c.name);
    DWORD type = 0, bytes = 0;
    ASSERT_EQ(ERROR_SUCCESS, RegQueryValueExW(raw_, c.name, nullptr, &type, nullptr, &bytes));
    EXPECT_EQ(c.type, type);
    EXPECT_EQ(c.bytes, bytes);
  }

  BYTE back[8] = {};
  DWORD length = sizeof(back);
  EXPECT_EQ(1, reg.ReadBlob(L"B", back, &length));
  // The length went in as the capacity of 8 bytes and comes back as the size of the blob.
  EXPECT_EQ(5u, length);
  EXPECT_EQ(0, memcmp(blob, back, 5));
  // A blob must be stored as binary.
  length = sizeof(back);
  EXPECT_EQ(0, reg.ReadBlob(L"S", back, &length));
  // A buffer too small for the blob fails.
  length = 2;
  EXPECT_EQ(0, reg.ReadBlob(L"B", back, &length));
}

TEST_F(RegistryTest, ReadOnlyObjectRefusesWritesButDeletes) {
  PutString(L"Old", L"x");
  HKEY sub = nullptr;
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(raw_, L"Child", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                           &sub, nullptr));
  RegCloseKey(sub);

  // Opened read-only but with create: the key is opened with full access and
  // only the flag blocks the writes.
  CRegistry reg;
  ASSERT_EQ(1, reg.Open(HKEY_LOCAL_MACHINE, kTestKey, 1, 1, 0, 0));
  const BYTE blob[2] = {1, 2};
  EXPECT_EQ(0, reg.WriteString(L"New", L"y"));
  EXPECT_EQ(0, reg.WriteDWORD(L"NewD", 1));
  EXPECT_EQ(0, reg.WriteBlob(L"NewB", blob, 2));
  // Looks through the raw handle: a refused write must not only report failure but also leave
  // nothing behind.
  EXPECT_FALSE(Exists(L"New"));
  EXPECT_FALSE(Exists(L"NewD"));
  EXPECT_FALSE(Exists(L"NewB"));

  // Deleting does not look at the read-only flag, so the flag protects against writes only.
  EXPECT_EQ(1, reg.DeleteValue(L"Old"));
  EXPECT_FALSE(Exists(L"Old"));
  EXPECT_EQ(1, reg.DeleteSubKey(L"Child"));
  EXPECT_NE(ERROR_SUCCESS, RegOpenKeyExW(raw_, L"Child", 0, KEY_READ, &sub));
  // The value is already gone, and deleting a missing one is a failure.
  EXPECT_EQ(0, reg.DeleteValue(L"Old"));
}

TEST_F(RegistryTest, OpenClosesTheHeldKeyFirstEvenWhenTheSecondOpenFails) {
  CRegistry reg;
  ASSERT_EQ(1, reg.Open(HKEY_LOCAL_MACHINE, kTestKey, 0, 0, 0, 0));
  // Kept so that its fate can be checked after the object has let go of it.
  HKEY first = reg.GetHandle();
  EXPECT_EQ(HKEY_LOCAL_MACHINE, reg.GetBaseHandle());
  EXPECT_EQ(first, static_cast<HKEY>(reg));

  // A null path fails before anything is touched.
  EXPECT_EQ(0, reg.Open(HKEY_LOCAL_MACHINE, nullptr, 0, 0, 0, 0));
  EXPECT_EQ(1, reg.IsOpen());

  // Unlike the null path, a path that is merely missing costs the object its old key: it is closed
  // before the new one is tried.
  EXPECT_EQ(0, reg.Open(HKEY_LOCAL_MACHINE, L"SOFTWARE\\KOVI\\RegistryTest\\Missing", 0, 0, 0, 0));
  EXPECT_EQ(0, reg.IsOpen());
  // The first key's handle was given back to the platform.
  EXPECT_NE(ERROR_SUCCESS, RegCloseKey(first));
  EXPECT_EQ(1, reg.Close());
}

TEST_F(RegistryTest, EveryOperationFailsOnAClosedObjectOrWithoutAName) {
  // The value exists, so the closed object's failures cannot be put down to a missing name.
  PutString(L"S", L"abc");
  CRegistry closed;
  CRegistry open;
  ASSERT_EQ(1, open.Open(HKEY_LOCAL_MACHINE, kTestKey, 0, 0, 0, 0));
  EXPECT_EQ(1, closed.Close());
  // The two objects separate the two causes: the closed one gets a valid name, the open one a null
  // name.
  for (CRegistry* reg : {&closed, &open}) {
    SCOPED_TRACE(reg == &open ? "open, null names" : "closed");
    const wchar_t* name = reg == &open ? nullptr : L"S";
    wchar_t buffer[8] = {};
    DWORD length = 8;
    DWORD value = 0;
    BYTE blob[4] = {};
    EXPECT_EQ(0, reg->WriteString(name, L"x"));
    EXPECT_EQ(0, reg->ReadString(name, buffer, &length));
    // The call gives up before it looks at the value, so no needed length is reported.
    EXPECT_EQ(8u, length);
    EXPECT_EQ(0, reg->WriteDWORD(name, 1));
    EXPECT_EQ(0, reg->ReadDWORD(name, &value));
    EXPECT_EQ(0, reg->WriteBlob(name, blob, 4));
    length = 4;
    EXPECT_EQ(0, reg->ReadBlob(name, blob, &length));
    EXPECT_EQ(0, reg->DeleteValue(name));
    EXPECT_EQ(0, reg->DeleteSubKey(name));
  }
  wchar_t buffer[8];
  DWORD length = 8;
  // Enumeration takes an index and no name, so only the closed object is tried here.
  EXPECT_EQ(0, closed.EnumKeys(buffer, &length, 0));
  EXPECT_EQ(0, closed.EnumValues(buffer, &length, 0));
  // The DeleteValue call on the closed object must not have reached the key.
  EXPECT_TRUE(Exists(L"S"));
}

TEST_F(RegistryTest, EnumerationNamesEachEntryOnceAndEndsAfterTheLast) {
  // Each name is used for a subkey and for a value, so the same expected list serves both
  // enumerations.
  for (const wchar_t* name : {L"Alpha", L"Beta", L"Gamma"}) {
    HKEY sub = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(raw_, name, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                             &sub, nullptr));
    RegCloseKey(sub);
    PutString(name, L"v");
  }
  CRegistry reg;
  ASSERT_EQ(1, reg.Open(HKEY_LOCAL_MACHINE, kTestKey, 1, 0, 0, 0));
  using Enum = BOOL (CRegistry::*)(wchar_t*, DWORD*, DWORD);
  // Both methods have the same signature, so a member pointer runs the same checks on each.
  for (Enum e : {&CRegistry::EnumKeys, &CRegistry::EnumValues}) {
    SCOPED_TRACE(e == &CRegistry::EnumKeys ? "keys" : "values");
    std::vector<std::wstring> seen;
    for (DWORD i = 0; i < 3; ++i) {
      wchar_t name[32] = {};
      DWORD length = 32;
      ASSERT_EQ(1, (reg.*e)(name, &length, i)) << i;
      // The length returned includes the terminator, 5 for "Beta", where the platform's own
      // enumeration calls leave it out.
      EXPECT_EQ(wcslen(name) + 1, length);
      seen.push_back(name);
    }
    // The order of enumeration is not fixed, so a sorted copy is compared. The original order is
    // kept because the name at index 0 is needed again below.
    std::vector<std::wstring> sorted = seen;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ((std::vector<std::wstring>{L"Alpha", L"Beta", L"Gamma"}), sorted);
    wchar_t name[32] = L"sentinel";
    DWORD length = 32;
    // Index 3 is one past the last entry; the unchanged length tells this end apart from a buffer
    // that is too short.
    EXPECT_EQ(0, (reg.*e)(name, &length, 3));
    EXPECT_EQ(32u, length);
    // A short buffer learns the length it needs and is left alone.
    length = 2;
    EXPECT_EQ(0, (reg.*e)(name, &length, 0));
    EXPECT_EQ(seen[0].size() + 1, length);
    EXPECT_STREQ(L"sentinel", name);
  }
}

TEST_F(RegistryTest, MarkerReadsVREGWhileAliveAndREGWithUnderscoreAfterDestruction) {
  // Raw storage outlives the object in it, so the marker bytes can still be read after the
  // destructor has run.
  alignas(CRegistry) unsigned char memory[sizeof(CRegistry)];
  CRegistry* reg = new (memory) CRegistry;
  ASSERT_EQ(1, reg->Open(HKEY_LOCAL_MACHINE, kTestKey, 1, 0, 0, 0));
  // The marker has to be the first four bytes of the object. A virtual function in the class would
  // put a table pointer there and move it.
  EXPECT_EQ(0, memcmp(memory, "VREG", 4));
  // An object built by placement new is ended by calling its destructor directly; the storage
  // belongs to the test. Only the first marker byte changes, from V to an underscore.
  reg->~CRegistry();
  EXPECT_EQ(0, memcmp(memory, "_REG", 4));
}

TEST_F(RegistryTest, SubkeyPathFromTheRootNamesTheSameKeyAsWithoutTheBackslash) {
  // The desktop registry itself refuses the handheld's root-relative form.
  HKEY direct = nullptr;
  LONG refused = RegCreateKeyExW(HKEY_CURRENT_USER, L"\\ControlPanel\\Sounds\\RingTone0", 0,
                                 nullptr, 0, KEY_ALL_ACCESS, nullptr, &direct, nullptr);
  if (refused == ERROR_SUCCESS) RegCloseKey(direct);
  // This refusal makes the rest meaningful: when CRegistry succeeds with the same path, it must
  // have dealt with the leading backslash itself.
  EXPECT_NE(ERROR_SUCCESS, refused);

  {
    CRegistry reg;
    ASSERT_EQ(1, reg.Open(HKEY_CURRENT_USER, L"\\ControlPanel\\Sounds\\RingTone0", 0, 1, 0, 0));
    // The text starts with a backslash too and has to come back unchanged: only key paths are
    // treated this way, not values.
    EXPECT_EQ(1, reg.WriteString(L"Sound", L"\\Windows\\Rings\\a.wav"));
  }
  CRegistry plain;
  // Opened without create, so this succeeds only if the key made above is the very same one.
  ASSERT_EQ(1, plain.Open(HKEY_CURRENT_USER, L"ControlPanel\\Sounds\\RingTone0", 1, 0, 0, 0));
  wchar_t sound[64] = {};
  DWORD length = 64;
  EXPECT_EQ(1, plain.ReadString(L"Sound", sound, &length));
  EXPECT_STREQ(L"\\Windows\\Rings\\a.wav", sound);

  CRegistry parent;
  ASSERT_EQ(1, parent.Open(HKEY_CURRENT_USER, L"\\ControlPanel\\Sounds", 0, 0, 0, 0));
  // The leading backslash is dropped here too, so the name means a child of the open key and not
  // one below the root.
  EXPECT_EQ(1, parent.DeleteSubKey(L"\\RingTone0"));
  // plain still held the deleted key. Open closes that first and then fails, as the path no longer
  // exists.
  EXPECT_EQ(0, plain.Open(HKEY_CURRENT_USER, L"ControlPanel\\Sounds\\RingTone0", 1, 0, 0, 0));
}

}  // namespace
