// PlxOption on the device, started through the shell and driven by taps as a
// person uses it: what its pages show is read from its controls, and what it
// saved, restored and put in place is read back from the registry, the
// Startup folder and the Today screen.
#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "plxoption_session.h"
#include "test_window.h"

namespace {

using namespace plxoption_session;

TEST_F(PlxOptionTest, ClosingInPlugInModePutsTheTodayItemInEveryPageAndTheSwitcherAway) {
  SetDword(HKEY_LOCAL_MACHINE, plexa::kPlexaKey, plexa::kValuePluginMode, 1);
  // A switcher of an earlier choice, running and started at every boot: a
  // window of its class that ends on WM_CLOSE as the switcher does.
  HWND switcher = harness::CreateTestWindow(plxoption::kSwitcherClass, DefWindowProcW, 0, 0, 1, 1, WS_POPUP);
  ASSERT_NE(nullptr, switcher);
  ASSERT_TRUE(SHCreateShortcut(StartupShortcut().c_str(), L"\"\\Windows\\PlxWin.exe\""));

  Open();
  ASSERT_FALSE(HasFailure());
  // In plug-in mode the date line is the Today item's, not a row.
  EXPECT_TRUE(RowsAre("Owner Info*;Calendar*;Battery*;"));
  Close();

  for (const std::wstring& key : {Item(plexa::kOwnItemName), Dump(plexa::kOwnItemName), PageEntry(0, plexa::kOwnItemName),
                                  PageEntry(1, plexa::kOwnItemName), PageEntry(2, plexa::kOwnItemName),
                                  PageEntry(3, plexa::kOwnItemName)}) {
    SCOPED_TRACE(Narrow(key));
    EXPECT_EQ("4:1", Value(HKEY_LOCAL_MACHINE, key, plexa::kValueOrder));
    EXPECT_EQ("4:1", Value(HKEY_LOCAL_MACHINE, key, plexa::kValueEnabled));
    EXPECT_EQ(std::string("1:") + Narrow(kOwnTemplateDll), Value(HKEY_LOCAL_MACHINE, key, plexa::kValueDll));
  }
  EXPECT_FALSE(IsWindow(switcher));
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(StartupShortcut().c_str()));
  // The page restored with the date line hidden, and the settings saved.
  EXPECT_EQ("4:0", Value(HKEY_LOCAL_MACHINE, plexa::kTodayKey, plexa::kValueDate));
  EXPECT_EQ("4:0", Value(HKEY_LOCAL_MACHINE, plexa::kPlexaKey, plexa::kValueCurrent));
  EXPECT_EQ("4:1", Value(HKEY_LOCAL_MACHINE, plexa::kPlexaKey, plexa::kValuePluginMode));
  EXPECT_EQ("4:1", Value(HKEY_LOCAL_MACHINE, Item(L"Battery"), plexa::kValueEnabled));
  UnregisterClassW(plxoption::kSwitcherClass, GetModuleHandleW(nullptr));
}

TEST_F(PlxOptionTest, InPlugInModeAMissingTemplateLeavesTheLiveTodayItemAsItWas) {
  SetDword(HKEY_LOCAL_MACHINE, plexa::kPlexaKey, plexa::kValuePluginMode, 1);
  ASSERT_TRUE(harness::DeleteKeyTree(HKEY_LOCAL_MACHINE, plexa::kOwnItemTemplateKey));
  // A library that is there, so that the restore keeps the item.
  RegisterItem(Item(plexa::kOwnItemName), kSamples[0].dll, 4, 1, 1);
  AddEntry(0, plexa::kOwnItemName, 1, 2);
  Open();
  ASSERT_FALSE(HasFailure());
  Close();
  EXPECT_EQ(std::string("1:") + Narrow(kSamples[0].dll),
            Value(HKEY_LOCAL_MACHINE, Item(plexa::kOwnItemName), plexa::kValueDll));
  EXPECT_EQ("4:1", Value(HKEY_LOCAL_MACHINE, Item(plexa::kOwnItemName), plexa::kValueEnabled));
}

