// What the tests that drive PlxOption share: its start through the shell,
// taps on its page editor and command bar, the rows it shows, its closing,
// and a booted Today screen on which a person watches the pages change.
//
// Names in this file:
//   kPlxOption, kStartMenuShortcut, kSwitcher, kOwnTemplateDll, kSamples
//   RegisterItem, TapCentre, WaitForVisible, StartupShortcut, kOcean, kEmber
//   PlxOptionTest          PlxOption started and driven by taps
//   TodayPagesScreenTest   the same on a booted Today screen with the themes
#pragma once
#include <windows.h>
#include <commctrl.h>
#include <shlobj.h>

#include <string>
#include <vector>

#include "aygshell.h"
#include "aygshell_private.h"
#include "coredll.h"
#include "device_input.h"
#include "device_shell_private.h"
#include "device_test.h"
#include "file_picker.h"
#include "page_editor.h"
#include "plexa_registry.h"
#include "plxoption.h"
#include "process_controls.h"
#include "resource.h"
#include "tests/shell_session.h"
#include "today_host.h"
#include "today_pages.h"

namespace plxoption_session {

using device_input::DeviceTap;
using harness::Narrow;
using harness::WaitUntil;
using namespace plexa_test;

constexpr wchar_t kPlxOption[] = L"\\Windows\\PlxOption.exe";
constexpr wchar_t kStartMenuShortcut[] = L"\\Windows\\Start Menu\\Programs\\PlxOption.lnk";
constexpr wchar_t kSwitcher[] = L"\\Windows\\PlxWin.exe";
constexpr wchar_t kOwnTemplateDll[] = L"\\Windows\\PlxApplet.dll";
constexpr int kMessageBoxText = 0xFFFF;
constexpr DWORD kCloseWaitMs = 20000;

struct SampleItem {
  const wchar_t* name;
  const wchar_t* dll;
  DWORD order;
};
// As the device image registers them.
inline const SampleItem kSamples[] = {
    {L"Owner Info", L"\\Windows\\TodayOwner.dll", 10},
    {L"Calendar", L"\\Windows\\TodayCalendar.dll", 20},
    {L"Battery", L"\\Windows\\TodayBattery.dll", 30},
};

inline void RegisterItem(const std::wstring& key, const wchar_t* dll, DWORD type, DWORD enabled, DWORD order) {
  if (dll) SetString(HKEY_LOCAL_MACHINE, key, plexa::kValueDll, dll);
  SetDword(HKEY_LOCAL_MACHINE, key, plexa::kValueType, type);
  SetDword(HKEY_LOCAL_MACHINE, key, plexa::kValueEnabled, enabled);
  SetDword(HKEY_LOCAL_MACHINE, key, plexa::kValueOrder, order);
}

inline void TapCentre(const RECT& r) { DeviceTap((r.left + r.right) / 2, (r.top + r.bottom) / 2); }

// A visible top-level window of a class and title (holding a control), waited for.
inline HWND WaitForVisible(const wchar_t* cls, const wchar_t* title, int child = 0, DWORD timeoutMs = 8000) {
  return harness::WaitForVisible(cls, 0, title, timeoutMs, child);
}

// The switcher's shortcut in the Startup folder.
inline std::wstring StartupShortcut() {
  wchar_t folder[MAX_PATH] = {};
  if (!SHGetSpecialFolderPathW(nullptr, folder, CSIDL_STARTUP, FALSE)) return L"";
  return std::wstring(folder) + L"\\" + plxoption::kSwitcherShortcut;
}

class PlxOptionTest : public harness::DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    for (const SampleItem& item : kSamples) RegisterItem(Item(item.name), item.dll, 4, 1, item.order);
    // The suite's own item as the installation lays it down.
    RegisterItem(plexa::kOwnItemTemplateKey, kOwnTemplateDll, 4, 1, 1);
    DeleteFileW(StartupShortcut().c_str());
  }
  void TearDown() override {
    DeviceTest::TearDown();
    harness::EndProgramOfWindow(plxoption::kSwitcherClass);
    devshell::EndDeviceShell();
    DeleteFileW(StartupShortcut().c_str());
  }

  // Starts PlxOption as the shell does and waits for its page editor and command bar.
  void Open(const wchar_t* args = nullptr, const wchar_t* path = kPlxOption) {
    const HWND previous = main_;
    process_ = StartProgram(path, args);
    ASSERT_NE(nullptr, process_);
    WaitForOpened(previous);
  }
  // Waits for the window of a copy started after the one of previous, and for
  // its page editor and command bar.
  void WaitForOpened(HWND previous) {
    // A copy running before hands over and goes: the window wanted is the new one's.
    ASSERT_TRUE(WaitUntil([&] {
      main_ = FindWindowW(plxoption::kPlexaClass, nullptr);
      return main_ && main_ != previous;
    }, 10000));
    ASSERT_TRUE(WaitUntil([&] { return Page(IDC_ITEMS) && Toolbar(); }, 8000));
  }
  // Closes as another program does (WM_COMMAND 2) and waits for the program to end.
  void Close() {
    PostMessageW(main_, WM_COMMAND, plxoption::kHandOverCommand, 0);
    EXPECT_TRUE(WaitUntil([&] { return WaitForSingleObject(process_, 0) == WAIT_OBJECT_0; }, kCloseWaitMs));
  }
  // Taps the caption OK at the task bar's right end and waits for the program to end.
  void TapOk() {
    HWND ok = WaitForVisible(aygshell::kDoneButtonClass, nullptr);
    ASSERT_NE(nullptr, ok);
    RECT r;
    GetWindowRect(ok, &r);
    TapCentre(r);
    EXPECT_TRUE(WaitUntil([&] { return WaitForSingleObject(process_, 0) == WAIT_OBJECT_0; }, kCloseWaitMs));
  }
  HWND Toolbar() const { return harness::MenuBarToolbar(main_); }
  // The visible page of the main window that holds control.
  HWND Page(int control) const { return harness::VisiblePageWith(main_, control); }
  HWND List() const { return GetDlgItem(Page(IDC_ITEMS), IDC_ITEMS); }
  HWND EditorControl(int id) const { return GetDlgItem(Page(IDC_ITEMS), id); }

  // The rows as "text" or "text*" for a checked one, top to bottom.
  std::vector<std::string> Rows() const {
    std::vector<std::string> rows;
    HWND list = List();
    const int count = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      const UINT state = static_cast<UINT>(SendMessageW(list, LVM_GETITEMSTATE, i, LVIS_STATEIMAGEMASK));
      rows.push_back(Narrow(harness::ListViewText(list, i, 0)) + ((state >> 12) == 2 ? "*" : ""));
    }
    return rows;
  }
  static std::string Joined(const std::vector<std::string>& rows) {
    std::string s;
    for (const auto& r : rows) s += r + ";";
    return s;
  }
  // Waits until the rows read so.
  bool RowsAre(const std::string& expected) const {
    return WaitUntil([&] { return Joined(Rows()) == expected; }, 5000);
  }
  // Taps a row's text; with check, its check box.
  void TapRow(int row, bool check = false) {
    HWND list = List();
    ASSERT_NE(nullptr, list);
    RECT r = harness::RemoteRect(list, LVM_GETITEMRECT, row, LVIR_BOUNDS);
    ASSERT_LT(r.top, r.bottom);
    DeviceTap(check ? r.left + 9 : r.left + 40, (r.top + r.bottom) / 2);
    if (!check)
      ASSERT_TRUE(WaitUntil([&] { return SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED) == row; }, 3000));
  }
  // Taps a control once it is enabled and really owns the point tapped.
  void TapControl(HWND control) {
    ASSERT_NE(nullptr, control);
    RECT r = {};
    ASSERT_TRUE(WaitUntil([&] {
      GetWindowRect(control, &r);
      const POINT centre = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
      return IsWindowEnabled(control) && IsWindowVisible(control) && WindowFromPoint(centre) == control;
    }, 5000));
    TapCentre(r);
  }
  // Taps a button of the command bar once the bar really owns its place.
  void TapBarButton(UINT command) {
    HWND toolbar = nullptr;
    RECT r = {};
    ASSERT_TRUE(WaitUntil([&] {
      toolbar = Toolbar();
      const LRESULT index = toolbar ? SendMessageW(toolbar, TB_COMMANDTOINDEX, command, 0) : -1;
      if (index < 0) return false;
      r = harness::RemoteRect(toolbar, TB_GETITEMRECT, index);
      const POINT centre = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
      return r.left < r.right && WindowFromPoint(centre) == toolbar;
    }, 5000)) << "the command bar's button " << command << " is not on the screen";
    TapCentre(r);
  }
  // Which of Option, Up, Down and Remove are enabled, as "OUDR" with "-" for a disabled one.
  std::string Buttons() const {
    std::string s;
    const struct {
      int id;
      char name;
    } buttons[] = {{IDC_OPTION, 'O'}, {IDC_UP, 'U'}, {IDC_DOWN, 'D'}, {IDC_REMOVE, 'R'}};
    for (const auto& b : buttons) s += IsWindowEnabled(EditorControl(b.id)) ? b.name : '-';
    return s;
  }
  bool ButtonsAre(const std::string& expected) const {
    return WaitUntil([&] { return Buttons() == expected; }, 3000);
  }
  // The message box of that caption: its text; then the button answer closes it.
  std::wstring AnswerMessageBox(const wchar_t* caption, int answer = IDOK) {
    HWND box = WaitForVisible(L"#32770", caption, kMessageBoxText);
    if (!box) return L"<no message box>";
    const std::wstring text = harness::ControlText(GetDlgItem(box, kMessageBoxText));
    PostMessageW(box, WM_COMMAND, answer, 0);
    WaitUntil([&] { return !IsWindow(box); }, 3000);
    return text;
  }

  HANDLE process_ = nullptr;
  HWND main_ = nullptr;
};

