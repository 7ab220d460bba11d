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

  // The font the programs carry: made at build time from Debian's console font (console-data's
  // default8x16), so that every machine draws the same text.
  static const TextFont& BuiltIn();

  // An 8x16 PSF font from a file (gzip-compressed or not), as the build reads the built-in
  // one. Fails when the file is missing or not such a font.
  static Expected<TextFont> Load(const std::filesystem::path& path);

  TextFont() = default;
  explicit TextFont(const std::array<Glyph, 256>& glyphs) : glyphs_(glyphs) {}

  const Glyph& glyph(uint8_t code) const { return glyphs_[code]; }

 private:
  std::array<Glyph, 256> glyphs_{};
};

}  // namespace pc
