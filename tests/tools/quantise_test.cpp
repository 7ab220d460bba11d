// The kit's colour reduction: exact palettes for few colours, fixed colours kept through
// libimagequant, the same bytes on every run and thread, dithers that touch gradients but not
// flat areas of palette colours, and the EGA's own colours.

#include "tools/kit/quantise.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <thread>
#include <vector>

// The OpenMP runtime's calls (GCC's libgomp, which the kit links).
extern "C" {
// Declared with C linkage so that the names match the runtime's symbols; the signatures must agree
// with those of omp.h.
int omp_get_max_threads(void);
// Sets the count for the calling thread only, which is what lets one test run under several
// counts.
void omp_set_num_threads(int threads);
}

namespace {

using tools::kit::Dither;
using tools::kit::RgbaImage;

constexpr Dither kDithers[] = {Dither::kNone, Dither::kFloydSteinberg, Dither::kOrdered};

// Serves only to label failures, so a dither that the table lacks yields a question mark instead
// of an error.
std::string Named(Dither dither) {
  for (const auto& named : tools::kit::kDitherNames)
    if (named.dither == dither) return std::string(named.name);
  return "?";
}

// Calls colour_at(x, y) row by row and makes every pixel opaque, so the colours reach the
// quantiser unblended. Tests of transparency write their bytes by hand.
RgbaImage Image(int width, int height, const auto& colour_at) {
  RgbaImage image{width, height, {}};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const pc::Rgb c = colour_at(x, y);
      image.rgba.insert(image.rgba.end(), {c.red, c.green, c.blue, 0xFF});
    }
  return image;
}

// Thousands of colours, smooth in places and noisy in others: more than libimagequant's
// threads take apart (2000 colours, 3000 pixels).
RgbaImage Photo(int width = 96, int height = 80) {
  return Image(width, height, [](int x, int y) {
    // The large factors scatter the noise over 0..22 between neighbouring pixels. Green can pass
    // 255 and wraps in the cast, as red does when the picture is wider than 96.
    const int noise = (x * 7919 + y * 104729) % 23;
    return pc::Rgb{static_cast<uint8_t>(x * 255 / 95), static_cast<uint8_t>(y * 3 + noise),
                   static_cast<uint8_t>((x + y) * 2 % 256)};
  });
}

// i counts pixels, not bytes. Alpha is dropped, so the result is the colour shown only for opaque
// pixels.
pc::Rgb ColourAt(const RgbaImage& image, std::size_t i) {
  return {image.rgba[4 * i], image.rgba[4 * i + 1], image.rgba[4 * i + 2]};
}

// A refusal becomes a test failure and an empty image, so callers assert a size or the palette
// before they index into the result.
tools::kit::PalettedImage Quantised(const RgbaImage& image,
                                    const tools::kit::QuantiseOptions& options) {
  auto result = tools::kit::Quantise(image, options);
  if (!result) {
    ADD_FAILURE() << result.error().message;
    return {};
  }
  return std::move(*result);
}

// ---- Quantise ------------------------------------------------------------------------------

TEST(Quantise, ImagesWithNoMoreColoursThanAskedComeOutExactly) {
  // Colours that libimagequant would round or merge: near neighbours and odd components.
  struct Case {
    int colours, max_colours;
    std::vector<pc::Rgb> fixed;
  };
  const Case cases[] = {
      {2, 2, {}},
      {15, 16, {{1, 2, 3}}},                 // the fixed colour is the 16th
      {16, 16, {{5, 2, 250}, {5, 2, 250}}},  // in the image already, and given twice
      {256, 256, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.colours) + " colours, at most " + std::to_string(c.max_colours));
    const auto colour = [&](int x, int y) {
      // Red is i itself, so two indices never share a colour, yet neighbours differ by only one
      // step in red and blue. Index 5 gives 5, 2, 250, the fixed colour of the third case: it must
      // not take an extra entry there, or 16 colours would not fit.
      const int i = (x * 3 + y * 5) % c.colours;
      return pc::Rgb{static_cast<uint8_t>(i), static_cast<uint8_t>(i / 2),
                     static_cast<uint8_t>(255 - i)};
    };
    const RgbaImage image = Image(40, 30, colour);
    for (const Dither dither : kDithers) {
      SCOPED_TRACE(Named(dither));
      const auto out = Quantised(image, {c.max_colours, dither, c.fixed});
      ASSERT_EQ(out.image.width, 40);
      ASSERT_EQ(out.image.height, 30);
      EXPECT_LE(out.palette.size(), static_cast<std::size_t>(c.max_colours));
      // Fixed colours lead the palette, even when the image has the same colour at a later place.
      if (!c.fixed.empty()) {
        EXPECT_EQ(out.palette[0], c.fixed[0]);
      }
      // The index is checked before it is used to look up the palette.
      for (std::size_t i = 0; i < out.image.pixels.size(); ++i) {
        ASSERT_LT(out.image.pixels[i], out.palette.size());
        ASSERT_EQ(out.palette[out.image.pixels[i]], ColourAt(image, i)) << "pixel " << i;
      }
    }
  }
}