TEST_F(PlxOptionTest, ClosingInTrayModeTakesTheTodayItemAwayAndLeavesOneStartupShortcutToTheSwitcher) {
  for (const std::wstring& key : {Item(plexa::kOwnItemName), PageEntry(1, plexa::kOwnItemName),
                                  PageEntry(3, plexa::kOwnItemName)})
    RegisterItem(key, kOwnTemplateDll, 4, 1, 1);
  // A shortcut an older installation left, naming another program.
  ASSERT_TRUE(SHCreateShortcut(StartupShortcut().c_str(), L"\"\\Windows\\Old.exe\""));
  Open();
  ASSERT_FALSE(HasFailure());
  // The date line is the first row in tray mode; the suite's own item is never one.
  EXPECT_TRUE(RowsAre("Date*;Owner Info*;Calendar*;Battery*;"));
  Close();

  for (const std::wstring& key : {Item(plexa::kOwnItemName), Dump(plexa::kOwnItemName), PageEntry(0, plexa::kOwnItemName),
                                  PageEntry(1, plexa::kOwnItemName), PageEntry(2, plexa::kOwnItemName),
                                  PageEntry(3, plexa::kOwnItemName)}) {
    SCOPED_TRACE(Narrow(key));
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, key));
  }
  wchar_t target[MAX_PATH] = {};
  ASSERT_TRUE(SHGetShortcutTarget(StartupShortcut().c_str(), target, MAX_PATH));
  EXPECT_EQ(L"\"D:\\Windows\\PlxWin.exe\"", std::wstring(target));
  EXPECT_EQ("4:1", Value(HKEY_LOCAL_MACHINE, plexa::kTodayKey, plexa::kValueDate));
  EXPECT_EQ("4:0", Value(HKEY_LOCAL_MACHINE, plexa::kPlexaKey, plexa::kValuePluginMode));
}

TEST_F(PlxOptionTest, ClosingInTrayModeStartsTheSwitcherOnce) {
  // The device image holds the switcher; a device without it is a fault of the image, not a reason to skip.
  ASSERT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(kSwitcher));
  // The switcher places itself over the Today menu bar: the device has booted.
  ASSERT_NE(nullptr, StartProgram(devshell::kShellProgram));
  ASSERT_NE(nullptr, harness::WaitForWindow(devshell::kMenuWorkerClass, 10000));
  Open();
  ASSERT_FALSE(HasFailure());
  Close();
  ASSERT_NE(nullptr, harness::WaitForWindow(plxoption::kSwitcherClass, 10000));
  // A second closing in tray mode starts no second switcher (the running one stays alone).
  Open();
  ASSERT_FALSE(HasFailure());
  Close();
  Sleep(1000);
  int switchers = 0;
  for (HWND w = FindWindowExW(nullptr, nullptr, plxoption::kSwitcherClass, nullptr); w;
       w = FindWindowExW(nullptr, w, plxoption::kSwitcherClass, nullptr))
    ++switchers;
  EXPECT_EQ(1, switchers);
}

TEST_F(PlxOptionTest, TheStartMenuShortcutStartsItAndACommandLineDigitChoosesThePage) {
  const struct {
    const wchar_t* args;
    DWORD current;  // "Current" before the start; 0xFFFFFFFF: none
    int page;
  } kCases[] = {{nullptr, 0xFFFFFFFF, 0}, {nullptr, 3, 3}, {L"2", 1, 2}, {L"x", 1, 1}, {nullptr, 9, 0}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << (c.args ? Narrow(c.args) : "(none)") << " current " << c.current);
    if (c.current != 0xFFFFFFFF) SetDword(HKEY_LOCAL_MACHINE, plexa::kPlexaKey, plexa::kValueCurrent, c.current);
    Open(c.args, kStartMenuShortcut);
    ASSERT_FALSE(HasFailure());
    EXPECT_TRUE(WaitUntil([&] { return SendMessageW(Toolbar(), TB_ISBUTTONCHECKED, IDM_PAGE1 + c.page, 0) != 0; }, 3000));
    Close();
    // Closing saved the page being edited and restored it.
    EXPECT_EQ("4:" + std::to_string(c.page), Value(HKEY_LOCAL_MACHINE, plexa::kPlexaKey, plexa::kValueCurrent));
    // Row 0 is the date line; the first item below it is saved with order 5.
    EXPECT_EQ("4:5", Value(HKEY_LOCAL_MACHINE, PageEntry(c.page, L"Owner Info"), plexa::kValueOrder));
  }
}

