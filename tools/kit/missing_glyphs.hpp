#pragma once
// Characters of the scroll text that the glyph sheet draws nothing for: their cell is one
// colour all over (a space's is, and stays unwarned), so the scroller shows a gap where the
// text has a letter. One warning per character, at its first place, with a look-alike to
// write instead where there is one. A sheet with nothing drawn on it at all (the bare
// format's, before any font) gets none.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formats/field_view.hpp"
#include "formats/intro/script_text.hpp"

namespace tools::kit {

// `image` holds glyphOffsets, glyphWidth and scrollRows; `sheet` the glyph sheet from its
// origin; `text` the script as written, `script` as read from it, `label` its file's name.
std::vector<std::string> MissingGlyphWarnings(const formats::ModuleView& image,
                                              std::span<const uint8_t> sheet, std::string_view text,
                                              const formats::ScriptFromText& script,
                                              std::string_view label);

}  // namespace tools::kit
