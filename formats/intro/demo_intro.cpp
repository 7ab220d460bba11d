/*
 * Composes a complete intro in a builder: the palette is computed, each picture pixel is worked
 * out from its coordinates as a palette entry, and the scroller, script, end screen and tile
 * orders are written to their fields. The palette ranges tie these parts together, since the
 * drawing code picks entries from them, MakePalette colours them and DemoScript cycles or copies
 * them. A range that moves or grows must stay clear of its neighbours.
 */
#include "formats/intro/demo_intro.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string_view>

#include "formats/intro/font_sheet.hpp"
#include "formats/intro/glyph_cells.hpp"
#include "formats/intro/script_writer.hpp"

namespace formats {

namespace f = intro::field;

namespace {

constexpr int kWidth = 320, kHeight = 200;
constexpr int kHorizon = 104;  // sky above, ground below
constexpr int kBandTop = 156;  // the scroller's dark band from here to the bottom
constexpr double kPi = std::numbers::pi;

// Palette entries of the picture. The ranges marked "cycled" are rotated by the script.
constexpr int kSkyFirst = 1, kSkyCount = 63;
constexpr int kSunFirst = 64, kSunCount = 24;
constexpr int kHillsFirst = 88, kHillsCount = 16;
constexpr int kLinePhaseFirst = 112, kLinePhaseCount = 16;  // cycled: the lines come closer
constexpr int kRailsFirst = 128, kRailsCount = 8;
constexpr int kTitleFirst = 136, kTitleCount = 16;
constexpr int kCopperFirst = 192, kCopperCount = 32;  // cycled: the bar's rainbow flows
// The scroller's letters take the entries a glyph sheet is shaded with by default.
constexpr GlyphColours kFontColours{};
constexpr int kFontFirst = kFontColours.first_shade, kFontCount = kFontColours.shade_count;
constexpr int kFontShadow = *kFontColours.shadow;
constexpr int kGoldFirst = 240;  // a second set of letter colours

struct Colour {
  double r, g, b;  // 6-bit levels
};

Colour Mix(Colour a, Colour b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Each entry takes three bytes, so entry 64 starts at byte 192. Levels are rounded and held to
// 0..63; `entry` must lie within the palette.
void SetEntry(std::span<uint8_t> palette, int entry, Colour c) {
  uint8_t* e = &palette[static_cast<std::size_t>(entry) * 3];
  e[0] = static_cast<uint8_t>(std::clamp(std::lround(c.r), 0L, 63L));
  e[1] = static_cast<uint8_t>(std::clamp(std::lround(c.g), 0L, 63L));
  e[2] = static_cast<uint8_t>(std::clamp(std::lround(c.b), 0L, 63L));
}

// Both end colours are reached, since i runs up to the divisor, count - 1. A band of one entry
// takes `from`, which avoids a division by zero.
void Band(std::span<uint8_t> palette, int first, int count, Colour from, Colour to) {
  for (int i = 0; i < count; ++i)
    SetEntry(palette, first + i, Mix(from, to, count > 1 ? double(i) / (count - 1) : 0));
}

Colour Hue(double h) {  // h in 0..1 around the colour wheel, full brightness
  auto channel = [h](double offset) { return 31.5 + 31.5 * std::cos(2 * kPi * (h - offset)); };
  return {channel(0), channel(1.0 / 3), channel(2.0 / 3)};
}

void MakePalette(std::span<uint8_t> p) {
  Band(p, kSkyFirst, 40, {1, 0, 9}, {40, 6, 36});
  Band(p, kSkyFirst + 40, kSkyCount - 40, {40, 6, 36}, {63, 36, 14});
  Band(p, kSunFirst, kSunCount, {63, 62, 26}, {63, 12, 30});
  Band(p, kHillsFirst, kHillsCount, {14, 3, 24}, {3, 0, 8});
  // One bright entry and its glow among dark ones: rotated, the bright row moves forward.
  for (int i = 0; i < kLinePhaseCount; ++i) SetEntry(p, kLinePhaseFirst + i, {5, 0, 12});
  // Overwrites three of the dark entries just set. The range wraps when it is rotated, so the glow
  // around its first entry falls on the second and the last.
  SetEntry(p, kLinePhaseFirst, {63, 20, 60});
  SetEntry(p, kLinePhaseFirst + 1, {36, 6, 40});
  SetEntry(p, kLinePhaseFirst + kLinePhaseCount - 1, {20, 2, 28});
  Band(p, kRailsFirst, kRailsCount, {16, 40, 52}, {10, 63, 63});
  Band(p, kTitleFirst, kTitleCount, {63, 63, 63}, {63, 24, 52});
  // Divided by the count, not count - 1: Hue(1) equals Hue(0), so the wheel would otherwise repeat
  // a colour where the cycle wraps.
  for (int i = 0; i < kCopperCount; ++i)
    SetEntry(p, kCopperFirst + i, Hue(double(i) / kCopperCount));
  Band(p, kFontFirst, 8, {63, 63, 63}, {20, 50, 63});
  Band(p, kFontFirst + 8, kFontCount - 8, {20, 50, 63}, {8, 16, 50});
  SetEntry(p, kFontShadow, {2, 2, 10});
  Band(p, kGoldFirst, 8, {63, 63, 40}, {63, 44, 8});
  Band(p, kGoldFirst + 8, kFontCount - 8, {63, 44, 8}, {44, 14, 4});
  SetEntry(p, 255, {63, 63, 63});
}

constexpr std::array<std::array<int, 4>, 4> kBayer = {
    {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}}};

// An entry of a band for t in 0..1, ordered-dithered so the gradient shows no steps.
uint8_t Shade(int first, int count, double t, int x, int y) {
  // The matrix shifts the position by less than half an entry either way, so a position on a whole
  // entry stays plain. With count 16 and t 0.5 the position is 7.5: matrix values 0 to 7 round to
  // 7 and values 8 to 15 to 8, an even mix.
  const double position =
      std::clamp(t, 0.0, 1.0) * (count - 1) + (kBayer[y & 3][x & 3] + 0.5) / 16.0 - 0.5;
  return static_cast<uint8_t>(first +
                              std::clamp(static_cast<int>(std::lround(position)), 0, count - 1));
}

uint8_t SkyOrSun(int x, int y) {
  const double sun_x = 160, sun_y = 74, radius = 40;
  const double dx = x - sun_x, dy = y - sun_y;
  // Below its centre the sun is cut every 8 rows by a gap that widens downwards: 2 rows from row
  // 82, 3 from row 90, 4 from row 98. A cut pixel falls through to the hills or the sky.
  const bool cut = y > sun_y && ((y - int(sun_y)) % 8) < (y - sun_y) / 8.0;
  if (dx * dx + dy * dy < radius * radius && !cut)
    return Shade(kSunFirst, kSunCount, (y - (sun_y - radius)) / (2 * radius), x, y);
  const double hill = kHorizon - 10 - 8 * std::sin(x * 0.043) - 5 * std::sin(x * 0.11 + 1.3) -
                      2 * std::sin(x * 0.31);
  if (y > hill) return Shade(kHillsFirst, kHillsCount, (y - hill) / 26.0, x, y);
  return Shade(kSkyFirst, kSkyCount, double(y) / (kHorizon - 1), x, y);
}

// The ground: rows of one phase entry each (the horizontal lines, by distance), and rails
// that meet at the vanishing point.
uint8_t Ground(int x, int y) {
  const double depth = y - kHorizon + 1;  // 1 at the horizon
  const double z = 240.0 / depth;         // distance
  const double lateral = (x - 159.5) / depth;
  // Rails lie at multiples of a third in `lateral`. Multiplying by `depth` turns the distance back
  // into screen width, so rails stay thin near the viewer. On row 155, x 177 gives about 0.5 and
  // is a rail; x 176 gives 2.5 and is not.
  const double rail = std::fabs(lateral * 3 - std::round(lateral * 3));
  if (rail * depth < 0.7)
    return Shade(kRailsFirst, kRailsCount, depth / (kBandTop - kHorizon), x, y);
  // Near the horizon a row spans more than half a line period: a still haze instead.
  if (depth < 8) return Shade(kHillsFirst + 8, 8, 1 - depth / 8, x, y);
  // Lines recur every 8 units of distance. Row 133 has depth 30 and z 8, so phase 0 and the bright
  // entry 112; row 143 has depth 40 and z 6, so phase 0.75 and entry 124. The phase ignores x, so
  // rotating the range moves whole rows.
  const double phase = std::fmod(z, 8.0) / 8.0;
  return static_cast<uint8_t>(kLinePhaseFirst +
                              static_cast<int>(phase * kLinePhaseCount) % kLinePhaseCount);
}

// Doubles each 8x16 glyph to 16x32 and centres the line: 12 characters take 192 columns from
// column 64. Nothing is clipped, so the text may have at most 19 characters, which leaves room for
// the shadow's 2 extra columns.
void DrawTitle(std::span<uint8_t> pixels, const pc::TextFont& font, std::string_view text,
               int top) {
  const int left = (kWidth - static_cast<int>(text.size()) * 16) / 2;
  for (int pass = 0; pass < 2; ++pass) {  // shadow, then letters
    const int shift = pass == 0 ? 2 : 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
      const auto& glyph = font.glyph(static_cast<uint8_t>(text[i]));
      for (int row = 0; row < 32; ++row)
        for (int column = 0; column < 16; ++column) {
          if (!(glyph[row / 2] & (0x80 >> (column / 2)))) continue;
          const int x = left + static_cast<int>(i) * 16 + column + shift, y = top + row + shift;
          pixels[static_cast<std::size_t>(y) * kWidth + x] =
              pass == 0 ? 0 : static_cast<uint8_t>(kTitleFirst + row * kTitleCount / 32);
        }
    }
  }
}

void DrawPicture(std::span<uint8_t> pixels, const pc::TextFont* font) {
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      uint8_t colour = 0;
      if (y < kHorizon) {
        colour = SkyOrSun(x, y);
      } else if (y < kBandTop) {
        colour = Ground(x, y);
      } else if (y < kBandTop + 3) {
        // 32 steps of 10 columns fill the width exactly, so each entry appears once and the cycle
        // shows no seam.
        colour = static_cast<uint8_t>(kCopperFirst + (x / 10) % kCopperCount);  // the rainbow bar
      }
      pixels[static_cast<std::size_t>(y) * kWidth + x] = colour;
    }
  if (font != nullptr) DrawTitle(pixels, *font, "INTRO PLAYER", 8);
}

