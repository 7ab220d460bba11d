/*
 * Copies a scroller font into an intro being built: the sheet's pixels in place, then one offset
 * word for each glyph index, then the two cell sizes.
 */
#include "tools/kit/sheet_font.hpp"

#include <algorithm>
#include <stdexcept>

namespace tools::kit {

namespace f = intro::field;

void ApplySheetFont(const SheetFont& font, formats::IntroBuilder& builder) {
  const auto sheet = builder.GlyphSheet();
  // The copy below has no bound of its own, so the sizes must match exactly.
  if (font.sheet.size() != sheet.size())
    throw std::invalid_argument("a glyph sheet of " + std::to_string(font.sheet.size()) +
                                " bytes; an intro's has " + std::to_string(sheet.size()));
  std::copy(font.sheet.begin(), font.sheet.end(), sheet.begin());
  for (uint32_t index = 0; index < font.glyph_offsets.size(); ++index)
    builder.SetWord(f::kGlyphOffsets, font.glyph_offsets[index], index);
  builder.SetWord(f::kGlyphWidth, font.glyph_width);
  builder.SetWord(f::kScrollRows, font.scroll_rows);
}

}  // namespace tools::kit
