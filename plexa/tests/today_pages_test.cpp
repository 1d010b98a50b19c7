// The Today pages store against the device registry: what a save and a
// restore leave under the store's keys and the platform's Today keys, the
// theme files and the broadcast that makes the Today screen reload.
#include <windows.h>

#include <set>
#include <string>

#include "device_test.h"
#include "message_recorder.h"
#include "plexa_registry.h"
#include "today_pages.h"

using harness::DeviceTest;
using harness::Narrow;

namespace {

using namespace plexa_test;

// Registers a Today item as the platform keeps it.
void AddItem(const wchar_t* name, DWORD enabled, DWORD order) {
  SetDword(HKEY_LOCAL_MACHINE, Item(name), plexa::kValueEnabled, enabled);
  SetDword(HKEY_LOCAL_MACHINE, Item(name), plexa::kValueOrder, order);
  // Type 2 is not the custom type, so CheckDumpEntry keeps such an item without asking for its
  // library. Tests that want a custom item overwrite this value afterwards.
  SetDword(HKEY_LOCAL_MACHINE, Item(name), plexa::kValueType, 2);
}

// Adds nothing to DeviceTest, but gives the store's tests a suite name and a common base.
// RestoreTest and ThemeTest build their own SetUp and TearDown on it.
class TodayPagesTest : public DeviceTest {};

// Value returns "type:data", so each expectation checks the registry type along with the content:
// 4 is REG_DWORD, 1 is REG_SZ and 3 is REG_BINARY.
TEST_F(TodayPagesTest, CopyItemKeyReplacesTheDestinationWithTheSourcesValuesKeepingTheirTypes) {
  const std::wstring src = Item(L"Tasks"), dst = Dump(L"Tasks");
  SetDword(HKEY_LOCAL_MACHINE, src, L"Order", 3);
  SetString(HKEY_LOCAL_MACHINE, src, L"DLL", L"\\Windows\\tasks.dll");
  SetBinary(HKEY_LOCAL_MACHINE, src, L"Options", std::string("\x01\x02\x03\x04", 4));
  // The length is given because the data holds a zero byte. Built from the literal alone, the
  // string would end after \x05 and the copy would never be tried on embedded zeros.
  SetBinary(HKEY_LOCAL_MACHINE, src, L"Bits", std::string("\x05\x00\x07", 3));
  // This string of 300 characters and the binary value of 261 bytes below are larger than the copy
  // carries over. Both are expected to be left out whole, not cut short, while the other values
  // still arrive.
  SetString(HKEY_LOCAL_MACHINE, src, L"TooLong", std::wstring(300, L'x'));
  SetBinary(HKEY_LOCAL_MACHINE, src, L"TooBig", std::string(261, 'y'));
  SetDword(HKEY_LOCAL_MACHINE, src + L"\\Sub", L"Inner", 1);
  // What the destination held before is gone afterwards, subkeys too.
  SetDword(HKEY_LOCAL_MACHINE, dst, L"Stale", 9);
  SetDword(HKEY_LOCAL_MACHINE, dst + L"\\Old", L"Inner", 1);

  // Order 0 and enable 0 ask for a plain copy: Order stays the source's 3, and Enabled stays
  // missing because the source has none.
  plexa::CopyItemKey(dst.c_str(), src.c_str(), 0, 0);

  EXPECT_EQ("4:3", Value(HKEY_LOCAL_MACHINE, dst, L"Order"));
  EXPECT_EQ("1:\\Windows\\tasks.dll", Value(HKEY_LOCAL_MACHINE, dst, L"DLL"));
  EXPECT_EQ("3:" + std::string("\x01\x02\x03\x04", 4), Value(HKEY_LOCAL_MACHINE, dst, L"Options"));
  EXPECT_EQ("3:" + std::string("\x05\x00\x07", 3), Value(HKEY_LOCAL_MACHINE, dst, L"Bits"));
  EXPECT_EQ("missing", Value(HKEY_LOCAL_MACHINE, dst, L"TooLong"));
  EXPECT_EQ("missing", Value(HKEY_LOCAL_MACHINE, dst, L"TooBig"));
  EXPECT_EQ("missing", Value(HKEY_LOCAL_MACHINE, dst, L"Enabled"));
  EXPECT_EQ("missing", Value(HKEY_LOCAL_MACHINE, dst, L"Stale"));
  // The empty list proves two things at once: the destination's "Old" was deleted, and the
  // source's "Sub" was not copied.
  EXPECT_EQ("", Names(SubKeys(HKEY_LOCAL_MACHINE, dst)));

  // A source that is missing leaves the destination as it was: a missing
  // template must not wipe the live item it stands for.
  plexa::CopyItemKey(dst.c_str(), Item(L"Gone").c_str(), 5, 1);
  // The call passed order 5 and enable 1, yet Order is still 3 and Enabled still missing. With no
  // source, the two arguments are not applied either.
  EXPECT_EQ("4:3", Value(HKEY_LOCAL_MACHINE, dst, L"Order"));
  EXPECT_EQ("1:\\Windows\\tasks.dll", Value(HKEY_LOCAL_MACHINE, dst, L"DLL"));
  EXPECT_EQ("missing", Value(HKEY_LOCAL_MACHINE, dst, L"Enabled"));
}

// The source holds Order 3 and Enabled 0, so "4:3" and "4:0" below are copied values and anything
// else was written by the call. Order 7 gives "4:7", for example, while enable 2 is not taken as a
// yes and leaves the copied 0.
TEST_F(TodayPagesTest, CopyItemKeyWritesOrderWhenNonzeroAndEnabledOnlyForOne) {
  const struct {
    DWORD order;
    int enable;
    const char* order_after;
    const char* enabled_after;
  } rows[] = {
      {0, 0, "4:3", "4:0"},
      {7, 0, "4:7", "4:0"},
      {0, 1, "4:3", "4:1"},
      {9, 1, "4:9", "4:1"},
      {0, 2, "4:3", "4:0"},
  };
  AddItem(L"Calendar", 0, 3);
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << "order " << r.order << " enable " << r.enable);
    // Every row writes to the same dump key. That works because a copy replaces its destination:
    // after {9, 1} left 9 and 1, the row {0, 2} must read 3 and 0 again.
    plexa::CopyItemKey(Dump(L"Calendar").c_str(), Item(L"Calendar").c_str(), r.order, r.enable);
    EXPECT_EQ(r.order_after, Value(HKEY_LOCAL_MACHINE, Dump(L"Calendar"), L"Order"));
    EXPECT_EQ(r.enabled_after, Value(HKEY_LOCAL_MACHINE, Dump(L"Calendar"), L"Enabled"));
  }
}

