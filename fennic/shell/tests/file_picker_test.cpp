// The file picker on a real folder tree of the device: the tree-view control
// filled and emptied as folders open and close, clicks by the stylus, the
// "Browse" dialog from the library's own resources; and the path functions.
#include <windows.h>
#include <commctrl.h>

#include <string>
#include <thread>
#include <vector>

#include "aygshell.h"
#include "device_test.h"
#include "file_info.h"
#include "file_picker.h"
#include "test_window.h"
#include "win_app.h"

using harness::DeviceTest;
using namespace fennic_shell;

namespace {

using Names = std::vector<std::wstring>;

// Leaves an empty file, cutting an existing one to nothing. A failed ASSERT returns from this
// helper only, not from the test that called it.
void MakeFile(const wchar_t* path) {
  HANDLE f = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, f) << path;
  CloseHandle(f);
}

// The relation is a TVGN_ value. For TVGN_ROOT and TVGN_CARET the control needs no starting item,
// so callers pass null.
HTREEITEM Next(HWND tree, HTREEITEM item, UINT relation) {
  return reinterpret_cast<HTREEITEM>(
      SendMessageW(tree, TVM_GETNEXTITEM, relation, reinterpret_cast<LPARAM>(item)));
}

// Reads text, icon, child flag and expanded state in one message. The buffer must hold MAX_PATH
// characters. The pointers work because the tree belongs to this process, even when another thread
// owns it.
TVITEMW ItemOf(HWND tree, HTREEITEM item, wchar_t* text) {
  TVITEMW tv = {};
  tv.mask = TVIF_TEXT | TVIF_CHILDREN | TVIF_IMAGE | TVIF_STATE | TVIF_HANDLE;
  tv.hItem = item;
  tv.pszText = text;
  tv.cchTextMax = MAX_PATH;
  tv.stateMask = TVIS_EXPANDED;
  SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&tv));
  return tv;
}

// Lists the direct children in the order shown, without going deeper, so a test can compare
// content and sorting at once.
Names Children(HWND tree, HTREEITEM item) {
  Names names;
  wchar_t text[MAX_PATH];
  for (HTREEITEM c = Next(tree, item, TVGN_CHILD); c; c = Next(tree, c, TVGN_NEXT)) {
    ItemOf(tree, c, text);
    names.push_back(text);
  }
  return names;
}

// The comparison is case-sensitive, so a test must spell the name as the tree shows it.
HTREEITEM Child(HWND tree, HTREEITEM item, const wchar_t* name) {
  wchar_t text[MAX_PATH];
  for (HTREEITEM c = Next(tree, item, TVGN_CHILD); c; c = Next(tree, c, TVGN_NEXT)) {
    ItemOf(tree, c, text);
    if (!wcscmp(text, name)) return c;
  }
  return nullptr;
}

// The item of the path below the root, or null.
HTREEITEM ItemAt(HWND tree, std::initializer_list<const wchar_t*> path) {
  // The names start below the root item, which is not named itself. Once a part is missing the
  // item stays null and the remaining names are skipped.
  HTREEITEM item = Next(tree, nullptr, TVGN_ROOT);
  for (const wchar_t* name : path)
    if (item) item = Child(tree, item, name);
  return item;
}

bool IsExpanded(HWND tree, HTREEITEM item) {
  wchar_t text[MAX_PATH];
  return (ItemOf(tree, item, text).state & TVIS_EXPANDED) != 0;
}

