/*
 * Collects formatted handler calls in order and joins them into one string for comparison.
 */
#include "frame_fixture.h"

#include <cstdarg>
#include <cstdio>

namespace frame_test {

void EventLog::Add(const char* format, ...) {
  char text[256];
  va_list args;
  va_start(args, format);
  // Text over 255 characters is cut but still terminated.
  vsnprintf(text, sizeof(text), format, args);
  va_end(args);
  events_.emplace_back(text);
}

std::string EventLog::Joined() const {
  std::string all;
  for (const std::string& e : events_) all += (all.empty() ? "" : " | ") + e;
  return all;
}

}  // namespace frame_test