TEST_F(TodayPagesTest, SnapshotCopiesEveryItemIntoTheDumpAndKeepsEntriesOfItemsGone) {
  AddItem(L"Calendar", 1, 2);
  AddItem(L"Inbox", 0, 4);
  SetString(HKEY_LOCAL_MACHINE, Item(L"Inbox"), L"DLL", L"\\Windows\\inbox.dll");
  // Departed exists in the dump alone, as an item does once the Today list has lost it.
  SetDword(HKEY_LOCAL_MACHINE, Dump(L"Departed"), L"Order", 8);

  plexa::SnapshotItems();

  EXPECT_EQ("Calendar;Departed;Inbox;", Names(SubKeys(HKEY_LOCAL_MACHINE, plexa::kDumpKey)));
  EXPECT_EQ("4:1", Value(HKEY_LOCAL_MACHINE, Dump(L"Calendar"), L"Enabled"));
  EXPECT_EQ("4:2", Value(HKEY_LOCAL_MACHINE, Dump(L"Calendar"), L"Order"));
  EXPECT_EQ("4:0", Value(HKEY_LOCAL_MACHINE, Dump(L"Inbox"), L"Enabled"));
  EXPECT_EQ("1:\\Windows\\inbox.dll", Value(HKEY_LOCAL_MACHINE, Dump(L"Inbox"), L"DLL"));
  // A snapshot adds and replaces but does not clear the dump first. RestorePage depends on this,
  // since it brings lost items back from their dump entries.
  EXPECT_EQ("4:8", Value(HKEY_LOCAL_MACHINE, Dump(L"Departed"), L"Order"));
}