// Taps a point of the tree (client coordinates) with the stylus.
void TapAt(HWND tree, POINT p) {
  ClientToScreen(tree, &p);
  // Absolute mouse input runs from 0 to 65535 across the screen, whatever its size. On a screen
  // 240 pixels wide, x = 120 becomes 120 * 65535 / 239 = 32904.
  const DWORD x = p.x * 65535 / (GetSystemMetrics(SM_CXSCREEN) - 1);
  const DWORD y = p.y * 65535 / (GetSystemMetrics(SM_CYSCREEN) - 1);
  // Press and release are at the same point, so the tree sees a click and no drag. Both go through
  // the system's input queue, so the effect comes later and callers have to wait for it.
  mouse_event(MOUSEEVENTF_MOVE | MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_ABSOLUTE, x, y, 0, 0);
  mouse_event(MOUSEEVENTF_MOVE | MOUSEEVENTF_LEFTUP | MOUSEEVENTF_ABSOLUTE, x, y, 0, 0);
}

// Taps an item's expand button, as a user opens or closes a folder.
void TapButton(HWND tree, HTREEITEM item) {
  // TVM_GETITEMRECT reads the item handle from the same memory into which it writes the rectangle,
  // hence the union.
  union {
    RECT r;
    HTREEITEM item;
  } in = {};
  in.item = item;
  ASSERT_TRUE(SendMessageW(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&in)));
  TVHITTESTINFO hit = {};
  hit.pt.y = (in.r.top + in.r.bottom) / 2;
  // Walks right from the tree's edge to the start of the text, one pixel at a time, until the
  // control itself reports this item's button. The test thus needs no knowledge of indent or
  // button size.
  for (hit.pt.x = 0; hit.pt.x < in.r.left; ++hit.pt.x) {
    SendMessageW(tree, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
    if (hit.hItem == item && (hit.flags & TVHT_ONITEMBUTTON)) return TapAt(tree, hit.pt);
  }
  ADD_FAILURE() << "no expand button";
}

// Taps the middle of an item's text with the stylus.
void Tap(HWND tree, HTREEITEM item) {
  // The item goes in where the rectangle comes back.
  union {
    RECT r;
    HTREEITEM item;
  } in = {};
  in.item = item;
  // TRUE asks for the rectangle of the text alone, so its middle lies on the label and not on the
  // button or the empty row. The message fails for an item that is not visible, such as one in a
  // closed folder.
  ASSERT_TRUE(SendMessageW(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&in)));
  TapAt(tree, {(in.r.left + in.r.right) / 2, (in.r.top + in.r.bottom) / 2});
}

// A folder tree on the device: \My Documents\Picker with two subfolders and three files.
void MakePickerFolders() {
  // This folder may exist already, so its result is not checked; the folders below must be new.
  CreateDirectoryW(L"\\My Documents", nullptr);
  ASSERT_TRUE(CreateDirectoryW(L"\\My Documents\\Picker", nullptr));
  // The order and case of the names are there to test the sorting: beta is made before Alpha, and
  // a case-sensitive sort would put Song.WAV before a.wav.
  ASSERT_TRUE(CreateDirectoryW(L"\\My Documents\\Picker\\beta", nullptr));
  ASSERT_TRUE(CreateDirectoryW(L"\\My Documents\\Picker\\Alpha", nullptr));
  MakeFile(L"\\My Documents\\Picker\\Song.WAV");
  MakeFile(L"\\My Documents\\Picker\\a.wav");
  MakeFile(L"\\My Documents\\Picker\\b.txt");
}

// Null outside a running FileTreeTest; ParentProc then leaves notifications to the default
// procedure.
CFileTreeCtrl* g_tree = nullptr;
int g_selectionMessages = 0;

// The tree's parent: passes the tree's notifications on, as the dialog does.
LRESULT CALLBACK ParentProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  // The result of OnNotify must be returned, because the tree view acts on the answer to some
  // notifications.
  if (m == WM_NOTIFY && g_tree && reinterpret_cast<NMHDR*>(l)->idFrom == kFileTreeId)
    return g_tree->OnNotify(static_cast<int>(w), reinterpret_cast<NMHDR*>(l));
  if (m == kSelectionChangedMessage) ++g_selectionMessages;
  return DefWindowProcW(h, m, w, l);
}

