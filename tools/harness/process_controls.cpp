#include "process_controls.h"

#include <commctrl.h>
#include <tlhelp32.h>

#include "device_input.h"
#include "device_shell.h"
#include "device_test.h"

namespace harness {

CRemoteBuffer::CRemoteBuffer(HWND window, size_t bytes) {
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  process_ = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
  if (process_) remote_ = static_cast<BYTE*>(VirtualAllocEx(process_, nullptr, bytes, MEM_COMMIT, PAGE_READWRITE));
}

CRemoteBuffer::~CRemoteBuffer() {
  if (remote_) VirtualFreeEx(process_, remote_, 0, MEM_RELEASE);
  if (process_) CloseHandle(process_);
}

bool CRemoteBuffer::Write(const void* data, size_t bytes, size_t offset) {
  return remote_ && WriteProcessMemory(process_, remote_ + offset, data, bytes, nullptr);
}

bool CRemoteBuffer::Read(void* data, size_t bytes, size_t offset) const {
  return remote_ && ReadProcessMemory(process_, remote_ + offset, data, bytes, nullptr);
}

std::wstring ControlText(HWND control) {
  wchar_t text[256] = L"";
  DWORD_PTR copied = 0;
  SendMessageTimeoutW(control, WM_GETTEXT, 256, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 2000, &copied);
  text[255] = 0;
  return text;
}

RECT RemoteRect(HWND control, UINT message, WPARAM wParam, LONG left) {
  RECT r = {left, 0, 0, 0};
  CRemoteBuffer buffer(control, sizeof(r));
  if (!buffer.Write(&r, sizeof(r))) return RECT{};
  SendMessageW(control, message, wParam, reinterpret_cast<LPARAM>(buffer.Address()));
  if (!buffer.Read(&r, sizeof(r))) return RECT{};
  MapWindowPoints(control, nullptr, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

HWND MenuBarToolbar(HWND owner) {
  for (HWND w = FindWindowExW(nullptr, nullptr, devshell::kMenuWorkerClass, nullptr); w;
       w = FindWindowExW(nullptr, w, devshell::kMenuWorkerClass, nullptr))
    if (GetWindow(w, GW_OWNER) == owner && IsWindowVisible(w))
      return FindWindowExW(w, nullptr, TOOLBARCLASSNAMEW, nullptr);
  return nullptr;
}

HWND VisiblePageWith(HWND main, int control) {
  for (HWND page = FindWindowExW(main, nullptr, L"#32770", nullptr); page;
       page = FindWindowExW(main, page, L"#32770", nullptr))
    if (IsWindowVisible(page) && GetDlgItem(page, control)) return page;
  return nullptr;
}

HWND WaitForTrackedMenu(DWORD timeoutMs) {
  HWND menu = nullptr;
  const bool tracked = WaitUntil([&] {
    menu = FindWindowW(L"#32768", nullptr);
    GUITHREADINFO info = {sizeof(info)};
    return menu && IsWindowVisible(menu) && GetGUIThreadInfo(GetWindowThreadProcessId(menu, nullptr), &info) &&
           info.hwndMenuOwner != nullptr;
  }, timeoutMs);
  return tracked ? menu : nullptr;
}

bool TapMenuEntry(HWND toolbar, int button) {
  const RECT r = RemoteRect(toolbar, TB_GETITEMRECT, static_cast<WPARAM>(button));
  const POINT centre = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  if (!WaitUntil([&] { return WindowFromPoint(centre) == toolbar; }, 5000)) return false;
  device_input::DeviceTap(centre.x, centre.y);
  HWND menu = WaitForTrackedMenu();
  if (!menu) return false;
  RECT items;
  GetClientRect(menu, &items);
  MapWindowPoints(menu, nullptr, reinterpret_cast<POINT*>(&items), 2);
  device_input::DeviceTap((items.left + items.right) / 2, items.top + GetSystemMetrics(SM_CYMENUSIZE) / 2);
  return WaitUntil([&] { return !IsWindowVisible(menu); }, 3000);
}

std::wstring ListViewText(HWND list, int row, int column) {
  constexpr int kChars = 128;
  CRemoteBuffer buffer(list, sizeof(LVITEMW) + kChars * sizeof(wchar_t));
  LVITEMW item = {};
  item.iSubItem = column;
  item.pszText = reinterpret_cast<wchar_t*>(buffer.Address() + sizeof(LVITEMW));
  item.cchTextMax = kChars;
  if (!buffer.Write(&item, sizeof(item))) return L"<unread>";
  SendMessageW(list, LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(buffer.Address()));
  wchar_t text[kChars] = L"";
  if (!buffer.Read(text, sizeof(text), sizeof(LVITEMW))) return L"<unread>";
  text[kChars - 1] = 0;
  return text;
}

std::wstring TreeItemText(HWND tree, HTREEITEM item) {
  constexpr int kChars = 128;
  CRemoteBuffer buffer(tree, sizeof(TVITEMW) + kChars * sizeof(wchar_t));
  TVITEMW tv = {};
  tv.mask = TVIF_TEXT;
  tv.hItem = item;
  tv.pszText = reinterpret_cast<wchar_t*>(buffer.Address() + sizeof(TVITEMW));
  tv.cchTextMax = kChars;
  if (!buffer.Write(&tv, sizeof(tv))) return L"";
  SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(buffer.Address()));
  wchar_t text[kChars] = L"";
  buffer.Read(text, sizeof(text), sizeof(TVITEMW));
  text[kChars - 1] = 0;
  return text;
}

void EndProgramOfWindow(const wchar_t* windowClass) {
  HWND window = FindWindowW(windowClass, nullptr);
  DWORD pid = 0;
  if (!window || !GetWindowThreadProcessId(window, &pid)) return;
  if (HANDLE p = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid)) {
    TerminateProcess(p, 255);
    WaitForSingleObject(p, 2000);
    CloseHandle(p);
  }
}

std::vector<DWORD> ProcessesNamed(const wchar_t* exe) {
  std::vector<DWORD> ids;
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return ids;
  PROCESSENTRY32W entry = {};
  entry.dwSize = sizeof(entry);
  for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry))
    if (_wcsicmp(entry.szExeFile, exe) == 0) ids.push_back(entry.th32ProcessID);
  CloseHandle(snapshot);
  return ids;
}

void EndProcessesNamed(const wchar_t* exe) {
  for (DWORD id : ProcessesNamed(exe)) {
    HANDLE p = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, id);
    if (!p) continue;
    TerminateProcess(p, 255);
    WaitForSingleObject(p, 5000);
    CloseHandle(p);
  }
}

}  // namespace harness
