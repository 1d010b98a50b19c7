#include "today_pages.h"

#include <shellapi.h>

#include <cwchar>

#include "registry.h"

namespace plexa {
namespace {

static_assert(sizeof(SHELLEXECUTEINFOW) == 60, "SHELLEXECUTEINFO is 60 bytes");

// Room for a key of the store or the platform, a backslash and an item name.
constexpr size_t kKeyPathChars = 2 * kItemNameChars;
// Buffers of names and strings: the characters and the terminator.
constexpr DWORD kNameBufferChars = kItemNameChars + 1;
// The longest binary value copied along.
constexpr DWORD kBlobBytes = 260;
// The longest wait for one window to take the reload broadcast.
constexpr UINT kBroadcastWaitMs = 5000;
// Nesting below an item key that a delete still follows.
constexpr int kDeleteDepth = 16;
// Colour values a theme sets and a new theme clears first.
constexpr int kThemeColourFirst = 4, kThemeColourLast = 14;
constexpr int kThemeColourExtra[] = {25, 26};

// An item name must name exactly one key: an empty name or one holding a
// backslash would reach the key itself or a key below another.
bool IsItemName(const wchar_t* name) {
  return name && *name && !wcschr(name, L'\\') && wcslen(name) <= kItemNameChars;
}

// key + "\" + name into out; 0 when it does not fit or name is no item name.
int ItemPath(wchar_t (&out)[kKeyPathChars], const wchar_t* key, const wchar_t* name) {
  if (!IsItemName(name)) return 0;
  int n = _snwprintf(out, kKeyPathChars, L"%ls\\%ls", key, name);
  if (n < 0 || static_cast<size_t>(n) >= kKeyPathChars) return 0;
  return 1;
}

// A DWORD value of a key, or fallback when the key or the value cannot be read.
DWORD ReadDWORDOr(const wchar_t* path, const wchar_t* name, DWORD fallback) {
  CRegistry key;
  DWORD value = fallback;
  if (key.Open(HKEY_LOCAL_MACHINE, path, 1, 0, 0, 0)) key.ReadDWORD(name, &value);
  return value;
}

// Writes a DWORD into a key below HKEY_LOCAL_MACHINE, creating the key.
void WriteDWORDTo(const wchar_t* path, const wchar_t* name, DWORD value) {
  CRegistry key;
  if (key.Open(HKEY_LOCAL_MACHINE, path, 0, 1, 0, 0)) key.WriteDWORD(name, value);
}

// Deletes the subkey name of parent with everything below it, as the
// handheld's registry deletes a key; the desktop's refuses a key with subkeys.
int DeleteKeyTree(CRegistry& parent, const wchar_t* name, int depth) {
  if (depth > 0) {
    CRegistry key;
    if (key.Open(parent, name, 0, 0, 0, 0)) {
      wchar_t child[kNameBufferChars];
      DWORD length = kNameBufferChars;
      while (key.EnumKeys(child, &length, 0) && DeleteKeyTree(key, child, depth - 1))
        length = kNameBufferChars;
    }
  }
  return parent.DeleteSubKey(name);
}

// Calls visit(name) for every subkey of key. visit may delete the subkey it
// is given: the next index is taken only when the name at this index stayed,
// so that no subkey is passed over and none is visited twice.
template <typename Visit>
void ForEachSubKey(CRegistry& key, Visit visit) {
  wchar_t name[kNameBufferChars];
  DWORD index = 0;
  DWORD length = kNameBufferChars;
  while (key.EnumKeys(name, &length, index)) {
    visit(static_cast<const wchar_t*>(name));
    wchar_t now[kNameBufferChars];
    length = kNameBufferChars;
    if (!key.EnumKeys(now, &length, index) || !wcscmp(now, name)) ++index;
    length = kNameBufferChars;
  }
}

// Calls visit for every Today item key, with the list key open (read-only or not).
void ForEachTodayItem(BOOL readOnly, void (*visit)(CRegistry& items, const wchar_t* name)) {
  CRegistry items;
  if (!items.Open(HKEY_LOCAL_MACHINE, kTodayItemsKey, readOnly, 0, 0, 0)) return;
  ForEachSubKey(items, [&](const wchar_t* name) { visit(items, name); });
}

// Copies one value of source into destination, keeping its type; a value of
// another type, or one larger than the buffers, is passed over.
void CopyValue(CRegistry& source, CRegistry& destination, const wchar_t* name) {
  DWORD type = REG_NONE;
  if (RegQueryValueExW(source, name, nullptr, &type, nullptr, nullptr) != ERROR_SUCCESS) return;
  switch (type) {
    case REG_DWORD: {
      DWORD value = 0;
      if (source.ReadDWORD(name, &value)) destination.WriteDWORD(name, value);
      break;
    }
    case REG_SZ: {
      wchar_t text[kNameBufferChars];
      DWORD length = kNameBufferChars;
      if (source.ReadString(name, text, &length)) destination.WriteString(name, text);
      break;
    }
    case REG_BINARY: {
      BYTE data[kBlobBytes];
      DWORD length = kBlobBytes;
      if (source.ReadBlob(name, data, &length)) destination.WriteBlob(name, data, length);
      break;
    }
    default:
      break;
  }
}

// Runs a theme file through the platform's theme handler and waits for it.
void RunThemeFile(const wchar_t* theme) {
  // The handler gets the path inside quotation marks; a path holding one
  // could hand the handler arguments of its own, and no file name holds one.
  if (wcschr(theme, L'"')) return;
  SHELLEXECUTEINFOW sei = {};
  sei.cbSize = sizeof(sei);
  sei.fMask = SEE_MASK_CLASSNAME | SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
  sei.lpFile = theme;
  sei.lpClass = kThemeClass;
  sei.nShow = SW_HIDE;
  if (!ShellExecuteExW(&sei) || !sei.hProcess) return;
  WaitForSingleObject(sei.hProcess, kThemeWaitMs);
  CloseHandle(sei.hProcess);
}

// Hands the reload message to every top-level window from a thread of its
// own. The handheld posts it; the desktop refuses to post or notify this
// message (it may carry a pointer) and only sends it, which would make the
// caller wait for every window and, in the Today screen's own process, reload
// the Today screen in the middle of the caller's handler. Sent from here it
// arrives when each receiver next takes messages, as a posted one would.
// self is a reference to the module this code lives in, taken for the
// thread: in the Today item the reload unloads that module while this thread
// may still wait for other windows, so the thread lets it go only as it ends.
DWORD WINAPI BroadcastReload(void* self) {
  DWORD_PTR answer = 0;
  SendMessageTimeoutW(HWND_BROADCAST, WM_WININICHANGE, kReloadWParam, 0, SMTO_ABORTIFHUNG,
                      kBroadcastWaitMs, &answer);
  if (self) FreeLibraryAndExitThread(static_cast<HMODULE>(self), 0);
  return 0;
}

// The thread of the last reload broadcast, until a wait sees it end.
HANDLE g_broadcast = nullptr;

}  // namespace

int WaitForReloadBroadcast(DWORD timeoutMs) {
  if (!g_broadcast) return 1;
  const DWORD start = GetTickCount();
  for (;;) {
    const DWORD spent = GetTickCount() - start;
    if (spent >= timeoutMs) return 0;
    // Messages of this thread's own windows are served meanwhile: the
    // broadcast waits for each window in turn, these too.
    const DWORD woken = MsgWaitForMultipleObjects(1, &g_broadcast, FALSE, timeoutMs - spent, QS_ALLINPUT);
    if (woken == WAIT_OBJECT_0) break;
    if (woken != WAIT_OBJECT_0 + 1) return 0;
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  CloseHandle(g_broadcast);
  g_broadcast = nullptr;
  return 1;
}

void CopyItemKey(const wchar_t* destination, const wchar_t* source, DWORD order, int enable) {
  if (!destination || !source) return;
  const wchar_t* split = wcsrchr(destination, L'\\');
  if (!split || !IsItemName(split + 1)) return;
  wchar_t parentPath[kKeyPathChars];
  const size_t parentChars = static_cast<size_t>(split - destination);
  if (parentChars >= kKeyPathChars) return;
  wmemcpy(parentPath, destination, parentChars);
  parentPath[parentChars] = L'\0';
  // The source is opened before the destination goes: a missing template or
  // dump copy must not wipe the live key it was meant to replace.
  CRegistry from, to;
  if (!from.Open(HKEY_LOCAL_MACHINE, source, 1, 0, 0, 0)) return;
  {
    CRegistry parent;
    if (parent.Open(HKEY_LOCAL_MACHINE, parentPath, 0, 1, 0, 0))
      DeleteKeyTree(parent, split + 1, kDeleteDepth);
  }
  if (!to.Open(HKEY_LOCAL_MACHINE, destination, 0, 1, 0, 0)) return;
  wchar_t name[kNameBufferChars];
  DWORD length = kNameBufferChars;
  for (DWORD index = 0; from.EnumValues(name, &length, index); ++index) {
    CopyValue(from, to, name);
    length = kNameBufferChars;
  }
  if (order) to.WriteDWORD(kValueOrder, order);
  if (enable == 1) to.WriteDWORD(kValueEnabled, 1);
}

void SnapshotItems() {
  ForEachTodayItem(1, [](CRegistry&, const wchar_t* name) {
    wchar_t destination[kKeyPathChars], source[kKeyPathChars];
    if (ItemPath(destination, kDumpKey, name) && ItemPath(source, kTodayItemsKey, name))
      CopyItemKey(destination, source, 0, 0);
  });
}

void RemoveItemEverywhere(const wchar_t* name) {
  if (!IsItemName(name)) return;
  const wchar_t* keys[2 + kPageCount] = {kTodayItemsKey, kDumpKey};
  for (int i = 0; i < kPageCount; ++i) keys[2 + i] = kPageKeys[i];
  for (const wchar_t* path : keys) {
    CRegistry key;
    if (key.Open(HKEY_LOCAL_MACHINE, path, 0, 0, 0, 0)) DeleteKeyTree(key, name, kDeleteDepth);
  }
}

int CheckDumpEntry(const wchar_t* name) {
  wchar_t path[kKeyPathChars];
  if (!ItemPath(path, kDumpKey, name)) return 0;
  if (ReadDWORDOr(path, kValueType, 0) != kCustomItemType) return 1;
  CRegistry entry;
  wchar_t dll[kNameBufferChars];
  DWORD length = kNameBufferChars;
  if (entry.Open(HKEY_LOCAL_MACHINE, path, 1, 0, 0, 0) && entry.ReadString(kValueDll, dll, &length) &&
      GetFileAttributesW(dll) != INVALID_FILE_ATTRIBUTES)
    return 1;
  entry.Close();
  RemoveItemEverywhere(name);
  return 0;
}

void PruneDisabledItems() {
  ForEachTodayItem(0, [](CRegistry& items, const wchar_t* name) {
    wchar_t path[kKeyPathChars];
    if (!ItemPath(path, kTodayItemsKey, name)) return;
    if (ReadDWORDOr(path, kValueEnabled, 0) == 0 && wcscmp(name, kCarrierItemName) != 0)
      DeleteKeyTree(items, name, kDeleteDepth);
  });
}

void DisableAllItems() {
  ForEachTodayItem(1, [](CRegistry&, const wchar_t* name) {
    wchar_t path[kKeyPathChars];
    CRegistry item;
    if (ItemPath(path, kTodayItemsKey, name) && item.Open(HKEY_LOCAL_MACHINE, path, 0, 0, 0, 0))
      item.WriteDWORD(kValueEnabled, 0);
  });
}

void EnablePageItems(const wchar_t* pageKey) {
  if (!pageKey) return;
  CRegistry page;
  if (page.Open(HKEY_LOCAL_MACHINE, pageKey, 1, 0, 0, 0)) {
    ForEachSubKey(page, [&](const wchar_t* name) {
      wchar_t entry[kKeyPathChars], destination[kKeyPathChars], source[kKeyPathChars];
      if (!ItemPath(entry, pageKey, name) || !ItemPath(destination, kTodayItemsKey, name) ||
          !ItemPath(source, kDumpKey, name))
        return;
      if (ReadDWORDOr(entry, kValueEnabled, 0) != 1) return;
      const DWORD order = ReadDWORDOr(entry, kValueOrder, 0);
      if (CheckDumpEntry(name)) CopyItemKey(destination, source, order, 1);
    });
  }
  WriteDWORDTo(kTodayKey, kValueDate, ReadDWORDOr(pageKey, kValueDate, 1));
}

int IsCurrentSkin(const wchar_t* theme) {
  if (!theme) return 0;
  CRegistry today;
  wchar_t skin[kNameBufferChars];
  DWORD length = kNameBufferChars;
  return today.Open(HKEY_CURRENT_USER, kUserTodayKey, 1, 0, 0, 0) &&
         today.ReadString(kValueSkin, skin, &length) && !_wcsicmp(skin, theme);
}

void WriteSkin(const wchar_t* theme) {
  CRegistry today;
  if (theme && today.Open(HKEY_CURRENT_USER, kUserTodayKey, 0, 1, 0, 0))
    today.WriteString(kValueSkin, theme);
}

void SetUseStartImage(int flag) {
  CRegistry today;
  if (flag) {
    if (today.Open(HKEY_CURRENT_USER, kUserTodayKey, 0, 1, 0, 0))
      today.WriteDWORD(kValueUseStartImage, 1);
  } else if (today.Open(HKEY_CURRENT_USER, kUserTodayKey, 0, 0, 0, 0)) {
    today.DeleteValue(kValueUseStartImage);
  }
}

int ApplyTheme(const wchar_t* theme) {
  if (!theme || !*theme) return 0;
  if (IsCurrentSkin(theme)) return 1;
  {
    CRegistry colours;
    if (colours.Open(HKEY_LOCAL_MACHINE, kColorKey, 0, 0, 0, 0)) {
      wchar_t name[8];
      for (int n = kThemeColourFirst; n <= kThemeColourLast; ++n) {
        _snwprintf(name, 8, L"%d", n);
        colours.DeleteValue(name);
      }
      for (int n : kThemeColourExtra) {
        _snwprintf(name, 8, L"%d", n);
        colours.DeleteValue(name);
      }
    }
    CRegistry today;
    if (today.Open(HKEY_CURRENT_USER, kUserTodayKey, 0, 0, 0, 0)) today.DeleteValue(kValueWatermark);
  }
  SetUseStartImage(0);
  for (const wchar_t* file : kThemeArtwork) SetFileAttributesW(file, FILE_ATTRIBUTE_NORMAL);
  if (_wcsicmp(theme, kDefaultTheme) != 0) {
    RunThemeFile(theme);
  } else {
    for (int i = 0; i < kWatermarkPictureCount; ++i) DeleteFileW(kThemeArtwork[i]);
    SetUseStartImage(1);
  }
  WriteSkin(theme);
  return 1;
}

void ReloadTodayScreen() {
  HMODULE self = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                     reinterpret_cast<LPCWSTR>(&BroadcastReload), &self);
  HANDLE sender = CreateThread(nullptr, 0, BroadcastReload, self, 0, nullptr);
  if (sender) {
    // A wait for this broadcast ends when it is delivered; one still under way
    // goes on by itself.
    if (g_broadcast) CloseHandle(g_broadcast);
    g_broadcast = sender;
  } else if (self) {
    FreeLibrary(self);
  }
}

void RestorePage(int page, int dateOff, int prune) {
  if (page < 0 || page >= kPageCount) return;
  const wchar_t* pageKey = kPageKeys[page];
  SnapshotItems();
  if (prune) PruneDisabledItems();
  DisableAllItems();
  EnablePageItems(pageKey);
  {
    CRegistry pageValues;
    DWORD themeEnabled = 0;
    wchar_t theme[kNameBufferChars];
    DWORD length = kNameBufferChars;
    if (pageValues.Open(HKEY_LOCAL_MACHINE, pageKey, 1, 0, 0, 0) &&
        pageValues.ReadDWORD(kValueThemeEnabled, &themeEnabled) && themeEnabled &&
        pageValues.ReadString(kValueTheme, theme, &length) && theme[0]) {
      pageValues.Close();
      ApplyTheme(theme);
    }
  }
  if (dateOff) WriteDWORDTo(kTodayKey, kValueDate, 0);
  ReloadTodayScreen();
  WriteDWORDTo(kPlexaKey, kValueCurrent, static_cast<DWORD>(page));
  Sleep(kRestoreSettleMs);
}

}  // namespace plexa
