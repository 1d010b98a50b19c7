#include "applet_list.h"

#include <algorithm>

#include "cplmain.h"
#include "panel_applet.h"

namespace ctlpnl {

CAppletList::~CAppletList() {
  for (const Module& m : modules_) {
    for (LONG i = 0; i < m.count; ++i) m.applet(nullptr, cplmain::kCplStop, i, 0);
    m.applet(nullptr, cplmain::kCplExit, 0, 0);
    FreeLibrary(m.library);
  }
}

size_t CAppletList::Load(const wchar_t* folder) {
  std::vector<std::wstring> files;
  const std::wstring base = std::wstring(folder) + L"\\";
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((base + L"*.cpl").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) files.push_back(found.cFileName);
    } while (FindNextFileW(search, &found));
    FindClose(search);
  }
  std::sort(files.begin(), files.end(), [](const std::wstring& a, const std::wstring& b) {
    return _wcsicmp(a.c_str(), b.c_str()) < 0;
  });
  for (const std::wstring& file : files) {
    HMODULE library = LoadLibraryW((base + file).c_str());
    if (!library) continue;
    auto applet = reinterpret_cast<CPlAppletFn>(
        reinterpret_cast<void*>(GetProcAddress(library, cplmain::kCPlAppletExport)));
    if (!applet || !applet(nullptr, cplmain::kCplInit, 0, 0)) {
      FreeLibrary(library);
      continue;
    }
    // A count beyond any real module's is not believed.
    const LONG count = std::min<LONG>(std::max<LONG>(applet(nullptr, cplmain::kCplGetCount, 0, 0), 0), 64);
    modules_.push_back({library, applet, count});
    for (LONG i = 0; i < count; ++i) {
      launchers::NEWCPLINFO info = {};
      applet(nullptr, cplmain::kCplNewInquire, i, reinterpret_cast<LPARAM>(&info));
      info.szName[_countof(info.szName) - 1] = L'\0';
      if (info.dwSize != sizeof(info) || !info.szName[0]) continue;
      entries_.push_back({file, info.szName, info.hIcon});
      slots_.push_back({modules_.size() - 1, i, info.lData});
    }
  }
  return entries_.size();
}

BOOL CAppletList::Open(size_t i, HWND owner) const {
  if (i >= slots_.size()) return FALSE;
  const Slot& s = slots_[i];
  return modules_[s.module].applet(owner, cplmain::kCplDblClk, s.applet, s.data) == 0;
}

}  // namespace ctlpnl
