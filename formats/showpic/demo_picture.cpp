#include "formats/showpic/demo_picture.hpp"

#include <algorithm>

#include "formats/intro/demo_intro.hpp"
#include "platform/video/frame.hpp"

namespace formats {

namespace {

int Luma(const uint8_t* rgb) {
  return 299 * rgb[0] + 587 * rgb[1] + 114 * rgb[2];
}

// Reduces the picture to `colours` palette entries: the most used ones, every pixel taking
// the nearest of them; depth 1 thresholds the brightness with an ordered dither.
void Reduce(IndexedImage& image, std::vector<uint8_t>& palette, int16_t depth) {
  if (depth == 1) {
    constexpr int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    for (int y = 0; y < image.height; ++y)
      for (int x = 0; x < image.width; ++x) {
        uint8_t& p = image.pixels[static_cast<std::size_t>(y) * image.width + x];
        const int luma = Luma(&palette[3u * p]) / 1000;  // 0-255
        p = luma * 16 > (kBayer[y & 3][x & 3] + 0.5) * 255 ? 1 : 0;
      }
    std::fill(palette.begin(), palette.end(), 0);
    palette[3] = palette[4] = palette[5] = 255;
    return;
  }
  std::vector<int> uses(256, 0);
  for (uint8_t p : image.pixels) ++uses[p];
  std::vector<int> order(256);
  for (int i = 0; i < 256; ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return uses[a] > uses[b]; });
  // Keep a spread of colours: the most used entry of each of 16 brightness bands first.
  std::vector<int> kept;
  for (int band = 0; band < 16 && kept.size() < 16; ++band)
    for (int e : order)
      if (uses[e] > 0 && Luma(&palette[3u * e]) * 16 / 255001 == band) {
        kept.push_back(e);
        break;
      }
  for (int e : order)
    if (kept.size() < 16 && std::find(kept.begin(), kept.end(), e) == kept.end()) kept.push_back(e);
  std::vector<uint8_t> reduced(768, 0), nearest(256, 0);
  for (std::size_t i = 0; i < kept.size(); ++i)
    std::copy_n(&palette[3u * kept[i]], 3, &reduced[3 * i]);
  for (int e = 0; e < 256; ++e) {
    long best = -1;
    for (std::size_t i = 0; i < kept.size(); ++i) {
      long d = 0;
      for (int c = 0; c < 3; ++c) {
        const long diff = long(palette[3u * e + c]) - reduced[3 * i + c];
        d += diff * diff;
      }
      if (best < 0 || d < best) {
        best = d;
        nearest[e] = static_cast<uint8_t>(i);
      }
    }
  }
  for (uint8_t& p : image.pixels) p = nearest[p];
  palette = reduced;
}

}  // namespace

ShowpicBuilder DemoPictureBuilder(const pc::TextFont* font, int16_t depth) {
  const IntroBuilder intro = DemoIntroBuilder(font);
  IndexedImage image;
  image.width = 320;
  image.height = 200;
  for (uint32_t i = 0; i < 64000; ++i)
    image.pixels.push_back(intro.Byte(intro::field::kPicturePixels, i));
  std::vector<uint8_t> palette;
  for (uint32_t i = 0; i < 768; ++i)
    palette.push_back(pc::DacLevelTo8Bit(intro.Byte(intro::field::kPicturePalette, i)));
  if (depth <= 4) Reduce(image, palette, depth);
  ShowpicBuilder builder;
  builder.SetPalette(palette);
  builder.SetIndexedPicture(image, depth);
  return builder;
}

}  // namespace formats