TEST_F(TodayPagesTest, RemoveItemEverywhereDeletesTheItemFromTheListTheDumpAndEveryPage) {
  AddItem(L"Inbox", 1, 1);
  AddItem(L"Tasks", 1, 2);
  // The subkey checks that the removal takes the whole tree under the item, not just a key without
  // children.
  SetDword(HKEY_LOCAL_MACHINE, Item(L"Inbox") + L"\\Settings", L"Inner", 1);
  SetDword(HKEY_LOCAL_MACHINE, Dump(L"Inbox"), L"Order", 1);
  SetDword(HKEY_LOCAL_MACHINE, Dump(L"Tasks"), L"Order", 2);
  AddEntry(0, L"Inbox", 1, 1);
  AddEntry(2, L"Inbox", 0, 0);
  // Tasks stands beside Inbox in the list, the dump and this page, so a removal that took too much
  // would show in the checks below.
  AddEntry(2, L"Tasks", 1, 0);
  // Page2 and Page4 do not exist: they are passed over.

  plexa::RemoveItemEverywhere(L"Inbox");

  EXPECT_EQ("Tasks;", Names(SubKeys(HKEY_LOCAL_MACHINE, plexa::kTodayItemsKey)));
  EXPECT_EQ("Tasks;", Names(SubKeys(HKEY_LOCAL_MACHINE, plexa::kDumpKey)));
  EXPECT_EQ("", Names(SubKeys(HKEY_LOCAL_MACHINE, plexa::kPageKeys[0])));
  EXPECT_EQ("Tasks;", Names(SubKeys(HKEY_LOCAL_MACHINE, plexa::kPageKeys[2])));
  // Passing over a missing page must not create its key, which opening it with a create call would
  // do.
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, plexa::kPageKeys[1]));

  // A name that is not one key's name removes nothing, least of all the lists themselves.
  for (const wchar_t* name : {L"", L"Tasks\\Sub", L"..\\Tasks"}) {
    SCOPED_TRACE(Narrow(name));
    // An empty name joined to a list's path gives the list's own key, so deleting it would take
    // every item. A name with a backslash would reach some other key than a direct child of the
    // list.
    plexa::RemoveItemEverywhere(name);
    EXPECT_EQ("Tasks;", Names(SubKeys(HKEY_LOCAL_MACHINE, plexa::kTodayItemsKey)));
    EXPECT_EQ("Tasks;", Names(SubKeys(HKEY_LOCAL_MACHINE, plexa::kDumpKey)));
    EXPECT_EQ("Tasks;", Names(SubKeys(HKEY_LOCAL_MACHINE, plexa::kPageKeys[2])));
  }
}

TEST_F(TodayPagesTest, CheckDumpEntryRemovesACustomItemWhoseLibraryIsGone) {
  // A library that exists on the device.
  HANDLE f = CreateFileW(L"\\Windows\\present.dll", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, f);
  // The file stays empty. The row "Present" therefore passes because its path exists, not because
  // the file could be loaded as a library.
  CloseHandle(f);
  const struct {
    const wchar_t* name;
    bool has_type;
    DWORD type;
    const wchar_t* dll;
    int usable;
  } rows[] = {
      {L"NoType", false, 0, nullptr, 1},
      {L"Builtin", true, 2, L"\\Windows\\missing.dll", 1},
      {L"Present", true, 4, L"\\Windows\\present.dll", 1},
      {L"Missing", true, 4, L"\\Windows\\missing.dll", 0},
      {L"NoDll", true, 4, nullptr, 0},
  };
  // The library matters for type 4 alone: "Builtin" names a missing file and is kept, while
  // "NoDll" has type 4 without a path and counts as gone.
  for (const auto& r : rows) {
    SCOPED_TRACE(Narrow(r.name));
    SetDword(HKEY_LOCAL_MACHINE, Dump(r.name), L"Order", 1);
    if (r.has_type) SetDword(HKEY_LOCAL_MACHINE, Dump(r.name), L"Type", r.type);
    if (r.dll) SetString(HKEY_LOCAL_MACHINE, Dump(r.name), L"DLL", r.dll);
    // The live item gets type 2 in every row, whatever the dump says, so the verdict has to come
    // from the dump's copy.
    AddItem(r.name, 1, 1);
    AddEntry(3, r.name, 1, 1);

    EXPECT_EQ(r.usable, plexa::CheckDumpEntry(r.name));
    const bool kept = r.usable == 1;
    // The check also acts on its verdict: with 0 the item leaves the dump, the Today list and the
    // page, and with 1 all three keep it.
    EXPECT_EQ(kept, KeyExists(HKEY_LOCAL_MACHINE, Dump(r.name)));
    EXPECT_EQ(kept, KeyExists(HKEY_LOCAL_MACHINE, Item(r.name)));
    EXPECT_EQ(kept, KeyExists(HKEY_LOCAL_MACHINE, PageEntry(3, r.name)));
  }
}

