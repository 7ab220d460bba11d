/*
 * Marks the palette entries that an intro's glyphs, scroll buffer, colour ranges and script
 * commands use, and puts the result into words. FindPaletteUses first splits the script into glyph
 * bytes and commands, since AddGlyphs needs the full set of scrolled glyphs. Findings go through
 * PaletteUses::Add, which keeps the entry set and the list of reasons in step; Describe then reads
 * both.
 */
#include "tools/kit/palette_uses.hpp"

#include <algorithm>
#include <map>

#include "formats/intro/intro_layout.hpp"
#include "formats/intro/script_commands.hpp"

namespace tools::kit {

namespace f = intro::field;

// Clamps instead of failing, so callers can pass operands and settings as they come: 250 to 300
// marks 250 to 255. An empty range leaves no entry and no reason.
void PaletteUses::Add(int first, int end, std::string what, uint32_t script_line) {
  first = std::clamp(first, 0, 256);
  // Uses the clamped first as its lower bound, so an end before first gives an empty range.
  end = std::clamp(end, first, 256);
  if (first == end) return;
  for (int i = first; i < end; ++i) entries.set(static_cast<std::size_t>(i));
  uses.push_back({first, end, std::move(what), script_line});
}

namespace {

// "0, 112-127, 192-254"
std::string EntryRanges(const std::bitset<256>& entries) {
  std::string text;
  for (int i = 0; i < 256; ++i) {
    if (!entries[static_cast<std::size_t>(i)]) continue;
    int last = i;
    while (last + 1 < 256 && entries[static_cast<std::size_t>(last + 1)]) ++last;
    text += (text.empty() ? "" : ", ") + std::to_string(i) +
            (last > i ? "-" + std::to_string(last) : "");
    // Skips the run just written: for 112 to 127, i becomes 127 and the loop goes on at 128.
    i = last;
  }
  return text;
}

}  // namespace

std::string PaletteUses::Describe() const {
  std::string text = EntryRanges(entries) + ":";
  std::vector<std::string> whats;
  for (const PaletteUse& use : uses)
    if (std::ranges::find(whats, use.what) == whats.end()) whats.push_back(use.what);
  for (std::size_t k = 0; k < whats.size(); ++k) {
    // Joins all uses with one reason, so entries 5, 6 and 7 added singly read as 5-7.
    std::bitset<256> of_what;
    std::vector<uint32_t> lines;
    for (const PaletteUse& use : uses) {
      if (use.what != whats[k]) continue;
      for (int i = use.first; i < use.end; ++i) of_what.set(static_cast<std::size_t>(i));
      // A palette copy adds two uses with the same line, which is named once.
      if (use.script_line != 0 && std::ranges::find(lines, use.script_line) == lines.end())
        lines.push_back(use.script_line);
    }
    text += (k == 0 ? " " : "; ") + whats[k] + " " + EntryRanges(of_what);
    if (!lines.empty()) {
      std::ranges::sort(lines);
      text += " (" + script_label + (lines.size() > 1 ? " lines " : " line ");
      for (std::size_t i = 0; i < lines.size(); ++i)
        text += (i ? ", " : "") + std::to_string(lines[i]);
      text += ")";
    }
  }
  return text;
}

namespace {

// The glyph bytes the script scrolls, and its commands with their operands, in script order.
struct ScriptCommandAt {
  intro::ScriptCommand command;
  // Operands cut off by the script's end stay 0. A command with more than three operand bytes
  // would need a larger array.
  std::array<uint8_t, 3> operands;
  std::size_t position;
};

void AddGlyphs(const formats::ModuleView& image, const GlyphPaint& glyphs,
               const std::bitset<256>& scrolled, PaletteUses& uses) {
  // The outline's colours win over a sheet and are added whichever glyphs the script scrolls.
  if (glyphs.outline) {
    const formats::GlyphColours& c = *glyphs.outline;
    uses.Add(c.background, c.background + 1, "the glyphs");
    // A shade count of 0 still marks the first shade.
    uses.Add(c.first_shade, c.first_shade + std::max<int>(c.shade_count, 1), "the glyphs");
    if (c.shadow) uses.Add(*c.shadow, *c.shadow + 1, "the glyphs");
    return;
  }
  if (glyphs.sheet.empty()) return;
  const uint32_t rows = image.Word(f::kScrollRows), width = image.Word(f::kGlyphWidth);
  // Collected first, so that a colour gives one use however many pixels have it.
  std::bitset<256> painted;
  for (std::size_t g = 0; g < 256; ++g) {
    if (!scrolled[g]) continue;
    const uint32_t origin = image.Word(f::kGlyphOffsets, static_cast<uint32_t>(g));
    for (uint32_t r = 0; r < rows; ++r)
      for (uint32_t c = 0; c < width; ++c) {
        // Sheet rows are 320 bytes apart: origin 10, row 2, column 3 is byte 653. Bytes past the
        // sheet's end are passed over.
        const std::size_t at = origin + 320u * r + c;
        if (at < glyphs.sheet.size()) painted.set(glyphs.sheet[at]);
      }
  }
  for (int i = 0; i < 256; ++i)
    if (painted[static_cast<std::size_t>(i)]) uses.Add(i, i + 1, "the glyphs");
}

// Gives 0 for a position without a recorded place, and Describe then names no line.
uint32_t ScriptLine(const formats::ScriptFromText& script, std::size_t position) {
  return position < script.places.size() ? script.places[position].line : 0;
}

}  // namespace

PaletteUses FindPaletteUses(const formats::ModuleView& image, const GlyphPaint& glyphs,
                            const formats::ScriptFromText& script, std::string_view script_label) {
  PaletteUses uses;
  uses.script_label = std::string(script_label);
  std::bitset<256> scrolled;
  std::vector<ScriptCommandAt> commands;
  const std::span<const uint8_t> bytes = script.bytes;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const intro::ScriptCommandInfo* info = intro::FindScriptCommand(bytes[i]);
    if (info == nullptr) {
      scrolled.set(bytes[i]);
      continue;
    }
    // Keeps i before the operands move it on, so that ScriptLine looks up the command byte itself.
    ScriptCommandAt at{info->command, {}, i};
    // Moves the outer index too, or operands would be taken for glyphs or commands.
    for (uint8_t k = 0; k < info->operand_bytes && i + 1 < bytes.size(); ++k)
      at.operands[k] = bytes[++i];
    commands.push_back(at);
  }
  AddGlyphs(image, glyphs, scrolled, uses);

