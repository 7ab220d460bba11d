/*
 * Renders characters of a scalable font into a glyph sheet. RenderOutlineFont checks the limits,
 * the characters and the room on the sheet before it opens the font, and returns at the first
 * failure. For each character RenderInto fills a mask of one byte per pixel, reused from cell to
 * cell; PaintGlyphCell colours the sheet from it, and the offset of the character's CP437 byte is
 * set to that cell. Trouble with single glyphs is collected in lists and becomes warnings, not a
 * failure.
 */
#include "tools/kit/outline_font.hpp"

#include <algorithm>
#include <cstdlib>

#include "formats/intro/script_commands.hpp"
#include "platform/hex.hpp"
#include "platform/video/cp437.hpp"
#include "tools/kit/freetype_face.hpp"

namespace tools::kit {

namespace {

constexpr std::size_t kSheetBytes = intro::AreaOf(intro::Area::kGlyphSheet).size_bytes;

std::string N(long value) {
  return std::to_string(value);
}

pc::Expected<void> CheckRange(const std::string& what, int value, int low, int high) {
  if (value < low || value > high)
    return pc::Fail(what + " is " + N(value) + "; it must lie in " + N(low) + ".." + N(high));
  return {};
}

// Has to pass before GlyphCells and the mask are sized from the options, so that both get a width
// and height of at least 1.
pc::Expected<void> CheckLimits(const OutlineFontOptions& options) {
  if (auto ok = CheckRange("the pixel size", options.pixel_size, 1, kMaxPixelSize); !ok) return ok;
  if (auto ok = CheckRange("the cell width", options.cell_width, 1, intro::kMaxGlyphWidth); !ok)
    return ok;
  if (auto ok = CheckRange("the cell height", options.cell_rows, 1, intro::kMaxScrollRows); !ok)
    return ok;
  const formats::GlyphColours& colours = options.colours;
  if (colours.shade_count == 0) return pc::Fail("the shades are no palette entries (a count of 0)");
  // The sum is one past the last shade: 240 with 16 shades ends at entry 255 and passes, with 17
  // it fails.
  if (colours.first_shade + colours.shade_count > 256)
    return pc::Fail("the shades run from entry " + N(colours.first_shade) + " past entry 255 (" +
                    N(colours.shade_count) + " entries)");
  return {};
}

// A character as a warning lists it.
std::string Shown(char32_t character) {
  if (character == U' ') return "space";
  std::string text;
  pc::AppendUtf8(text, character);
  return text;
}

std::string CodePoint(char32_t character) {
  std::string hex = pc::Hex(character, 4);
  hex.pop_back();  // Hex writes 20ACh; Unicode writes U+20AC
  return "U+" + hex;
}

std::string Listed(const std::vector<char32_t>& characters) {
  std::string text;
  for (char32_t c : characters) text += (text.empty() ? "" : " ") + Shown(c);
  return text;
}

// The code point finds the glyph in the font, the byte finds its slot in glyph_offsets.
struct Character {
  char32_t code_point;
  uint8_t glyph_index;  // its CP437 byte
};

// The characters in the order given, each once.
pc::Expected<std::vector<Character>> ReadCharacters(const std::string& utf8) {
  const auto decoded = pc::DecodeUtf8(utf8);
  if (!decoded) return pc::Fail("the characters are " + decoded.error().message);
  if (decoded->empty()) return pc::Fail("no characters are given");
  std::vector<Character> characters;
  for (char32_t c : *decoded) {
    const auto byte = pc::UnicodeToCp437(c);
    if (!byte)
      return pc::Fail("the character " + Shown(c) + " (" + CodePoint(c) +
                      ") has no place in code page 437");
    // Duplicates are judged by the CP437 byte and the first one wins, so there is one cell per
    // byte. A character's position in this list is also its cell number.
    if (std::none_of(characters.begin(), characters.end(),
                     [&](const Character& seen) { return seen.glyph_index == *byte; }))
      characters.push_back({c, *byte});
  }
  return characters;
}

// The row of the cell the glyphs stand on: it divides the cell as the ascender and the
// descender divide the font's line.
int BaselineRow(FT_Face face, int rows) {
  // FreeType gives the descender as negative below the baseline, hence the sign change. Both
  // values are in 64ths of a pixel, which cancels out in the division.
  const long ascender = face->size->metrics.ascender, descender = -face->size->metrics.descender;
  const long line = ascender + descender;
  // Without a usable line height the baseline falls on the cell's bottom edge, which also avoids a
  // division by zero.
  if (line <= 0 || ascender < 0) return rows;
  // Half the line is added to round to the nearest row: 20 rows with an ascender of 768 and a
  // descender of 256 give (15360 + 512) / 1024 = 15.
  return static_cast<int>((rows * ascender + line / 2) / line);
}

bool BitmapLit(const FT_Bitmap& bitmap, int x, int y) {
  // A negative pitch stores the rows from the bottom up.
  const int row = bitmap.pitch >= 0 ? y : static_cast<int>(bitmap.rows) - 1 - y;
  const unsigned char* line =
      bitmap.buffer + static_cast<std::ptrdiff_t>(row) * std::abs(bitmap.pitch);
  // Eight pixels to a byte, the leftmost in the high bit: x = 10 tests byte 1 with mask 20h.
  if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) return (line[x / 8] & (0x80 >> (x % 8))) != 0;
  return bitmap.pixel_mode == FT_PIXEL_MODE_GRAY && line[x] >= 128;
}

struct Placed {
  bool rendered = false;
  bool cut = false;
};

// Renders the glyph into `lit` (the cell's mask), centred across and on the baseline down.
Placed RenderInto(FT_Face face, char32_t character, int baseline, bool shadow,
                  const formats::GlyphCells& cells, std::vector<uint8_t>& lit) {
  // Cleared before the lookup, so that a glyph the font lacks leaves an empty mask and not the
  // preceding character's shape.
  std::fill(lit.begin(), lit.end(), 0);
  const FT_UInt glyph = FT_Get_Char_Index(face, character);
  // FreeType answers index 0 for a character the font does not have.
  if (glyph == 0 || FT_Load_Glyph(face, glyph, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0)
    return {};
  const FT_GlyphSlot slot = face->glyph;
  const FT_Bitmap& bitmap = slot->bitmap;
  const int width = static_cast<int>(bitmap.width), height = static_cast<int>(bitmap.rows);
  // A shadow takes one more column: a 9-pixel glyph with a shadow in a 16-pixel cell starts at (16
  // - 9 - 1) / 2 = 3. A glyph much wider than the cell gets a negative start and overhangs on both
  // sides.
  const int left = (cells.width() - width - (shadow ? 1 : 0)) / 2;
  // bitmap_top is the height of the bitmap's top edge above the baseline, so baseline 15 and a top
  // of 12 start at row 3.
  const int top = baseline - slot->bitmap_top;
  Placed placed{.rendered = true};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (!BitmapLit(bitmap, x, y)) continue;
      const int cx = left + x, cy = top + y;
      if (cx < 0 || cy < 0 || cx >= cells.width() || cy >= cells.rows()) {
        // Only lit pixels get this far, so an empty margin outside the cell does not count as a
        // cut.
        placed.cut = true;
        continue;
      }
      lit[static_cast<std::size_t>(cy * cells.width() + cx)] = 1;
    }
  }
  return placed;
}

}  // namespace

