/*
 * Copies the built-in intro's picture into a showpic builder, so both show the same scene.
 */
#include "tools/demo_picture.hpp"

#include "platform/video/frame.hpp"
#include "tools/demo_intro.hpp"

namespace tools {

ShowpicBuilder DemoPictureBuilder(const pc::TextFont* font) {
  const IntroBuilder intro = DemoIntroBuilder(font);
  IndexedImage image;
  image.width = 320;
  image.height = 200;
  for (uint32_t i = 0; i < 64000; ++i)
    image.pixels.push_back(intro.Byte(intro::field::kPicturePixels, i));
  std::vector<uint8_t> palette;
  // 256 entries of three levels; the intro stores 6-bit levels, and the showpic builder is given
  // 8-bit ones.
  for (uint32_t i = 0; i < 768; ++i)
    palette.push_back(pc::DacLevelTo8Bit(intro.Byte(intro::field::kPicturePalette, i)));
  ShowpicBuilder builder;
  builder.SetPalette(palette);
  builder.SetIndexedPicture(image, 8);
  return builder;
}

}  // namespace tools
