#pragma once
// An outline font (TrueType, OpenType: any scalable font FreeType reads) rendered into an
// intro's glyph sheet. Each character is rendered without anti-aliasing at the pixel size and
// put into the next cell of the sheet (formats/intro/glyph_cells.hpp), in the order given;
// the glyph index of its CP437 byte points at that cell, so accented letters work too.
//  - Across, a glyph's inked pixels and its shadow are centred in the cell: the scroller steps
//    the same width for every glyph, and a narrow letter of a proportional font then sits in
//    the middle of its step rather than against the next letter.
//  - Down, every glyph stands on one baseline, which divides the cell's rows as the font's
//    ascender and descender divide its line.
//  - Pixels outside the cell are cut; a warning names the glyphs.
// Every glyph index not given points at a blank cell: the space's, or one cell more after the
// others where the characters lack a space.

#include <cstdint>
#include <string>
#include <vector>

#include "formats/intro/glyph_cells.hpp"
#include "formats/intro/intro_layout.hpp"
#include "platform/error.hpp"
#include "tools/kit/sheet_font.hpp"

namespace tools::kit {

// Past this a glyph of the tallest cell would be cut at both edges.
inline constexpr int kMaxPixelSize = 2 * intro::kMaxScrollRows;

// The printable ASCII characters, 20h to 7Eh.
std::string PrintableAscii();

struct OutlineFontOptions {
  std::vector<uint8_t> font;                  // the font file's bytes
  int pixel_size = 16;                        // the font's em, in pixels
  int cell_width = 16;                        // glyphWidth
  int cell_rows = 20;                         // scrollRows
  std::string characters = PrintableAscii();  // UTF-8; each needs a place in code page 437
  formats::GlyphColours colours;
};

struct RenderedOutlineFont {
  SheetFont font;
  // Characters the font lacks (left blank), glyphs cut at the cell's edges, characters whose
  // CP437 byte the scroll script reads as a command.
  std::vector<std::string> warnings;
};

// Fails, with a message naming the option (and not the font file: the caller names it once),
// for a size, cell or colour outside its limits, characters that are not UTF-8 or not in code
// page 437, more characters than the sheet has cells, or bytes that are no outline font.
pc::Expected<RenderedOutlineFont> RenderOutlineFont(const OutlineFontOptions& options);

}  // namespace tools::kit