TEST_F(TodayPagesTest, PruningDeletesEveryDisabledItemButTheCarriers) {
  // Disabled items next to each other, first and last in the list, the
  // carrier's among them, and one in another letter case that is not the carrier's.
  AddItem(L"A1", 0, 1);
  // Deleting a key while enumerating by index moves the next one into its place. A loop that then
  // steps on would skip A2 after deleting A1, and likewise one of any other disabled neighbours.
  AddItem(L"A2", 0, 1);
  AddItem(L"B", 1, 1);
  AddItem(plexa::kCarrierItemName, 0, 1);
  AddItem(L"\"t-mobile\"", 0, 1);
  AddItem(L"C1", 0, 1);
  // Enabled 2 is not 0, so pruning keeps C2, although a page entry with 2 counts as not shown when
  // it is restored.
  AddItem(L"C2", 2, 1);
  AddItem(L"D", 0, 1);
  SetDword(HKEY_LOCAL_MACHINE, Item(L"D") + L"\\Sub", L"Inner", 1);
  // No Enabled value at all: the item is missing from the expected list, so pruning treats it as
  // disabled.
  SetString(HKEY_LOCAL_MACHINE, Item(L"NoEnabled"), L"DLL", L"x.dll");
  AddItem(L"Z", 0, 1);

  plexa::PruneDisabledItems();

  EXPECT_EQ("\"T-Mobile\";B;C2;", Names(SubKeys(HKEY_LOCAL_MACHINE, plexa::kTodayItemsKey)));
}