TEST_F(PlxOptionTest, TheListShowsTheDumpInThePagesOrderAndSavesTheRowsFromOrderFour) {
  // In the dump only: items the Today list lost, with what a dump may hold or lack.
  RegisterItem(Dump(L"\"Carrier\""), nullptr, 2, 1, 5);
  RegisterItem(Dump(L"Gone"), L"\\Windows\\Gone.dll", 4, 1, 6);
  SetDword(HKEY_LOCAL_MACHINE, Dump(L"Bare"), L"Extra", 7);
  RegisterItem(Dump(L"KOVI Line"), nullptr, 2, 1, 1);
  RegisterItem(Dump(plexa::kOwnItemName), kOwnTemplateDll, 2, 1, 1);
  AddEntry(1, L"Gone", 1, 9);
  AddEntry(2, L"Gone", 1, 9);
  // Page2 names Battery and Calendar, Calendar with "Enabled" 2 (not shown), Owner Info without an order.
  AddEntry(1, L"Battery", 1, 4);
  AddEntry(1, L"Calendar", 2, 5);
  AddEntry(1, L"Owner Info", 0, 0);
  SetDword(HKEY_LOCAL_MACHINE, plexa::kPageKeys[1], plexa::kValueDate, 0);
  Open(L"1");
  ASSERT_FALSE(HasFailure());
  // Named items first by their page order, then the rest by the Today screen's
  // order, each with the dump's checked state; the quoted name without its quotes.
  EXPECT_TRUE(RowsAre("Date;Battery*;Calendar;Bare;Carrier*;Owner Info;")) << Joined(Rows());
  // The custom item whose library is gone is listed nowhere and kept nowhere.
  for (const std::wstring& key : {Dump(L"Gone"), PageEntry(1, L"Gone"), PageEntry(2, L"Gone")}) {
    SCOPED_TRACE(Narrow(key));
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, key));
  }
  // Another page: this one is saved, with the suite's own items that are never rows.
  TapBarButton(IDM_PAGE3);
  ASSERT_TRUE(WaitUntil([&] { return KeyExists(HKEY_LOCAL_MACHINE, PageEntry(1, plexa::kOwnItemName)); }, 5000));
  EXPECT_EQ("4:2", Value(HKEY_LOCAL_MACHINE, PageEntry(1, plexa::kOwnItemName), plexa::kValueOrder));
  EXPECT_EQ("4:1", Value(HKEY_LOCAL_MACHINE, PageEntry(1, plexa::kOwnItemName), plexa::kValueEnabled));
  Close();
  // Tray mode took the Today item out of every page on closing.
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, PageEntry(1, plexa::kOwnItemName)));
  const struct {
    const wchar_t* name;
    const char* order;
    const char* enabled;
  } kSaved[] = {{L"Battery", "4:5", "4:1"},    {L"Calendar", "4:6", "4:0"},  {L"Bare", "4:7", "4:0"},
                {L"\"Carrier\"", "4:8", "4:1"}, {L"Owner Info", "4:9", "4:0"}, {L"KOVI Line", "4:1", "4:1"}};
  for (const auto& s : kSaved) {
    SCOPED_TRACE(Narrow(s.name));
    EXPECT_EQ(s.order, Value(HKEY_LOCAL_MACHINE, PageEntry(1, s.name), plexa::kValueOrder));
    EXPECT_EQ(s.enabled, Value(HKEY_LOCAL_MACHINE, PageEntry(1, s.name), plexa::kValueEnabled));
  }
  EXPECT_EQ("4:1", Value(HKEY_LOCAL_MACHINE, PageEntry(1, L"Battery"), plexa::kValueOption));
  EXPECT_EQ("4:0", Value(HKEY_LOCAL_MACHINE, PageEntry(1, L"Calendar"), plexa::kValueOption));
  EXPECT_EQ("4:0", Value(HKEY_LOCAL_MACHINE, plexa::kPageKeys[1], plexa::kValueDate));
}

