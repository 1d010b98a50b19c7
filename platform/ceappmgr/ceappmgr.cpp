// ceappmgr.exe: stands in for the synchronisation software's application
// manager. It is started with a list of quoted ".ini" description files; for
// each it finds the product's cabinet beside it, checks the package, and
// sends it over the synchronisation link to the device, whose link agent
// installs it. Every step is logged and listed in its window, which stays
// until it is closed; it says plainly when no device is connected.
#include <windows.h>
#include <shellapi.h>

#include <string>

#include "ceappmgr.h"
#include "ceappmgr_private.h"
#include "device_log.h"
#include "package_cabinet.h"
#include "sync_link.h"

namespace {

using ceappmgr::Widen;

constexpr UINT kStartWork = WM_APP + 1;
HWND g_list = nullptr;
std::wstring g_arguments;

// Logs one step and lists it in the window.
void Step(const wchar_t *format, const wchar_t *a, const wchar_t *b = L"") {
  platform::DeviceLog(format, a, b);
  wchar_t line[1024];
  _snwprintf(line, 1023, format, a, b);
  line[1023] = L'\0';
  if (g_list) {
    const wchar_t *text = wcsncmp(line, L"appmgr: ", 8) == 0 ? line + 8 : line;
    SendMessageW(g_list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    UpdateWindow(g_list);
  }
}

// The file name of a description file, or empty when the path names none that
// may be read: ending in ".ini" and more than dots.
std::wstring DescriptionName(const std::wstring &path) {
  const size_t cut = path.find_last_of(L"\\/:");
  std::wstring name = cut == std::wstring::npos ? path : path.substr(cut + 1);
  if (name.size() <= 4 || name.size() >= MAX_PATH) return L"";
  if (lstrcmpiW(name.c_str() + name.size() - 4, L".ini") != 0) return L"";
  if (name.find_first_not_of(L'.') == std::wstring::npos) return L"";
  return name;
}

std::wstring IniText(const std::wstring &ini, const wchar_t *section, const wchar_t *key) {
  wchar_t text[MAX_PATH] = {};
  GetPrivateProfileStringW(section, key, L"", text, MAX_PATH, ini.c_str());
  return text;
}

std::string ReadWhole(const std::wstring &path) {
  std::string data;
  HANDLE f = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE) return data;
  LARGE_INTEGER size;
  if (GetFileSizeEx(f, &size) && size.QuadPart > 0 && size.QuadPart <= ceappmgr::kMaxCabinetBytes) {
    data.resize(static_cast<size_t>(size.QuadPart));
    DWORD got = 0;
    if (!ReadFile(f, &data[0], static_cast<DWORD>(data.size()), &got, nullptr) || got != data.size()) data.clear();
  }
  CloseHandle(f);
  return data;
}

// One description file: the product's cabinet checked here, then sent.
void InstallOne(const std::wstring &ini) {
  if (DescriptionName(ini).empty() || GetFileAttributesW(ini.c_str()) == INVALID_FILE_ATTRIBUTES) {
    Step(ceappmgr::kLogRefused, ini.c_str());
    return;
  }
  Step(ceappmgr::kLogReceived, ini.c_str());
  const std::wstring product = IniText(ini, ceappmgr::kIniSection, ceappmgr::kIniComponent);
  const std::wstring cab = product.empty() ? L"" : IniText(ini, product.c_str(), ceappmgr::kIniCabFiles);
  if (product.empty() || cab.empty() || cab.find_first_of(L"\\/:,") != std::wstring::npos) {
    Step(ceappmgr::kLogRefusedPackage, ini.c_str(), L"the description names no product and cabinet");
    return;
  }
  const std::wstring cabPath = ini.substr(0, ini.find_last_of(L"\\/") + 1) + cab;

  wchar_t temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  const std::wstring work = std::wstring(temp) + L"ceappmgr";
  CreateDirectoryW(work.c_str(), nullptr);
  ceappmgr::CPackageCabinet package;
  std::wstring error;
  const bool whole = package.Open(cabPath, work + L"\\" + product, &error);
  ceappmgr::CPackageCabinet::RemoveFolder(work + L"\\" + product);
  if (whole && Widen(package.Package().product) != product)
    error = L"the cabinet is of " + Widen(package.Package().product) + L", not " + product;
  if (!whole || !error.empty()) {
    Step(ceappmgr::kLogRefusedPackage, product.c_str(), error.c_str());
    return;
  }
  const std::string bytes = ReadWhole(cabPath);
  Step(ceappmgr::kLogSending, product.c_str());
  std::wstring answer;
  switch (ceappmgr::SendPackage(ceappmgr::LinkPortOf(), package.Package().product, bytes, &answer)) {
    case ceappmgr::kSendInstalled:
      Step(ceappmgr::kLogInstalled, answer.c_str());
      break;
    case ceappmgr::kSendRefused:
      Step(ceappmgr::kLogDeviceRefused, product.c_str(), answer.c_str());
      break;
    case ceappmgr::kSendNoDevice:
      Step(ceappmgr::kLogNoDevice, product.c_str());
      break;
    case ceappmgr::kSendBroken:
      Step(ceappmgr::kLogLinkBroken, product.c_str());
      break;
  }
}

void InstallAll(const wchar_t *arguments) {
  int count = 0;
  std::wstring line = std::wstring(L"ceappmgr.exe ") + arguments;
  LPWSTR *argv = CommandLineToArgvW(line.c_str(), &count);
  if (!argv) return;
  for (int i = 1; i < count; ++i) InstallOne(argv[i]);
  LocalFree(argv);
}

LRESULT CALLBACK WindowProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_SIZE:
      if (g_list) MoveWindow(g_list, 0, 0, LOWORD(lp), HIWORD(lp), TRUE);
      return 0;
    case kStartWork:
      InstallAll(g_arguments.c_str());
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcW(wnd, msg, wp, lp);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, wchar_t *arguments, int show) {
  platform::DeviceLog(ceappmgr::kLogCommandLine, arguments);
  g_arguments = arguments;

  WNDCLASSW wc = {};
  wc.lpfnWndProc = WindowProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = ceappmgr::kAppMgrClassW;
  if (!RegisterClassW(&wc)) return 1;
  HWND wnd = CreateWindowW(ceappmgr::kAppMgrClassW, ceappmgr::kAppMgrTitleW, WS_OVERLAPPEDWINDOW, 40, 40, 700,
                           300, nullptr, nullptr, instance, nullptr);
  if (!wnd) return 1;
  RECT client;
  GetClientRect(wnd, &client);
  g_list = CreateWindowW(L"LISTBOX", L"", WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_NOINTEGRALHEIGHT, 0, 0,
                         client.right, client.bottom, wnd, nullptr, instance, nullptr);
  ShowWindow(wnd, show);
  UpdateWindow(wnd);
  // The work starts once the window shows, so that a person sees each step.
  PostMessageW(wnd, kStartWork, 0, 0);
  MSG m;
  while (GetMessageW(&m, nullptr, 0, 0) > 0) {
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
  return 0;
}
