#include "tools/kit/intro_picture.hpp"

#include <algorithm>

#include "formats/intro/intro_layout.hpp"
#include "tools/kit/field_settings.hpp"
#include "tools/kit/folder_files.hpp"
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
  palette.shown_exactly = std::ranges::all_of(bytes, [](uint8_t b) { return b < 64; });
  return palette;
}

host::Step<void> WritePicturePng(FolderWriter& writer, const std::string& name,
                                 const formats::ModuleView& image, const IntroPalette& palette) {
  auto written = WriteIndexedPng(writer.PathOf(name), kWidth, kHeight,
                                 image.Bytes(f::kPicturePixels), palette.shown);
  if (!written)
    return tl::unexpected(host::Stop{host::exit_code::kCannotWrite, written.error().message});
  return {};
}

host::Step<void> ReadPicture(const std::filesystem::path& folder, const IntroFiles& files,
                             SettingsFile& settings, formats::IntroBuilder& builder,
                             std::vector<std::string>& warnings) {
  (void)warnings;
  auto kept_palette = settings.Integers("picture", f::kPicturePalette.name, 0, 255, 768);
  if (!kept_palette) return BadData(kept_palette.error().message);
  auto colours = settings.Integer("picture", "colours", 1, 256);
  if (!colours) return BadData(colours.error().message);
  auto dither = settings.Flag("picture", "dither");
  if (!dither) return BadData(dither.error().message);

  auto file = ReadPart(folder, files.picture, 0, kLargestPartBytes);
  if (!file) return tl::unexpected(file.error());
  auto png = ReadPng(*file);
  const std::string label = (folder / files.picture).string();
  if (!png) return BadData(label + ": " + png.error().message);
  if (png->width != kWidth || png->height != kHeight)
    return BadData(label + ": the picture is " + std::to_string(png->width) + "x" +
                   std::to_string(png->height) + "; an intro's is 320x200");
  if (!png->indexed) return BadData(label + ": only indexed pictures are read so far");

  builder.SetBytes(f::kPicturePixels, png->pixels);
  std::array<uint8_t, 768> levels{};
  for (std::size_t i = 0; i < png->palette.size(); ++i) {
    levels[3 * i] = pc::DacLevelFrom8Bit(png->palette[i].red);
    levels[3 * i + 1] = pc::DacLevelFrom8Bit(png->palette[i].green);
    levels[3 * i + 2] = pc::DacLevelFrom8Bit(png->palette[i].blue);
  }
  builder.SetBytes(f::kPicturePalette, levels);
  if (*kept_palette) {
    std::ranges::fill(levels, 0);
    std::ranges::transform(**kept_palette, levels.begin(),
                           [](int64_t v) { return static_cast<uint8_t>(v); });
    builder.SetBytes(f::kPicturePalette, levels);
  }
  return {};
}

}  // namespace tools::kit