TEST_F(PlxOptionTest, AnItemWithALongKeyNameIsSavedUnderItsOwnName) {
  // Longer than the 128 characters a name was once held in; the registry takes up to 255.
  const std::wstring name = L"Weather " + std::wstring(230, L'w');
  RegisterItem(Item(name.c_str()), nullptr, 2, 1, 40);
  Open();
  ASSERT_FALSE(HasFailure());
  EXPECT_TRUE(WaitUntil([&] { return Rows().size() == 5; }, 5000)) << Joined(Rows());
  TapRow(4, true);
  Close();
  EXPECT_EQ("4:0", Value(HKEY_LOCAL_MACHINE, PageEntry(0, name.c_str()), plexa::kValueEnabled));
  EXPECT_EQ("4:8", Value(HKEY_LOCAL_MACHINE, PageEntry(0, name.c_str()), plexa::kValueOrder));
  EXPECT_EQ(4u, SubKeys(HKEY_LOCAL_MACHINE, plexa::kPageKeys[0]).size()) << Names(SubKeys(HKEY_LOCAL_MACHINE, plexa::kPageKeys[0]));
  EXPECT_EQ("4:0", Value(HKEY_LOCAL_MACHINE, Item(name.c_str()), plexa::kValueEnabled));
}

TEST_F(PlxOptionTest, UpDownNoneAndRemoveByTaps) {
  RegisterItem(Item(plexa::kCarrierItemName), L"\\Windows\\TodayOwner.dll", 4, 1, 40);
  RegisterItem(Item(L"Builtin"), nullptr, 2, 1, 50);
  Open();
  ASSERT_FALSE(HasFailure());
  ASSERT_TRUE(RowsAre("Date*;Owner Info*;Calendar*;Battery*;T-Mobile*;Builtin*;")) << Joined(Rows());
  EXPECT_TRUE(ButtonsAre("----"));
  // The date line stays first: it cannot move, nor can the row below it move above it.
  const struct {
    int row;
    const char* buttons;
  } kStates[] = {{0, "----"}, {1, "--DR"}, {3, "OUDR"}, {4, "-UD-"}, {5, "-U--"}};
  for (const auto& s : kStates) {
    SCOPED_TRACE(s.row);
    TapRow(s.row);
    EXPECT_TRUE(ButtonsAre(s.buttons)) << Buttons();
  }
  TapRow(3);
  TapControl(EditorControl(IDC_UP));
  EXPECT_TRUE(RowsAre("Date*;Owner Info*;Battery*;Calendar*;T-Mobile*;Builtin*;")) << Joined(Rows());
  EXPECT_EQ(2, SendMessageW(List(), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
  TapRow(1);
  TapControl(EditorControl(IDC_DOWN));
  EXPECT_TRUE(RowsAre("Date*;Battery*;Owner Info*;Calendar*;T-Mobile*;Builtin*;")) << Joined(Rows());
  TapRow(4, true);
  EXPECT_TRUE(RowsAre("Date*;Battery*;Owner Info*;Calendar*;T-Mobile;Builtin*;")) << Joined(Rows());

  // Remove asks first; No keeps the item.
  TapRow(3);
  TapControl(EditorControl(IDC_REMOVE));
  EXPECT_EQ(plxoption::kRemoveQuestionText, AnswerMessageBox(plxoption::kWarningCaption, IDNO));
  EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, Item(L"Calendar")));
  TapControl(EditorControl(IDC_REMOVE));
  EXPECT_EQ(plxoption::kRemoveQuestionText, AnswerMessageBox(plxoption::kWarningCaption, IDYES));
  EXPECT_TRUE(RowsAre("Date*;Battery*;Owner Info*;T-Mobile;Builtin*;")) << Joined(Rows());
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, Item(L"Calendar")));
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, Dump(L"Calendar")));

  TapControl(EditorControl(IDC_NONE));
  EXPECT_TRUE(RowsAre("Date;Battery;Owner Info;T-Mobile;Builtin;")) << Joined(Rows());
  TapRow(1, true);
  EXPECT_TRUE(RowsAre("Date;Battery*;Owner Info;T-Mobile;Builtin;")) << Joined(Rows());
  // To the advanced page and back: the rows as they were left.
  TapBarButton(IDM_ADVANCED);
  ASSERT_TRUE(WaitUntil([&] { return Page(IDC_TEST_MODE) != nullptr; }, 3000));
  TapBarButton(IDM_PAGE1);
  ASSERT_TRUE(WaitUntil([&] { return Page(IDC_ITEMS) != nullptr; }, 3000));
  EXPECT_TRUE(RowsAre("Date;Battery*;Owner Info;T-Mobile;Builtin;")) << Joined(Rows());
  Close();
  EXPECT_EQ("4:0", Value(HKEY_LOCAL_MACHINE, plexa::kPageKeys[0], plexa::kValueDate));
  EXPECT_EQ("4:5", Value(HKEY_LOCAL_MACHINE, PageEntry(0, L"Battery"), plexa::kValueOrder));
  EXPECT_EQ("4:1", Value(HKEY_LOCAL_MACHINE, PageEntry(0, L"Battery"), plexa::kValueEnabled));
  EXPECT_EQ("4:6", Value(HKEY_LOCAL_MACHINE, PageEntry(0, L"Owner Info"), plexa::kValueOrder));
  EXPECT_EQ("4:0", Value(HKEY_LOCAL_MACHINE, PageEntry(0, L"Owner Info"), plexa::kValueEnabled));
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, PageEntry(0, L"Calendar")));
  // The restore showed what was saved.
  EXPECT_EQ("4:1", Value(HKEY_LOCAL_MACHINE, Item(L"Battery"), plexa::kValueEnabled));
  EXPECT_EQ("4:5", Value(HKEY_LOCAL_MACHINE, Item(L"Battery"), plexa::kValueOrder));
  EXPECT_EQ("4:0", Value(HKEY_LOCAL_MACHINE, Item(L"Owner Info"), plexa::kValueEnabled));
}

