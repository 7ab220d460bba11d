#pragma once
// Ticks of a stream that runs at a fixed rate: which tick an emulated time falls on, and
// when a tick starts. Recordings that keep a rate of their own (a video's stream, --rate)
// place each frame by its time, so motion keeps its speed whatever the rate.

#include <algorithm>
#include <cstdint>

#include "platform/video/video_modes.hpp"

namespace host {

inline constexpr int64_t kNsPerSecond = 1'000'000'000;

// The tick nearest `elapsed_ns` after the stream's start (0 before it): elapsed * numerator
// / (denominator * 1e9), split so that hours of emulated time cannot overflow.
constexpr int64_t TickAt(pc::RefreshRate rate, int64_t elapsed_ns) {
  const int64_t ns_per_unit = rate.denominator * kNsPerSecond;
  const int64_t elapsed = std::max<int64_t>(elapsed_ns, 0);
  return elapsed / ns_per_unit * rate.numerator +
         (elapsed % ns_per_unit * rate.numerator + ns_per_unit / 2) / ns_per_unit;
}

// The time at which `tick` starts, to the nearest nanosecond.
constexpr int64_t TickStartNs(pc::RefreshRate rate, int64_t tick) {
  return tick / rate.numerator * rate.denominator * kNsPerSecond +
         (tick % rate.numerator * rate.denominator * kNsPerSecond + rate.numerator / 2) /
             rate.numerator;
}

// Whether `a` is a slower rate than `b`.
constexpr bool IsSlower(pc::RefreshRate a, pc::RefreshRate b) {
  return a.numerator * b.denominator < b.numerator * a.denominator;
}

}  // namespace host
