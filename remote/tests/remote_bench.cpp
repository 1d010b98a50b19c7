// What Remote costs on the device, run by "./tarvo bench" under Wine: the
// frame encoder of the 32-bit build, Remote's processor time while it serves a still screen at the 50 ms refresh,
// and the time from a tap sent by the viewer to the first frame that shows
// the tap's effect (a window that changes colour on every press). Each
// figure is printed beside its goal; exits 1 when Remote cannot be served.
#include <winsock2.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "bench_frames.h"
#include "remote.h"
#include "test_viewer.h"

namespace {

constexpr wchar_t kRemotePath[] = L"\\Windows\\Remote.exe";
constexpr wchar_t kTargetClass[] = L"REMOTE_BENCH_TARGET";
constexpr DWORD kStillSeconds = 10;
constexpr int kTaps = 100;
constexpr double kStillGoalPercent = 0.5;
constexpr double kTapGoalMs = 20.0;
// The two colours the target window takes in turn, and their 5-6-5 values.
constexpr COLORREF kColours[2] = {RGB(255, 0, 0), RGB(0, 0, 255)};
constexpr uint16_t kColours565[2] = {0xF800, 0x001F};

LONG g_presses = 0;
LONG g_releases = 0;

double Now() {
  static LARGE_INTEGER frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return static_cast<double>(t.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

// Processor time of a process so far, in ms.
double ProcessorMs(HANDLE process) {
  FILETIME created, ended, kernel, user;
  if (!GetProcessTimes(process, &created, &ended, &kernel, &user)) return 0;
  const ULARGE_INTEGER k = {{kernel.dwLowDateTime, kernel.dwHighDateTime}};
  const ULARGE_INTEGER u = {{user.dwLowDateTime, user.dwHighDateTime}};
  return static_cast<double>(k.QuadPart + u.QuadPart) / 10000.0;
}

// The target paints itself in the colour of its press count.
LRESULT CALLBACK TargetProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_LBUTTONUP) ++g_releases;
  if (msg == WM_LBUTTONDOWN) {
    ++g_presses;
    InvalidateRect(hwnd, nullptr, FALSE);
    UpdateWindow(hwnd);
    return 0;
  }
  if (msg == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    HBRUSH brush = CreateSolidBrush(kColours[g_presses % 2]);
    RECT r;
    GetClientRect(hwnd, &r);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
    EndPaint(hwnd, &ps);
    GdiFlush();
    return 0;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

// Keeps the target's messages flowing until the viewer's frame shows colour.
bool PumpUntilFrameShows(viewer::CTestViewer& viewer, uint16_t colour, DWORD timeoutMs) {
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < timeoutMs) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    const std::vector<uint16_t> p = viewer.Pixels();
    if (p.size() == 240 * 320 && p[160 * 240 + 120] == colour) return true;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_ALLINPUT);
  }
  return false;
}

double Percentile(std::vector<double> values, double fraction) {
  std::sort(values.begin(), values.end());
  const size_t at = static_cast<size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5);
  return values[at];
}

}  // namespace

int wmain() {
  // The frame encoder as Remote.exe runs it: the 32-bit build under Wine.
  bench::PrintEncoderFigures("32-bit under Wine");
  HKEY key;
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, remote::kRemoteSettingsKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                      nullptr) == ERROR_SUCCESS) {
    const DWORD refresh = remote::kMinRefreshTime;
    RegSetValueExW(key, remote::kRefreshTimeValue, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&refresh),
                   sizeof refresh);
    RegCloseKey(key);
  }
  WNDCLASSW wc = {};
  wc.lpfnWndProc = TargetProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = kTargetClass;
  RegisterClassW(&wc);
  HWND target = CreateWindowExW(WS_EX_TOPMOST, kTargetClass, L"", WS_POPUP | WS_VISIBLE, 0, 0, 240, 320, nullptr,
                                nullptr, wc.hInstance, nullptr);
  UpdateWindow(target);

  viewer::CTestViewer viewer;
  SHELLEXECUTEINFOW sei = {sizeof sei};
  sei.fMask = SEE_MASK_NOCLOSEPROCESS;
  sei.lpFile = kRemotePath;
  sei.nShow = SW_SHOWNORMAL;
  if (!target || !viewer.Listen() || !ShellExecuteExW(&sei) || !sei.hProcess) {
    std::printf("Remote could not be started\n");
    return 1;
  }
  HWND remote = nullptr;
  for (int i = 0; i < 100 && !(remote = FindWindowW(remote::kRemoteClass, nullptr)); ++i) Sleep(50);
  if (remote) PostMessageW(remote, WM_COMMAND, remote::kConnectCommand, 0);
  if (!remote || !viewer.Accept(10000) || !PumpUntilFrameShows(viewer, kColours565[0], 10000)) {
    std::printf("Remote did not connect to the viewer\n");
    TerminateProcess(sei.hProcess, 1);
    return 1;
  }

  // A still screen: everything Remote does is its own upkeep. Beside it the
  // same time with the screen changing every refresh, for comparison.
  Sleep(1000);
  double percent[2] = {};
  for (int changing = 0; changing < 2; ++changing) {
    const double cpu0 = ProcessorMs(sei.hProcess), t0 = Now();
    while (Now() - t0 < kStillSeconds * 1000.0) {
      if (changing) {
        ++g_presses;
        InvalidateRect(target, nullptr, FALSE);
        UpdateWindow(target);
      }
      Sleep(changing ? remote::kMinRefreshTime : 100);
    }
    percent[changing] = (ProcessorMs(sei.hProcess) - cpu0) / (Now() - t0) * 100.0;
  }
  std::printf("Remote, 50 ms refresh: still screen %.2f %% of a core (goal: under %.1f %%), screen changing every "
              "refresh %.2f %%\n",
              percent[0], kStillGoalPercent, percent[1]);

  // Taps: from the press leaving the viewer to the frame that shows it.
  std::vector<double> latencies;
  for (int i = 0; i < kTaps; ++i) {
    const uint16_t next = kColours565[(g_presses + 1) % 2];
    const double start = Now();
    viewer.SendPointer(remote::kPointerDown, 120, 160);
    if (!PumpUntilFrameShows(viewer, next, 5000)) {
      std::printf("tap %d never showed in a frame\n", i);
      break;
    }
    latencies.push_back(Now() - start);
    // The release is taken before the next tap, so that each tap is one
    // press and one change of colour.
    const LONG released = g_releases;
    viewer.SendPointer(remote::kPointerUp, 120, 160);
    const DWORD sent = GetTickCount();
    while (g_releases == released && GetTickCount() - sent < 5000) {
      MSG msg;
      while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_ALLINPUT);
    }
  }
  if (!latencies.empty())
    std::printf("Remote, tap to frame over %u taps: median %.1f ms, 95th percentile %.1f ms (goal: median under "
                "%.0f ms)\n",
                static_cast<unsigned>(latencies.size()), Percentile(latencies, 0.5), Percentile(latencies, 0.95),
                kTapGoalMs);
  PostMessageW(remote, WM_COMMAND, remote::kExitCommand, 0);
  WaitForSingleObject(sei.hProcess, 10000);
  CloseHandle(sei.hProcess);
  DestroyWindow(target);
  return latencies.size() == static_cast<size_t>(kTaps) ? 0 : 1;
}
