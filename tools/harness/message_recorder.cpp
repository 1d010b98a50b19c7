#include "message_recorder.h"

#include <sstream>
#include <string>

namespace harness {
namespace {

MessageRecorder* g_active = nullptr;
KeyRecorder* g_activeKeys = nullptr;

// Names of the messages the suite's tests expect; others print as numbers.
struct MessageName {
  UINT message;
  const char* name;
};
constexpr MessageName kMessageNames[] = {
    {WM_CREATE, "WM_CREATE"},           {WM_DESTROY, "WM_DESTROY"},
    {WM_MOVE, "WM_MOVE"},               {WM_SIZE, "WM_SIZE"},
    {WM_ACTIVATE, "WM_ACTIVATE"},       {WM_SETFOCUS, "WM_SETFOCUS"},
    {WM_KILLFOCUS, "WM_KILLFOCUS"},     {WM_ENABLE, "WM_ENABLE"},
    {WM_SETTEXT, "WM_SETTEXT"},         {WM_GETTEXT, "WM_GETTEXT"},
    {WM_PAINT, "WM_PAINT"},             {WM_CLOSE, "WM_CLOSE"},
    {WM_QUIT, "WM_QUIT"},               {WM_ERASEBKGND, "WM_ERASEBKGND"},
    {WM_SHOWWINDOW, "WM_SHOWWINDOW"},   {WM_SETTINGCHANGE, "WM_SETTINGCHANGE"},
    {WM_ACTIVATEAPP, "WM_ACTIVATEAPP"}, {WM_WINDOWPOSCHANGING, "WM_WINDOWPOSCHANGING"},
    {WM_WINDOWPOSCHANGED, "WM_WINDOWPOSCHANGED"}, {WM_COPYDATA, "WM_COPYDATA"},
    {WM_NOTIFY, "WM_NOTIFY"},           {WM_NCCREATE, "WM_NCCREATE"},
    {WM_NCDESTROY, "WM_NCDESTROY"},     {WM_KEYDOWN, "WM_KEYDOWN"},
    {WM_KEYUP, "WM_KEYUP"},             {WM_CHAR, "WM_CHAR"},
    {WM_INITDIALOG, "WM_INITDIALOG"},   {WM_COMMAND, "WM_COMMAND"},
    {WM_SYSCOMMAND, "WM_SYSCOMMAND"},   {WM_TIMER, "WM_TIMER"},
    {WM_MOUSEMOVE, "WM_MOUSEMOVE"},     {WM_LBUTTONDOWN, "WM_LBUTTONDOWN"},
    {WM_LBUTTONUP, "WM_LBUTTONUP"},     {WM_RBUTTONDOWN, "WM_RBUTTONDOWN"},
    {WM_RBUTTONUP, "WM_RBUTTONUP"},     {WM_HOTKEY, "WM_HOTKEY"},
    {WM_NULL, "WM_NULL"},
};

std::string MessageText(UINT msg) {
  for (const MessageName& n : kMessageNames)
    if (n.message == msg) return n.name;
  std::ostringstream s;
  if (msg == WM_APP)
    s << "WM_APP";
  else if (msg > WM_APP)
    s << "WM_APP+" << (msg - WM_APP);
  else if (msg == WM_USER)
    s << "WM_USER";
  else if (msg > WM_USER)
    s << "WM_USER+" << (msg - WM_USER);
  else
    s << "0x" << std::hex << msg;
  return s.str();
}

std::string Delivery(unsigned flags) {
  if (flags & kSent) return "sent";
  if (flags & kPosted) return "posted";
  return "sent or posted";
}

// What a row of the expected sequence compares, and nothing else.
std::string Describe(const ExpectedMessage& e) {
  std::ostringstream s;
  s << MessageText(e.message) << " " << Delivery(e.flags) << std::hex;
  if (e.flags & kWParam) s << " wp=0x" << e.wParam;
  if (e.flags & kLParam) s << " lp=0x" << static_cast<unsigned long>(e.lParam);
  if (e.flags & kOptional) s << " (optional)";
  return s.str();
}

// A recorded message with the parameters that rows of its message compare.
std::string Describe(const RecordedMessage& r, const std::vector<ExpectedMessage>& expected) {
  unsigned shown = 0;
  for (const ExpectedMessage& e : expected)
    if (e.message == r.message) shown |= e.flags;
  std::ostringstream s;
  s << MessageText(r.message) << (r.posted ? " posted" : " sent") << std::hex;
  if (shown & kWParam) s << " wp=0x" << r.wParam;
  if (shown & kLParam) s << " lp=0x" << static_cast<unsigned long>(r.lParam);
  return s.str();
}

// Only what the flags name is compared; a row with neither kSent nor kPosted accepts both kinds of
// delivery.
bool RowMatches(const ExpectedMessage& e, const RecordedMessage& r) {
  if (e.message != r.message) return false;
  if ((e.flags & kSent) && r.posted) return false;
  if ((e.flags & kPosted) && !r.posted) return false;
  if ((e.flags & kWParam) && e.wParam != r.wParam) return false;
  if ((e.flags & kLParam) && e.lParam != r.lParam) return false;
  return true;
}

}  // namespace

MessageRecorder::~MessageRecorder() { Stop(); }

bool MessageRecorder::Start(HWND hwnd, std::initializer_list<UINT> only) {
  // Stopping first keeps a second Start from losing the handles of the earlier hooks. Records
  // already taken stay until Clear.
  Stop();
  only_hwnd_ = hwnd;
  only_ = only;
  g_active = this;
  DWORD tid = GetCurrentThreadId();
  sent_hook_ = SetWindowsHookExW(WH_CALLWNDPROC, SentHook, nullptr, tid);
  posted_hook_ = SetWindowsHookExW(WH_GETMESSAGE, PostedHook, nullptr, tid);
  // After a false result one of the hooks may still be installed; Stop or the destructor removes
  // it.
  return sent_hook_ && posted_hook_;
}

void MessageRecorder::Stop() {
  if (sent_hook_) UnhookWindowsHookEx(sent_hook_);
  if (posted_hook_) UnhookWindowsHookEx(posted_hook_);
  sent_hook_ = posted_hook_ = nullptr;
  // Another recorder may have become active since, and its pointer must stay.
  if (g_active == this) g_active = nullptr;
}

void MessageRecorder::Record(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, bool posted) {
  if (only_hwnd_ && hwnd != only_hwnd_) return;
  if (!only_.empty() && !only_.count(msg)) return;
  records_.push_back({hwnd, msg, wp, lp, posted});
}

LRESULT CALLBACK MessageRecorder::SentHook(int code, WPARAM wp, LPARAM lp) {
  if (code == HC_ACTION && g_active) {
    const CWPSTRUCT* c = reinterpret_cast<const CWPSTRUCT*>(lp);
    g_active->Record(c->hwnd, c->message, c->wParam, c->lParam, false);
  }
  return CallNextHookEx(nullptr, code, wp, lp);
}

LRESULT CALLBACK MessageRecorder::PostedHook(int code, WPARAM wp, LPARAM lp) {
  // Only messages taken off the queue count, not those merely peeked at.
  if (code == HC_ACTION && wp == PM_REMOVE && g_active) {
    const MSG* m = reinterpret_cast<const MSG*>(lp);
    g_active->Record(m->hwnd, m->message, m->wParam, m->lParam, true);
  }
  return CallNextHookEx(nullptr, code, wp, lp);
}

::testing::AssertionResult MessageRecorder::Matches(const std::vector<ExpectedMessage>& expected) const {
  size_t i = 0, j = 0;
  while (i < expected.size()) {
    if (j < records_.size() && RowMatches(expected[i], records_[j])) {
      ++i;
      ++j;
    } else if (expected[i].flags & kOptional) {
      ++i;
    } else {
      break;
    }
  }
  if (i == expected.size() && j == records_.size()) return ::testing::AssertionSuccess();
  // The first row that differs, by its index in each sequence, then both in full.
  std::ostringstream s;
  if (i == expected.size())
    s << "recorded message " << j << " is one more than expected: " << Describe(records_[j], expected) << "\n";
  else if (j == records_.size())
    s << "expected row " << i << " (" << Describe(expected[i]) << ") never came\n";
  else
    s << "expected row " << i << " differs: expected " << Describe(expected[i]) << ", recorded message " << j
      << " is " << Describe(records_[j], expected) << "\n";
  s << "  expected:\n";
  for (size_t k = 0; k < expected.size(); ++k)
    s << (k == i ? "  > " : "    ") << k << ": " << Describe(expected[k]) << "\n";
  s << "  recorded:\n";
  for (size_t k = 0; k < records_.size(); ++k)
    s << (k == j ? "  > " : "    ") << k << ": " << Describe(records_[k], expected) << "\n";
  return ::testing::AssertionFailure() << s.str();
}

KeyRecorder::~KeyRecorder() { Stop(); }

bool KeyRecorder::Start() {
  Stop();
  keys_.clear();
  g_activeKeys = this;
  hook_ = SetWindowsHookExW(WH_KEYBOARD_LL, Hook, GetModuleHandleW(nullptr), 0);
  return hook_ != nullptr;
}

void KeyRecorder::Stop() {
  if (hook_) UnhookWindowsHookEx(hook_);
  hook_ = nullptr;
  if (g_activeKeys == this) g_activeKeys = nullptr;
}

LRESULT CALLBACK KeyRecorder::Hook(int code, WPARAM wp, LPARAM lp) {
  if (code == HC_ACTION && g_activeKeys)
    g_activeKeys->keys_.push_back({reinterpret_cast<const KBDLLHOOKSTRUCT*>(lp)->vkCode, wp});
  return CallNextHookEx(nullptr, code, wp, lp);
}

}  // namespace harness