class FileTreeTest : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    MakePickerFolders();
    HINSTANCE instance = GetModuleHandleW(nullptr);
    SetIceInstance(instance);
    parent_ = harness::CreateTestWindow(L"FILE_TREE_PARENT", ParentProc, 0, 26, 240, 294, WS_POPUP | WS_VISIBLE,
                                        WS_EX_TOPMOST, nullptr, L"Parent");
    ASSERT_NE(nullptr, parent_);
    g_tree = &tree_;
    g_selectionMessages = 0;
    ASSERT_EQ(1, tree_.Create(kFileTreeStyle, kFileTreeRect, parent_, kFileTreeId));
    tree_.ShowWindow();
    hwnd_ = tree_.GetHWnd();
  }
  void TearDown() override {
    g_tree = nullptr;
    tree_.DestroyWindow();
    tree_.Detach();
    DestroyWindow(parent_);
    SetIceInstance(nullptr);
    DeviceTest::TearDown();
  }
  void TapAndWait(HTREEITEM item) {
    const int before = g_selectionMessages;
    Tap(hwnd_, item);
    EXPECT_TRUE(harness::WaitUntil([&] { return g_selectionMessages > before; }, 3000));
  }

  HWND parent_ = nullptr;
  HWND hwnd_ = nullptr;
  CFileTreeCtrl tree_;
};

TEST_F(FileTreeTest, FolderShowsSubfoldersFirstThenFilteredFilesInCaseInsensitiveOrder) {
  EXPECT_EQ(1, tree_.AddFilterExt(L"wav"));
  // A repeated extension is accepted too, and must not list the files twice.
  EXPECT_EQ(1, tree_.AddFilterExt(L"wav"));
  tree_.Expand(L"\\My Documents\\Picker");
  HTREEITEM picker = ItemAt(hwnd_, {L"My Documents", L"Picker"});
  ASSERT_NE(nullptr, picker);
  // The filter applies to files only: both folders are there and b.txt is not. Song.WAV shows that
  // extensions match in either case.
  EXPECT_EQ((Names{L"Alpha", L"beta", L"a.wav", L"Song.WAV"}), Children(hwnd_, picker));
  wchar_t text[MAX_PATH];
  EXPECT_EQ(kIconOpenFolder, ItemOf(hwnd_, picker, text).iImage);
  EXPECT_EQ(kIconFolder, ItemOf(hwnd_, Child(hwnd_, picker, L"Alpha"), text).iImage);
  EXPECT_EQ(kIconDocument, ItemOf(hwnd_, Child(hwnd_, picker, L"a.wav"), text).iImage);
  EXPECT_EQ(nullptr, Next(hwnd_, nullptr, TVGN_CARET));  // nothing selected

  // An empty folder loses its expand button when it is opened.
  HTREEITEM alpha = Child(hwnd_, picker, L"Alpha");
  // Alpha is empty but still has a button, because its content has not been read yet.
  EXPECT_EQ(1, ItemOf(hwnd_, alpha, text).cChildren);
  SendMessageW(hwnd_, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(alpha));
  EXPECT_EQ(0, ItemOf(hwnd_, alpha, text).cChildren);
  EXPECT_TRUE(Children(hwnd_, alpha).empty());

  // Closed, a folder forgets its items; opened again it reads them anew.
  TapButton(hwnd_, picker);
  // The tap travels through the input queue, so the closing has to be waited for.
  EXPECT_TRUE(harness::WaitUntil([&] { return Children(hwnd_, picker).empty(); }, 3000));
  EXPECT_EQ(kIconFolder, ItemOf(hwnd_, picker, text).iImage);
  // Made while the folder is closed: the file can appear below only if opening reads the folder
  // again.
  MakeFile(L"\\My Documents\\Picker\\c.wav");
  tree_.ResetFilterExt();
  // With txt added before wav, b.txt must come before a.wav: files are grouped in the order of the
  // filters and sorted by name within each group.
  tree_.AddFilterExt(L"txt");
  tree_.AddFilterExt(L"wav");
  SendMessageW(hwnd_, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(picker));
  EXPECT_EQ((Names{L"Alpha", L"beta", L"b.txt", L"a.wav", L"c.wav", L"Song.WAV"}),
            Children(hwnd_, picker));
}