// The scroller: 320 columns riding a gentle wave inside the dark band.
void PlaceScroller(IntroBuilder& builder) {
  builder.SetWord(f::kScrollColumns, kWidth);
  for (uint32_t c = 0; c < kWidth; ++c) {
    // Gives rows 159 to 167, in two full waves across the screen. From the lowest, the default
    // sheet's 32 rows end at row 198, and no offset exceeds 167 * 320 + 319 = 53759, which fits a
    // word.
    const int y =
        kBandTop + 3 + static_cast<int>(std::lround(4 + 4 * std::sin(2 * kPi * c / 160.0)));
    builder.SetWord(f::kColumnOffsets, static_cast<uint16_t>(y * kWidth + static_cast<int>(c)), c);
  }
}

std::vector<uint8_t> DemoScript() {
  ScriptWriter s;
  // Ranges are removed without being named, so definitions and removals must balance: the four
  // here are met by one RemoveRangeRestore and three RemoveRange calls before Restart, or ranges
  // would pile up with each pass.
  s.DefineRange(kLinePhaseFirst, kLinePhaseFirst + kLinePhaseCount, 1)
      .DefineRange(kCopperFirst, kCopperFirst + kCopperCount, 0)
      .Text(
          "          Welcome to the INTRO PLAYER!     Every pixel, colour and letter of this intro "
          "was made by our own builder...     ")
      .SpeedUp()
      .Text("a little faster...     ")
      .SpeedUp(2)
      .Text("and faster still!!!     ")
      .SpeedDown(3)
      .Text("Back to a stroll.     The letters can flow through their colours,")
      .DefineRange(kFontFirst, kFontFirst + kFontCount, 2)
      .Text(" like this...     and stop in their own colours again.")
      .RemoveRangeRestore()
      .Text("     A palette copy turns them ")
      .CopyPalette(kGoldFirst, kGoldFirst + kFontCount, kFontFirst)
      .Text("to gold...")
      .DefineRange(kFontFirst, kFontFirst + kFontCount, 3)
      .Text(" that glitters")
      .RemoveRange()
      .Text(" and freezes,     ")
      .CopyPalette(kFontFirst, kFontFirst + kFontCount, kFontFirst)
      .Text("then back to ice.     Now a short pause")
      .SpeedDown()
      .Text(std::string(70, ' '))
      .SpeedUp()
      .Text("...and on we go.     Esc, keypad - or keypad + ends the show.          ")
      .RemoveRange()
      .RemoveRange()
      .Restart();
  return s.bytes();
}

