/*
 * Divides the 320-pixel-wide glyph sheet into equal cells and fills a chosen cell with a shaded
 * glyph and its shadow. PaintGlyphCell tests the index against capacity() before it asks Origin()
 * for the cell's place, because Origin() does no range test of its own.
 */
#include "formats/intro/glyph_cells.hpp"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "formats/intro/intro_layout.hpp"

namespace formats {

namespace {

constexpr int kRowBytes = intro::kGlyphSheetRowBytes;
constexpr int kSheetBytes = static_cast<int>(intro::AreaOf(intro::Area::kGlyphSheet).size_bytes);
// The sheet is this many whole rows and then a short one.
constexpr int kWholeRows = kSheetBytes / kRowBytes;
// 63,989 bytes make 199 whole rows and 309 pixels of one more.
constexpr int kShortRowPixels = kSheetBytes % kRowBytes;

}  // namespace

GlyphCells::GlyphCells(int width, int rows) : width_(width), rows_(rows) {
  if (width < 1 || width > kRowBytes || rows < 1)
    throw std::invalid_argument("glyph cells of " + std::to_string(width) + "x" +
                                std::to_string(rows) + " do not fit a sheet row");
}

int GlyphCells::per_band() const {
  return kRowBytes / width_;
}

// Cells 16 wide and 20 high: 199 rows hold 9 bands with 19 rows over, so a tenth band ends in the
// short row and keeps 309 / 16 = 19 of its 20 cells, 199 in all.
int GlyphCells::capacity() const {
  const int whole_bands = kWholeRows / rows_;
  // A band whose bottom row is the short row holds the cells that end within it.
  const bool short_band = kWholeRows % rows_ == rows_ - 1;
  return whole_bands * per_band() +
         (short_band ? std::min(per_band(), kShortRowPixels / width_) : 0);
}

uint16_t GlyphCells::Origin(int index) const {
  const int band = index / per_band(), column = index % per_band();
  return static_cast<uint16_t>(band * rows_ * kRowBytes + column * width_);
}

void PaintGlyphCell(std::span<uint8_t> sheet, const GlyphCells& cells, int index,
                    std::span<const uint8_t> lit, const GlyphColours& colours) {
  const int width = cells.width(), rows = cells.rows();
  if (index < 0 || index >= cells.capacity() ||
      lit.size() != static_cast<std::size_t>(width * rows))
    throw std::invalid_argument("glyph cell " + std::to_string(index) + " is not in the sheet");
  // Only the low edges need a test: the loops below ask for x, y or its upper-left neighbour,
  // never beyond the high edges.
  auto is_lit = [&](int x, int y) {
    return x >= 0 && y >= 0 && lit[static_cast<std::size_t>(y * width + x)] != 0;
  };
  const uint32_t origin = cells.Origin(index);
  for (int y = 0; y < rows; ++y) {
    for (int x = 0; x < width; ++x) {
      uint8_t colour = colours.background;
      if (is_lit(x, y)) {
        // With the default colours and 17 rows, row 0 gets 224 and row 16 gets 224 + 16 x 15 / 17
        // = 238.
        colour = colours.ShadeOfRow(y, rows);
      } else if (colours.shadow && is_lit(x - 1, y - 1)) {
        colour = *colours.shadow;
      }
      sheet[origin + static_cast<uint32_t>(y * kRowBytes + x)] = colour;
    }
  }
}

}  // namespace formats
