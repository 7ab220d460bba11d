/*
 * Draws the built-in pictures in memory and hands the chosen one, with its palette, to a
 * ShowpicBuilder. DemoPictureBuilder makes a black 768-byte palette and passes it by reference to
 * the drawing function it picks by depth. That function sets its colours, paints a Canvas from
 * back to front and moves the image out. Pixels are palette indices, so the entries set at the
 * start of a function and the indices painted later must change together.
 */
#include "formats/showpic/demo_picture.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

namespace formats {

namespace {

// Palette indices, with the few drawing steps the pictures need.
class Canvas {
 public:
  Canvas(int width, int height, uint8_t colour)
      : image_{static_cast<uint16_t>(width), static_cast<uint16_t>(height),
               std::vector<uint8_t>(static_cast<std::size_t>(width) * height, colour)} {}

  int width() const { return image_.width; }
  int height() const { return image_.height; }
  // Drops points outside the picture, so the shapes built on it may hang over an edge without a
  // check of their own.
  void Set(int x, int y, uint8_t colour) {
    if (x >= 0 && y >= 0 && x < width() && y < height())
      image_.pixels[static_cast<std::size_t>(y) * width() + x] = colour;
  }
  // x1 and y1 are exclusive: Box(0, 5, 320, 6, c) paints row 5 alone, and x1 <= x0 paints nothing.
  void Box(int x0, int y0, int x1, int y1, uint8_t colour) {
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) Set(x, y, colour);
  }
  void Ring(int cx, int cy, int radius, int thickness, uint8_t colour) {
    for (int y = cy - radius; y <= cy + radius; ++y)
      for (int x = cx - radius; x <= cx + radius; ++x) {
        // The ring grows inward: radius 230 and thickness 3 take distances above 227 and up to
        // 230.
        const double d = std::hypot(x - cx, y - cy);
        if (d <= radius && d > radius - thickness) Set(x, y, colour);
      }
  }
  // Text in the 8x16 font at `scale`, with a shadow one scaled pixel right and below.
  void Text(const pc::TextFont* font, int x, int y, std::string_view text, int scale,
            uint8_t colour, uint8_t shadow) {
    if (font == nullptr) return;
    // The shadow pass comes first so that the letters are painted over it; the other way round the
    // shadow would cut into them.
    for (int pass = 0; pass < 2; ++pass) {
      const int offset = pass == 0 ? scale : 0;
      for (std::size_t i = 0; i < text.size(); ++i) {
        const pc::TextFont::Glyph& glyph = font->glyph(static_cast<uint8_t>(text[i]));
        // Bit 7 of a glyph row is its leftmost pixel, and a set bit becomes a box of scale x
        // scale.
        for (int row = 0; row < pc::TextFont::kCellRows; ++row)
          for (int column = 0; column < 8; ++column)
            if (glyph[static_cast<std::size_t>(row)] & (0x80 >> column))
              Box(x + (static_cast<int>(i) * 8 + column) * scale + offset, y + row * scale + offset,
                  x + (static_cast<int>(i) * 8 + column + 1) * scale + offset,
                  y + (row + 1) * scale + offset, pass == 0 ? shadow : colour);
      }
    }
  }
  // Moves the pixels out, so it has to be the last call on the canvas.
  IndexedImage Take() { return std::move(image_); }

