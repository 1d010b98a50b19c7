// The contacts program on the device: the store's contacts listed, and the
// registered menu extension PimMenu, which opens the ring tone settings on
// the one selected contact and does nothing for two.
#include <windows.h>
#include <commctrl.h>

#include <string>

#include "contacts.h"
#include "device_input.h"
#include "device_shell.h"
#include "device_test.h"
#include "process_controls.h"
#include "resource.h"
#include "tonedesk.h"

namespace {

using device_input::DeviceTap;

constexpr char kCards[] =
    "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ann Able\r\nUID:4101\r\nTEL:5550100\r\nEND:VCARD\r\n"
    "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Bob Baker\r\nUID:4102\r\nTEL:5550200\r\nEND:VCARD\r\n";

class ContactsTest : public harness::DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    ASSERT_TRUE(WriteFile(L"\\Temp\\cards.vcf", kCards));
    ASSERT_EQ(0u, WaitForExit(StartProgram(L"\\Windows\\pimload.exe", L"\\Temp\\cards.vcf")));
    ASSERT_NE(nullptr, StartProgram(contacts::kContactsProgram));
    main_ = harness::WaitForWindow(contacts::kContactsClass);
    ASSERT_NE(nullptr, main_);
    // The list and the menu bar are made while the window is being created.
    ASSERT_TRUE(harness::WaitUntil([&] { return Toolbar() != nullptr; }, 5000));
    list_ = GetDlgItem(main_, contacts::kContactListId);
    ASSERT_NE(nullptr, list_);
  }
  void TearDown() override {
    // ToneDesk was started by the extension, not by the test.
    harness::EndProgramOfWindow(tonedesk::kMainClass);
    EndPrograms();
    DeviceTest::TearDown();
  }
  static bool WriteFile(const wchar_t* path, const char* text) {
    HANDLE f = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const bool ok = ::WriteFile(f, text, static_cast<DWORD>(strlen(text)), &written, nullptr) && written == strlen(text);
    CloseHandle(f);
    return ok;
  }
  HWND Toolbar() const { return harness::MenuBarToolbar(main_); }
  void TapRow(int row) {
    RECT r = harness::RemoteRect(list_, LVM_GETITEMRECT, row, LVIR_LABEL);
    ASSERT_LT(r.top, r.bottom);
    DeviceTap(r.left + 10, (r.top + r.bottom) / 2);
  }
  // Taps "Tools" on the menu bar, then the extension's entry, the first of the menu.
  void PickExtensionEntry() {
    HWND toolbar = Toolbar();
    ASSERT_NE(nullptr, toolbar);
    ASSERT_TRUE(harness::TapMenuEntry(toolbar, 0));
  }
  int SelectedCount() const { return static_cast<int>(SendMessageW(list_, LVM_GETSELECTEDCOUNT, 0, 0)); }

  HWND main_ = nullptr;
  HWND list_ = nullptr;
};

TEST_F(ContactsTest, TheExtensionsEntryOpensTheRingToneSettingsOnTheOneSelectedContact) {
  ASSERT_EQ(2, ListView_GetItemCount(list_));
  EXPECT_EQ(L"Ann Able", harness::ListViewText(list_, 0, 0));
  EXPECT_EQ(L"Bob Baker", harness::ListViewText(list_, 1, 0));

  // Two contacts selected: the extension does nothing.
  TapRow(0);
  LVITEMW item = {};
  item.stateMask = LVIS_SELECTED;
  item.state = LVIS_SELECTED;
  harness::CRemoteBuffer buffer(list_, sizeof(item));
  ASSERT_TRUE(buffer.Write(&item, sizeof(item)));
  SendMessageW(list_, LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(buffer.Address()));
  ASSERT_TRUE(harness::WaitUntil([&] { return SelectedCount() == 2; }, 3000));
  PickExtensionEntry();
  ASSERT_FALSE(HasFailure());
  EXPECT_EQ(nullptr, harness::WaitForWindow(tonedesk::kMainClass, 2000)) << "ToneDesk opened for two contacts";

  // One: ToneDesk opens on it.
  TapRow(1);
  ASSERT_TRUE(harness::WaitUntil([&] { return SelectedCount() == 1; }, 3000));
  PickExtensionEntry();
  ASSERT_FALSE(HasFailure());
  HWND settings = harness::WaitForWindow(tonedesk::kMainClass, 10000);
  ASSERT_NE(nullptr, settings);
  HWND page = nullptr;
  ASSERT_TRUE(harness::WaitUntil([&] {
    for (HWND p = FindWindowExW(settings, nullptr, L"#32770", nullptr); p; p = FindWindowExW(settings, p, L"#32770", nullptr))
      if (GetDlgItem(p, IDC_CONTACT_NAME)) page = p;
    return page && harness::ControlText(GetDlgItem(page, IDC_CONTACT_NAME)) == L"Bob Baker";
  }, 10000));
}

}  // namespace