TEST_F(PlxOptionTest, InPlugInModeThereIsNoDateRowAlsoAfterARemoval) {
  SetDword(HKEY_LOCAL_MACHINE, plexa::kPlexaKey, plexa::kValuePluginMode, 1);
  Open();
  ASSERT_FALSE(HasFailure());
  ASSERT_TRUE(RowsAre("Owner Info*;Calendar*;Battery*;")) << Joined(Rows());
  // The first row moves down, the last one up.
  TapRow(0);
  EXPECT_TRUE(ButtonsAre("--DR")) << Buttons();
  TapControl(EditorControl(IDC_REMOVE));
  EXPECT_EQ(plxoption::kRemoveQuestionText, AnswerMessageBox(plxoption::kWarningCaption, IDYES));
  EXPECT_TRUE(RowsAre("Calendar*;Battery*;")) << Joined(Rows());
  Close();
}

TEST_F(PlxOptionTest, OptionRunsTheItemsDialogOrSaysWhyNot) {
  RegisterItem(Item(L"Optionless"), L"\\Windows\\optionless.dll", 4, 1, 40);
  RegisterItem(Item(L"Builtin"), nullptr, 2, 1, 50);
  // A file in the library's place that is not a library.
  ASSERT_TRUE(CopyFileW(L"\\Windows\\Themes\\Ocean.tsk", L"\\Windows\\notalibrary.dll", FALSE));
  RegisterItem(Item(L"Broken"), L"\\Windows\\notalibrary.dll", 4, 1, 60);
  // The page says this item has options, whatever its library has.
  AddEntry(0, L"Owner Info", 1, 5);
  SetDword(HKEY_LOCAL_MACHINE, PageEntry(0, L"Owner Info"), plexa::kValueOption, 1);
  SetDword(HKEY_LOCAL_MACHINE, PageEntry(0, L"Broken"), plexa::kValueOption, 1);
  SetDword(HKEY_LOCAL_MACHINE, PageEntry(0, L"Builtin"), plexa::kValueOption, 1);
  Open();
  ASSERT_FALSE(HasFailure());
  ASSERT_TRUE(RowsAre("Date*;Owner Info*;Calendar*;Battery*;Optionless*;Builtin;Broken;")) << Joined(Rows());

  // With no row chosen: Option is disabled, and its command asks for a row.
  PostMessageW(Page(IDC_ITEMS), WM_COMMAND, IDC_OPTION, 0);
  EXPECT_EQ(plxoption::kSelectFirstText, AnswerMessageBox(plxoption::kErrorCaption));

  // The battery item has its options: its dialog comes up over PlxOption.
  TapRow(3);
  TapControl(EditorControl(IDC_OPTION));
  HWND dialog = WaitForVisible(L"#32770", L"Battery");
  ASSERT_NE(nullptr, dialog);
  EXPECT_EQ(main_, GetAncestor(GetWindow(dialog, GW_OWNER), GA_ROOT));
  PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
  EXPECT_TRUE(WaitUntil([&] { return !IsWindow(dialog); }, 3000));

  const struct {
    int row;
    const wchar_t* text;
  } kRefusals[] = {{1, plxoption::kLoadOptionFailedText},  // no options procedure
                   {4, plxoption::kLoadOptionFailedText},  // the procedure but no dialog
                   {5, plxoption::kNotCustomText},
                   {6, plxoption::kLoadAppletFailedText}};
  for (const auto& r : kRefusals) {
    SCOPED_TRACE(r.row);
    TapRow(r.row);
    TapControl(EditorControl(IDC_OPTION));
    EXPECT_EQ(r.text, AnswerMessageBox(plxoption::kErrorCaption));
  }
  // PlxOption goes on as before.
  EXPECT_TRUE(IsWindow(main_));
  Close();
}

