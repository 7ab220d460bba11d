#pragma once
// Palette entries as a test compares them, and the rotation a range of them shows against
// the picture palette.

#include <array>
#include <cstdint>
#include <functional>

#include "intro/intro.hpp"
#include "platform/pc.hpp"

namespace testing_support {

using Rgb = std::array<uint8_t, 3>;

// Entry `entry` of a palette field (3 bytes an entry).
inline Rgb PaletteEntry(const intro::Intro& program, const intro::Field& palette, int entry) {
  const auto at = static_cast<uint32_t>(3 * entry);
  return {program.Byte(palette, at), program.Byte(palette, at + 1), program.Byte(palette, at + 2)};
}

inline Rgb DacEntry(const pc::Pc& pc, int entry) {
  const pc::DacEntry d = pc.video().dac(entry);
  return {d.red, d.green, d.blue};
}

// How many rotations entries first..end-1 show against the picture palette, or -1 when
// they hold no rotation of it. (The plain intro's picture colours differ entry by entry.)
inline int Phase(const intro::Intro& program, const std::function<Rgb(int)>& shown, int first,
                 int end) {
  const int n = end - first;
  for (int phase = 0; phase < n; ++phase) {
    bool same = true;
    for (int i = 0; i < n && same; ++i)
      same = shown(first + i) ==
             PaletteEntry(program, intro::field::kPicturePalette, first + (i + phase) % n);
    if (same) return phase;
  }
  return -1;
}

}  // namespace testing_support
