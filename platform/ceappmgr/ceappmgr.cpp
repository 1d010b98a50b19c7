// ceappmgr.exe: stands in for the synchronisation software's application
// manager. It is started with a list of quoted ".ini" description files; it
// logs the command line, keeps a copy of each description file in its
// "Received" folder (under the file's own name) and shows its window until it
// is closed. There is no handheld behind it to install to.
#include <windows.h>
#include <shellapi.h>

#include <string>

#include "ceappmgr.h"
#include "device_log.h"

namespace {

// The folder of this program, with its trailing backslash.
std::wstring ProgramFolder() {
  wchar_t path[MAX_PATH] = {};
  DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring folder(path, n < MAX_PATH ? n : 0);
  return folder.substr(0, folder.find_last_of(L'\\') + 1);
}

// The file name of a description file, or empty when the path names none that
// may be kept: the name alone (no folder part), ending in ".ini", so that a
// copy can never land outside the "Received" folder.
std::wstring DescriptionName(const std::wstring &path) {
  const size_t cut = path.find_last_of(L"\\/:");
  std::wstring name = cut == std::wstring::npos ? path : path.substr(cut + 1);
  if (name.size() <= 4 || name.size() >= MAX_PATH) return L"";
  if (lstrcmpiW(name.c_str() + name.size() - 4, L".ini") != 0) return L"";
  if (name.find_first_not_of(L'.') == std::wstring::npos) return L"";
  return name;
}

// Copies every description file named by the arguments into the received
// folder.
void Receive(const wchar_t *arguments) {
  int count = 0;
  std::wstring line = std::wstring(L"ceappmgr.exe ") + arguments;
  LPWSTR *argv = CommandLineToArgvW(line.c_str(), &count);
  if (!argv) return;
  const std::wstring received = ProgramFolder() + ceappmgr::kReceivedFolderW;
  CreateDirectoryW(received.c_str(), nullptr);
  for (int i = 1; i < count; ++i) {
    const std::wstring name = DescriptionName(argv[i]);
    const std::wstring target = received + L"\\" + name;
    if (name.empty() || !CopyFileW(argv[i], target.c_str(), FALSE))
      platform::DeviceLog(ceappmgr::kLogRefused, argv[i]);
    else
      platform::DeviceLog(ceappmgr::kLogReceived, argv[i]);
  }
  LocalFree(argv);
}

LRESULT CALLBACK WindowProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(wnd, msg, wp, lp);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, wchar_t *arguments, int show) {
  platform::DeviceLog(ceappmgr::kLogCommandLine, arguments);
  Receive(arguments);

  WNDCLASSW wc = {};
  wc.lpfnWndProc = WindowProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = ceappmgr::kAppMgrClassW;
  if (!RegisterClassW(&wc)) return 1;
  HWND wnd = CreateWindowW(ceappmgr::kAppMgrClassW, ceappmgr::kAppMgrTitleW, WS_OVERLAPPEDWINDOW, 0,
                           0, 240, 200, nullptr, nullptr, instance, nullptr);
  if (!wnd) return 1;
  ShowWindow(wnd, show);
  MSG m;
  while (GetMessageW(&m, nullptr, 0, 0) > 0) {
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
  return 0;
}