TEST(Quantise, TransparentPixelsCountAsBlack) {
  // Alpha blends a pixel over black: the third one becomes 200 * 128 / 255 = 100, then 50 and 25.
  // The first is fully transparent, so its red must not show up in the palette.
  RgbaImage image{3, 1, {200, 10, 10, 0, 200, 10, 10, 255, 200, 100, 50, 128}};
  const auto out = Quantised(image, {});
  // The entries are expected in the order in which their colours first appear, not sorted.
  const std::vector<pc::Rgb> shown = {{0, 0, 0}, {200, 10, 10}, {100, 50, 25}};
  ASSERT_EQ(out.palette, shown);
  EXPECT_EQ(out.image.pixels, (std::vector<uint8_t>{0, 1, 2}));
}

TEST(Quantise, ManyColoursComeDownToThePaletteWithTheFixedColoursInIt) {
  const RgbaImage photo = Photo();
  // With at most 2 colours these two fill the whole palette, and the photo has to make do with
  // them.
  const std::vector<pc::Rgb> fixed = {{255, 0, 255}, {12, 34, 56}};
  for (const int max_colours : {2, 16, 256})
    for (const Dither dither : kDithers) {
      SCOPED_TRACE(std::to_string(max_colours) + " colours, " + Named(dither));
      const auto out = Quantised(photo, {max_colours, dither, fixed});
      ASSERT_LE(out.palette.size(), static_cast<std::size_t>(max_colours));
      // Only their presence is checked here, not their position.
      for (const pc::Rgb& c : fixed)
        EXPECT_NE(std::find(out.palette.begin(), out.palette.end(), c), out.palette.end());
      EXPECT_TRUE(std::all_of(out.image.pixels.begin(), out.image.pixels.end(),
                              [&](uint8_t p) { return p < out.palette.size(); }));
    }
}

TEST(Quantise, GivesTheSameBytesWhateverTheMachinesThreadCount) {
  // Machines differ in their cores, so in the OpenMP runtime's thread count: each thread here
  // starts with its own.
  const RgbaImage photo = Photo(160, 120);
  for (const Dither dither : {Dither::kNone, Dither::kFloydSteinberg}) {
    SCOPED_TRACE(Named(dither));
    const tools::kit::QuantiseOptions options{64, dither, {}};
    std::vector<tools::kit::PalettedImage> runs(4);
    // The two runs with one thread show that a repeat gives the same bytes; 3 and 16 show that the
    // count does not matter.
    const int threads[] = {1, 1, 3, 16};
    // Each thread is joined before the next one starts, so capturing i and runs by reference is
    // sound and the runs do not overlap. A fresh thread also leaves the test's own OpenMP count
    // alone.
    for (std::size_t i = 0; i < runs.size(); ++i)
      std::thread([&] {
        omp_set_num_threads(threads[i]);
        runs[i] = Quantised(photo, options);
        // Quantise may change the count while it works, but the caller must find its own value
        // afterwards.
        EXPECT_EQ(omp_get_max_threads(), threads[i]) << "the caller's count is put back";
      }).join();
    for (std::size_t i = 1; i < runs.size(); ++i) {
      SCOPED_TRACE(std::to_string(threads[i]) + " threads");
      EXPECT_EQ(runs[i].palette, runs[0].palette);
      EXPECT_EQ(runs[i].image.pixels, runs[0].image.pixels);
    }
  }
}