std::string PrintableAscii() {
  std::string text;
  for (char c = 0x20; c < 0x7F; ++c) text += c;
  return text;
}

pc::Expected<RenderedOutlineFont> RenderOutlineFont(const OutlineFontOptions& options) {
  if (auto ok = CheckLimits(options); !ok) return pc::Fail(ok.error().message);
  const auto characters = ReadCharacters(options.characters);
  if (!characters) return pc::Fail(characters.error().message);

  const formats::GlyphCells cells(options.cell_width, options.cell_rows);
  const auto space = std::find_if(characters->begin(), characters->end(),
                                  [](const Character& c) { return c.glyph_index == 0x20; });
  // Unclaimed glyph indices need a blank cell to point at. The 95 printable ASCII characters
  // include the space and need 95 cells; without it the other 94 still need 95.
  const bool extra_blank = space == characters->end();
  const int needed = static_cast<int>(characters->size()) + (extra_blank ? 1 : 0);
  if (needed > cells.capacity())
    return pc::Fail("too many characters: " + N(static_cast<long>(characters->size())) +
                    (extra_blank ? " and a blank cell need " : " need ") + N(needed) +
                    " cells of " + N(cells.width()) + "x" + N(cells.rows()) +
                    " pixels; the glyph sheet holds " + N(cells.capacity()) + ", room for " +
                    N(std::max(cells.capacity() - (extra_blank ? 1 : 0), 0)) + " characters");

  auto face = FreeTypeFace::Open(options.font);
  if (!face) return pc::Fail(face.error().message);
  // A width of 0 tells FreeType to use the height for both.
  if (FT_Set_Pixel_Sizes(face->get(), 0, static_cast<FT_UInt>(options.pixel_size)) != 0)
    return pc::Fail("no glyphs at " + N(options.pixel_size) + " pixels");

  RenderedOutlineFont rendered;
  SheetFont& font = rendered.font;
  font.sheet.assign(kSheetBytes, options.colours.background);
  font.glyph_width = static_cast<uint16_t>(cells.width());
  font.scroll_rows = static_cast<uint16_t>(cells.rows());
  const int blank_cell = extra_blank ? needed - 1 : static_cast<int>(space - characters->begin());
  // Every index starts at the blank cell, and the loop below then overrides those that have a
  // character. An added blank cell comes after the last character and is not painted, so it keeps
  // the background the sheet was filled with.
  font.glyph_offsets.fill(cells.Origin(blank_cell));

  const int baseline = BaselineRow(face->get(), cells.rows());
  std::vector<uint8_t> lit(static_cast<std::size_t>(cells.width() * cells.rows()));
  std::vector<char32_t> lacking, cut, commands;
  for (std::size_t cell = 0; cell < characters->size(); ++cell) {
    const Character& c = (*characters)[cell];
    const Placed placed = RenderInto(face->get(), c.code_point, baseline,
                                     options.colours.shadow.has_value(), cells, lit);
    if (!placed.rendered) lacking.push_back(c.code_point);
    if (placed.cut) cut.push_back(c.code_point);
    // Such a character still gets its cell and offset; it is only reported.
    if (!intro::IsGlyphByte(c.glyph_index)) commands.push_back(c.code_point);
    const int index = static_cast<int>(cell);
    formats::PaintGlyphCell(font.sheet, cells, index, lit, options.colours);
    font.glyph_offsets[c.glyph_index] = cells.Origin(index);
  }

  if (!lacking.empty())
    rendered.warnings.push_back("the font has no glyph for " + Listed(lacking) + "; left blank");
  if (!cut.empty())
    rendered.warnings.push_back("cut at the edges of the " + N(cells.width()) + "x" +
                                N(cells.rows()) + " cell: " + Listed(cut));
  if (!commands.empty())
    rendered.warnings.push_back("the scroll script reads the CP437 bytes of " + Listed(commands) +
                                " as commands: it cannot show them");
  return rendered;
}

}  // namespace tools::kit