TEST_F(PlxOptionTest, TheAdvancedPageShowsAndSavesTheBatteryModeAndTestModeSettings) {
  const struct {
    bool hasTime;
    DWORD time;
    int index;       // the entry shown
    DWORD saved;     // what closing writes back
    bool hasOn;
    DWORD on;
    bool checked;
  } kCases[] = {{false, 0, 0, 10, false, 0, true}, {true, 40, 3, 40, true, 0, false}, {true, 0, 0, 10, true, 1, true},
                {true, 75, 5, 60, true, 7, true},  {true, 11, 1, 20, false, 0, true}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << "BatteryTime " << (c.hasTime ? std::to_string(c.time) : "missing"));
    ASSERT_TRUE(harness::DeleteKeyTree(HKEY_LOCAL_MACHINE, plexa::kPlexaKey));
    SetDword(HKEY_LOCAL_MACHINE, plexa::kPlexaKey, plexa::kValuePluginMode, 1);
    if (c.hasTime) SetDword(HKEY_LOCAL_MACHINE, plexa::kPlexaKey, plexa::kValueBatteryTime, c.time);
    if (c.hasOn) SetDword(HKEY_LOCAL_MACHINE, plexa::kPlexaKey, plexa::kValueBatteryOn, c.on);
    Open();
    ASSERT_FALSE(HasFailure());
    TapBarButton(IDM_ADVANCED);
    HWND page = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (page = Page(IDC_TEST_MODE)) != nullptr; }, 3000));
    EXPECT_EQ(c.index, SendDlgItemMessageW(page, IDC_BATTERY_TIME, CB_GETCURSEL, 0, 0));
    EXPECT_EQ(c.checked, IsDlgButtonChecked(page, IDC_BATTERY_ON) == BST_CHECKED);
    EXPECT_EQ(c.checked, IsWindowEnabled(GetDlgItem(page, IDC_BATTERY_TIME)) != 0);
    EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(page, IDC_PLUGIN_MODE));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, IDC_TEST_MODE_TEXT)));
    Close();
    EXPECT_EQ("4:" + std::to_string(c.saved), Value(HKEY_LOCAL_MACHINE, plexa::kPlexaKey, plexa::kValueBatteryTime));
    EXPECT_EQ(c.checked ? "4:1" : "4:0", Value(HKEY_LOCAL_MACHINE, plexa::kPlexaKey, plexa::kValueBatteryOn));
  }

  // Tray mode and test mode chosen by taps.
  Open();
  ASSERT_FALSE(HasFailure());
  TapBarButton(IDM_ADVANCED);
  HWND page = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (page = Page(IDC_TEST_MODE)) != nullptr; }, 3000));
  TapControl(GetDlgItem(page, IDC_TRAY_MODE));
  EXPECT_TRUE(WaitUntil([&] { return !IsWindowEnabled(GetDlgItem(page, IDC_BATTERY_ON)); }, 3000));
  TapControl(GetDlgItem(page, IDC_TEST_MODE));
  EXPECT_TRUE(WaitUntil([&] { return IsWindowEnabled(GetDlgItem(page, IDC_TEST_MODE_TEXT)) != 0; }, 3000));
  // Test mode prunes: a disabled item is gone from the Today list after the restore.
  RegisterItem(Item(L"Idle"), nullptr, 2, 0, 70);
  Close();
  EXPECT_EQ("4:0", Value(HKEY_LOCAL_MACHINE, plexa::kPlexaKey, plexa::kValuePluginMode));
  EXPECT_EQ("4:1", Value(HKEY_LOCAL_MACHINE, plexa::kPlexaKey, plexa::kValueAdvanced));
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, Item(L"Idle")));
}