TEST_F(FileTreeTest, ExpandStopsAtTheFirstMissingFolder) {
  // There is no Ringtones folder, so only the root and My Documents open. The Picker folder that
  // does exist one level higher must not be taken for the last part.
  tree_.Expand(L"\\My Documents\\Ringtones\\Picker");
  HTREEITEM root = Next(hwnd_, nullptr, TVGN_ROOT);
  HTREEITEM docs = ItemAt(hwnd_, {L"My Documents"});
  ASSERT_NE(nullptr, docs);
  EXPECT_TRUE(IsExpanded(hwnd_, root));
  EXPECT_TRUE(IsExpanded(hwnd_, docs));
  EXPECT_FALSE(IsExpanded(hwnd_, Child(hwnd_, docs, L"Picker")));
  EXPECT_EQ(nullptr, Next(hwnd_, nullptr, TVGN_CARET));
  // Parts match whatever their case.
  tree_.Expand(L"\\my documents\\PICKER");
  EXPECT_TRUE(IsExpanded(hwnd_, Child(hwnd_, docs, L"Picker")));
}

TEST_F(FileTreeTest, TapsChooseAFileOrAFolderByTheSelectOption) {
  tree_.AddFilterExt(L"wav");
  tree_.Expand(L"\\My Documents\\Picker");
  HTREEITEM picker = ItemAt(hwnd_, {L"My Documents", L"Picker"});
  ASSERT_NE(nullptr, picker);
  HTREEITEM file = Child(hwnd_, picker, L"a.wav");
  HTREEITEM folder = Child(hwnd_, picker, L"beta");

  // Before any select option is set, a tapped file becomes the selection and its parent the
  // current folder.
  TapAndWait(file);
  EXPECT_STREQ(L"\\My Documents\\Picker\\a.wav", tree_.GetSelection());
  EXPECT_STREQ(L"\\My Documents\\Picker", tree_.GetCurrentFolder());
  TapAndWait(folder);
  // A tapped folder clears the file selection but still becomes the current folder.
  EXPECT_STREQ(L"", tree_.GetSelection());
  EXPECT_STREQ(L"\\My Documents\\Picker\\beta", tree_.GetCurrentFolder());

  tree_.SetSelectOption(kSelectFolder);
  // With folders to be selected, a tapped file counts for nothing: the current folder stays beta,
  // although the file lies in Picker.
  TapAndWait(file);
  EXPECT_STREQ(L"", tree_.GetSelection());
  EXPECT_STREQ(L"\\My Documents\\Picker\\beta", tree_.GetCurrentFolder());
  TapAndWait(picker);
  EXPECT_STREQ(L"\\My Documents\\Picker", tree_.GetSelection());
  EXPECT_STREQ(L"\\My Documents\\Picker", tree_.GetCurrentFolder());
}

TEST_F(FileTreeTest, FilterHoldsSixteenExtensionsOfAtMostFifteenCharacters) {
  EXPECT_EQ(0, tree_.AddFilterExt(nullptr));
  EXPECT_EQ(0, tree_.AddFilterExt(L""));
  // Sixteen characters, one more than fits. The refused calls must use up no place, as the sixteen
  // additions below all have to succeed.
  EXPECT_EQ(0, tree_.AddFilterExt(L"abcdefghijklmnop"));
  for (int i = 0; i < 16; ++i)
    EXPECT_EQ(1, tree_.AddFilterExt((L"e" + std::to_wstring(i)).c_str())) << i;
  EXPECT_EQ(0, tree_.AddFilterExt(L"wav"));
  tree_.ResetFilterExt();
  EXPECT_EQ(1, tree_.AddFilterExt(L"wav"));
}

