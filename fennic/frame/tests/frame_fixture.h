// What the frame's tests share: a device fixture whose resource instance is
// the test program (its menu and dialog templates), a log of handler calls,
// and application objects that outlive their tests (the library keeps
// pointing at the last one constructed).
#pragma once
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "device_test.h"
#include "win_app.h"

namespace frame_test {

// Calls of handlers in the order they happened, as "OnCommand 5 2".
class EventLog {
 public:
  void Add(const char* format, ...);
  void Clear() { events_.clear(); }
  const std::vector<std::string>& Events() const { return events_; }
  // The events joined by " | ", for readable failures.
  std::string Joined() const;

 private:
  std::vector<std::string> events_;
};

// A new application object of type T, kept until the process ends.
template <class T, class... Args>
T* KeptApp(Args&&... args) {
  static std::vector<std::unique_ptr<CWinApp>> apps;
  apps.emplace_back(new T(std::forward<Args>(args)...));
  return static_cast<T*>(apps.back().get());
}

class FrameTest : public harness::DeviceTest {
 protected:
  void SetUp() override {
    harness::DeviceTest::SetUp();
    SetIceInstance(GetModuleHandleW(nullptr));
  }
};

}  // namespace frame_test
