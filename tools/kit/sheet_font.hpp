#pragma once
// A scroller font as an intro holds it: the glyph sheet, where each glyph index's cell
// begins, and the cells' size.

#include <array>
#include <cstdint>
#include <vector>

#include "formats/intro/intro_builder.hpp"

namespace tools::kit {

struct SheetFont {
  std::vector<uint8_t> sheet;               // the sheet's pixels from its origin, 63,989 bytes
  std::array<uint16_t, 256> glyph_offsets;  // 320 x row + column of each glyph's cell
  uint16_t glyph_width;
  uint16_t scroll_rows;
};

// Sets the intro's glyph sheet, glyphOffsets, glyphWidth and scrollRows.
void ApplySheetFont(const SheetFont& font, formats::IntroBuilder& builder);

}  // namespace tools::kit
