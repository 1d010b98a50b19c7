#include "power_switch.h"

#include "device_log.h"
#include "device_shell_private.h"
#include "power_on_lock.h"

namespace devshell {

CPowerSwitch* CPowerSwitch::active_ = nullptr;

CPowerSwitch::~CPowerSwitch() { Stop(); }

void CPowerSwitch::Stop() {
  if (keyboard_) UnhookWindowsHookEx(keyboard_);
  if (mouse_) UnhookWindowsHookEx(mouse_);
  keyboard_ = mouse_ = nullptr;
  // Another instance may have started since; its claim on the hooks is left in place.
  if (active_ == this) active_ = nullptr;
  dark_.Destroy();
}

int CPowerSwitch::Start(HWND target, UINT message) {
  target_ = target;
  message_ = message;
  if (!dark_.Create()) return 0;
  // Hook procedures receive no object, so they reach this one through active_, which is set before
  // they can run. Windows calls them on the installing thread, which must keep handling messages.
  active_ = this;
  HINSTANCE instance = GetModuleHandleW(nullptr);
  keyboard_ = SetWindowsHookExW(WH_KEYBOARD_LL, KeyboardHook, instance, 0);
  mouse_ = SetWindowsHookExW(WH_MOUSE_LL, MouseHook, instance, 0);
  return keyboard_ && mouse_;
}

void CPowerSwitch::TurnOff() {
  if (!on_) return;
  on_ = false;
  offSince_ = GetTickCount();
  dark_.Show(true);
  platform::DeviceLog(L"%ls", kLogPowerOff);
}

void CPowerSwitch::TurnOn() {
  if (on_) return;
  on_ = true;
  dark_.Show(false);
  platform::DeviceLog(L"%ls", kLogPowerOn);
  if (lock_) lock_->OnTurnOn(GetTickCount() - offSince_);
}

void CPowerSwitch::KeepDark() {
  if (!on_) dark_.KeepOnTop();
}

void CPowerSwitch::Request(WPARAM request) const { PostMessageW(target_, message_, request, 0); }

bool CPowerSwitch::OnKey(DWORD vk, bool down) {
  if (vk == kVkOff) {
    if (down) Request(on_ ? kPowerOff : kPowerOn);
    return true;  // the power key is the device's, never a program's
  }
  if (!on_ && down) {
    wakeKey_ = vk;
    Request(kPowerOn);
    return true;
  }
  if (!down && vk == wakeKey_) {
    wakeKey_ = 0;
    return true;
  }
  // Locked, keys reach the prompt alone.
  return lock_ && !lock_->AllowsKey();
}

bool CPowerSwitch::OnStylus(WPARAM message, POINT point) {
  if (!on_ && message == WM_LBUTTONDOWN) {
    wakeButton_ = true;
    Request(kPowerOn);
    return true;
  }
  if (message == WM_LBUTTONUP && wakeButton_) {
    wakeButton_ = false;
    return true;
  }
  // The screen is dark: nothing under the stylus is to be touched.
  if (!on_) return message != WM_MOUSEMOVE;
  // Locked, taps reach the prompt alone.
  if (message == WM_LBUTTONDOWN) lockedButton_ = lock_ && !lock_->AllowsTapAt(point);
  if (message == WM_LBUTTONUP && lockedButton_) {
    lockedButton_ = false;
    return true;
  }
  return message != WM_MOUSEMOVE && lock_ && !lock_->AllowsTapAt(point);
}

LRESULT CALLBACK CPowerSwitch::KeyboardHook(int code, WPARAM wp, LPARAM lp) {
  if (code == HC_ACTION && active_) {
    const auto* key = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lp);
    const bool down = wp == WM_KEYDOWN || wp == WM_SYSKEYDOWN;
    // A nonzero result keeps the event from the programs.
    if (active_->OnKey(key->vkCode, down)) return 1;
  }
  return CallNextHookEx(nullptr, code, wp, lp);
}

LRESULT CALLBACK CPowerSwitch::MouseHook(int code, WPARAM wp, LPARAM lp) {
  if (code == HC_ACTION && active_ &&
      active_->OnStylus(wp, reinterpret_cast<const MSLLHOOKSTRUCT*>(lp)->pt))
    return 1;
  return CallNextHookEx(nullptr, code, wp, lp);
}

}  // namespace devshell