 private:
  IndexedImage image_;
};

// 8-bit components: entry i at 3i.
using Palette = std::vector<uint8_t>;

// The clamp comes before the cast, which would wrap 256 to 0. The palette must already reach byte
// 3 * entry + 2.
void SetColour(Palette& palette, int entry, int red, int green, int blue) {
  palette[3u * entry] = static_cast<uint8_t>(std::clamp(red, 0, 255));
  palette[3u * entry + 1] = static_cast<uint8_t>(std::clamp(green, 0, 255));
  palette[3u * entry + 2] = static_cast<uint8_t>(std::clamp(blue, 0, 255));
}

// Entries of the 256-colour picture: long ramps, so that the picture shows the DAC's range.
constexpr int kSky = 16, kSun = 80, kFloorLight = 144, kFloorDark = 176, kRainbow = 208;
// The ranges lie end to end: 16-79, 80-143, 144-175, 176-207 and 208-255. A longer ramp would run
// into the next one or past entry 255.
constexpr int kRamp = 64, kFloorRamp = 32, kRainbowSize = 48;

IndexedImage TwoHundredFiftySixColours(const pc::TextFont* font, Palette& palette) {
  SetColour(palette, 1, 255, 255, 255);
  for (int i = 0; i < kRamp; ++i) {
    SetColour(palette, kSky + i, 20 + i, 40 + 2 * i, 120 + 2 * i);  // deep blue to pale
    SetColour(palette, kSun + i, 255, 120 + 2 * i, 20 + 3 * i);     // orange to yellow
  }
  for (int i = 0; i < kFloorRamp; ++i) {
    SetColour(palette, kFloorLight + i, 40 + 6 * i, 120 + 4 * i, 40 + 2 * i);
    SetColour(palette, kFloorDark + i, 10 + 3 * i, 50 + 3 * i, 20 + 2 * i);
  }
  for (int i = 0; i < kRainbowSize; ++i) {  // the hue circle
    // One turn is 6 units: i = 0 gives h = 0 and red, i = 16 gives h = 2 and green, i = 32 gives h
    // = 4 and blue. Between them one component ramps while the other two hold.
    const double h = i * 6.0 / kRainbowSize;
    const auto part = [&](double offset) {
      const double d = std::fabs(std::fmod(h + offset, 6.0) - 3.0);
      return static_cast<int>(255 * std::clamp(d - 1.0, 0.0, 1.0));
    };
    SetColour(palette, kRainbow + i, part(0), part(4), part(2));
  }
  Canvas canvas(320, 200, 0);
  constexpr int kHorizon = 128;
  // Two rows share an entry: row 0 takes 79, the palest, and row 127 takes 16, the deepest blue.
  for (int y = 0; y < kHorizon; ++y)
    canvas.Box(0, y, 320, y + 1, static_cast<uint8_t>(kSky + kRamp - 1 - y * kRamp / kHorizon));
  for (int y = 0; y < kHorizon; ++y)  // the sun, brighter to its middle
    for (int x = 190; x < 300; ++x) {
      const double d = std::hypot(x - 245, y - 100);
      // d below 44 keeps the ramp offset within 0-63: the centre takes entry 143 and d = 43.9
      // takes 80.
      if (d < 44) canvas.Set(x, y, static_cast<uint8_t>(kSun + kRamp - 1 - int(d * kRamp / 44)));
    }
  for (int x = 0; x < 320; ++x)  // a rainbow band on the horizon
    canvas.Box(x, kHorizon - 6, x + 1, kHorizon,
               static_cast<uint8_t>(kRainbow + x * kRainbowSize / 320));
  for (int y = kHorizon; y < 200; ++y) {  // a chequered floor in perspective
    // The 6 keeps the divisor above 0 on the horizon row. Depth falls from 100 there to about 7.8
    // on row 199; a square is 60 / depth pixels wide, so it grows from 0.6 to about 7.7.
    const double depth = 600.0 / (y - kHorizon + 6);
    const int shade = std::min(kFloorRamp - 1, (y - kHorizon) * kFloorRamp / (200 - kHorizon));
    for (int x = 0; x < 320; ++x) {
      // The cast alone would take -0.5 and 0.5 both to 0 and make the centre column twice as wide.
      const int u = static_cast<int>(std::floor((x - 160) * depth / 60.0));
      const int v = static_cast<int>(std::floor(depth / 2.0));
      canvas.Set(x, y, static_cast<uint8_t>(((u + v) & 1 ? kFloorDark : kFloorLight) + shade));
    }
  }
  canvas.Text(font, 16, 16, "showpic", 3, 1, 0);
  canvas.Text(font, 18, 72, "320x200, 256 colours", 1, 1, 0);
  return canvas.Take();
}

// The 16 colours of the 4-bit picture: those the EGA shows exactly as the VGA does.
constexpr std::array<std::array<uint8_t, 3>, 16> kSixteenColours = {{
    {0, 0, 0},
    {0, 0, 170},
    {0, 170, 0},
    {0, 170, 170},
    {170, 0, 0},
    {170, 0, 170},
    {170, 85, 0},
    {170, 170, 170},
    {85, 85, 85},
    {85, 85, 255},
    {85, 255, 85},
    {85, 255, 255},
    {255, 85, 85},
    {255, 85, 255},
    {255, 255, 85},
    {255, 255, 255},
}};

IndexedImage SixteenColours(const pc::TextFont* font, Palette& palette) {
  for (int i = 0; i < 16; ++i)
    SetColour(palette, i, kSixteenColours[i][0], kSixteenColours[i][1], kSixteenColours[i][2]);
  Canvas canvas(640, 480, 1);
  for (int x = 0; x < 640; x += 40) canvas.Box(x, 0, x + 1, 480, 9);
  for (int y = 0; y < 480; y += 40) canvas.Box(0, y, 640, y + 1, 9);
  for (int i = 0; i < 16; ++i) canvas.Box(i * 40, 120, (i + 1) * 40, 200, static_cast<uint8_t>(i));
  for (int r = 0; r < 6; ++r) canvas.Ring(320, 240, 230 - 30 * r, 3, static_cast<uint8_t>(15 - r));
  // Colours shift by one from row to row: at x = 0, row 360 takes 18 % 16 = 2 and row 380 takes 3.
  for (int y = 360; y < 480; y += 20)  // below an EGA's 350 lines: more bars, in steps
    for (int x = 0; x < 640; x += 40)
      canvas.Box(x + 4, y + 4, x + 36, y + 16, static_cast<uint8_t>((x / 40 + y / 20) % 16));
  canvas.Text(font, 40, 24, "showpic", 4, 15, 0);
  canvas.Text(font, 44, 220, "640x480 in 16 colours", 2, 14, 0);
  canvas.Text(font, 44, 264, "an EGA shows the top 640x350", 1, 11, 0);
  return canvas.Take();
}

IndexedImage BlackAndWhite(const pc::TextFont* font, Palette& palette) {
  SetColour(palette, 1, 255, 255, 255);
  Canvas canvas(720, 480, 0);
  constexpr int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  // Levels 0 to 16 meet thresholds 0 to 15: level 0 is black, level 8 lights 8 pixels of a 4 x 4
  // block, and level 16 is white.
  for (int y = 100; y < 180; ++y)  // a grey ramp, left to right
    for (int x = 0; x < 720; ++x) canvas.Set(x, y, x * 17 / 720 > kBayer[y & 3][x & 3] ? 1 : 0);
  for (int x = 0; x < 720; x += 48) canvas.Box(x, 180, x + 1, 480, 1);
  for (int y = 192; y < 480; y += 48) canvas.Box(0, y, 720, y + 1, 1);
  for (int r = 0; r < 4; ++r) canvas.Ring(360, 330, 140 - 30 * r, 2, 1);
  canvas.Box(0, 0, 720, 2, 1);  // the frame of each screen's top edge and the CGA's bottom
  canvas.Box(0, 198, 720, 200, 1);
  canvas.Text(font, 16, 12, "showpic", 4, 1, 0);
  canvas.Text(font, 300, 20, "1 bit: CGA 640x200, EGA 640x350,", 1, 1, 0);
  canvas.Text(font, 300, 40, "VGA 640x480, Hercules 720x348", 1, 1, 0);
  return canvas.Take();
}

}  // namespace

ShowpicBuilder DemoPictureBuilder(const pc::TextFont* font, int16_t depth) {
  Palette palette(768, 0);
  // The drawing functions fill the palette, so the picture has to be made before SetPalette.
  IndexedImage image = depth == 1   ? BlackAndWhite(font, palette)
                       : depth <= 4 ? SixteenColours(font, palette)
                                    : TwoHundredFiftySixColours(font, palette);
  ShowpicBuilder builder;
  builder.SetPalette(palette);
  builder.SetIndexedPicture(image, depth);
  return builder;
}

}  // namespace formats
