/*
 * Loads a PSF font into a table of 256 glyphs indexed by code page 437 code. The file is read
 * whole, its header and size are checked, and a Unicode table, if there is one, is turned into a
 * map from character to glyph number. Each code then takes the glyph the map names, or the glyph
 * at its own number.
 */
#include "platform/video/text_font.hpp"

#include <zlib.h>

#include <map>
#include <optional>
#include <vector>

#include "platform/video/cp437.hpp"

namespace pc {

namespace {

std::optional<std::vector<uint8_t>> ReadGzipOrPlain(const std::filesystem::path& path) {
  gzFile file = gzopen(path.c_str(), "rb");  // reads uncompressed files unchanged
  if (file == nullptr) return std::nullopt;
  std::vector<uint8_t> bytes;
  uint8_t buffer[4096];
  int n;
  while ((n = gzread(file, buffer, sizeof buffer)) > 0)
    bytes.insert(bytes.end(), buffer, buffer + n);
  // gzread returns 0 at the end and a negative number on an error, so a partly read file is
  // refused.
  const bool ok = n == 0;
  gzclose(file);
  if (!ok) return std::nullopt;
  return bytes;
}

constexpr uint8_t kPsf1Magic0 = 0x36, kPsf1Magic1 = 0x04;
constexpr uint8_t kPsf1Mode512 = 0x01, kPsf1ModeHasTable = 0x02, kPsf1ModeSeq = 0x04;

}  // namespace

Expected<TextFont> TextFont::Load(const std::filesystem::path& path) {
  const auto bytes = ReadGzipOrPlain(path);
  if (!bytes) return Fail("cannot read the text font " + path.string());
  const std::vector<uint8_t>& b = *bytes;
  if (b.size() < 4 || b[0] != kPsf1Magic0 || b[1] != kPsf1Magic1 || b[3] != kCellRows)
    return Fail(path.string() + " is not an 8x16 PSF font");
  const int glyph_count = (b[2] & kPsf1Mode512) ? 512 : 256;
  const std::size_t glyph_bytes = static_cast<std::size_t>(glyph_count) * kCellRows;
  // Four header bytes and 16 a glyph: 4100 bytes for 256 glyphs, 8196 for 512. This keeps the copy
  // below within the data.
  if (b.size() < 4 + glyph_bytes) return Fail(path.string() + " is truncated");

  // With a Unicode table, pick for every code page 437 character the glyph that claims its
  // shape; otherwise take the font as being in code page 437 order.
  std::map<char32_t, int> glyph_of;
  if (b[2] & (kPsf1ModeHasTable | kPsf1ModeSeq)) {
    std::size_t pos = 4 + glyph_bytes;
    for (int g = 0; g < glyph_count && pos + 1 < b.size(); ++g) {
      bool in_sequence = false;
      while (pos + 1 < b.size()) {
        const uint16_t u = static_cast<uint16_t>(b[pos] | (b[pos + 1] << 8));
        pos += 2;
        if (u == 0xFFFF) break;
        if (u == 0xFFFE) in_sequence = true;
        // emplace keeps the first entry, so the lowest-numbered glyph wins a character claimed
        // twice. Sequences are skipped up to the glyph's FFFFh, since they describe combinations,
        // not single characters.
        if (!in_sequence) glyph_of.emplace(u, g);
      }
    }
  }

  TextFont font;
  for (int code = 0; code < 256; ++code) {
    int g = code;
    if (!glyph_of.empty()) {
      const auto it = glyph_of.find(Cp437ToUnicode(static_cast<uint8_t>(code)));
      if (it != glyph_of.end()) g = it->second;
    }
    for (int row = 0; row < kCellRows; ++row)
      font.glyphs_[code][row] = b[4 + static_cast<std::size_t>(g) * kCellRows + row];
  }
  return font;
}

}  // namespace pc
