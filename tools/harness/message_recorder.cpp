/*
 * Captures the calling thread's window messages through two hooks and compares them with an
 * expected table. Start makes the recorder the active one and installs the hooks; the static
 * callbacks find it through g_active and pass each message to Record, which filters and appends
 * it. Matches then walks the table and the records side by side. Start must run on the thread that
 * owns the windows, because the hooks cover that thread alone.
 */
#include "message_recorder.h"

#include <sstream>

namespace harness {
namespace {

MessageRecorder* g_active = nullptr;

std::string Describe(UINT msg, bool posted, WPARAM wp, LPARAM lp) {
  std::ostringstream s;
  s << std::hex << "0x" << msg << (posted ? " posted" : " sent") << " wp=0x" << wp << " lp=0x"
    << static_cast<unsigned long>(lp);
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
  bool ok = true;
  while (i < expected.size() && j < records_.size()) {
    // An optional row that does not fit is skipped while the record stays: expected A, optional B,
    // C matches recorded A, C. The first mismatch on a required row ends the walk.
    if (RowMatches(expected[i], records_[j])) {
      ++i;
      ++j;
    } else if (expected[i].flags & kOptional) {
      ++i;
    } else {
      ok = false;
      break;
    }
  }
  // Rows left over must all be optional, and no record may be left over.
  while (ok && i < expected.size())
    if (!(expected[i++].flags & kOptional)) ok = false;
  if (ok && j < records_.size()) ok = false;
  if (ok) return ::testing::AssertionSuccess();
  std::ostringstream s;
  s << "message sequence differs\n  expected:\n";
  for (const ExpectedMessage& e : expected)
    s << "    " << Describe(e.message, (e.flags & kPosted) != 0, e.wParam, e.lParam)
      << ((e.flags & kOptional) ? " (optional)" : "") << "\n";
  s << "  actual:\n";
  for (const RecordedMessage& r : records_)
    s << "    " << Describe(r.message, r.posted, r.wParam, r.lParam) << "\n";
  return ::testing::AssertionFailure() << s.str();
}

}  // namespace harness