TEST_F(DeviceTest, BrowseDialogReturnsTheLastTappedFolderWithoutATrailingBackslash) {
  MakePickerFolders();
  int result = 0;
  std::wstring selection;
  std::thread modal([&] {
    CFileDialog dialog;
    dialog.SetDialogInfo(nullptr);
    dialog.SetSelectOption(kSelectFolder);
    dialog.SetCurrentFolder(L"");  // changes nothing
    dialog.SetCurrentFolder(L"\\My Documents\\Picker");
    result = dialog.DoModal();
    selection = dialog.GetSelection();
  });
  HWND dialog = harness::WaitForWindow(L"#32770", 5000, L"Browse");
  // Whatever fails below, the dialog ends and its thread is joined.
  struct EndDialogAtExit {
    HWND& dialog;
    std::thread& modal;
    ~EndDialogAtExit() {
      if (modal.joinable()) {
        if (IsWindow(dialog)) PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        modal.join();
      }
    }
  } guard{dialog, modal};
  ASSERT_NE(nullptr, dialog);
  ASSERT_TRUE(harness::WaitUntil([&] { return IsWindowVisible(dialog) != FALSE; }, 5000));
  wchar_t text[64] = {};
  GetWindowTextW(GetDlgItem(dialog, IDCANCEL), text, 64);
  EXPECT_STREQ(L"Cancel", text);
  HWND label = GetDlgItem(dialog, IDC_FILE_SELECTION);
  ASSERT_NE(nullptr, label);
  EXPECT_EQ(static_cast<LONG>(SS_LEFTNOWORDWRAP), GetWindowLongW(label, GWL_STYLE) & SS_TYPEMASK);
  EXPECT_NE(0, GetWindowLongW(dialog, GWL_EXSTYLE) & static_cast<LONG>(WS_EX_CAPTIONOKBTN));
  HWND tree = GetDlgItem(dialog, kFileTreeId);
  ASSERT_NE(nullptr, tree);
  GetClassNameW(tree, text, 64);
  EXPECT_STREQ(L"SysTreeView32", text);
  EXPECT_TRUE(IsWindowVisible(tree));
  RECT r = {};
  GetWindowRect(tree, &r);
  EXPECT_EQ(207, r.right - r.left);
  EXPECT_EQ(180, r.bottom - r.top);

  HTREEITEM picker = ItemAt(tree, {L"My Documents", L"Picker"});
  ASSERT_NE(nullptr, picker);
  EXPECT_TRUE(IsExpanded(tree, picker));
  Tap(tree, Child(tree, picker, L"beta"));
  EXPECT_TRUE(harness::WaitUntil(
      [&] {
        GetWindowTextW(label, text, 64);
        return wcscmp(text, L"\\My Documents\\Picker\\beta") == 0;
      },
      3000))
      << "label: " << std::string(text, text + wcslen(text));
  SendMessageW(dialog, WM_COMMAND, IDOK, 0);
  modal.join();
  EXPECT_EQ(1, result);
  EXPECT_EQ(L"\\My Documents\\Picker\\beta", selection);
}

