#pragma once
// Draws a scroller font into an intro's glyph sheet from the 8x16 text font: every printable
// ASCII character, scaled, in cells glyphWidth apart (formats/intro/glyph_cells.hpp), shaded
// row by row with a run of palette entries and given a drop shadow; glyphOffsets point at the
// cells.

#include "formats/intro/glyph_cells.hpp"
#include "formats/intro/intro_builder.hpp"
#include "platform/video/text_font.hpp"

namespace formats {

struct FontSheetStyle {
  int scale_x = 2, scale_y = 2;  // glyph size: 8 * scale_x by 16 * scale_y
  int cell_width = 17;           // glyphWidth: the glyph plus blank columns
  GlyphColours colours;
};

// Sets glyphWidth and scrollRows to the font's size as well.
void DrawFontSheet(IntroBuilder& builder, const pc::TextFont& font, const FontSheetStyle& style);

}  // namespace formats