TEST(Quantise, RefusesBadImagesAndOptionsInOneLine) {
  struct Case {
    RgbaImage image;
    tools::kit::QuantiseOptions options;
    std::string words;
  };
  // A valid image, so that the cases using it can fail only because of their options.
  const RgbaImage two = Image(2, 1, [](int x, int) { return pc::Rgb{uint8_t(x), 0, 0}; });
  // Each case breaks one rule at a time. The image 16385 pixels wide carries all its 16385 * 4
  // bytes, so that the side limit is what refuses it and not the byte count.
  const Case cases[] = {
      {{0, 0, {}}, {}, "0 x 0 pixels: from 1 to 16384 a side"},
      {{16385, 1, std::vector<uint8_t>(16385 * 4)}, {}, "16385 x 1 pixels"},
      {{2, 2, std::vector<uint8_t>(15)}, {}, "2 x 2 pixels with 15 bytes; it needs 16"},
      {two, {1, Dither::kNone, {}}, "1 colours asked: from 2 to 256"},
      {two, {257, Dither::kNone, {}}, "257 colours asked"},
      {two, {2, Dither::kNone, {{1, 1, 1}, {2, 2, 2}, {3, 3, 3}}}, "3 fixed colours, more than"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words);
    const auto result = tools::kit::Quantise(c.image, c.options);
    ASSERT_FALSE(result.has_value());
    EXPECT_NE(result.error().message.find(c.words), std::string::npos) << result.error().message;
    // Callers can print the message as a single line.
    EXPECT_EQ(result.error().message.find('\n'), std::string::npos);
  }
}

// ---- Dithers ---------------------------------------------------------------------------------

TEST(MapToPalette, PaletteColoursTakeTheirFirstEntryWhateverTheDither) {
  // Green stands at entries 0 and 2, so an exact match must choose the lower one.
  const std::vector<pc::Rgb> palette = {{0, 255, 0}, {200, 0, 0}, {0, 255, 0}, {0, 0, 200}};
  // Exact colours, a colour nearest entry 1, one as near 1 as 3 (the lower wins).
  const RgbaImage image{4, 1, {0, 255, 0, 255, 0, 0, 200, 255, 190, 5, 0, 255, 100, 0, 100, 255}};
  for (const Dither dither : kDithers) {
    SCOPED_TRACE(Named(dither));
    const auto out = tools::kit::MapToPalette(image, palette, dither);
    EXPECT_EQ(out.pixels[0], 0);
    EXPECT_EQ(out.pixels[1], 3);
    // The last two pixels are not palette colours, so a dither may move them to another entry.
    // Without one, 100, 0, 100 lies 100 away in two components from entry 1 and from entry 3
    // alike, and the tie goes to 1.
    if (dither == Dither::kNone) {
      EXPECT_EQ(out.pixels[2], 1);
      EXPECT_EQ(out.pixels[3], 1);
    }
  }
}

TEST(MapToPalette, DithersChangeAGradientButNotAFlatArea) {
  // Left half: a ramp, whose errors run on into the right half, a flat palette grey that lies
  // within the ordered dither's reach of a neighbour (85).
  const std::vector<pc::Rgb> greys = {
      {0, 0, 0}, {85, 85, 85}, {100, 100, 100}, {170, 170, 170}, {255, 255, 255}};
  const RgbaImage image = Image(64, 16, [](int x, int) {
    // The ramp climbs in steps of 8 from 0 to 248. Its last column misses the nearest grey, 255,
    // by 7, and that error would spill into the flat half if exact colours accepted it.
    const auto v = static_cast<uint8_t>(x < 32 ? x * 8 : 100);
    return pc::Rgb{v, v, v};
  });
  const auto plain = tools::kit::MapToPalette(image, greys, Dither::kNone);
  for (const Dither dither : {Dither::kFloydSteinberg, Dither::kOrdered}) {
    SCOPED_TRACE(Named(dither));
    const auto dithered = tools::kit::MapToPalette(image, greys, dither);
    int ramp_changed = 0, flat_changed = 0;
    // The image is 64 wide, so i % 64 is the column and picks the counter: pixel 70 is column 6,
    // in the ramp.
    for (std::size_t i = 0; i < dithered.pixels.size(); ++i)
      (i % 64 < 32 ? ramp_changed : flat_changed) += dithered.pixels[i] != plain.pixels[i];
    // The ramp has 32 * 16 = 512 pixels, so more than an eighth of them must change.
    EXPECT_GT(ramp_changed, 64);
    EXPECT_EQ(flat_changed, 0);
  }
  // libimagequant's own dither too.
  const RgbaImage ramp = Image(256, 8, [](int x, int y) {
    return pc::Rgb{static_cast<uint8_t>(x), static_cast<uint8_t>(y * 30), 128};
  });
  const auto none = Quantised(ramp, {4, Dither::kNone, {}});
  const auto diffused = Quantised(ramp, {4, Dither::kFloydSteinberg, {}});
  EXPECT_NE(none.image.pixels, diffused.image.pixels);
}

