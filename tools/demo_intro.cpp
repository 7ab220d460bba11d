/*
 * Paints a 320x200 picture of a striped sun over hills and a perspective grid, and puts it with
 * its palette into an intro builder. The picture holds palette entries, not colours:
 * DemoIntroBuilder fills bands of the palette with gradients, and the drawing code picks entries
 * from the same bands, so the band constants are what ties the two together. The scene is drawn
 * first and sets every pixel; the title then goes over it. A caller can take the builder to read
 * or change it, or the finished bytes.
 */
#include "tools/demo_intro.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

namespace tools {

namespace f = intro::field;

namespace {

constexpr int kWidth = 320, kHeight = 200, kHorizon = 120;

// Palette bands (entry ranges) of the picture.
constexpr int kSkyFirst = 1, kSkyCount = 95;
// The bands from sky to hills lie end to end (1-95, 96-127, 128-159, 160-191, 192-207). A band
// that grows must push the next ones along, or its gradient overwrites theirs.
constexpr int kSunFirst = 96, kSunCount = 32;
constexpr int kGroundFirst = 128, kGroundCount = 32;
constexpr int kGridFirst = 160, kGridCount = 32;
constexpr int kHillsFirst = 192, kHillsCount = 16;
// Takes entries 240 to 254, which leaves 255 for the single white entry; entry 0 lies outside the
// bands and serves as the title's shadow.
constexpr int kTitleFirst = 240, kTitleCount = 15;

struct Colour {
  double r, g, b;  // 6-bit levels
};

Colour Mix(Colour a, Colour b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Both ends are included: with 15 entries, i = 14 gives t = 1 and so exactly the end colour. A
// band of one entry takes the start colour, which avoids dividing 0 by 0.
void Band(std::span<uint8_t> palette, int first, int count, Colour from, Colour to) {
  for (int i = 0; i < count; ++i) {
    const Colour c = Mix(from, to, count > 1 ? double(i) / (count - 1) : 0.0);
    uint8_t* entry = &palette[static_cast<std::size_t>(first + i) * 3];
    entry[0] = static_cast<uint8_t>(std::clamp(std::lround(c.r), 0L, 63L));
    entry[1] = static_cast<uint8_t>(std::clamp(std::lround(c.g), 0L, 63L));
    entry[2] = static_cast<uint8_t>(std::clamp(std::lround(c.b), 0L, 63L));
  }
}

constexpr std::array<std::array<int, 4>, 4> kBayer = {
    {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}}};

// A band entry for t in 0..1, ordered-dithered so the gradient shows no steps.
uint8_t Shade(int first, int count, double t, int x, int y) {
  // The threshold shifts the position by -0.47 to +0.47 before rounding, so a fraction becomes a
  // share of pixels. With 32 entries and t = 0.1 the position is 3.1: thresholds 14 and 15 round
  // up to 4, the other 14 of the 16 give 3.
  const double position =
      std::clamp(t, 0.0, 1.0) * (count - 1) + (kBayer[y & 3][x & 3] + 0.5) / 16.0 - 0.5;
  return static_cast<uint8_t>(first +
                              std::clamp(static_cast<int>(std::lround(position)), 0, count - 1));
}

void DrawScene(std::span<uint8_t> pixels) {
  const double sun_x = 160, sun_y = 92, sun_radius = 46;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      uint8_t colour;
      if (y < kHorizon) {
        colour = Shade(kSkyFirst, kSkyCount, double(y) / (kHorizon - 1), x, y);
        const double dx = x - sun_x, dy = y - sun_y;
        // The sun, cut by widening stripes towards the horizon.
        const bool striped = y > sun_y && ((y - int(sun_y)) % 9) < (y - sun_y) / 9.0;
        // With d rows below the centre, a row is left out when d % 9 is less than d / 9. That
        // drops d = 9 and 10 (rows 101 and 102), then 18 to 20 (rows 110 to 112), so the gaps
        // widen.
        if (dx * dx + dy * dy < sun_radius * sun_radius && !striped)
          colour = Shade(kSunFirst, kSunCount, (y - (sun_y - sun_radius)) / (2 * sun_radius), x, y);
        // The ridge swings around row 106 by at most 9 + 6 + 3 = 18 rows. Hills are tested last,
        // so they cover both sky and sun; where the ridge dips below the horizon row, the sky
        // stays.
        const double hill = kHorizon - 14 - 9 * std::sin(x * 0.045) - 6 * std::sin(x * 0.11 + 1.3) -
                            3 * std::sin(x * 0.29 + 0.4);
        if (y > hill) colour = Shade(kHillsFirst, kHillsCount, (y - hill) / 30.0, x, y);
      } else {
        const double depth = y - kHorizon + 1;  // 1 at the horizon, 80 at the bottom
        colour = Shade(kGroundFirst, kGroundCount, depth / 80.0, x, y);
        const double z = 400.0 / depth;            // distance into the scene
        const double lateral = (x - 160) / depth;  // position across it
        // Lines lie at multiples of 12 in z, and their thickness grows with nearness to the
        // viewer. The one at z = 12 covers depths 31 to 33, which are rows 150 to 152.
        const bool across = std::fmod(z, 12.0) < 12.0 * depth / 400.0 + 0.25;
        // Lines run towards the vanishing point at x = 160, a quarter unit apart: 20 pixels at the
        // bottom row. The 2 / depth term keeps them about a pixel wide; at depths 1 to 4 the
        // tolerance passes one half and the whole row is grid.
        const bool along =
            std::fabs(lateral * 4 - std::round(lateral * 4)) < 0.02 * 1.0 + 2.0 / depth;
        if (across || along) colour = Shade(kGridFirst, kGridCount, depth / 80.0, x, y);
      }
      pixels[static_cast<std::size_t>(y) * kWidth + x] = colour;
    }
  }
}

