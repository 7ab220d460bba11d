#pragma once
// The palette entries the rest of an intro uses besides its picture, each with the reason:
// the glyphs the script scrolls (as the glyph sheet or the outline font's shades paint them),
// the scroller's empty buffer, the colour ranges defined at the start and by the script, and
// the script's palette copies (the entries copied from and those copied to). A true-colour
// picture is quantised into the other entries, so that none of its pixels cycles or changes
// with a copy, and the scroller keeps its colours.

#include <bitset>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formats/field_view.hpp"
#include "formats/intro/glyph_cells.hpp"
#include "formats/intro/script_text.hpp"

namespace tools::kit {

struct PaletteUse {
  int first = 0, end = 0;    // entries first to end - 1
  std::string what;          // "the glyphs", "colour ranges" ...
  uint32_t script_line = 0;  // where the script asks for it; 0: not the script
};

struct PaletteUses {
  std::bitset<256> entries;
  std::vector<PaletteUse> uses;  // in the order found; entries may appear under several
  std::string script_label;      // the script's file, for the lines uses name

  void Add(int first, int end, std::string what, uint32_t script_line = 0);
  // "0, 112-127, 192-254: the glyphs 0, 225-237; colour ranges 112-127, 192-238 (script.txt
  // lines 1, 5)": every entry kept, then each reason with its entries and script lines.
  std::string Describe() const;
};

// What the glyphs are painted with: the sheet's bytes from its origin (an indexed font.png),
// or the outline font's colours.
struct GlyphPaint {
  std::span<const uint8_t> sheet;
  std::optional<formats::GlyphColours> outline;
};

// `image` holds the data image's settings and script; `script` the script as read from its
// text (for the lines named), `script_label` the file's name.
PaletteUses FindPaletteUses(const formats::ModuleView& image, const GlyphPaint& glyphs,
                            const formats::ScriptFromText& script, std::string_view script_label);

}  // namespace tools::kit
