// The page editor's model: one record per Today item the dump knows, plus the
// Today screen's own date line, read from the dump and one page of the store
// and written back into a page.
//
// Classes in this file:
//   PageItem       one Today item (or the date line) as one page shows it
//   PageItemList   the records in the page's order, with the page's theme
// Also: the names of the items the editor never lists.
#pragma once
#include <windows.h>

#include "collections.h"
#include "today_pages.h"

namespace plxoption {

// Key name of the record that stands for the Today screen's date line.
constexpr wchar_t kDateItemName[] = L"Date";
// The suite's own items, written into every saved page but never listed.
constexpr wchar_t kLineItemName[] = L"KOVI Line";
// Page order of a record the page does not name.
constexpr DWORD kNoPageOrder = 0xFFFFFFFF;
// Page orders of the suite's own items, and of the first listed row.
constexpr DWORD kLineItemOrder = 1, kOwnItemOrder = 2, kFirstRowOrder = 4;
// "Type" of the date line's record.
constexpr DWORD kDateItemType = 0xFFFFFFFF;
// Characters of an item key name and of the theme text, with the terminator.
constexpr int kNameChars = plexa::kItemNameChars + 1;

class PageItem : public CObject {
 public:
  // name is cut to the characters a key name can have.
  explicit PageItem(const wchar_t* name);

  const wchar_t* KeyName() const { return keyName_; }
  // The key name, without the quotation marks of a quoted name.
  const wchar_t* DisplayName() const { return displayName_; }
  bool IsDateLine() const { return lstrcmpW(keyName_, kDateItemName) == 0 && type == kDateItemType; }
  // The suite's own items, which the list never shows.
  bool IsHidden() const;

  DWORD pageOrder = kNoPageOrder;
  DWORD dumpOrder = 0;
  DWORD enabled = 0;
  // The checked state of the dump copy, which a page that does not name the item shows.
  DWORD dumpEnabled = 0;
  DWORD hasOptions = 0;
  DWORD type = 0;

 private:
  wchar_t keyName_[kNameChars];
  wchar_t displayName_[kNameChars];
};

class PageItemList : public CObList {
 public:
  PageItemList() = default;
  ~PageItemList() override;

  // Deletes every record.
  void DeleteAll();
  // Builds the records from the dump (removing custom items whose library is
  // gone everywhere), then ReadPage.
  void BuildList(int page);
  // The page's orders, checked states and theme into the records, then sorted.
  void ReadPage(int page);
  // The records and the theme into the page key (pages 0 to 3 only).
  void WritePage(int page) const;
  // The first record whose key name, else display name, equals text (any case); null if none.
  PageItem* FindItem(const wchar_t* text) const;
  // Takes the record out of the list and deletes it.
  void RemoveItem(PageItem* item);
  // Records with a page order first, by it; then the others by their dump order.
  int Compare(CObject* a, CObject* b) override;

  // 1 when the item's library offers an options dialog: the page entry's
  // "Option" when it has one, else whether the library exports its options procedure.
  static DWORD HasOptions(int page, const wchar_t* name);

  wchar_t theme[kNameChars] = {};
  DWORD themeEnabled = 0;
};

// The Today item's key to read "DLL" and "Type" from: the live one, or the
// dump copy when the item is not on the Today list (test mode prunes it).
// False when neither exists.
bool ItemSourceKey(const wchar_t* name, wchar_t* path, int chars);

}  // namespace plxoption
