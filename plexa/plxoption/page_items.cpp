#include "page_items.h"

#include <cwchar>
#include <initializer_list>

#include "registry.h"
#include "today_item.h"

namespace plxoption {
namespace {

// Room for a key of the store, a backslash and an item name.
constexpr int kPathChars = 2 * kNameChars;

bool JoinKey(wchar_t (&out)[kPathChars], const wchar_t* key, const wchar_t* name) {
  const int n = _snwprintf(out, kPathChars, L"%ls\\%ls", key, name);
  return n >= 0 && n < kPathChars;
}

DWORD ReadDWORDOr(CRegistry& key, const wchar_t* name, DWORD fallback) {
  DWORD value = fallback;
  return key.ReadDWORD(name, &value) ? value : fallback;
}

// A string value into buffer (kNameChars); empty when missing or too long.
void ReadStringOr(CRegistry& key, const wchar_t* name, wchar_t* buffer) {
  DWORD length = kNameChars;
  if (!key.ReadString(name, buffer, &length)) buffer[0] = L'\0';
}

// Names of the subkeys of an open key, taken before any of them is changed, so
// that an entry removed on the way neither hides another nor shows twice.
class SubKeyNames {
 public:
  explicit SubKeyNames(CRegistry& key) {
    wchar_t name[kNameChars];
    for (DWORD index = 0;; ++index) {
      DWORD length = kNameChars;
      if (!key.EnumKeys(name, &length, index)) break;
      auto* item = new PageItem(name);
      names_.AddTail(item);
    }
  }
  ~SubKeyNames() {
    while (!names_.IsEmpty()) delete names_.RemoveHead();
  }
  SubKeyNames(const SubKeyNames&) = delete;
  SubKeyNames& operator=(const SubKeyNames&) = delete;
  template <typename Visit>
  void ForEach(Visit visit) const {
    for (int position = names_.GetHeadPosition(); position;)
      visit(static_cast<PageItem*>(names_.GetNext(position))->KeyName());
  }

