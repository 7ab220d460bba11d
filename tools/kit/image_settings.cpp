/*
 * Turns a section's `dither` word into a Dither, and widens grey or indexed PNG pixels to RGBA.
 */
#include "tools/kit/image_settings.hpp"

#include <utility>

#include "tools/kit/folder_files.hpp"

namespace tools::kit {

Result<Dither> DitherSetting(SettingsFile& settings, std::string_view section) {
  auto name = settings.Text(section, "dither");
  if (!name) return BadData(name.error().message);
  if (!*name) return Dither::kNone;
  // Collects the names passed over, so that the error for an unknown word can list them all.
  std::string names;
  for (const DitherName& known : kDitherNames) {
    if (known.name == **name) return known.dither;
    names += std::string(names.empty() ? "" : ", ") + std::string(known.name);
  }
  return BadData(settings.Where(section, "dither") + " is \"" + **name + "\"; it must be one of " +
                 names);
}

RgbaImage TrueColourOf(const PngPicture& png) {
  if (!png.indexed && !png.grey) return {png.width, png.height, png.pixels};
  RgbaImage image{png.width, png.height, {}};
  image.rgba.reserve(png.pixels.size() * 4);
  if (png.grey) {
    // A grey level serves as red, green and blue: 0x80 becomes 80 80 80 FF.
    for (uint8_t level : png.pixels)
      image.rgba.insert(image.rgba.end(), {level, level, level, 0xFF});
    return image;
  }
  for (uint8_t index : png.pixels) {
    const pc::Rgb colour = index < png.palette.size() ? png.palette[index] : pc::Rgb{};
    image.rgba.insert(image.rgba.end(), {colour.red, colour.green, colour.blue, 0xFF});
  }
  return image;
}

RgbaImage TrueColourOf(PngPicture&& png) {
  // These hold one byte a pixel and need four, so their buffer cannot be taken over; the copying
  // overload builds a new one.
  if (png.indexed || png.grey) return TrueColourOf(std::as_const(png));
  return {png.width, png.height, std::move(png.pixels)};
}

}  // namespace tools::kit