TEST_F(PlxOptionTest, ASecondStartSavesTheFirstOnesEditsBeforeItOpens) {
  Open();
  ASSERT_FALSE(HasFailure());
  HANDLE first = process_;
  ASSERT_TRUE(RowsAre("Date*;Owner Info*;Calendar*;Battery*;"));
  TapRow(2, true);
  ASSERT_TRUE(RowsAre("Date*;Owner Info*;Calendar;Battery*;"));
  // Another program asks for page 2 first: that page is the one saved and restored.
  PostMessageW(main_, plxoption::kEditPageMessage, 1, 0);
  EXPECT_TRUE(WaitUntil([&] { return SendMessageW(Toolbar(), TB_ISBUTTONCHECKED, IDM_PAGE2, 0) != 0; }, 3000));
  TapRow(1, true);
  ASSERT_TRUE(RowsAre("Date*;Owner Info;Calendar*;Battery*;")) << Joined(Rows());

  Open();
  ASSERT_FALSE(HasFailure());
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(first, 0));
  EXPECT_EQ("4:0", Value(HKEY_LOCAL_MACHINE, PageEntry(0, L"Calendar"), plexa::kValueEnabled));
  EXPECT_EQ("4:0", Value(HKEY_LOCAL_MACHINE, PageEntry(1, L"Owner Info"), plexa::kValueEnabled));
  EXPECT_EQ("4:1", Value(HKEY_LOCAL_MACHINE, plexa::kPlexaKey, plexa::kValueCurrent));
  EXPECT_EQ("4:0", Value(HKEY_LOCAL_MACHINE, Item(L"Owner Info"), plexa::kValueEnabled));
  // The new copy opens on the page restored last, as it was saved.
  EXPECT_TRUE(RowsAre("Date*;Owner Info;Calendar*;Battery*;")) << Joined(Rows());
  Close();
}

TEST_F(TodayPagesScreenTest, TwoPagesMadeByTapsEachShowTheirItemsAndThemeWhenRestored) {
  Open(nullptr, kStartMenuShortcut);
  ASSERT_FALSE(HasFailure());
  MakeTwoPagesByTaps();
  ASSERT_FALSE(HasFailure());
  EXPECT_EQ("Battery;", TapOkAndWatchTheReload(kEmber));
  EXPECT_TRUE(harness::ScreenPixelIs(120, 150, kEmber));
  EXPECT_EQ("4:0", Value(HKEY_LOCAL_MACHINE, plexa::kTodayKey, plexa::kValueDate));
  KeepScreenshot("page2");

  // Back to page 1: PlxOption opens on the page restored last; its button 1 switches.
  Open(nullptr, kStartMenuShortcut);
  ASSERT_FALSE(HasFailure());
  EXPECT_TRUE(RowsAre("Date;Owner Info;Calendar;Battery*;")) << Joined(Rows());
  TapBarButton(IDM_PAGE1);
  EXPECT_TRUE(WaitUntil([&] { return SendMessageW(Toolbar(), TB_ISBUTTONCHECKED, IDM_PAGE1, 0) != 0; }, 3000));
  EXPECT_TRUE(RowsAre("Date*;Owner Info*;Calendar;Battery*;")) << Joined(Rows());
  EXPECT_EQ("Owner Info;Battery;", TapOkAndWatchTheReload(kOcean));
  EXPECT_TRUE(harness::ScreenPixelIs(120, 150, kOcean));
  EXPECT_EQ("4:1", Value(HKEY_LOCAL_MACHINE, plexa::kTodayKey, plexa::kValueDate));
  KeepScreenshot("page1");

  // And to page 2 again.
  Open(L"1", kStartMenuShortcut);
  ASSERT_FALSE(HasFailure());
  EXPECT_EQ("Battery;", TapOkAndWatchTheReload(kEmber));
  EXPECT_TRUE(harness::ScreenPixelIs(120, 150, kEmber));
}

TEST_F(TodayPagesScreenTest, APageWhoseThemeFileIsMissingStillRestoresItsItems) {
  AddEntry(0, L"Owner Info", 1, 5);
  AddEntry(0, L"Calendar", 0, 6);
  AddEntry(0, L"Battery", 1, 7);
  SetString(HKEY_LOCAL_MACHINE, plexa::kPageKeys[0], plexa::kValueTheme, L"\\Windows\\Themes\\Gone.tsk");
  SetDword(HKEY_LOCAL_MACHINE, plexa::kPageKeys[0], plexa::kValueThemeEnabled, 1);
  Open();
  ASSERT_FALSE(HasFailure());
  EXPECT_EQ(L"\\Windows\\Themes\\Gone.tsk", harness::ControlText(EditorControl(IDC_THEME)));
  EXPECT_EQ("Owner Info;Battery;", TapOkAndWatchTheReload(RGB(255, 255, 255)));
  EXPECT_TRUE(harness::ScreenPixelIs(120, 150, RGB(255, 255, 255)));
  // The Today screen goes on: a tap on it reaches it.
  EXPECT_TRUE(IsWindowVisible(FindWindowW(devshell::kTodayClass, nullptr)));
}

