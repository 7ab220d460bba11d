#pragma once
// The palettes a mode set loads: the 64 EGA colours with the 16-colour palette registers,
// and the standard 256-colour palette of mode 13h.

#include <array>
#include <cstdint>

#include "platform/video/video_adapter.hpp"

namespace pc {

// EGA colour rgbRGB (bits 5-0: r g b low intensity, R G B high) as 6-bit DAC levels.
constexpr DacEntry EgaColour(uint8_t rgbRGB) {
  auto level = [rgbRGB](int low_bit, int high_bit) {
    return static_cast<uint8_t>(((rgbRGB >> low_bit) & 1) * 0x15 +
                                ((rgbRGB >> high_bit) & 1) * 0x2A);
  };
  return {level(5, 2), level(4, 1), level(3, 0)};
}

inline constexpr std::array<uint8_t, 16> kDefaultPaletteRegisters = {
    0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07, 0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};

// DAC after a 16-colour or text mode set: entries 0-63 the EGA colours, the rest black.
std::array<DacEntry, 256> SixteenColourDac();

// DAC after a mode 13h set: 16 CGA colours, 16 greys, nine 24-hue rings, 8 blacks.
std::array<DacEntry, 256> StandardVgaDac();

}  // namespace pc
