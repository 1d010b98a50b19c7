// What the Today pages tests share: direct registry access for setting up and
// reading back, independent of the store and of the programs under test, and
// the store's keys by item name.
//
// Functions in this file:
//   Join, SetDword, SetString, SetBinary, KeyExists, Value, SubKeys, Names,
//   Item, Dump, PageEntry, AddEntry
#pragma once
#include <windows.h>

#include <set>
#include <string>

#include <gtest/gtest.h>

#include "device_test.h"
#include "today_pages.h"

namespace plexa_test {

inline std::wstring Join(const wchar_t* key, const wchar_t* name) { return std::wstring(key) + L"\\" + name; }

inline void SetDword(HKEY root, const std::wstring& path, const wchar_t* name, DWORD v) {
  HKEY k;
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr));
  RegSetValueExW(k, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), sizeof(v));
  RegCloseKey(k);
}
inline void SetString(HKEY root, const std::wstring& path, const wchar_t* name, const std::wstring& v) {
  HKEY k;
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr));
  RegSetValueExW(k, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(v.c_str()),
                 static_cast<DWORD>((v.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(k);
}
inline void SetBinary(HKEY root, const std::wstring& path, const wchar_t* name, const std::string& v) {
  HKEY k;
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr));
  RegSetValueExW(k, name, 0, REG_BINARY, reinterpret_cast<const BYTE*>(v.data()), static_cast<DWORD>(v.size()));
  RegCloseKey(k);
}
inline bool KeyExists(HKEY root, const std::wstring& path) {
  HKEY k;
  if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return false;
  RegCloseKey(k);
  return true;
}
// A value as "type:contents" ("4:7", "1:text", "3:bytes"), "missing" when absent.
inline std::string Value(HKEY root, const std::wstring& path, const wchar_t* name) {
  HKEY k;
  if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return "missing";
  BYTE data[2048] = {};
  DWORD type = 0, bytes = sizeof(data) - 2;
  LONG rc = RegQueryValueExW(k, name, nullptr, &type, data, &bytes);
  RegCloseKey(k);
  if (rc != ERROR_SUCCESS) return "missing";
  std::string out = std::to_string(type) + ":";
  if (type == REG_DWORD) return out + std::to_string(*reinterpret_cast<DWORD*>(data));
  if (type == REG_SZ) return out + harness::Narrow(reinterpret_cast<const wchar_t*>(data));
  return out + std::string(reinterpret_cast<const char*>(data), bytes);
}
inline std::set<std::wstring> SubKeys(HKEY root, const std::wstring& path) {
  std::set<std::wstring> names;
  HKEY k;
  if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return names;
  wchar_t name[300];
  for (DWORD i = 0;; ++i) {
    DWORD len = 300;
    if (RegEnumKeyExW(k, i, name, &len, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    names.insert(name);
  }
  RegCloseKey(k);
  return names;
}
inline std::string Names(const std::set<std::wstring>& names) {
  std::string s;
  for (const auto& n : names) s += harness::Narrow(n) + ";";
  return s;
}

inline std::wstring Item(const wchar_t* name) { return Join(plexa::kTodayItemsKey, name); }
inline std::wstring Dump(const wchar_t* name) { return Join(plexa::kDumpKey, name); }
inline std::wstring PageEntry(int page, const wchar_t* name) { return Join(plexa::kPageKeys[page], name); }

// Names an item in a page, as the page editor saves it (order 0: no "Order").
inline void AddEntry(int page, const wchar_t* name, DWORD enabled, DWORD order) {
  SetDword(HKEY_LOCAL_MACHINE, PageEntry(page, name), plexa::kValueEnabled, enabled);
  if (order) SetDword(HKEY_LOCAL_MACHINE, PageEntry(page, name), plexa::kValueOrder, order);
}

}  // namespace plexa_test
