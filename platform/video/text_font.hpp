#pragma once
// The 8x16 text-mode font, read at run time from a PSF file (gzip-compressed or not) and
// arranged in code page 437 order.

#include <array>
#include <cstdint>
#include <filesystem>

#include "platform/error.hpp"

namespace pc {

class TextFont {
 public:
  static constexpr int kCellRows = 16;
  using Glyph = std::array<uint8_t, kCellRows>;  // bit 7 of a row is the leftmost pixel

  // The font of Debian's console-data package.
  static constexpr const char* kDefaultPath = "/usr/share/consolefonts/default8x16.psf.gz";

  // Fails when the file is missing or not an 8x16 PSF font.
  static Expected<TextFont> Load(const std::filesystem::path& path);

  const Glyph& glyph(uint8_t code) const { return glyphs_[code]; }

 private:
  std::array<Glyph, 256> glyphs_{};
};

}  // namespace pc