  // The scroller draws its whole buffer, empty columns included.
  std::bitset<256> buffer;
  for (uint8_t b : image.Bytes(f::kScrollBuffer)) buffer.set(b);
  for (int i = 0; i < 256; ++i)
    if (buffer[static_cast<std::size_t>(i)]) uses.Add(i, i + 1, "the scroller's empty buffer");

  // Read as signed, so 0xFFFF is -1 and gives no ranges, while 0 gives one.
  const int last_range = static_cast<int16_t>(image.Word(f::kLastRange));
  // The words hold three times the entry number: 336 and 384 mark entries 112 to 127.
  for (int r = 0; r <= std::min<int>(last_range, intro::kMaxRanges - 1); ++r)
    uses.Add(image.Word(f::kRangeStart3, static_cast<uint32_t>(r)) / 3,
             image.Word(f::kRangeEnd3, static_cast<uint32_t>(r)) / 3,
             "colour ranges of [colourRanges]");
  for (const ScriptCommandAt& at : commands) {
    const auto& [a, b, c] = at.operands;
    const uint32_t line = ScriptLine(script, at.position);
    if (at.command == intro::ScriptCommand::kDefineRange) uses.Add(a, b, "colour ranges", line);
    if (at.command == intro::ScriptCommand::kCopyPalette) {
      uses.Add(a, b, "palette copies", line);
      // The target is as long as the source: operands 10, 20, 100 mark 10 to 19 and 100 to 109. If
      // b is not above a, both are empty.
      uses.Add(c, c + (b > a ? b - a : 0), "palette copies", line);
    }
  }
  return uses;
}

}  // namespace tools::kit
