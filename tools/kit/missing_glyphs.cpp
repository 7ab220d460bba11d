/*
 * Walks the script's bytes, steps over commands with their operands, and tests whether the cell of
 * each remaining glyph byte is one colour. The byte's place leads back to the character in the
 * source text, which decides whether a warning is due and is quoted in it. Text and script must
 * therefore belong together.
 */
#include "tools/kit/missing_glyphs.hpp"

#include <algorithm>
#include <bitset>

#include "formats/intro/intro_layout.hpp"
#include "formats/intro/look_alike.hpp"
#include "formats/intro/script_commands.hpp"
#include "platform/video/cp437.hpp"

namespace tools::kit {

namespace f = intro::field;

namespace {

// The text's characters, line by line, as the places count them (from 1).
std::vector<std::u32string> LinesOf(std::string_view text) {
  std::vector<std::u32string> lines(1);
  // Text that does not decode yields one empty line, which no column fits, so no warnings follow.
  const auto decoded = pc::DecodeUtf8(text);
  if (!decoded) return lines;
  for (char32_t c : *decoded) {
    if (c == '\n')
      lines.emplace_back();
    else
      lines.back() += c;
  }
  return lines;
}

// Rows lie 320 bytes apart, so row 2, column 3 of a cell at 640 is byte 1283. Pixels past the
// sheet's end are ignored, and a cell wholly outside it counts as blank.
bool CellIsBlank(const formats::ModuleView& image, std::span<const uint8_t> sheet, uint8_t glyph) {
  const uint32_t origin = image.Word(f::kGlyphOffsets, glyph);
  const uint32_t rows = image.Word(f::kScrollRows), width = image.Word(f::kGlyphWidth);
  std::optional<uint8_t> seen;
  for (uint32_t r = 0; r < rows; ++r)
    for (uint32_t c = 0; c < width; ++c) {
      const std::size_t at = origin + 320u * r + c;
      if (at >= sheet.size()) continue;
      if (seen && *seen != sheet[at]) return false;
      seen = sheet[at];
    }
  return true;
}

}  // namespace

std::vector<std::string> MissingGlyphWarnings(const formats::ModuleView& image,
                                              std::span<const uint8_t> sheet, std::string_view text,
                                              const formats::ScriptFromText& script,
                                              std::string_view label) {
  // A sheet with nothing drawn on it (the bare format's) has no glyphs to miss.
  if (std::ranges::adjacent_find(sheet, std::ranges::not_equal_to{}) == sheet.end()) return {};
  const std::vector<std::u32string> lines = LinesOf(text);
  std::bitset<256> warned;
  std::vector<std::string> warnings;
  const std::span<const uint8_t> bytes = script.bytes;
  for (std::size_t i = 0; i < bytes.size() && i < script.places.size(); ++i) {
    if (const auto* command = intro::FindScriptCommand(bytes[i])) {
      // The loop's own increment passes the command byte, so 2 operand bytes move i on by 3 in
      // all.
      i += command->operand_bytes;
      continue;
    }
    const uint8_t glyph = bytes[i];
    const formats::TextPlace place = script.places[i];
    if (glyph == ' ' || warned[glyph] || place.line == 0 || place.line > lines.size()) continue;
    const std::u32string& line = lines[place.line - 1];
    // A byte written in braces is the author's own choice of glyph.
    if (place.column == 0 || place.column > line.size() || line[place.column - 1] == '{') continue;
    if (!CellIsBlank(image, sheet, glyph)) continue;
    // Set only once a warning is certain, so a byte first met in braces can still be reported at a
    // later place.
    warned.set(glyph);
    std::string shown;
    pc::AppendUtf8(shown, line[place.column - 1]);
    const auto look_alike = formats::LookAlikeOf(line[place.column - 1]);
    warnings.push_back(
        "warning: " + std::string(label) + " line " + std::to_string(place.line) + ", column " +
        std::to_string(place.column) + ": \"" + shown +
        "\" has no glyph on the sheet (its cell is blank) and scrolls as a gap; " +
        (look_alike ? "write \"" + std::string(*look_alike) + "\" instead, or " : std::string()) +
        "draw it into the font");
  }
  return warnings;
}

}  // namespace tools::kit
