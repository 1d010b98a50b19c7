// A stand-in for the device's ANSI code page where no Windows code page
// exists (native tests and fuzz targets): ISO 8859-1, one byte per character;
// characters beyond it cannot be converted, as with a real single-byte page.
//
// Classes in this file:
//   CLatin1CodePage
#pragma once
#include "ring_format.h"

namespace ringfiles {

class CLatin1CodePage : public CCodePage {
 public:
  int ToAnsi(const wchar_t* text, char* out, int cap) const override {
    int n = 0;
    for (; text[n]; ++n) {
      if (static_cast<unsigned long>(text[n]) > 0xFF || n + 1 >= cap) return -1;
      out[n] = static_cast<char>(text[n]);
    }
    if (cap < 1) return -1;
    out[n] = 0;
    return n;
  }
  int ToWide(const char* text, int len, wchar_t* out, int cap) const override {
    if (len + 1 > cap) return -1;
    for (int i = 0; i < len; ++i) out[i] = static_cast<unsigned char>(text[i]);
    out[len] = 0;
    return len;
  }
};

}  // namespace ringfiles
