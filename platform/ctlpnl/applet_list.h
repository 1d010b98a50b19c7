// The control panel's main page: the applets of every ".cpl" in "\Windows\",
// each with the name and icon its CPlApplet answers to CPL_NEWINQUIRE, as the
// handheld's control panel lists them. The modules stay loaded while the list
// is shown; opening an entry sends its module CPL_DBLCLK.
//
// Names in this file:
//   CAppletList
#pragma once
#include <windows.h>

#include <string>
#include <vector>

namespace ctlpnl {

class CAppletList {
 public:
  struct Entry {
    std::wstring module;  // the module's file name
    std::wstring name;
    HICON icon;
  };

  CAppletList() = default;
  ~CAppletList();
  CAppletList(const CAppletList&) = delete;
  CAppletList& operator=(const CAppletList&) = delete;

  // Loads every ".cpl" of folder (in name order, case ignored) and lists the
  // applets that answer with a name; a module that is no library, has no
  // CPlApplet or refuses CPL_INIT lists nothing. The number listed.
  size_t Load(const wchar_t* folder);
  const std::vector<Entry>& Entries() const { return entries_; }
  // Opens entry i (CPL_DBLCLK) with owner as the applet's window; 1 when it opened.
  BOOL Open(size_t i, HWND owner) const;

 private:
  typedef LONG(WINAPI* CPlAppletFn)(HWND, UINT, LPARAM, LPARAM);
  struct Module {
    HMODULE library;
    CPlAppletFn applet;
    LONG count;
  };
  struct Slot {
    size_t module;
    LONG applet;
    LONG data;
  };
  std::vector<Module> modules_;
  std::vector<Entry> entries_;
  std::vector<Slot> slots_;
};

}  // namespace ctlpnl