TEST(FileInfoTest, PathFunctionsShareOneBuffer) {
  // Each row is a function, its input and the expected text. Only the last extension is dropped,
  // and a file in the root has an empty path.
  const struct {
    wchar_t* (*fn)(const wchar_t*);
    const wchar_t* in;
    const wchar_t* out;
  } kCases[] = {
      {CFileInfo::GetFileTitle, L"\\Windows\\Rings\\Alarm.wav", L"Alarm"},
      {CFileInfo::GetFileTitle, L"a.b.c", L"a.b"},
      {CFileInfo::GetFileName, L"\\Windows\\Rings\\Alarm.wav", L"Alarm.wav"},
      {CFileInfo::GetFileName, L"readme", L"readme"},
      {CFileInfo::GetPath, L"\\Windows\\Rings\\Alarm.wav", L"\\Windows\\Rings"},
      {CFileInfo::GetPath, L"\\Alarm.wav", L""},
  };
  for (const auto& c : kCases) {
    const wchar_t* result = c.fn(c.in);
    // Compares pointers, not text: each result is the shared buffer and lasts only until the next
    // call.
    EXPECT_EQ(CFileInfo::szBuff, result);
    EXPECT_STREQ(c.out, result) << c.in;
  }
  EXPECT_STREQ(L"\\Windows\\Rings\\Alarm.wav",
               CFileInfo::GetFullPath(L"\\Windows\\Rings", L"Alarm", L"wav"));
  // A result passed back in is read before it is overwritten.
  EXPECT_STREQ(L"\\Windows\\Rings", CFileInfo::GetPath(CFileInfo::szBuff));
  // Depends on the call before it, which left "\Windows\Rings" in the buffer.
  EXPECT_STREQ(L"\\Windows\\Rings\\b", CFileInfo::GetFullPath(CFileInfo::szBuff, L"b"));
  EXPECT_EQ(1, CFileInfo::IsExtension(L"a.lnk", L"lnk"));
  // Unlike the filter of the tree, this comparison is case-sensitive.
  EXPECT_EQ(0, CFileInfo::IsExtension(L"a.LNK", L"lnk"));
  // A name without a dot has no extension, even if it reads like one.
  EXPECT_EQ(0, CFileInfo::IsShortcutFile(L"lnk"));
  EXPECT_EQ(nullptr, CFileInfo::GetFileIcon(L""));
}

TEST_F(DeviceTest, ShortcutsFilesAndTheInstallFolder) {
  EXPECT_EQ(nullptr, CFileInfo::GetTarvoPath());
  const wchar_t kPath[] = L"\\Program Files\\Tarvo";
  // The size is in bytes and includes the terminator, as REG_SZ data requires.
  ASSERT_EQ(ERROR_SUCCESS, RegSetKeyValueW(HKEY_LOCAL_MACHINE, kTarvoKey, kTarvoPathValue, REG_SZ,
                                           kPath, sizeof(kPath)));
  EXPECT_STREQ(kPath, CFileInfo::GetTarvoPath());

  EXPECT_EQ(1, CFileInfo::CreateShortcut(L"\\Windows\\Rousa.lnk", L"\\Windows\\Rousa.exe"));
  // The number counts the characters after the #: 18 for the path and 2 for the quotes.
  EXPECT_EQ("20#\"\\Windows\\Rousa.exe\"", harness::ReadFileBytes(L"\\Windows\\Rousa.lnk"));
  // A shortcut to a shortcut gets the same content, and so leads to the program and not to the
  // other shortcut.
  EXPECT_EQ(1, CFileInfo::CreateShortcut(L"\\Windows\\Copy.lnk", L"\\Windows\\Rousa.lnk"));
  EXPECT_EQ(harness::ReadFileBytes(L"\\Windows\\Rousa.lnk"), harness::ReadFileBytes(L"\\Windows\\Copy.lnk"));
  EXPECT_EQ(0, CFileInfo::CreateShortcut(L"\\Windows\\Song.lnk", L"\\Windows\\Song.wav"));
  // The refused call must not leave a file behind.
  EXPECT_EQ(0, CFileInfo::IsExist(L"\\Windows\\Song.lnk"));

  MakeFile(L"\\My Documents\\locked.txt");
  SetFileAttributesW(L"\\My Documents\\locked.txt", FILE_ATTRIBUTE_READONLY);
  // The last argument decides whether a read-only file may be deleted; the first call must fail
  // and leave the file for the second.
  EXPECT_EQ(0, CFileInfo::DeleteFileW(L"\\My Documents\\locked.txt", FALSE));
  EXPECT_EQ(1, CFileInfo::DeleteFileW(L"\\My Documents\\locked.txt", TRUE));
  EXPECT_EQ(0, CFileInfo::IsExist(L"\\My Documents\\locked.txt"));
}

}  // namespace