 private:
  CObList names_;
};

}  // namespace

PageItem::PageItem(const wchar_t* name) {
  lstrcpynW(keyName_, name ? name : L"", kNameChars);
  const int length = lstrlenW(keyName_);
  if (keyName_[0] == L'"' && length >= 2) {
    // A quoted name shows without its first and last characters.
    lstrcpynW(displayName_, keyName_ + 1, length - 1);
  } else {
    lstrcpyW(displayName_, keyName_);
  }
}

bool PageItem::IsHidden() const {
  return lstrcmpW(keyName_, plexa::kOwnItemName) == 0 || lstrcmpW(keyName_, kLineItemName) == 0;
}

PageItemList::~PageItemList() { DeleteAll(); }

void PageItemList::DeleteAll() {
  while (!IsEmpty()) delete RemoveHead();
}

bool ItemSourceKey(const wchar_t* name, wchar_t* path, int chars) {
  for (const wchar_t* list : {plexa::kTodayItemsKey, plexa::kDumpKey}) {
    wchar_t key[kPathChars];
    CRegistry item;
    if (JoinKey(key, list, name) && item.Open(HKEY_LOCAL_MACHINE, key, 1, 0, 0, 0)) {
      lstrcpynW(path, key, chars);
      return lstrlenW(key) < chars;
    }
  }
  return false;
}

DWORD PageItemList::HasOptions(int page, const wchar_t* name) {
  wchar_t path[kPathChars];
  if (page >= 0 && page < plexa::kPageCount && JoinKey(path, plexa::kPageKeys[page], name)) {
    CRegistry entry;
    DWORD option = 0;
    if (entry.Open(HKEY_LOCAL_MACHINE, path, 1, 0, 0, 0) && entry.ReadDWORD(plexa::kValueOption, &option))
      return option;
  }
  CRegistry item;
  if (!ItemSourceKey(name, path, kPathChars) || !item.Open(HKEY_LOCAL_MACHINE, path, 1, 0, 0, 0)) return 0;
  if (ReadDWORDOr(item, plexa::kValueType, 0) != plexa::kCustomItemType) return 0;
  wchar_t dll[kNameChars];
  ReadStringOr(item, plexa::kValueDll, dll);
  if (!dll[0]) return 0;
  // Only the export table is looked at: the item's own start-up code need not run.
  HMODULE library = LoadLibraryExW(dll, nullptr, DONT_RESOLVE_DLL_REFERENCES);
  if (!library) return 0;
  const bool found = GetProcAddress(library, MAKEINTRESOURCEA(today::kItemOptionsOrdinal)) != nullptr;
  FreeLibrary(library);
  return found ? 1 : 0;
}

void PageItemList::BuildList(int page) {
  DeleteAll();
  auto* date = new PageItem(kDateItemName);
  date->type = kDateItemType;
  date->enabled = date->dumpEnabled = 1;
  AddTail(date);
  CRegistry dump;
  if (dump.Open(HKEY_LOCAL_MACHINE, plexa::kDumpKey, 1, 0, 0, 0)) {
    SubKeyNames names(dump);
    names.ForEach([&](const wchar_t* name) {
      wchar_t path[kPathChars];
      CRegistry entry;
      if (!JoinKey(path, plexa::kDumpKey, name) || !entry.Open(HKEY_LOCAL_MACHINE, path, 1, 0, 0, 0)) return;
      wchar_t dll[kNameChars];
      ReadStringOr(entry, plexa::kValueDll, dll);
      const DWORD type = ReadDWORDOr(entry, plexa::kValueType, 0);
      if (type == plexa::kCustomItemType && (!dll[0] || GetFileAttributesW(dll) == INVALID_FILE_ATTRIBUTES)) {
        entry.Close();
        plexa::RemoveItemEverywhere(name);
        return;
      }
      auto* item = new PageItem(name);
      item->type = type;
      item->dumpOrder = ReadDWORDOr(entry, plexa::kValueOrder, 0);
      item->enabled = item->dumpEnabled = ReadDWORDOr(entry, plexa::kValueEnabled, 0) == 1;
      item->hasOptions = HasOptions(page, name);
      AddTail(item);
    });
  }
  ReadPage(page);
}

void PageItemList::ReadPage(int page) {
  const wchar_t* pageKey = page >= 0 && page < plexa::kPageCount ? plexa::kPageKeys[page] : nullptr;
  CRegistry pageValues;
  const bool open = pageKey && pageValues.Open(HKEY_LOCAL_MACHINE, pageKey, 1, 0, 0, 0);
  for (int position = GetHeadPosition(); position;) {
    auto* item = static_cast<PageItem*>(GetNext(position));
    item->pageOrder = kNoPageOrder;
    item->enabled = item->dumpEnabled;
    if (item->IsDateLine()) {
      item->pageOrder = 0;
      item->enabled = open ? ReadDWORDOr(pageValues, plexa::kValueDate, 1) : 1;
    }
  }
  theme[0] = L'\0';
  themeEnabled = 0;
  if (open) {
    SubKeyNames names(pageValues);
    names.ForEach([&](const wchar_t* name) {
      wchar_t path[kPathChars];
      CRegistry entry;
      PageItem* item = FindItem(name);
      if (!item || item->IsDateLine() || !JoinKey(path, pageKey, name) ||
          !entry.Open(HKEY_LOCAL_MACHINE, path, 1, 0, 0, 0))
        return;
      // An entry without "Order" keeps the Today screen's order, as a restore does.
      item->pageOrder = ReadDWORDOr(entry, plexa::kValueOrder, kNoPageOrder);
      if (item->pageOrder == 0) item->pageOrder = kNoPageOrder;
      item->enabled = ReadDWORDOr(entry, plexa::kValueEnabled, 0) == 1;
    });
    ReadStringOr(pageValues, plexa::kValueTheme, theme);
    themeEnabled = ReadDWORDOr(pageValues, plexa::kValueThemeEnabled, 0) != 0;
  }
  Sort();
}

void PageItemList::WritePage(int page) const {
  if (page < 0 || page >= plexa::kPageCount) return;
  const wchar_t* pageKey = plexa::kPageKeys[page];
  CRegistry pageValues;
  if (!pageValues.Open(HKEY_LOCAL_MACHINE, pageKey, 0, 1, 0, 0)) return;
  for (int position = GetHeadPosition(); position;) {
    const auto* item = static_cast<const PageItem*>(GetNext(position));
    if (item->IsDateLine()) {
      pageValues.WriteDWORD(plexa::kValueDate, item->enabled);
      continue;
    }
    wchar_t path[kPathChars];
    CRegistry entry;
    if (!JoinKey(path, pageKey, item->KeyName()) || !entry.Open(HKEY_LOCAL_MACHINE, path, 0, 1, 0, 0)) continue;
    entry.WriteDWORD(plexa::kValueEnabled, item->enabled);
    entry.WriteDWORD(plexa::kValueOrder, item->pageOrder);
    entry.WriteDWORD(plexa::kValueOption, item->hasOptions);
  }
  pageValues.WriteDWORD(plexa::kValueThemeEnabled, themeEnabled);
  if (theme[0]) {
    pageValues.WriteString(plexa::kValueTheme, theme);
  } else {
    pageValues.DeleteValue(plexa::kValueTheme);
  }
}

PageItem* PageItemList::FindItem(const wchar_t* text) const {
  if (!text) return nullptr;
  for (int pass = 0; pass < 2; ++pass) {
    for (int position = GetHeadPosition(); position;) {
      auto* item = static_cast<PageItem*>(GetNext(position));
      if (!lstrcmpiW(pass == 0 ? item->KeyName() : item->DisplayName(), text)) return item;
    }
  }
  return nullptr;
}

void PageItemList::RemoveItem(PageItem* item) {
  const int position = Find(item);
  if (!position) return;
  RemoveAt(position);
  delete item;
}

int PageItemList::Compare(CObject* a, CObject* b) {
  const auto* x = static_cast<const PageItem*>(a);
  const auto* y = static_cast<const PageItem*>(b);
  const bool xNamed = x->pageOrder != kNoPageOrder, yNamed = y->pageOrder != kNoPageOrder;
  if (xNamed != yNamed) return xNamed ? -1 : 1;
  const DWORD xOrder = xNamed ? x->pageOrder : x->dumpOrder;
  const DWORD yOrder = yNamed ? y->pageOrder : y->dumpOrder;
  return xOrder < yOrder ? -1 : xOrder > yOrder ? 1 : 0;
}

}  // namespace plxoption
