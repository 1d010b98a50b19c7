#include "device_input.h"

#include <wchar.h>

namespace device_input {
namespace {

// A pointer event at (x, y), in the absolute coordinates mouse_event expects.
// Every event carries the point: the pointer position that Wine keeps between
// injected events is not reliable (the X pointer can pull it back).
void MouseAt(int x, int y, DWORD flags) {
  int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
  DWORD ax = static_cast<DWORD>(x * 65535 / (w > 1 ? w - 1 : 1));
  DWORD ay = static_cast<DWORD>(y * 65535 / (h > 1 ? h - 1 : 1));
  mouse_event(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | flags, ax, ay, 0, 0);
}

struct KeyName {
  const wchar_t* name;
  BYTE vk;
};

// The power key of the handheld has no desktop counterpart; 223 is its code.
const KeyName kKeyNames[] = {
    {L"off", 223},       {L"enter", VK_RETURN}, {L"up", VK_UP},         {L"down", VK_DOWN},
    {L"left", VK_LEFT},  {L"right", VK_RIGHT},  {L"esc", VK_ESCAPE},    {L"tab", VK_TAB},
    {L"back", VK_BACK},  {L"space", VK_SPACE},  {L"delete", VK_DELETE}, {L"home", VK_HOME},
    {L"f1", VK_F1},      {L"f2", VK_F2},        {L"f3", VK_F3},         {L"f4", VK_F4},
};
const KeyName kModifierNames[] = {{L"ctrl+", VK_CONTROL}, {L"shift+", VK_SHIFT}, {L"alt+", VK_MENU}};

}  // namespace

void DeviceTap(int x, int y) {
  MouseAt(x, y, 0);
  MouseAt(x, y, MOUSEEVENTF_LEFTDOWN);
  Sleep(30);
  MouseAt(x, y, MOUSEEVENTF_LEFTUP);
}

void DeviceHold(int x, int y, DWORD holdMs) {
  MouseAt(x, y, 0);
  MouseAt(x, y, MOUSEEVENTF_LEFTDOWN);
  Sleep(holdMs);
  MouseAt(x, y, MOUSEEVENTF_LEFTUP);
}

void DeviceKey(BYTE vk, BYTE modifier) {
  if (modifier) keybd_event(modifier, 0, 0, 0);
  keybd_event(vk, 0, 0, 0);
  keybd_event(vk, 0, KEYEVENTF_KEYUP, 0);
  if (modifier) keybd_event(modifier, 0, KEYEVENTF_KEYUP, 0);
}

void DeviceType(const wchar_t* text) {
  for (const wchar_t* p = text; *p; ++p) {
    INPUT in[2] = {};
    in[0].type = in[1].type = INPUT_KEYBOARD;
    in[0].ki.wScan = in[1].ki.wScan = *p;
    in[0].ki.dwFlags = KEYEVENTF_UNICODE;
    in[1].ki.dwFlags = KEYEVENTF_UNICODE | KEYEVENTF_KEYUP;
    SendInput(2, in, sizeof(INPUT));
  }
}

BYTE DeviceKeyFromName(const wchar_t* name) {
  for (const KeyName& k : kKeyNames)
    if (_wcsicmp(k.name, name) == 0) return k.vk;
  if (name[0] && !name[1]) {
    wchar_t c = towupper(name[0]);
    if ((c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9')) return static_cast<BYTE>(c);
  }
  return 0;
}

BYTE DeviceModifierFromName(const wchar_t* name, const wchar_t** rest) {
  *rest = name;
  for (const KeyName& m : kModifierNames) {
    const size_t length = wcslen(m.name);
    if (_wcsnicmp(name, m.name, length) == 0) {
      *rest = name + length;
      return m.vk;
    }
  }
  return 0;
}

std::wstring DeviceKeyNames() {
  std::wstring names;
  for (const KeyName& k : kKeyNames) names += std::wstring(k.name) + L", ";
  names += L"a to z, 0 to 9, each also after ";
  for (const KeyName& m : kModifierNames) names += std::wstring(m.name) + L" ";
  return names + L"(\"ctrl+q\")";
}

}  // namespace device_input
