// A known difference of Wine from the handheld, checked where a test or a
// workaround relies on it. The check passes while Wine still behaves its own
// way and fails, naming the difference, as soon as Wine behaves as the
// handheld does: then the workaround that the difference needs can go.
//
// Functions in this file:
//   WineDifference   the assertion for one known difference
#pragma once
#include <gtest/gtest.h>

namespace harness {

// behavesAsHandheld: what the test saw is what the handheld does.
inline ::testing::AssertionResult WineDifference(bool behavesAsHandheld, const char* difference) {
  if (!behavesAsHandheld) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "Wine now behaves as the handheld (" << difference
                                       << "): remove the workaround and this check";
}

}  // namespace harness
