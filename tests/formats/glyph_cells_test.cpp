// The glyph sheet's cells: a cell is counted only where every pixel of it lies inside the
// sheet, including the short last row.

#include "formats/intro/glyph_cells.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "formats/intro/intro_layout.hpp"

namespace {

using formats::GlyphCells;

constexpr int kSheetBytes = static_cast<int>(intro::AreaOf(intro::Area::kGlyphSheet).size_bytes);

bool InsideSheet(const GlyphCells& cells, int index) {
  const int band = index / cells.per_band(), column = index % cells.per_band();
  const int last =
      (band * cells.rows() + cells.rows() - 1) * 320 + column * cells.width() + cells.width() - 1;
  return last < kSheetBytes;
}

TEST(GlyphCells, CapacityIsEveryCellInsideTheSheetAndNoMore) {
  // 40 and 25 rows end on the short row, which then holds cells of up to 309 pixels.
  const int sizes[][2] = {{1, 1},  {17, 32},  {20, 40},   {309, 40}, {310, 40},
                          {8, 25}, {255, 50}, {320, 200}, {16, 201}};
  for (const auto& [width, rows] : sizes) {
    const GlyphCells cells(width, rows);
    int inside = 0;
    while (InsideSheet(cells, inside)) ++inside;
    EXPECT_EQ(cells.capacity(), inside) << width << "x" << rows;
  }
  EXPECT_THROW(GlyphCells(0, 16), std::invalid_argument);
  EXPECT_THROW(GlyphCells(321, 16), std::invalid_argument);
  EXPECT_THROW(GlyphCells(8, 0), std::invalid_argument);
}

TEST(GlyphCells, PaintFillsOnlyItsCellWithShadesShadowAndBackground) {
  const GlyphCells cells(4, 3);
  std::vector<uint8_t> sheet(kSheetBytes, 0xAA);
  // One lit pixel at the top left and one in the middle row.
  const std::vector<uint8_t> lit = {1, 0, 0, 0,  //
                                    0, 0, 1, 0,  //
                                    0, 0, 0, 0};
  formats::PaintGlyphCell(sheet, cells, 81, lit,
                          {.first_shade = 10, .shade_count = 3, .shadow = 50, .background = 7});
  const int origin = cells.Origin(81);
  EXPECT_EQ(origin, 320 * 3 + 4);  // the second cell of the second band
  const uint8_t expected[3][4] = {{10, 7, 7, 7}, {7, 50, 11, 7}, {7, 7, 7, 50}};
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(sheet[origin + y * 320 + x], expected[y][x]) << x << y;
  // Nothing outside the cell changed.
  int changed = 0;
  for (uint8_t b : sheet) changed += b != 0xAA;
  EXPECT_EQ(changed, 12);
  EXPECT_THROW(formats::PaintGlyphCell(sheet, cells, cells.capacity(), lit, {}),
               std::invalid_argument);
}

}  // namespace
