// What a benchmark watching a host is told: every present, with the real
// time it happened and which screen it showed.
#pragma once

#include <chrono>
#include <functional>

namespace platform {

enum class Shown { graphics, text };
using PresentObserver = std::function<void(std::chrono::steady_clock::time_point, Shown)>;

}  // namespace platform