void WriteEndScreen(std::span<uint8_t> screen) {
  // Blanks all 80 x 25 cells, a character and an attribute byte each, so `screen` must hold 4000
  // bytes.
  for (std::size_t cell = 0; cell < 2000; ++cell) {
    screen[2 * cell] = ' ';
    screen[2 * cell + 1] = 0x07;
  }
  auto put = [&](int row, int column, uint8_t character, uint8_t attribute) {
    const std::size_t at = static_cast<std::size_t>(row * 80 + column) * 2;
    screen[at] = character;
    screen[at + 1] = attribute;
  };
  auto text = [&](int row, std::string_view s, uint8_t attribute) {
    // The frame leaves columns 15 to 64 free, so a line may have up to 50 characters; the longest
    // here has 48 and runs from 16 to 63.
    const int column = 40 - static_cast<int>(s.size()) / 2;
    for (std::size_t i = 0; i < s.size(); ++i)
      put(row, column + static_cast<int>(i), static_cast<uint8_t>(s[i]), attribute);
  };
  constexpr int kTop = 2, kBottom = 12, kLeft = 14, kRight = 65;
  constexpr uint8_t kFrame = 0x09;
  for (int c = kLeft + 1; c < kRight; ++c) {
    put(kTop, c, 0xCD, kFrame);
    put(kBottom, c, 0xCD, kFrame);
  }
  for (int r = kTop + 1; r < kBottom; ++r) {
    put(r, kLeft, 0xBA, kFrame);
    put(r, kRight, 0xBA, kFrame);
  }
  put(kTop, kLeft, 0xC9, kFrame);
  put(kTop, kRight, 0xBB, kFrame);
  put(kBottom, kLeft, 0xC8, kFrame);
  put(kBottom, kRight, 0xBC, kFrame);
  text(4, "I N T R O   P L A Y E R", 0x0F);
  text(5, "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4", 0x05);
  text(7, "a 320x200x256 presentation on an emulated PC", 0x07);
  text(8, "picture, font and script made by our own builder", 0x08);
  text(10, "thanks for watching!", 0x8E);
}