// The Today screen as a person sees it while making and switching pages.
class TodayPagesScreenTest : public PlxOptionTest {
 protected:
  void SetUp() override {
    PlxOptionTest::SetUp();
    // The theme class as the device image registers it.
    SetString(HKEY_CLASSES_ROOT, L"tdyskin\\shell\\open\\command", L"", L"\"D:\\Windows\\tdyskin.exe\" \"%1\"");
    ASSERT_NE(nullptr, StartProgram(devshell::kShellProgram));
    ASSERT_NE(nullptr, harness::WaitForWindow(devshell::kTodayClass, 10000));
    ASSERT_TRUE(WaitUntil([] { return harness::DeviceLogText().find("item loaded Battery") != std::string::npos; }, 10000));
    // A theme copies its pictures over the device's watermarks; the next test
    // starts from the device's own.
    for (int i = 0; i < 2; ++i) watermarks_[i] = harness::ReadFileBytes(plexa::kThemeArtwork[i]);
  }
  void TearDown() override {
    PlxOptionTest::TearDown();
    for (int i = 0; i < 2; ++i) {
      if (watermarks_[i].empty()) continue;
      SetFileAttributesW(plexa::kThemeArtwork[i], FILE_ATTRIBUTE_NORMAL);
      HANDLE f = CreateFileW(plexa::kThemeArtwork[i], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
      DWORD written = 0;
      EXPECT_TRUE(f != INVALID_HANDLE_VALUE && WriteFile(f, watermarks_[i].data(), static_cast<DWORD>(watermarks_[i].size()),
                                                          &written, nullptr));
      if (f != INVALID_HANDLE_VALUE) CloseHandle(f);
    }
  }
  // Chooses a theme by taps: its check box, then the path typed into the field.
  void TypeTheme(const wchar_t* path) {
    TapControl(EditorControl(IDC_THEME_ON));
    HWND field = EditorControl(IDC_THEME);
    TapControl(field);
    device_input::DeviceType(path);
    EXPECT_TRUE(WaitUntil([&] { return harness::ControlText(field) == path; }, 5000)) << Narrow(harness::ControlText(field));
  }
  // In the open PlxOption, by taps: page 1 everything but the calendar, on
  // the blue theme; page 2 the battery alone, without the date line, on the
  // orange theme. PlxOption stays open on page 2.
  void MakeTwoPagesByTaps() {
    ASSERT_TRUE(RowsAre("Date*;Owner Info*;Calendar*;Battery*;")) << Joined(Rows());
    TapRow(2, true);
    ASSERT_TRUE(RowsAre("Date*;Owner Info*;Calendar;Battery*;")) << Joined(Rows());
    TypeTheme(L"\\Windows\\Themes\\Ocean.tsk");
    TapBarButton(IDM_PAGE2);
    ASSERT_TRUE(WaitUntil([&] { return SendMessageW(Toolbar(), TB_ISBUTTONCHECKED, IDM_PAGE2, 0) != 0; }, 5000));
    ASSERT_TRUE(RowsAre("Date*;Owner Info*;Calendar*;Battery*;")) << Joined(Rows());
    TapControl(EditorControl(IDC_NONE));
    TapRow(3, true);
    ASSERT_TRUE(RowsAre("Date;Owner Info;Calendar;Battery*;")) << Joined(Rows());
    TypeTheme(L"\\Windows\\Themes\\Ember.tsk");
  }
  // Taps OK, then waits until the Today screen has loaded the page's items
  // and shows its background; the items it shows, as "name;" in load order.
  std::string TapOkAndWatchTheReload(COLORREF background) {
    const size_t before = harness::DeviceLogText().size();
    TapOk();
    std::string loaded;
    WaitUntil([&] {
      const std::string log = harness::DeviceLogText();
      return log.size() > before && log.find("item loaded", before) != std::string::npos &&
             harness::ScreenPixelIs(120, 150, background);
    }, 15000);
    // The reload is done once the log has settled.
    Sleep(1500);
    const std::string log = harness::DeviceLogText().substr(before);
    std::vector<std::string> items;
    for (size_t at = log.find("item loaded "); at != std::string::npos; at = log.find("item loaded ", at + 1)) {
      const size_t start = at + 12, end = log.find_first_of("\r\n", start);
      items.push_back(log.substr(start, end - start));
    }
    // Closing reloads the Today screen more than once; each reload loads the
    // same items, so the log holds one list repeated, which is what it shows.
    size_t period = items.size();
    for (size_t p = 1; p < items.size(); ++p) {
      if (items.size() % p) continue;
      bool repeats = true;
      for (size_t i = p; i < items.size() && repeats; ++i) repeats = items[i] == items[i - p];
      if (repeats) {
        period = p;
        break;
      }
    }
    for (size_t i = 0; i < period; ++i) loaded += items[i] + ";";
    return loaded;
  }
  // Keeps what the screen showed beside the test results, for a person to look at.
  // Named after the test executable ("plxoption_test-page1.png").
  static void KeepScreenshot(const char* name) {
    wchar_t results[MAX_PATH] = {}, test[MAX_PATH] = {};
    if (!GetEnvironmentVariableW(L"TARVO_RESULTS_DIR", results, MAX_PATH)) return;
    if (!GetEnvironmentVariableW(L"TARVO_TEST_NAME", test, MAX_PATH)) wcscpy(test, L"test");
    std::wstring path = std::wstring(results) + L"/" + test + L"-";
    for (const char* p = name; *p; ++p) path += static_cast<wchar_t>(*p);
    EXPECT_TRUE(harness::SaveScreenshot((path + L".png").c_str()));
  }

  std::string watermarks_[2];
};

constexpr COLORREF kOcean = RGB(0xD8, 0xE8, 0xF8), kEmber = RGB(0xF8, 0xE8, 0xD0);

}  // namespace plxoption_session