// Restoring: the test window receives the reload broadcast.
class RestoreTest : public TodayPagesTest {
 protected:
  void SetUp() override {
    TodayPagesTest::SetUp();
    // Broadcasts reach top-level windows, so this is a popup without a parent and not a
    // message-only window. It lacks WS_VISIBLE and never shows on the screen.
    window_ = CreateWindowExW(0, L"STATIC", L"broadcast listener", WS_POPUP, 0, 0, 1, 1, nullptr,
                              nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(nullptr, window_);
    ASSERT_TRUE(recorder_.Start(window_, {WM_WININICHANGE}));
  }
  void TearDown() override {
    // The recorder is stopped while its window still exists. The window may be null here, because
    // TearDown also runs after SetUp failed to create it.
    recorder_.Stop();
    if (window_) DestroyWindow(window_);
    TodayPagesTest::TearDown();
  }
  // Waits for the broadcast as a program about to end does, and checks it
  // came once, with the reload code, before the wait returned.
  void ExpectReloadBroadcast() {
    // The wait must report success within five seconds. The match then allows one record alone,
    // compared by both parameters, so a second broadcast or another code fails.
    EXPECT_EQ(1, plexa::WaitForReloadBroadcast(5000));
    EXPECT_FALSE(recorder_.Records().empty());
    EXPECT_TRUE(recorder_.Matches({{WM_WININICHANGE, harness::kWParam | harness::kLParam,
                                    plexa::kReloadWParam, 0}}));
    // Emptied so that a test restoring several times, as the date line test does, checks one
    // broadcast per restore.
    recorder_.Clear();
  }
  // Every Today item key is enabled or disabled, nothing else.
  void ExpectItemsEnabledZeroOrOne() {
    for (const auto& name : SubKeys(HKEY_LOCAL_MACHINE, plexa::kTodayItemsKey)) {
      SCOPED_TRACE(Narrow(name));
      // The prefix "4:" matters: a missing value, a string "1" or a DWORD 2 all fail here.
      std::string v = Value(HKEY_LOCAL_MACHINE, Item(name.c_str()), L"Enabled");
      EXPECT_TRUE(v == "4:0" || v == "4:1") << v;
    }
  }

  HWND window_ = nullptr;
  harness::MessageRecorder recorder_;
};

TEST_F(RestoreTest, RestoringAPageEnablesAndOrdersItsItemsAndDropsACustomItemWhoseLibraryIsGone) {
  AddItem(L"Calendar", 1, 4);
  AddItem(L"Inbox", 1, 5);
  AddItem(L"Tasks", 0, 6);
  AddItem(L"Owner", 1, 7);
  AddItem(L"Weather", 1, 8);
  // Replaces the type 2 that AddItem wrote. The library named next is not created by this test,
  // which makes Weather the item to be dropped.
  SetDword(HKEY_LOCAL_MACHINE, Item(L"Weather"), L"Type", plexa::kCustomItemType);
  SetString(HKEY_LOCAL_MACHINE, Item(L"Weather"), L"DLL", L"\\Windows\\weather.dll");
  // An item the Today list lost: still in the dump, so the page brings it back.
  SetDword(HKEY_LOCAL_MACHINE, Dump(L"Notes"), L"Order", 3);
  SetDword(HKEY_LOCAL_MACHINE, Dump(L"Notes"), L"Type", 2);
  // Starts at page 0, so that the 1 read at the end must come from the restore.
  SetDword(HKEY_LOCAL_MACHINE, plexa::kPlexaKey, plexa::kValueCurrent, 0);
  AddEntry(1, L"Calendar", 1, 2);
  AddEntry(1, L"Inbox", 2, 1);
  AddEntry(1, L"Tasks", 1, 0);
  AddEntry(1, L"Weather", 1, 3);
  AddEntry(1, L"Notes", 1, 9);
  // Weather is also entered in two pages that are not being restored, to show that dropping it
  // reaches those as well.
  AddEntry(0, L"Weather", 1, 1);
  AddEntry(3, L"Weather", 0, 1);

  // The arguments are the page index, whether the date line is forced off, and test mode.
  plexa::RestorePage(1, 0, 0);
  // Like a posted message, the broadcast reaches the caller's own windows only
  // when it next takes messages, never inside the restore.
  EXPECT_TRUE(recorder_.Records().empty());

  EXPECT_EQ("Calendar;Inbox;Notes;Owner;Tasks;", Names(SubKeys(HKEY_LOCAL_MACHINE, plexa::kTodayItemsKey)));
  const struct {
    const wchar_t* name;
    const char* enabled;
    const char* order;
  } rows[] = {
      {L"Calendar", "4:1", "4:2"},
      {L"Inbox", "4:0", "4:5"},  // "Enabled" 2 in the page is not shown
      {L"Tasks", "4:1", "4:6"},  // no "Order" in the page: the dump copy's
      {L"Owner", "4:0", "4:7"},  // not in the page
      {L"Notes", "4:1", "4:9"},
  };
  // Tasks shows how the sources combine. The live item had Enabled 0 and Order 6, the restore
  // copied it to the dump, and the page entry says Enabled 1 without an order, so the result is 1
  // and 6. Inbox is not shown, so the page's order 1 is ignored and 5 stays.
  for (const auto& r : rows) {
    SCOPED_TRACE(Narrow(r.name));
    EXPECT_EQ(r.enabled, Value(HKEY_LOCAL_MACHINE, Item(r.name), L"Enabled"));
    EXPECT_EQ(r.order, Value(HKEY_LOCAL_MACHINE, Item(r.name), L"Order"));
  }
  // The page entry gave no type, so this value came back with the dump's copy of the item.
  EXPECT_EQ("4:2", Value(HKEY_LOCAL_MACHINE, Item(L"Tasks"), L"Type"));
  // The custom item without its library is gone from the dump and every page.
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, Dump(L"Weather")));
  for (int page = 0; page < plexa::kPageCount; ++page)
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, PageEntry(page, L"Weather"))) << page;
  EXPECT_EQ("4:1", Value(HKEY_LOCAL_MACHINE, plexa::kPlexaKey, plexa::kValueCurrent));
  // Page 1 has no date value and the date line is not forced off, so the line is shown.
  EXPECT_EQ("4:1", Value(HKEY_LOCAL_MACHINE, plexa::kTodayKey, plexa::kValueDate));
  ExpectItemsEnabledZeroOrOne();
  ExpectReloadBroadcast();
}

TEST_F(RestoreTest, TestModePrunesDisabledItemsAndThePageBringsItsOwnBackFromTheDump) {
  AddItem(L"Calendar", 0, 4);
  AddItem(L"Inbox", 0, 5);
  AddItem(plexa::kCarrierItemName, 0, 6);
  AddItem(L"Tasks", 1, 7);
  AddEntry(2, L"Calendar", 1, 1);

  // The test fills no dump, so the restore itself must copy the items there before it prunes. In
  // the opposite order Calendar, disabled at the start, would be deleted with nothing left to
  // bring it back from.
  plexa::RestorePage(2, 0, 1);

  EXPECT_EQ("\"T-Mobile\";Calendar;Tasks;", Names(SubKeys(HKEY_LOCAL_MACHINE, plexa::kTodayItemsKey)));
  EXPECT_EQ("4:1", Value(HKEY_LOCAL_MACHINE, Item(L"Calendar"), L"Enabled"));
  EXPECT_EQ("4:1", Value(HKEY_LOCAL_MACHINE, Item(L"Calendar"), L"Order"));
  // Tasks was enabled when pruning ran and so kept its key; it is disabled afterwards because the
  // page does not name it. Pruning thus judges the state before the page is applied.
  EXPECT_EQ("4:0", Value(HKEY_LOCAL_MACHINE, Item(L"Tasks"), L"Enabled"));
  EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, Dump(L"Inbox")));
  EXPECT_EQ("4:2", Value(HKEY_LOCAL_MACHINE, plexa::kPlexaKey, plexa::kValueCurrent));
  ExpectItemsEnabledZeroOrOne();
  ExpectReloadBroadcast();
}

