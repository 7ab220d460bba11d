#include "tools/kit/intro_font.hpp"

#include <algorithm>

#include "formats/intro/intro_layout.hpp"
#include "tools/kit/folder_files.hpp"
#include "tools/kit/png_file.hpp"

namespace tools::kit {

namespace {

constexpr int kSheetWidth = intro::kGlyphSheetRowBytes;
constexpr uint32_t kSheetBytes = intro::AreaOf(intro::Area::kGlyphSheet).size_bytes;
constexpr int kSheetRows = (kSheetBytes + kSheetWidth - 1) / kSheetWidth;  // the last one short

}  // namespace

host::Step<void> WriteFontPng(FolderWriter& writer, const std::string& name,
                              std::span<const uint8_t> module, const IntroPalette& palette) {
  const auto& sheet = intro::AreaOf(intro::Area::kGlyphSheet);
  std::vector<uint8_t> pixels(static_cast<std::size_t>(kSheetWidth) * kSheetRows, 0);
  std::ranges::copy(module.subspan(sheet.module_offset(), sheet.size_bytes), pixels.begin());
  auto written =
      WriteIndexedPng(writer.PathOf(name), kSheetWidth, kSheetRows, pixels, palette.shown);
  if (!written)
    return tl::unexpected(host::Stop{host::exit_code::kCannotWrite, written.error().message});
  return {};
}

host::Step<void> ReadFont(const std::filesystem::path& folder, const IntroFiles& files,
                          SettingsFile& settings, formats::IntroBuilder& builder,
                          std::vector<std::string>& warnings) {
  (void)settings;
  const std::string label = (folder / files.font).string();
  auto file = ReadPart(folder, files.font, 0, kLargestPartBytes);
  if (!file) return tl::unexpected(file.error());
  auto png = ReadPng(*file);
  if (!png) return BadData(label + ": " + png.error().message);
  if (png->width != kSheetWidth || png->height > kSheetRows)
    return BadData(label + ": the sheet is " + std::to_string(png->width) + "x" +
                   std::to_string(png->height) + "; a glyph sheet is " +
                   std::to_string(kSheetWidth) + " wide and at most " + std::to_string(kSheetRows) +
                   " rows high");
  if (!png->indexed) return BadData(label + ": only indexed sheets are read so far");
  std::span<uint8_t> sheet = builder.GlyphSheet();
  std::ranges::fill(sheet, 0);
  const std::size_t used = std::min<std::size_t>(png->pixels.size(), sheet.size());
  std::copy_n(png->pixels.begin(), used, sheet.begin());
  if (std::any_of(png->pixels.begin() + static_cast<std::ptrdiff_t>(used), png->pixels.end(),
                  [](uint8_t p) { return p != 0; }))
    warnings.push_back("warning: " + label + ": the last " +
                       std::to_string(png->pixels.size() - used) +
                       " pixels of the last row are not part of the sheet and are left out");
  return {};
}

}  // namespace tools::kit