// The first visible item of the tree whose text is text; null when none shows.
HTREEITEM VisibleTreeItem(HWND tree, const wchar_t* text) {
  for (auto i = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_FIRSTVISIBLE, 0)); i;
       i = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_NEXTVISIBLE, reinterpret_cast<LPARAM>(i))))
    if (harness::TreeItemText(tree, i) == text) return i;
  return nullptr;
}

// Taps a visible item of the tree: its text, or the button that opens it.
void TapTreeItem(HWND tree, const wchar_t* text, bool open) {
  HTREEITEM item = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (item = VisibleTreeItem(tree, text)) != nullptr; }, 5000)) << Narrow(text);
  SendMessageW(tree, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(item));
  const RECT r = harness::RemoteRect(tree, TVM_GETITEMRECT, TRUE, static_cast<LONG>(reinterpret_cast<LONG_PTR>(item)));
  ASSERT_LT(r.left, r.right);
  // The button lies left of the item's picture.
  DeviceTap(open ? r.left - 27 : (r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

TEST_F(TodayPagesScreenTest, BrowseChoosesAThemeFileByTapsAndTheDefaultButtonTheDefaultTheme) {
  Open();
  ASSERT_FALSE(HasFailure());
  TapControl(EditorControl(IDC_THEME_ON));
  TapControl(EditorControl(IDC_BROWSE_THEME));
  HWND browse = WaitForVisible(L"#32770", nullptr, fennic_shell::kFileTreeId);
  ASSERT_NE(nullptr, browse);
  HWND tree = GetDlgItem(browse, fennic_shell::kFileTreeId);
  TapTreeItem(tree, L"Windows", true);
  TapTreeItem(tree, L"Themes", true);
  TapTreeItem(tree, L"Ocean.tsk", false);
  // The caption OK, as its button sends it.
  Sleep(300);
  PostMessageW(browse, WM_COMMAND, IDOK, 0);
  HWND field = EditorControl(IDC_THEME);
  EXPECT_TRUE(WaitUntil([&] { return harness::ControlText(field) == L"\\Windows\\Themes\\Ocean.tsk"; }, 5000))
      << Narrow(harness::ControlText(field));

  // The next browse starts where this one ended; Cancel keeps the field.
  TapControl(EditorControl(IDC_BROWSE_THEME));
  browse = WaitForVisible(L"#32770", nullptr, fennic_shell::kFileTreeId);
  ASSERT_NE(nullptr, browse);
  tree = GetDlgItem(browse, fennic_shell::kFileTreeId);
  EXPECT_TRUE(WaitUntil([&] { return VisibleTreeItem(tree, L"Ember.tsk") != nullptr; }, 5000));
  TapControl(GetDlgItem(browse, IDCANCEL));
  EXPECT_TRUE(WaitUntil([&] { return !IsWindow(browse); }, 5000));
  EXPECT_EQ(L"\\Windows\\Themes\\Ocean.tsk", harness::ControlText(field));

  TapControl(EditorControl(IDC_DEFAULT_THEME));
  EXPECT_TRUE(WaitUntil([&] { return harness::ControlText(field) == plexa::kDefaultTheme; }, 3000));
  TapOk();
  EXPECT_EQ(std::string("1:") + Narrow(plexa::kDefaultTheme), Value(HKEY_LOCAL_MACHINE, plexa::kPageKeys[0], plexa::kValueTheme));
  EXPECT_EQ("4:1", Value(HKEY_LOCAL_MACHINE, plexa::kPageKeys[0], plexa::kValueThemeEnabled));
  // The restore applied the default theme.
  EXPECT_EQ("4:1", Value(HKEY_CURRENT_USER, plexa::kUserTodayKey + 1, plexa::kValueUseStartImage));
}

}  // namespace