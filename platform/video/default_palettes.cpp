#include "platform/video/default_palettes.hpp"

namespace pc {

std::array<DacEntry, 256> SixteenColourDac() {
  std::array<DacEntry, 256> dac{};
  for (int i = 0; i < 64; ++i) dac[i] = EgaColour(static_cast<uint8_t>(i));
  return dac;
}

namespace {

// One ring of 24 hues between a low and a high level, with three levels in between:
// blue, blue-magenta ... magenta, red, yellow, green, cyan and back towards blue.
struct HueRing {
  uint8_t low, mid1, mid2, mid3, high;
};

// note: these are the levels of the standard mode 13h palette, ring by ring: three
// intensities, each at high, medium and low saturation.
constexpr std::array<HueRing, 9> kHueRings = {{
    {0x00, 0x10, 0x1F, 0x2F, 0x3F},
    {0x1F, 0x27, 0x2F, 0x37, 0x3F},
    {0x2D, 0x31, 0x36, 0x3A, 0x3F},
    {0x00, 0x07, 0x0E, 0x15, 0x1C},
    {0x0E, 0x11, 0x15, 0x18, 0x1C},
    {0x14, 0x16, 0x18, 0x1A, 0x1C},
    {0x00, 0x04, 0x08, 0x0C, 0x10},
    {0x08, 0x0A, 0x0C, 0x0E, 0x10},
    {0x0B, 0x0C, 0x0D, 0x0F, 0x10},
}};

constexpr std::array<uint8_t, 16> kGreyLevels = {0x00, 0x05, 0x08, 0x0B, 0x0E, 0x11, 0x14, 0x18,
                                                 0x1C, 0x20, 0x24, 0x28, 0x2D, 0x32, 0x38, 0x3F};

}  // namespace

std::array<DacEntry, 256> StandardVgaDac() {
  std::array<DacEntry, 256> dac{};
  for (int i = 0; i < 16; ++i) dac[i] = EgaColour(kDefaultPaletteRegisters[i]);
  for (int i = 0; i < 16; ++i) dac[16 + i] = {kGreyLevels[i], kGreyLevels[i], kGreyLevels[i]};
  int index = 32;
  for (const HueRing& ring : kHueRings) {
    const std::array<uint8_t, 5> up = {ring.low, ring.mid1, ring.mid2, ring.mid3, ring.high};
    // Six legs of four steps: red rises, blue falls, green rises, red falls, blue rises,
    // green falls.
    for (int step = 0; step < 4; ++step) dac[index++] = {up[step], ring.low, ring.high};
    for (int step = 0; step < 4; ++step) dac[index++] = {ring.high, ring.low, up[4 - step]};
    for (int step = 0; step < 4; ++step) dac[index++] = {ring.high, up[step], ring.low};
    for (int step = 0; step < 4; ++step) dac[index++] = {up[4 - step], ring.high, ring.low};
    for (int step = 0; step < 4; ++step) dac[index++] = {ring.low, ring.high, up[step]};
    for (int step = 0; step < 4; ++step) dac[index++] = {ring.low, up[4 - step], ring.high};
  }
  return dac;  // 248-255 stay black
}

}  // namespace pc
