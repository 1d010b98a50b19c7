// Records the messages that windows of the calling thread receive, sent or
// posted, and compares them with a table of expected messages, printing both
// sequences on a mismatch.
//
// Classes in this file:
//   RecordedMessage   one message as a window received it
//   ExpectedMessage   one row of an expected sequence
//   MessageRecorder   the recorder (one active at a time per process)
//   KeyRecorder       the key events the desktop receives, as they come in
#pragma once
#include <windows.h>

#include <initializer_list>
#include <set>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace harness {

struct RecordedMessage {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  bool posted;
};

// Flags of an expected row: how it is delivered, which parameters must match,
// and whether it may be absent.
enum ExpectFlags : unsigned {
  kSent = 1,
  kPosted = 2,
  kWParam = 4,
  kLParam = 8,
  kOptional = 16,
};

struct ExpectedMessage {
  UINT message;
  unsigned flags;
  WPARAM wParam;
  LPARAM lParam;
};

class MessageRecorder {
 public:
  MessageRecorder() = default;
  ~MessageRecorder();
  MessageRecorder(const MessageRecorder&) = delete;
  MessageRecorder& operator=(const MessageRecorder&) = delete;

  // Starts recording messages of this thread's windows; only hwnd's when given,
  // only the listed messages when `only` is not empty.
  bool Start(HWND hwnd = nullptr, std::initializer_list<UINT> only = {});
  void Stop();
  void Clear() { records_.clear(); }
  const std::vector<RecordedMessage>& Records() const { return records_; }

  // Compares the recorded sequence with the expected one.
  ::testing::AssertionResult Matches(const std::vector<ExpectedMessage>& expected) const;

 private:
  static LRESULT CALLBACK SentHook(int code, WPARAM wp, LPARAM lp);
  static LRESULT CALLBACK PostedHook(int code, WPARAM wp, LPARAM lp);
  void Record(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, bool posted);

  HWND only_hwnd_ = nullptr;
  std::set<UINT> only_;
  HHOOK sent_hook_ = nullptr;
  HHOOK posted_hook_ = nullptr;
  std::vector<RecordedMessage> records_;
};

// Records every key event that reaches the desktop (a low-level keyboard hook,
// called while this thread waits with harness::WaitUntil or pumps its
// messages): the key's virtual-key code and its message (WM_KEYDOWN, WM_KEYUP
// ...), in order. One active at a time per process.
class KeyRecorder {
 public:
  using Key = std::pair<DWORD, WPARAM>;
  KeyRecorder() = default;
  ~KeyRecorder();
  KeyRecorder(const KeyRecorder&) = delete;
  KeyRecorder& operator=(const KeyRecorder&) = delete;

  bool Start();
  void Stop();
  const std::vector<Key>& Keys() const { return keys_; }

 private:
  static LRESULT CALLBACK Hook(int code, WPARAM wp, LPARAM lp);

  HHOOK hook_ = nullptr;
  std::vector<Key> keys_;
};

}  // namespace harness
