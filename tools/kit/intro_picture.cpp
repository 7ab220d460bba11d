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
  palette.shown_exactly = std::ranges::all_of(bytes, [](uint8_t b) { return b < 64; });
  return palette;
}

host::Step<void> WritePicturePng(FolderWriter& writer, const std::string& name,
                                 const formats::ModuleView& image, const IntroPalette& palette) {
  auto file = writer.Create(name);
  if (!file) return tl::unexpected(file.error());
  auto written = WriteIndexedPng(std::move(*file), kWidth, kHeight, image.Bytes(f::kPicturePixels),
                                 palette.shown);
  if (!written)
    return tl::unexpected(host::Stop{host::exit_code::kCannotWrite, written.error().message});
  return {};
}

host::Step<void> ReadPicture(const host::InputFolder& folder, const IntroFiles& files,
                             SettingsFile& settings, formats::IntroBuilder& builder,
                             std::vector<std::string>& warnings) {
  auto kept_palette = settings.Integers("picture", f::kPicturePalette.name, 0, 255, 768);
  if (!kept_palette) return BadData(kept_palette.error().message);
  auto colours = settings.Integer("picture", "colours", 1, 256);
  if (!colours) return BadData(colours.error().message);
  auto dither = DitherSetting(settings, "picture");
  if (!dither) return tl::unexpected(dither.error());

  auto file = ReadPart(folder, files.picture, 0, kLargestPartBytes);
  if (!file) return tl::unexpected(file.error());
  auto png = ReadPng(*file, [](int width, int height) -> std::optional<std::string> {
    if (width == kWidth && height == kHeight) return std::nullopt;
    return "the picture is " + std::to_string(width) + "x" + std::to_string(height) +
           "; an intro's is 320x200";
  });
  const std::string label = folder.Label(files.picture);
  if (!png) return BadData(label + ": " + png.error().message);
  // The palette kept in the settings is the file's own; a quantised picture takes entries
  // 0 to colours - 1 over it.
  std::array<uint8_t, 768> levels{};
  if (*kept_palette)
    std::ranges::transform(**kept_palette, levels.begin(),
                           [](int64_t v) { return static_cast<uint8_t>(v); });
  std::vector<pc::Rgb> colours_of_png = png->palette;
  if (png->indexed) {
    builder.SetBytes(f::kPicturePixels, png->pixels);
  } else {
    QuantiseOptions options;
    options.max_colours = static_cast<int>(colours->value_or(256));
    options.dither = *dither;
    auto quantised = Quantise(TrueColourOf(*png), options);
    if (!quantised) return BadData(label + ": " + quantised.error().message);
    builder.SetBytes(f::kPicturePixels, quantised->image.pixels);
    colours_of_png = std::move(quantised->palette);
    warnings.push_back("note: " + label + ": quantised to " +
                       std::to_string(colours_of_png.size()) + " colours");
  }
  if (!*kept_palette || !png->indexed)
    for (std::size_t i = 0; i < colours_of_png.size() && i < 256; ++i) {
      levels[3 * i] = pc::DacLevelFrom8Bit(colours_of_png[i].red);
      levels[3 * i + 1] = pc::DacLevelFrom8Bit(colours_of_png[i].green);
      levels[3 * i + 2] = pc::DacLevelFrom8Bit(colours_of_png[i].blue);
    }
  builder.SetBytes(f::kPicturePalette, levels);
  return {};
}

}  // namespace tools::kit
