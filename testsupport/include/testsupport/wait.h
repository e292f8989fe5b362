// Waiting for a condition that another thread or process brings about: it is asked again
// and again until it holds or the time is up.
#pragma once
#include <chrono>
#include <functional>
#include <thread>

namespace testsupport {

// Whether the condition held within the limit (asked once more at the end).
inline bool WaitUntil(const std::function<bool()>& condition,
                      std::chrono::milliseconds limit = std::chrono::seconds(20),
                      std::chrono::milliseconds poll = std::chrono::milliseconds(5)) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    if (condition()) return true;
    std::this_thread::sleep_for(poll);
  }
  return condition();
}

}  // namespace testsupport