TEST_F(RestoreTest, APageNeverSavedLeavesEveryItemDisabledAndTheDateLineShown) {
  AddItem(L"Calendar", 1, 4);
  AddItem(L"Inbox", 1, 5);
  // Hidden beforehand, so the 1 expected below has to be written by the restore.
  SetDword(HKEY_LOCAL_MACHINE, plexa::kTodayKey, plexa::kValueDate, 0);

  plexa::RestorePage(3, 0, 0);

  EXPECT_EQ("4:0", Value(HKEY_LOCAL_MACHINE, Item(L"Calendar"), L"Enabled"));
  EXPECT_EQ("4:0", Value(HKEY_LOCAL_MACHINE, Item(L"Inbox"), L"Enabled"));
  EXPECT_EQ("4:1", Value(HKEY_LOCAL_MACHINE, plexa::kTodayKey, plexa::kValueDate));
  EXPECT_EQ("4:3", Value(HKEY_LOCAL_MACHINE, plexa::kPlexaKey, plexa::kValueCurrent));
  ExpectReloadBroadcast();
}

TEST_F(RestoreTest, AnIndexOutsideTheFourPagesChangesNothing) {
  AddItem(L"Calendar", 1, 4);
  // These are the values just outside the valid range 0 to 3.
  for (int page : {-1, 4}) {
    SCOPED_TRACE(page);
    // Date off and test mode are both on, so that any step carried out before the index check
    // would leave a trace.
    plexa::RestorePage(page, 1, 1);
    EXPECT_EQ("4:1", Value(HKEY_LOCAL_MACHINE, Item(L"Calendar"), L"Enabled"));
    EXPECT_EQ("missing", Value(HKEY_LOCAL_MACHINE, plexa::kPlexaKey, plexa::kValueCurrent));
    // No dump key means the call returned even before the snapshot.
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, plexa::kDumpKey));
  }
}

TEST_F(RestoreTest, ThePagesDateLineUnlessPlugInModeHidesIt) {
  const struct {
    bool has_date;
    DWORD date;
    int date_off;
    const char* expected;
  } rows[] = {
      {false, 0, 0, "4:1"},
      {true, 0, 0, "4:0"},
      {true, 1, 0, "4:1"},
      {true, 1, 1, "4:0"},
      {false, 0, 1, "4:0"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << "page date " << (r.has_date ? std::to_string(r.date) : "missing")
                                    << " dateOff " << r.date_off);
    // The page is built anew for each row. Otherwise a date value of an earlier row would remain
    // in the last one, which needs it missing.
    ASSERT_TRUE(harness::DeleteKeyTree(HKEY_LOCAL_MACHINE, plexa::kPageKeys[0]));
    AddEntry(0, L"Calendar", 1, 1);
    if (r.has_date) SetDword(HKEY_LOCAL_MACHINE, plexa::kPageKeys[0], plexa::kValueDate, r.date);
    // 7 is neither possible result, so a restore that did not write the date line is noticed.
    SetDword(HKEY_LOCAL_MACHINE, plexa::kTodayKey, plexa::kValueDate, 7);
    plexa::RestorePage(0, r.date_off, 0);
    EXPECT_EQ(r.expected, Value(HKEY_LOCAL_MACHINE, plexa::kTodayKey, plexa::kValueDate));
    ExpectReloadBroadcast();
  }
}

