// Reading the viewer's messages from a byte stream. Portable: the device
// reads from its socket, tests and fuzzing from memory.
//
// Classes in this file:
//   CByteSource      a stream that hands out whole parts or reports its end
//   CMemorySource    a byte source over a block of memory
//   CViewerHandler   what is done with each viewer message
// Functions:
//   ReadViewerMessage  reads one message and hands it to its handler
//   AppendPointer, AppendKey, AppendWheel, AppendClipboardText, AppendRequest
//                      the viewer's side: one message's bytes onto a buffer
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "remote_wire.h"

namespace remote {

class CByteSource {
 public:
  virtual ~CByteSource() = default;
  // Fills buffer with exactly size bytes: 1, or 0 when the stream ended or
  // failed first.
  virtual int ReadWhole(void* buffer, size_t size) = 0;
};

class CMemorySource : public CByteSource {
 public:
  CMemorySource(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  int ReadWhole(void* buffer, size_t size) override;

 private:
  const uint8_t* data_;
  size_t size_;
  size_t used_ = 0;
};

class CViewerHandler {
 public:
  virtual ~CViewerHandler() = default;
  // kPointerMove, kPointerDown or kPointerUp at device pixel (x, y).
  virtual void OnPointer(uint16_t type, uint16_t x, uint16_t y) = 0;
  // kKeyDown, kKeyUp, kSysKeyDown or kSysKeyUp with a virtual-key code.
  virtual void OnKey(uint16_t type, uint16_t key) = 0;
  virtual void OnWheel(uint16_t value) = 0;
  // Clipboard text in the device's 8-bit code page, at most 2048 bytes; it
  // is not zero-terminated and lives only during the call.
  virtual void OnClipboardText(const char* text, size_t length) = 0;
  // kClipboardRequest or kCloseRequest.
  virtual void OnRequest(uint16_t type) = 0;
};

// Reads one viewer message whole and hands it on; a type outside the known
// ones has no payload and is passed over. Returns 1, or 0 when the stream
// ended or failed (then nothing of the cut message is handed on).
int ReadViewerMessage(CByteSource& source, CViewerHandler& handler);

// The viewer's messages as they go out, each appended to out.
void AppendPointer(std::vector<uint8_t>& out, uint16_t type, uint16_t x, uint16_t y);
void AppendKey(std::vector<uint8_t>& out, uint16_t type, uint16_t key);
void AppendWheel(std::vector<uint8_t>& out, uint16_t value);
// text in the device's 8-bit code page; its length is kept to 16 bits.
void AppendClipboardText(std::vector<uint8_t>& out, const std::string& text);
// kClipboardRequest or kCloseRequest, with their four unused bytes.
void AppendRequest(std::vector<uint8_t>& out, uint16_t type);

}  // namespace remote