// Tile orders for trying the tile effects: the entry sweeps in diagonally from the top left,
// the exit spirals in from the edges.
void WriteTileOrders(IntroBuilder& builder) {
  // A tile is its row in the high four bits and its column in the low four. Tiles of equal row +
  // column form a diagonal: sum 2 yields 0x02, 0x11, 0x20. Each of the 160 tiles has one sum, so
  // it is listed once.
  std::vector<uint8_t> diagonal;
  for (int sum = 0; sum <= 9 + 15; ++sum)
    for (int row = 0; row < 10; ++row)
      if (sum - row >= 0 && sum - row < 16)
        diagonal.push_back(static_cast<uint8_t>(row << 4 | (sum - row)));
  builder.SetBytes(f::kEntryTileOrder, diagonal);
  std::vector<uint8_t> spiral;
  // Each turn walks one ring clockwise, then shrinks the bounds: 48, 40, 32, 24 and 16 tiles, 160
  // in all.
  int top = 0, bottom = 9, left = 0, right = 15;
  while (top <= bottom && left <= right) {
    for (int c = left; c <= right; ++c) spiral.push_back(static_cast<uint8_t>(top << 4 | c));
    for (int r = top + 1; r <= bottom; ++r) spiral.push_back(static_cast<uint8_t>(r << 4 | right));
    // This test and the next keep a ring of a single row or column from being walked twice.
    if (top < bottom)
      for (int c = right - 1; c >= left; --c)
        spiral.push_back(static_cast<uint8_t>(bottom << 4 | c));
    if (left < right)
      for (int r = bottom - 1; r > top; --r) spiral.push_back(static_cast<uint8_t>(r << 4 | left));
    ++top, --bottom, ++left, --right;
  }
  builder.SetBytes(f::kExitTileOrder, spiral);
}

}  // namespace

IntroBuilder DemoIntroBuilder(const pc::TextFont* font) {
  IntroBuilder builder;
  MakePalette(builder.Bytes(f::kPicturePalette));
  DrawPicture(builder.Bytes(f::kPicturePixels), font);
  if (font != nullptr) DrawFontSheet(builder, *font, {});
  PlaceScroller(builder);
  const auto script = DemoScript();
  // Clears the whole field first, so that no bytes of an earlier script remain behind the one
  // written next.
  std::fill_n(builder.Bytes(f::kScrollScript).begin(), f::kScrollScript.size_bytes(), 0);
  builder.SetBytes(f::kScrollScript, script);
  WriteEndScreen(builder.Bytes(f::kEndScreen));
  WriteTileOrders(builder);
  // The text screen it starts from fades to black; the picture fades in and out.
  builder.SetByte(f::kPreEffect, 2);
  return builder;
}

std::vector<uint8_t> BuildDemoIntro(const pc::TextFont* font) {
  return DemoIntroBuilder(font).Build();
}

}  // namespace formats
