#include "formats/intro/font_sheet.hpp"

#include <stdexcept>

namespace formats {

namespace f = intro::field;

void DrawFontSheet(IntroBuilder& builder, const pc::TextFont& font, const FontSheetStyle& style) {
  const int glyph_width = 8 * style.scale_x, rows = 16 * style.scale_y;
  const int per_band = intro::kGlyphSheetRowBytes / style.cell_width;
  auto sheet = builder.GlyphSheet();
  builder.SetWord(f::kGlyphWidth, static_cast<uint16_t>(style.cell_width));
  builder.SetWord(f::kScrollRows, static_cast<uint16_t>(rows));
  for (int code = 0x20; code < 0x7F; ++code) {
    const int index = code - 0x20, band = index / per_band, column = index % per_band;
    const uint32_t origin =
        static_cast<uint32_t>(band * rows * intro::kGlyphSheetRowBytes + column * style.cell_width);
    if (origin + static_cast<uint32_t>((rows - 1) * intro::kGlyphSheetRowBytes + style.cell_width) >
        sheet.size())
      throw std::invalid_argument("font too large for the glyph sheet");
    builder.SetWord(f::kGlyphOffsets, static_cast<uint16_t>(origin), static_cast<uint32_t>(code));
    const auto& glyph = font.glyph(static_cast<uint8_t>(code));
    auto lit = [&](int x, int y) {
      return x >= 0 && y >= 0 && x < glyph_width && y < rows &&
             (glyph[y / style.scale_y] & (0x80 >> (x / style.scale_x)));
    };
    for (int y = 0; y < rows; ++y) {
      for (int x = 0; x < style.cell_width; ++x) {
        uint8_t colour = 0;
        if (lit(x, y)) {
          colour = static_cast<uint8_t>(style.first_shade + y * style.shade_count / rows);
        } else if (style.shadow != 0 && lit(x - 1, y - 1)) {
          colour = style.shadow;
        }
        sheet[origin + static_cast<uint32_t>(y * intro::kGlyphSheetRowBytes + x)] = colour;
      }
    }
  }
}

}  // namespace formats
