/*
 * Scales each printable character into a mask of lit pixels, paints the mask into its cell of the
 * glyph sheet and records where the cell starts. The capacity check comes before the first write,
 * so a font that does not fit throws with the builder unchanged.
 */
#include "formats/intro/font_sheet.hpp"

#include <stdexcept>
#include <vector>

namespace formats {

namespace f = intro::field;

void DrawFontSheet(IntroBuilder& builder, const pc::TextFont& font, const FontSheetStyle& style) {
  constexpr int kFirst = 0x20, kEnd = 0x7F;
  const int glyph_width = 8 * style.scale_x, rows = 16 * style.scale_y;
  const GlyphCells cells(style.cell_width, rows);
  if (cells.capacity() < kEnd - kFirst)
    throw std::invalid_argument("font too large for the glyph sheet");
  builder.SetWord(f::kGlyphWidth, static_cast<uint16_t>(style.cell_width));
  builder.SetWord(f::kScrollRows, static_cast<uint16_t>(rows));
  std::vector<uint8_t> lit(static_cast<std::size_t>(style.cell_width * rows));
  for (int code = kFirst; code < kEnd; ++code) {
    const auto& glyph = font.glyph(static_cast<uint8_t>(code));
    for (int y = 0; y < rows; ++y)
      for (int x = 0; x < style.cell_width; ++x)
        lit[static_cast<std::size_t>(y * style.cell_width + x)] =
            x < glyph_width && (glyph[y / style.scale_y] & (0x80 >> (x / style.scale_x)));
    const int index = code - kFirst;
    PaintGlyphCell(builder.GlyphSheet(), cells, index, lit, style.colours);
    // Offsets are indexed by character code but cells count from 0: 'A', 0x41, takes cell 33.
    builder.SetWord(f::kGlyphOffsets, cells.Origin(index), static_cast<uint32_t>(code));
  }
}

}  // namespace formats
