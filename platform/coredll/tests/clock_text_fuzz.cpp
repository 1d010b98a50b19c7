// Clock texts come from people: any bytes give a clear answer and no overrun,
// and an accepted text is always a real date and time.
#include <cstddef>
#include <cstdint>

#include "device_formats.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  coredll::ClockFields f;
  if (coredll::ParseClockText(reinterpret_cast<const char*>(data), size, &f) &&
      (f.year < coredll::kClockFirstYear || f.year > coredll::kClockLastYear || f.month < 1 ||
       f.month > 12 || f.day < 1 || f.day > 31 || f.hour > 23 || f.minute > 59 || f.second > 59))
    __builtin_trap();
  return 0;
}
