// Any byte stream from a viewer: the decoder reads it to its end without
// reading or writing outside its buffers and hands on well-formed values.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "viewer_messages.h"

namespace {

class CheckingHandler : public remote::CViewerHandler {
 public:
  void OnPointer(uint16_t type, uint16_t, uint16_t) override {
    if (type != remote::kPointerMove && type != remote::kPointerDown && type != remote::kPointerUp) abort();
  }
  void OnKey(uint16_t type, uint16_t) override {
    if (type != remote::kKeyDown && type != remote::kKeyUp && type != remote::kSysKeyDown &&
        type != remote::kSysKeyUp)
      abort();
  }
  void OnWheel(uint16_t) override {}
  void OnClipboardText(const char* text, size_t length) override {
    if (length > remote::kClipboardWholeLimit) abort();
    // Every byte handed on must be readable.
    char sum = 0;
    for (size_t i = 0; i < length; ++i) sum = static_cast<char>(sum ^ text[i]);
    sink_ = sum;
  }
  void OnRequest(uint16_t type) override {
    if (type != remote::kClipboardRequest && type != remote::kCloseRequest) abort();
  }
  volatile char sink_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  remote::CMemorySource source(data, size);
  CheckingHandler handler;
  // Each message takes at least two bytes, so the loop ends.
  for (size_t messages = 0; remote::ReadViewerMessage(source, handler); ++messages) {
    if (messages > size / 2) abort();
  }
  return 0;
}
