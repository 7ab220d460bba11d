#pragma once
// An intro's glyph sheet as font.png: 320 pixels a row, 200 rows, in the picture's palette.
// The sheet holds 63,989 bytes, so the last 11 pixels of the last row are not part of it.
// An indexed PNG gives its indices as they stand (its palette is only for looking at); any
// other takes the picture palette's entry nearest each colour.

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "formats/intro/glyph_cells.hpp"
#include "formats/intro/intro_builder.hpp"
#include "host/folder_input.hpp"
#include "host/stop.hpp"
#include "tools/kit/folder_writer.hpp"
#include "tools/kit/intro_files.hpp"
#include "tools/kit/intro_picture.hpp"
#include "tools/kit/kit_error.hpp"
#include "tools/kit/settings_file.hpp"

namespace tools::kit {

Result<void> WriteFontPng(FolderWriter& writer, const std::string& name,
                          std::span<const uint8_t> module, const IntroPalette& palette);

// What the folder's font paints the glyphs with, read ahead of the picture so that a
// true-colour picture leaves those entries alone: an indexed font.png's indices and its
// palette (the colours the picture's palette had), or an outline font's [font] colours. A
// font.png in true colour takes its entries from the picture instead: nothing.
struct FontPaint {
  std::vector<uint8_t> sheet;
  std::vector<pc::Rgb> palette;
  std::optional<formats::GlyphColours> outline;
};
Result<FontPaint> PeekFontPaint(const host::InputFolder& folder, const IntroFiles& files,
                                SettingsFile& settings);

// Sets the glyph sheet from the folder's font; after ReadPicture, whose palette it uses.
Result<void> ReadFont(const host::InputFolder& folder, const IntroFiles& files,
                      SettingsFile& settings, formats::IntroBuilder& builder,
                      std::vector<std::string>& warnings);

}  // namespace tools::kit
