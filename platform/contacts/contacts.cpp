// contacts.exe: the contacts store's contacts in a list, and the menu
// extensions registered for contacts in the "Tools" menu of the menu bar.
#include <windows.h>
#include <commctrl.h>
#include <objbase.h>
#include <oleauto.h>

#include <string>
#include <vector>

#include "aygshell.h"
#include "contacts.h"
#include "pim_sources.h"

namespace contacts {

namespace {

// What the contacts program calls in an extension.
typedef HRESULT(WINAPI* PimCommand)(HWND caller, UINT kind, UINT count, const DWORD* ids, void* reserved);

struct Extension {
  std::wstring dll;
  std::wstring menu;
};

constexpr int kNameColumnWidth = 236;

std::vector<Extension> g_extensions;
HWND g_list = nullptr;

// The registered extensions, in the order of their keys.
std::vector<Extension> RegisteredExtensions() {
  std::vector<Extension> found;
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kExtensionsKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return found;
  for (DWORD i = 0; static_cast<int>(found.size()) < kMaxExtensions; ++i) {
    wchar_t name[MAX_PATH];
    DWORD chars = MAX_PATH;
    if (RegEnumKeyExW(key, i, name, &chars, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    wchar_t dll[MAX_PATH] = L"", menu[MAX_PATH] = L"";
    DWORD dllBytes = sizeof(dll), menuBytes = sizeof(menu);
    if (RegGetValueW(key, name, kExtensionDll, RRF_RT_REG_SZ, nullptr, dll, &dllBytes) == ERROR_SUCCESS &&
        RegGetValueW(key, name, kExtensionMenu, RRF_RT_REG_SZ, nullptr, menu, &menuBytes) == ERROR_SUCCESS &&
        dll[0] && menu[0])
      found.push_back(Extension{dll, menu});
  }
  RegCloseKey(key);
  return found;
}

void FillContacts(HWND list) {
  ringfiles::ForEachStoreContact([list](pimstore::IContact* contact) {
    BSTR name = nullptr;
    long oid = 0;
    if (SUCCEEDED(contact->get_FileAs(&name)) && SUCCEEDED(contact->get_Oid(&oid))) {
      LVITEMW item = {};
      item.mask = LVIF_TEXT | LVIF_PARAM;
      item.iItem = ListView_GetItemCount(list);
      item.pszText = name ? name : const_cast<wchar_t*>(L"");
      item.lParam = oid;
      ListView_InsertItem(list, &item);
    }
    SysFreeString(name);
  });
}

// Calls the extension with the identifiers of the selected contacts.
void RunExtension(HWND hwnd, const Extension& extension) {
  std::vector<DWORD> ids;
  for (int row = ListView_GetNextItem(g_list, -1, LVNI_SELECTED); row >= 0;
       row = ListView_GetNextItem(g_list, row, LVNI_SELECTED)) {
    LVITEMW item = {};
    item.mask = LVIF_PARAM;
    item.iItem = row;
    if (ListView_GetItem(g_list, &item)) ids.push_back(static_cast<DWORD>(item.lParam));
  }
  HMODULE library = LoadLibraryW(extension.dll.c_str());
  if (!library) return;
  auto command = reinterpret_cast<PimCommand>(GetProcAddress(library, kPimCommandExport));
  if (command) command(hwnd, kContactItemKind, static_cast<UINT>(ids.size()), ids.empty() ? nullptr : ids.data(), nullptr);
  FreeLibrary(library);
}

void CreateMenuBar(HWND hwnd) {
  HMENU bar = CreateMenu();
  HMENU tools = CreatePopupMenu();
  for (size_t i = 0; i < g_extensions.size(); ++i)
    AppendMenuW(tools, MF_STRING, kFirstExtensionCommand + i, g_extensions[i].menu.c_str());
  AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(tools), kToolsMenu);
  SHMENUBARINFO info = {};
  info.cbSize = sizeof(info);
  info.hwndParent = hwnd;
  info.dwFlags = SHCMBF_HMENU;
  info.nToolBarId = static_cast<UINT>(reinterpret_cast<UINT_PTR>(bar));
  SHCreateMenuBar(&info);
}

LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_CREATE: {
      RECT client;
      GetClientRect(hwnd, &client);
      g_list = CreateWindowExW(0, WC_LISTVIEWW, L"", WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SHOWSELALWAYS,
                               0, 0, client.right, client.bottom - aygshell::kMenuBarHeight, hwnd,
                               reinterpret_cast<HMENU>(kContactListId), nullptr, nullptr);
      ListView_SetExtendedListViewStyle(g_list, LVS_EX_FULLROWSELECT);
      LVCOLUMNW column = {};
      column.mask = LVCF_TEXT | LVCF_WIDTH;
      column.pszText = const_cast<wchar_t*>(L"Name");
      column.cx = kNameColumnWidth;
      ListView_InsertColumn(g_list, 0, &column);
      FillContacts(g_list);
      return 0;
    }
    case WM_COMMAND: {
      const UINT id = LOWORD(wParam);
      if (id == IDOK) {
        DestroyWindow(hwnd);
      } else if (id >= kFirstExtensionCommand && id < kFirstExtensionCommand + g_extensions.size()) {
        RunExtension(hwnd, g_extensions[id - kFirstExtensionCommand]);
      }
      return 0;
    }
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}

int Run(HINSTANCE instance) {
  if (HWND running = FindWindowW(kContactsClass, nullptr)) {
    SetForegroundWindow(running);
    return 0;
  }
  const bool com = SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED));
  INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES};
  InitCommonControlsEx(&icc);
  g_extensions = RegisteredExtensions();
  WNDCLASSW wc = {};
  wc.lpfnWndProc = WindowProc;
  wc.hInstance = instance;
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  wc.lpszClassName = kContactsClass;
  RECT work = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  HWND hwnd = RegisterClassW(&wc) ? CreateWindowExW(WS_EX_CAPTIONOKBTN, kContactsClass, kContactsTitle,
                                                    WS_POPUP | WS_VISIBLE, work.left, work.top,
                                                    work.right - work.left, work.bottom - work.top, nullptr,
                                                    nullptr, instance, nullptr)
                                  : nullptr;
  MSG msg = {};
  if (hwnd) {
    // Made once the window is up, so that the bar lies above it.
    CreateMenuBar(hwnd);
    SetForegroundWindow(hwnd);
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  if (com) CoUninitialize();
  return static_cast<int>(msg.wParam);
}

}  // namespace

}  // namespace contacts

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) { return contacts::Run(instance); }
