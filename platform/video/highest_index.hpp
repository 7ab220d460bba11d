#pragma once
// The highest palette index in a run of pixels: what decides the bits a PNG needs and whether
// a picture fits a palette.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace pc {

// The highest palette index in `pixels` (0 when there are none). Every pixel of a picture
// passes through here on its way to a PNG, so the scan goes in blocks of a fixed size, which
// the compiler turns into vector instructions.
inline uint8_t HighestIndexIn(std::span<const uint8_t> pixels) {
  constexpr std::size_t kBlock = 64;
  std::array<uint8_t, kBlock> block{};
  std::size_t at = 0;
  for (; at + kBlock <= pixels.size(); at += kBlock)
    for (std::size_t i = 0; i < kBlock; ++i) block[i] = std::max(block[i], pixels[at + i]);
  uint8_t highest = 0;
  for (; at < pixels.size(); ++at) highest = std::max(highest, pixels[at]);
  for (const uint8_t value : block) highest = std::max(highest, value);
  return highest;
}

}  // namespace pc
