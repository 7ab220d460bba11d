/*
 * Turns PCX bytes into a showpic builder along one of two paths, chosen by what the decoder
 * yields. A palette picture goes straight to PaletteToShowpic; an RGB one first becomes a palette
 * picture through Opaque and Reduced. A failing step ends the work and its error is handed back
 * unchanged.
 */
#include "tools/kit/pcx_import.hpp"

#include <utility>
#include <variant>
#include <vector>

#include "formats/showpic/pcx_decode.hpp"

namespace tools::kit {

namespace {

// Takes three bytes at a time, so the picture must hold whole pixels.
RgbaImage Opaque(const formats::RgbPicture& picture) {
  RgbaImage image{picture.width, picture.height, {}};
  image.rgba.reserve(picture.rgb.size() / 3 * 4);
  for (std::size_t i = 0; i < picture.rgb.size(); i += 3)
    image.rgba.insert(image.rgba.end(),
                      {picture.rgb[i], picture.rgb[i + 1], picture.rgb[i + 2], 0xFF});
  return image;
}

pc::Expected<formats::PalettePicture> Reduced(const formats::RgbPicture& picture, int16_t depth,
                                              Dither dither) {
  // Comes first because the shift below relies on a valid depth.
  if (auto checked = formats::CheckPcxDepth(depth); !checked)
    return tl::unexpected(checked.error());
  const RgbaImage image = Opaque(picture);
  if (depth == 1)
    return formats::PalettePicture{ToBlackAndWhite(image, dither), {0, 0, 0, 0xFF, 0xFF, 0xFF}, 1};
  // kDepthFromPcx is a marker, not a bit count, so it must become 8 before the shift; a depth of 4
  // gives 16 colours.
  const int16_t shown = depth == formats::kDepthFromPcx ? int16_t{8} : depth;
  QuantiseOptions options;
  options.max_colours = 1 << shown;
  options.dither = dither;
  pc::Expected<PalettedImage> quantised = Quantise(image, options);
  if (!quantised) return tl::unexpected(quantised.error());
  formats::PalettePicture reduced{std::move(quantised->image), {}, shown};
  for (const pc::Rgb& c : quantised->palette)
    reduced.palette.insert(reduced.palette.end(), {c.red, c.green, c.blue});
  return reduced;
}

}  // namespace

pc::Expected<formats::ShowpicBuilder> ShowpicFromPcx(std::span<const uint8_t> pcx, int16_t depth,
                                                     Dither dither) {
  pc::Expected<formats::PcxPicture> decoded = formats::DecodePcx(pcx);
  if (!decoded) return tl::unexpected(decoded.error());
  if (const auto* palette_picture = std::get_if<formats::PalettePicture>(&*decoded))
    return formats::PaletteToShowpic(*palette_picture, depth);
  pc::Expected<formats::PalettePicture> reduced =
      Reduced(std::get<formats::RgbPicture>(*decoded), depth, dither);
  if (!reduced) return tl::unexpected(reduced.error());
  // Passes the depth as asked, marker included; the reduced picture carries its real bit count.
  return formats::PaletteToShowpic(*reduced, depth);
}

}  // namespace tools::kit