void DrawTitle(std::span<uint8_t> pixels, const pc::TextFont& font, std::string_view text,
               int top) {
  constexpr int kScale = 2;
  // Glyphs are 8x16 and doubled, so 12 letters take 192 pixels and start at x = 64.
  const int left = (kWidth - static_cast<int>(text.size()) * 8 * kScale) / 2;
  for (int pass = 0; pass < 2; ++pass) {  // shadow first, then the letters
    const int shift = pass == 0 ? 2 : 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
      const auto& glyph = font.glyph(static_cast<uint8_t>(text[i]));
      for (int row = 0; row < 16 * kScale; ++row) {
        for (int column = 0; column < 8 * kScale; ++column) {
          if (!(glyph[row / kScale] & (0x80 >> (column / kScale)))) continue;
          const int x = left + static_cast<int>(i) * 8 * kScale + column + shift;
          const int y = top + row + shift;
          // Text that is too wide or too low is clipped here; without this test the index would
          // run into another row or out of the picture.
          if (x < 0 || x >= kWidth || y < 0 || y >= kHeight) continue;
          // The letter colour runs down the band by row: row 0 takes entry 240 and row 31 takes
          // 240 + 31 * 15 / 32 = 254.
          pixels[static_cast<std::size_t>(y) * kWidth + x] =
              pass == 0 ? 0 : static_cast<uint8_t>(kTitleFirst + row * kTitleCount / (16 * kScale));
        }
      }
    }
  }
}

}  // namespace

IntroBuilder DemoIntroBuilder(const pc::TextFont* font) {
  IntroBuilder builder;
  auto palette = builder.Bytes(f::kPicturePalette);
  Band(palette, kSkyFirst, kSkyCount, {1, 0, 10}, {50, 10, 34});
  // Overwrites entries 61 to 95 of the ramp just written, so it must come after it; the first ramp
  // remains in entries 1 to 60.
  Band(palette, kSkyFirst + 60, kSkyCount - 60, {50, 10, 34}, {63, 34, 12});
  Band(palette, kSunFirst, kSunCount, {63, 60, 22}, {63, 14, 24});
  Band(palette, kGroundFirst, kGroundCount, {3, 0, 8}, {14, 0, 22});
  Band(palette, kGridFirst, kGridCount, {30, 6, 40}, {10, 60, 63});
  Band(palette, kHillsFirst, kHillsCount, {10, 2, 20}, {2, 0, 6});
  Band(palette, kTitleFirst, kTitleCount, {63, 63, 63}, {63, 20, 50});
  Band(palette, 255, 1, {63, 63, 63}, {63, 63, 63});

  auto pixels = builder.Bytes(f::kPicturePixels);
  DrawScene(pixels);
  // Without a font the picture is simply left untitled.
  if (font != nullptr) DrawTitle(pixels, *font, "INTRO PLAYER", 14);

  builder.SetByte(f::kEntryEffect, 1);
  builder.SetByte(f::kExitEffect, 1);
  return builder;
}

std::vector<uint8_t> BuildDemoIntro(const pc::TextFont* font) {
  return DemoIntroBuilder(font).Build();
}

}  // namespace tools
