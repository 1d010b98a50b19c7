#include "viewer_messages.h"

#include <cstring>

namespace remote {

int CMemorySource::ReadWhole(void* buffer, size_t size) {
  // used_ never exceeds size_, so the subtraction cannot wrap. A read that is too long uses up the
  // rest, and later reads of one byte or more fail too.
  if (size > size_ - used_) {
    used_ = size_;
    return 0;
  }
  std::memcpy(buffer, data_ + used_, size);
  used_ += size;
  return 1;
}

int ReadViewerMessage(CByteSource& source, CViewerHandler& handler) {
  uint8_t head[4];
  if (!source.ReadWhole(head, 2)) return 0;
  const uint16_t type = ReadU16(head);
  switch (type) {
    case kPointerMove:
    case kPointerDown:
    case kPointerUp:
      if (!source.ReadWhole(head, 4)) return 0;
      handler.OnPointer(type, ReadU16(head), ReadU16(head + 2));
      return 1;
    case kKeyDown:
    case kKeyUp:
    case kSysKeyDown:
    case kSysKeyUp:
      if (!source.ReadWhole(head, 2)) return 0;
      handler.OnKey(type, ReadU16(head));
      return 1;
    case kWheelStep:
      if (!source.ReadWhole(head, 2)) return 0;
      handler.OnWheel(ReadU16(head));
      return 1;
    case kClipboardRequest:
    case kCloseRequest:
      if (!source.ReadWhole(head, 4)) return 0;
      handler.OnRequest(type);
      return 1;
    case kClipboardText: {
      if (!source.ReadWhole(head, 4)) return 0;
      // The length is the second of the two 16-bit values read.
      const size_t length = ReadU16(head + 2);
      const size_t kept = length > kClipboardWholeLimit ? kClipboardCutLength : length;
      char text[kClipboardWholeLimit];
      if (!source.ReadWhole(text, kept)) return 0;
      // The excess has to be read off the stream, or the next message would start in the middle of
      // this text. A length of 3000 keeps 2047 bytes and discards 953, as 512 and then 441.
      for (size_t rest = length - kept; rest > 0;) {
        char discard[512];
        const size_t part = rest < sizeof discard ? rest : sizeof discard;
        if (!source.ReadWhole(discard, part)) return 0;
        rest -= part;
      }
      handler.OnClipboardText(text, kept);
      return 1;
    }
    default:
      return 1;
  }
}

namespace {
void Put16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
}  // namespace

void AppendPointer(std::vector<uint8_t>& out, uint16_t type, uint16_t x, uint16_t y) {
  Put16(out, type);
  Put16(out, x);
  Put16(out, y);
}

void AppendKey(std::vector<uint8_t>& out, uint16_t type, uint16_t key) {
  Put16(out, type);
  Put16(out, key);
}

void AppendWheel(std::vector<uint8_t>& out, uint16_t value) { AppendKey(out, kWheelStep, value); }

void AppendClipboardText(std::vector<uint8_t>& out, const std::string& text) {
  Put16(out, kClipboardText);
  Put16(out, 0);
  Put16(out, static_cast<uint16_t>(text.size()));
  out.insert(out.end(), text.begin(), text.begin() + static_cast<uint16_t>(text.size()));
}

void AppendRequest(std::vector<uint8_t>& out, uint16_t type) {
  Put16(out, type);
  Put16(out, 0);
  Put16(out, 0);
}

}  // namespace remote
