#pragma once
// The glyph sheet cut into cells of one size, and a glyph painted into a cell. Cells run left
// to right in bands `rows` sheet rows high, band under band, from the sheet's origin; a cell
// counts only where all of it lies inside the sheet. Every font drawn into a sheet is laid
// out and painted here.

#include <cstdint>
#include <optional>
#include <span>

namespace formats {

class GlyphCells {
 public:
  // Throws std::invalid_argument for a width outside 1..320 or fewer than one row.
  GlyphCells(int width, int rows);

  int width() const { return width_; }
  int rows() const { return rows_; }
  int per_band() const;
  // How many cells lie wholly inside the sheet: cells 0 .. capacity() - 1.
  int capacity() const;
  // The cell's top-left pixel from the sheet's origin (320 x row + column): the value a
  // glyphOffsets entry holds. `index` must be below capacity().
  uint16_t Origin(int index) const;

 private:
  int width_, rows_;
};

// A run of palette entries shades the glyph from the cell's top row to its bottom row.
struct GlyphColours {
  uint8_t first_shade = 224;
  uint8_t shade_count = 15;
  std::optional<uint8_t> shadow = 239;  // one pixel right of and below every lit pixel
  uint8_t background = 0;

  uint8_t ShadeOfRow(int row, int rows) const {
    return static_cast<uint8_t>(first_shade + row * shade_count / rows);
  }
};

// Paints cell `index` of `sheet` (the sheet's bytes from its origin) whole: `lit` holds
// width x rows bytes, row by row, nonzero where the glyph is drawn.
void PaintGlyphCell(std::span<uint8_t> sheet, const GlyphCells& cells, int index,
                    std::span<const uint8_t> lit, const GlyphColours& colours);

}  // namespace formats
