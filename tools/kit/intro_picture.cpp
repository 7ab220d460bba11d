/*
 * Turns an intro's picture and palette into an indexed PNG and back. Going out, PaletteOf widens
 * the module's levels to 8 bits and WritePicturePng stores the pixel indices under those colours.
 * Coming in, ReadPicture reads its settings before it opens the PNG and then branches: an indexed
 * image goes into the builder index for index, any other is quantised and its indices are remapped
 * to free palette entries. Both branches fill the same array of 768 levels and hand it to the
 * builder last.
 */
#include "tools/kit/intro_picture.hpp"

#include <algorithm>

#include "formats/intro/intro_layout.hpp"
#include "tools/kit/field_settings.hpp"
#include "tools/kit/folder_files.hpp"
#include "tools/kit/image_settings.hpp"
#include "tools/kit/png_file.hpp"

namespace tools::kit {

namespace f = intro::field;

namespace {
constexpr int kWidth = 320, kHeight = 200;
}

IntroPalette PaletteOf(const formats::ModuleView& image) {
  IntroPalette palette;
  const auto bytes = image.Bytes(f::kPicturePalette);
  for (std::size_t i = 0; i < 256; ++i) {
    const uint8_t* rgb = bytes.data() + 3 * i;
    palette.shown[i] = {pc::DacLevelTo8Bit(rgb[0]), pc::DacLevelTo8Bit(rgb[1]),
                        pc::DacLevelTo8Bit(rgb[2])};
  }
  // The screen uses the low six bits, so a byte of 65 looks like 1 and the PNG's palette alone
  // cannot bring it back. One such byte clears the flag.
  palette.shown_exactly = std::ranges::all_of(bytes, [](uint8_t b) { return b < 64; });
  return palette;
}

Result<void> WritePicturePng(FolderWriter& writer, const std::string& name,
                             const formats::ModuleView& image, const IntroPalette& palette) {
  auto file = writer.Create(name);
  if (!file) return tl::unexpected(file.error());
  auto written = WriteIndexedPng(std::move(*file), kWidth, kHeight, image.Bytes(f::kPicturePixels),
                                 palette.shown);
  if (!written) return Fail(Failure::kCannotWrite, written.error().message);
  return {};
}

namespace {

// The levels of a colour as the DAC takes them.
void SetLevels(std::array<uint8_t, 768>& levels, std::size_t entry, const pc::Rgb& colour) {
  // Three bytes per entry in the order red, green, blue: entry 5 fills bytes 15 to 17.
  levels[3 * entry] = pc::DacLevelFrom8Bit(colour.red);
  levels[3 * entry + 1] = pc::DacLevelFrom8Bit(colour.green);
  levels[3 * entry + 2] = pc::DacLevelFrom8Bit(colour.blue);
}

}  // namespace

Result<void> ReadPicture(const host::InputFolder& folder, const IntroFiles& files,
                         SettingsFile& settings, formats::IntroBuilder& builder,
                         const PaletteNeeds& needs, std::vector<std::string>& warnings) {
  // Accepts 0 to 255 and not just 0 to 63, because a palette with bytes above 63 is exactly what
  // gets kept here.
  auto kept_palette = settings.Integers("picture", f::kPicturePalette.name, 0, 255, 768);
  if (!kept_palette) return BadData(kept_palette.error().message);
  auto colours = settings.Integer("picture", "colours", 1, 256);
  if (!colours) return BadData(colours.error().message);
  auto dither = DitherSetting(settings, "picture");
  if (!dither) return tl::unexpected(dither.error());
  auto keep = settings.Integers("picture", "keep", 0, 255, 256);
  if (!keep) return BadData(keep.error().message);

  auto file = ReadPart(folder, files.picture, 0, kLargestPartBytes);
  if (!file) return tl::unexpected(file.error());
  auto png = ReadPng(*file, [](int width, int height) -> std::optional<std::string> {
    if (width == kWidth && height == kHeight) return std::nullopt;
    return "the picture is " + std::to_string(width) + "x" + std::to_string(height) +
           "; an intro's is 320x200";
  });
  const std::string label = folder.Label(files.picture);
  if (!png) return BadData(label + ": " + png.error().message);
  // The palette kept in the settings is the file's own; a quantised picture takes the entries
  // the rest of the intro leaves free over it.
  std::array<uint8_t, 768> levels{};
  // Without a kept palette the levels stay zero, so an entry that nothing below fills ends up
  // black.
  if (*kept_palette)
    std::ranges::transform(**kept_palette, levels.begin(),
                           [](int64_t v) { return static_cast<uint8_t>(v); });
  // The colours, dither and keep settings have no effect on an indexed image, though a bad value
  // in them has already stopped the read.
  if (png->indexed) {
    builder.SetBytes(f::kPicturePixels, png->pixels);
    if (!*kept_palette)
      for (std::size_t i = 0; i < png->palette.size() && i < 256; ++i)
        SetLevels(levels, i, png->palette[i]);
    builder.SetBytes(f::kPicturePalette, levels);
    return {};
  }

  // The entries the rest of the intro uses keep their colours; the picture takes the others.
  PaletteUses uses;
  // A keep list replaces the search for used entries instead of adding to it. With neither a list
  // nor a script, nothing is reserved and the picture may take all 256 entries.
  if (*keep) {
    for (int64_t entry : **keep)
      uses.Add(static_cast<int>(entry), static_cast<int>(entry) + 1, "[picture] keep");
  } else if (needs.script != nullptr) {
    uses = FindPaletteUses(formats::ViewModule(builder.load_module()), needs.glyphs, *needs.script,
                           needs.script_label);
  }
  // In ascending order, this list doubles as the map from quantised index to palette entry: with
  // entries 0 to 15 in use, quantised colour 3 lands on entry 19.
  std::vector<uint8_t> free_entries;
  for (int i = 0; i < 256; ++i)
    if (!uses.entries[static_cast<std::size_t>(i)]) free_entries.push_back(static_cast<uint8_t>(i));
  // The quantiser is asked for at least 2 colours below, and each colour needs a free entry of its
  // own.
  if (free_entries.size() < 2)
    return BadData(label + ": the rest of the intro uses " +
                   std::to_string(256 - free_entries.size()) +
                   " palette entries, which leaves the picture fewer than 2; [picture] keep = "
                   "[...] lists the entries to keep instead");
  // The picture does not draw with the reserved entries, but the glyphs do, so their colours have
  // to be filled in here.
  if (!*kept_palette)
    for (std::size_t i = 0; i < needs.glyph_palette.size() && i < 256; ++i)
      if (uses.entries[i]) SetLevels(levels, i, needs.glyph_palette[i]);

  QuantiseOptions options;
  // With colours = 64 and 40 free entries this gives 40; colours = 1 is raised to 2 by the line
  // after.
  options.max_colours = static_cast<int>(
      std::min<int64_t>(colours->value_or(256), static_cast<int64_t>(free_entries.size())));
  options.max_colours = std::max(options.max_colours, 2);
  options.dither = *dither;
  auto quantised = Quantise(TrueColourOf(*png), options);
  if (!quantised) return BadData(label + ": " + quantised.error().message);
  std::vector<uint8_t> pixels = quantised->image.pixels;
  // Pixels and colours must go through the same map, here and in the loop below, or the picture
  // would show the wrong colours.
  for (uint8_t& p : pixels) p = free_entries[p];
  builder.SetBytes(f::kPicturePixels, pixels);
  for (std::size_t i = 0; i < quantised->palette.size(); ++i)
    SetLevels(levels, free_entries[i], quantised->palette[i]);
  std::string note =
      "note: " + label + ": quantised to " + std::to_string(quantised->palette.size()) + " colours";
  if (uses.entries.any())
    note += " in the entries the rest of the intro leaves free; kept " + uses.Describe() +
            (*keep ? "" : " ([picture] keep = [...] lists others)");
  warnings.push_back(note);
  builder.SetBytes(f::kPicturePalette, levels);
  return {};
}

}  // namespace tools::kit