// Themes: the platform's theme handler is stood in for by probe, which
// records the theme file it was given under HKLM "SOFTWARE\KOVI\Probe".
class ThemeTest : public TodayPagesTest {
 protected:
  void SetUp() override {
    TodayPagesTest::SetUp();
    // Clears the whole class first, so that the command set below is the one handler there is.
    ASSERT_TRUE(harness::DeleteKeyTree(HKEY_CLASSES_ROOT, plexa::kThemeClass));
    // The handler's command line receives the theme path in place of %1. The quotation marks
    // around it keep a path with a space, such as one in \My Documents, a single argument.
    SetString(HKEY_CLASSES_ROOT, std::wstring(plexa::kThemeClass) + L"\\shell\\open\\command", L"",
              L"\"D:\\Windows\\probe.exe\" regset ThemeRun \"%1\"");
    // What an earlier theme left: colours, a watermark, artwork made read-only.
    for (int n : {3, 4, 9, 14, 15, 24, 25, 26, 27})
      SetDword(HKEY_LOCAL_MACHINE, plexa::kColorKey, std::to_wstring(n).c_str(), 0x123456);
    SetString(HKEY_CURRENT_USER, kUserToday, plexa::kValueWatermark, L"\\windows\\tdywater.gif");
    // 0 differs from both later outcomes: a theme file deletes the value and the default theme
    // sets it to 1.
    SetDword(HKEY_CURRENT_USER, kUserToday, plexa::kValueUseStartImage, 0);
    // This is the current theme. Applying the same path again is passed over, so tests that expect
    // a change must use another one.
    SetString(HKEY_CURRENT_USER, kUserToday, plexa::kValueSkin, L"\\My Documents\\Old.tsk");
    for (const wchar_t* file : plexa::kThemeArtwork) {
      HANDLE f = CreateFileW(file, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
      ASSERT_NE(INVALID_HANDLE_VALUE, f) << Narrow(file);
      CloseHandle(f);
      // A read-only file refuses to be overwritten or deleted, so applying a theme has to clear
      // the attribute first.
      SetFileAttributesW(file, FILE_ATTRIBUTE_READONLY);
    }
    // Confirms the starting state. The entries follow the order of kThemeArtwork, as they do in
    // each later expectation.
    ASSERT_EQ("ro;ro;ro;ro;ro;", Artwork());
  }
  void TearDown() override {
    harness::DeleteKeyTree(HKEY_CLASSES_ROOT, plexa::kThemeClass);
    TodayPagesTest::TearDown();
  }
  // Lists the numbers of the colours still present, out of the nine that SetUp wrote. It looks at
  // presence, not at the colour.
  static std::string Colours() {
    std::string s;
    for (int n : {3, 4, 9, 14, 15, 24, 25, 26, 27})
      if (Value(HKEY_LOCAL_MACHINE, plexa::kColorKey, std::to_wstring(n).c_str()) != "missing")
        s += std::to_string(n) + ";";
    return s;
  }
  // Gives one word per artwork file: "gone" when its attributes cannot be read, otherwise "ro" or
  // "rw" by the read-only flag.
  static std::string Artwork() {
    std::string s;
    for (const wchar_t* file : plexa::kThemeArtwork) {
      DWORD a = GetFileAttributesW(file);
      s += a == INVALID_FILE_ATTRIBUTES ? "gone;" : (a & FILE_ATTRIBUTE_READONLY) ? "ro;" : "rw;";
    }
    return s;
  }
  static std::string ThemeRun() { return Value(HKEY_LOCAL_MACHINE, L"SOFTWARE\\KOVI\\Probe", L"ThemeRun"); }

  static constexpr const wchar_t* kUserToday = L"Software\\Microsoft\\Today";
  static constexpr const char* kUntouchedColours = "3;4;9;14;15;24;25;26;27;";
};

TEST_F(ThemeTest, AThemeFileIsRunThroughTheThemeHandlerAndWaitedFor) {
  const wchar_t kTheme[] = L"\\My Documents\\Ocean.tsk";
  EXPECT_EQ(1, plexa::ApplyTheme(kTheme));
  // Already recorded when the call returns: the store waited for the handler.
  EXPECT_EQ("1:\\My Documents\\Ocean.tsk", ThemeRun());
  // Of the nine colours, 4, 9, 14, 25 and 26 are deleted, and the other four are left alone.
  EXPECT_EQ("3;15;24;27;", Colours());
  EXPECT_EQ("missing", Value(HKEY_CURRENT_USER, kUserToday, plexa::kValueWatermark));
  EXPECT_EQ("missing", Value(HKEY_CURRENT_USER, kUserToday, plexa::kValueUseStartImage));
  // The files are made writable but not deleted, so the handler can replace them. The probe writes
  // no pictures, which leaves this step visible.
  EXPECT_EQ("rw;rw;rw;rw;rw;", Artwork());
  EXPECT_EQ("1:\\My Documents\\Ocean.tsk", Value(HKEY_CURRENT_USER, kUserToday, plexa::kValueSkin));
}

TEST_F(ThemeTest, TheDefaultThemeDeletesTheWatermarksAndRunsNothing) {
  EXPECT_EQ(1, plexa::ApplyTheme(L"<Default>"));
  EXPECT_EQ("missing", ThemeRun());
  EXPECT_EQ("3;15;24;27;", Colours());
  EXPECT_EQ("missing", Value(HKEY_CURRENT_USER, kUserToday, plexa::kValueWatermark));
  EXPECT_EQ("4:1", Value(HKEY_CURRENT_USER, kUserToday, plexa::kValueUseStartImage));
  // The first two files are deleted although they were read-only; the other three are merely made
  // writable.
  EXPECT_EQ("gone;gone;rw;rw;rw;", Artwork());
  EXPECT_EQ("1:<Default>", Value(HKEY_CURRENT_USER, kUserToday, plexa::kValueSkin));
}

TEST_F(ThemeTest, AnEmptyThemeOrTheCurrentOneInAnyCaseTouchesNothing) {
  const struct {
    const wchar_t* theme;
    int result;
  } rows[] = {{L"", 0}, {L"\\MY DOCUMENTS\\old.TSK", 1}};
  // The results differ although neither call does anything: 0 says there was no theme to apply, 1
  // that the theme is already in place.
  for (const auto& r : rows) {
    SCOPED_TRACE(Narrow(r.theme));
    EXPECT_EQ(r.result, plexa::ApplyTheme(r.theme));
    EXPECT_EQ("missing", ThemeRun());
    EXPECT_EQ(kUntouchedColours, Colours());
    EXPECT_EQ("1:\\windows\\tdywater.gif", Value(HKEY_CURRENT_USER, kUserToday, plexa::kValueWatermark));
    // Still read-only, so the call returned before any of the clearing that comes ahead of a new
    // theme.
    EXPECT_EQ("ro;ro;ro;ro;ro;", Artwork());
    EXPECT_EQ("1:\\My Documents\\Old.tsk", Value(HKEY_CURRENT_USER, kUserToday, plexa::kValueSkin));
  }
}

TEST_F(ThemeTest, AThemeThatCannotBeRunIsStillRecorded) {
  const struct {
    const wchar_t* why;
    const wchar_t* theme;
    bool handler;
  } rows[] = {
      // A quotation mark would hand the handler arguments of the path's choosing.
      {L"quote", L"\\My Documents\\a.tsk\" extra \"b.tsk", true},
      {L"no handler", L"\\My Documents\\b.tsk", false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(Narrow(r.why));
    // The handler is not put back afterwards, so a row that needs it must stand before this one.
    if (!r.handler) {
      ASSERT_TRUE(harness::DeleteKeyTree(HKEY_CLASSES_ROOT, plexa::kThemeClass));
    }
    // The result is 1 even though no handler ran, so it does not tell the caller that the theme
    // took effect. The path recorded below makes it the current theme, and applying it again would
    // be passed over.
    EXPECT_EQ(1, plexa::ApplyTheme(r.theme));
    EXPECT_EQ("missing", ThemeRun());
    EXPECT_EQ("1:" + Narrow(r.theme), Value(HKEY_CURRENT_USER, kUserToday, plexa::kValueSkin));
  }
}

TEST_F(ThemeTest, ARestoreAppliesThePagesThemeOnlyWhenEnabledAndNotEmpty) {
  const struct {
    bool enabled;
    const wchar_t* theme;
    const char* skin;
  } rows[] = {
      {true, L"", "1:\\My Documents\\Old.tsk"},
      {false, L"<default>", "1:\\My Documents\\Old.tsk"},
      {true, L"<default>", "1:<default>"},
  };
  // The order of the rows matters: the first two expect the skin from SetUp, and the third
  // replaces it.
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << "enabled " << r.enabled << " theme " << Narrow(r.theme));
    SetDword(HKEY_LOCAL_MACHINE, plexa::kPageKeys[0], plexa::kValueThemeEnabled, r.enabled);
    SetString(HKEY_LOCAL_MACHINE, plexa::kPageKeys[0], plexa::kValueTheme, r.theme);
    plexa::RestorePage(0, 0, 0);
    // The skin tells whether ApplyTheme went through. It is recorded in the page's own spelling,
    // here in lower case.
    EXPECT_EQ(r.skin, Value(HKEY_CURRENT_USER, kUserToday, plexa::kValueSkin));
  }
}

}  // namespace