TEST(ToBlackAndWhite, ThresholdsOrDithersTheLuminance) {
  // Rows: black, white, grey 128, then green 127 (luminance 75), each 16 wide.
  const RgbaImage image = Image(16, 32, [](int, int y) {
    // Here a row means a band of 8 pixel rows, 128 pixels in all. The exact black and white bands
    // lie above the greys because Floyd-Steinberg passes errors downwards, away from them.
    const int row = y / 8;
    if (row == 3) return pc::Rgb{0, 127, 0};
    const auto v = static_cast<uint8_t>(row == 0 ? 0 : row == 1 ? 255 : 128);
    return pc::Rgb{v, v, v};
  });
  const auto white_in_row = [](const formats::IndexedImage& out, int row) {
    int white = 0;
    // White is 1 and black is 0, so the sum counts the white pixels. Band 2 covers pixels 256 to
    // 383.
    for (std::size_t i = static_cast<std::size_t>(row) * 8 * 16; i < (row + 1u) * 8 * 16; ++i)
      white += out.pixels[i];
    return white;  // of 128
  };
  struct Case {
    Dither dither;
    int grey_white, green_white;  // of 128 pixels
    int tolerance;
  };
  // Ordered: exactly the share of the pattern (128 / 255 of 64, twice; 75 / 255 likewise);
  // Floyd-Steinberg: close to it.
  for (const Case& c : {Case{Dither::kNone, 128, 0, 0}, Case{Dither::kOrdered, 64, 38, 0},
                        Case{Dither::kFloydSteinberg, 64, 38, 3}}) {
    SCOPED_TRACE(Named(c.dither));
    const auto out = tools::kit::ToBlackAndWhite(image, c.dither);
    // Pure black and white must stay whole under each dither, so these two have no tolerance.
    EXPECT_EQ(white_in_row(out, 0), 0);
    EXPECT_EQ(white_in_row(out, 1), 128);
    EXPECT_NEAR(white_in_row(out, 2), c.grey_white, c.tolerance);
    EXPECT_NEAR(white_in_row(out, 3), c.green_white, c.tolerance);
    EXPECT_TRUE(std::all_of(out.pixels.begin(), out.pixels.end(), [](uint8_t p) { return p < 2; }));
  }
}

// ---- The EGA's colours -----------------------------------------------------------------------

TEST(EgaSafePalette, ChoosesSixteenEgaColoursAndAllOfAnImageThatHasNoMore) {
  // Each EGA component has two bits, giving the levels 0, 85, 170 and 255, which are the multiples
  // of 85 that fit in a byte.
  const auto is_ega = [](pc::Rgb c) {
    return c.red % 85 == 0 && c.green % 85 == 0 && c.blue % 85 == 0;
  };
  // Twelve of the EGA's colours, and a photograph.
  const RgbaImage twelve = Image(30, 20, [](int x, int y) {
    // The remainder is taken before the multiplication. The index is then split into three base-4
    // digits, one per component: 55 gives 3, 1, 3, which is 255, 85, 255.
    const int i = (x + 2 * y) % 12 * 5;  // 0, 5, ... 55 of the 64
    return pc::Rgb{static_cast<uint8_t>(i / 16 * 85), static_cast<uint8_t>(i / 4 % 4 * 85),
                   static_cast<uint8_t>(i % 4 * 85)};
  });
  const RgbaImage photo = Photo();
  for (const RgbaImage* image : {&twelve, &photo}) {
    std::set<uint32_t> distinct;
    for (const pc::Rgb& c : tools::kit::EgaSafePalette(*image)) {
      EXPECT_TRUE(is_ega(c)) << int{c.red} << " " << int{c.green} << " " << int{c.blue};
      distinct.insert(uint32_t{c.red} << 16 | uint32_t{c.green} << 8 | c.blue);
    }
    // The set drops duplicates, so the image with twelve colours must get four further, different
    // EGA colours to fill its palette.
    EXPECT_EQ(distinct.size(), 16u);
  }
  // Twelve EGA colours fit into sixteen entries, so they must come back unchanged under each
  // dither. The photo cannot, so only the range of its indices is checked.
  for (const Dither dither : kDithers) {
    SCOPED_TRACE(Named(dither));
    const auto exact = tools::kit::QuantiseToEga(twelve, dither);
    ASSERT_EQ(exact.palette.size(), 16u);
    for (std::size_t i = 0; i < exact.image.pixels.size(); ++i)
      ASSERT_EQ(exact.palette[exact.image.pixels[i]], ColourAt(twelve, i)) << "pixel " << i;
    const auto reduced = tools::kit::QuantiseToEga(photo, dither);
    EXPECT_TRUE(std::all_of(reduced.image.pixels.begin(), reduced.image.pixels.end(),
                            [](uint8_t p) { return p < 16; }));
  }
}

}  // namespace
