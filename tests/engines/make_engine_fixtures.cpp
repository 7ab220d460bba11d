// make_engine_fixtures DIR: the intros that compare-engines.py plays with both engines,
// written by our builders: the standard and the built-in intro, every effect at several
// speeds, the largest scroller, scrollers of many column runs, a colour range from the
// file, all 20 colour ranges and every script command. Each file's
// name is its case; the keys each case gets are in the script's table.

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "formats/intro/demo_intro.hpp"
#include "formats/intro/intro_builder.hpp"
#include "formats/intro/script_writer.hpp"
#include "platform/video/text_font.hpp"
#include "tests/support/write_bytes.hpp"

namespace {

namespace f = intro::field;
using formats::IntroBuilder;
using formats::ScriptWriter;

// A picture and palette of distinct values, a wide scroller over the bottom rows, glyphs
// with stripes, and tile orders that visit every tile.
IntroBuilder Base() {
  IntroBuilder b;
  auto palette = b.Bytes(f::kPicturePalette);
  for (std::size_t i = 0; i < palette.size(); ++i)
    palette[i] = static_cast<uint8_t>((i * 7 + 1) % 64);
  auto pixels = b.Bytes(f::kPicturePixels);
  for (std::size_t i = 0; i < pixels.size(); ++i)
    pixels[i] = static_cast<uint8_t>((i % 320 + i / 320 * 3) % 251 + 1);
  auto sheet = b.GlyphSheet();
  for (std::size_t i = 0; i < sheet.size(); ++i) sheet[i] = static_cast<uint8_t>(i * 13 % 97 + 150);
  for (uint32_t g = 0; g < 256; ++g)
    b.SetWord(f::kGlyphOffsets, static_cast<uint16_t>(g * 37 % 5000), g);
  b.SetWord(f::kScrollColumns, 320);
  for (uint32_t c = 0; c < 320; ++c)
    b.SetWord(f::kColumnOffsets, static_cast<uint16_t>(180 * 320 + c), c);
  for (uint32_t t = 0; t < 160; ++t) {
    b.SetByte(f::kEntryTileOrder, static_cast<uint8_t>((t * 7 % 160 / 16) << 4 | t * 7 % 16), t);
    b.SetByte(f::kExitTileOrder, static_cast<uint8_t>((t / 16) << 4 | (15 - t % 16)), t);
  }
  b.SetByte(f::kEntryEffect, 1);
  b.SetByte(f::kExitEffect, 1);
  return b;
}

void Script(IntroBuilder& b, const ScriptWriter& script) {
  b.SetBytes(f::kScrollScript, script.bytes());
}

// WIDTH columns over ROWS rows of a glyph 40 wide: runs of neighbouring offsets from 1 to
// 17 columns long, one run that passes FFFFh, columns that land on others, and 300 columns
// each a run of its own (from 400 on, leftwards).
void ColumnRuns(IntroBuilder& b, uint16_t width, uint16_t rows) {
  b.SetWord(f::kScrollRows, rows);
  b.SetWord(f::kGlyphWidth, 40);
  b.SetWord(f::kScrollColumns, width);
  for (uint32_t r = 1; r < rows; ++r) b.SetWord(f::kRowSteps, 320, r);
  uint32_t offset = 130 * 320, left = 0, length = 1;
  for (uint32_t c = 0; c < width; ++c) {
    if (c < 300) {
      if (left == 0) {
        left = length = length % 17 + 1;
        offset += 320 + 7;  // the next run: a row down, a gap of 6 pixels
      }
      b.SetWord(f::kColumnOffsets, static_cast<uint16_t>(offset++), c);
      --left;
    } else if (c < 400) {
      b.SetWord(f::kColumnOffsets, static_cast<uint16_t>(0xFFC0 + (c - 300)), c);
    } else {
      b.SetWord(f::kColumnOffsets, static_cast<uint16_t>(170 * 320 + 700 - c), c);
    }
  }
  Script(b, ScriptWriter().Text("RUNS ").SpeedUp(3).Text("OF COLUMNS ").SpeedDown(3).Restart());
}

using Change = std::function<void(IntroBuilder&)>;

IntroBuilder With(const Change& change) {
  IntroBuilder b = Base();
  change(b);
  return b;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_engine_fixtures DIR\n");
    return 64;
  }
  const std::filesystem::path folder = argv[1];
  std::filesystem::create_directories(folder);
  const pc::TextFont* font = &pc::TextFont::BuiltIn();
  const auto effects = [](int pre, int entry, int exit) {
    return [=](IntroBuilder& b) {
      b.SetByte(f::kPreEffect, static_cast<uint8_t>(pre));
      b.SetByte(f::kEntryEffect, static_cast<uint8_t>(entry));
      b.SetByte(f::kExitEffect, static_cast<uint8_t>(exit));
      Script(b, ScriptWriter().Text("EFFECTS ").Restart());
    };
  };
  const auto slides = [](uint16_t in, uint16_t out, int16_t speed) {
    return [=](IntroBuilder& b) {
      b.SetByte(f::kEntryEffect, 4);
      b.SetByte(f::kExitEffect, 4);
      b.SetWord(f::kEntrySlideSpeed, in);
      b.SetWord(f::kExitSlideSpeed, out);
      b.SetWord(f::kScrollSpeed, static_cast<uint16_t>(speed));
      Script(b, ScriptWriter().Text("SLIDES ").Restart());
    };
  };
  const std::vector<std::pair<std::string, std::vector<uint8_t>>> files = {
      {"standard", IntroBuilder().Build()},
      {"built-in", formats::BuildDemoIntro(font)},
      {"fades", With(effects(2, 2, 2)).Build()},
      {"fades-short", With([&](IntroBuilder& b) {
                        effects(2, 2, 2)(b);
                        b.SetByte(f::kFadeOutSteps, 20);
                        b.SetByte(f::kFadeInSteps, 10);
                      }).Build()},
      {"tiles", With(effects(1, 3, 3)).Build()},
      {"none", With(effects(1, 5, 1)).Build()},
      {"slides-1-1", With(slides(1, 1, 1)).Build()},
      {"slides-8-128", With(slides(8, 128, 3)).Build()},
      {"slides-400-500", With(slides(400, 500, 5)).Build()},
      {"largest-scroller",
       With([](IntroBuilder& b) {
         // (385 + 255) x 50 = 32,000 bytes, the whole buffer; columns over two screen
         // rows and beyond the screen's end.
         b.SetWord(f::kScrollRows, 50);
         b.SetWord(f::kGlyphWidth, 255);
         b.SetWord(f::kScrollColumns, 385);
         for (uint32_t r = 1; r < 50; ++r) b.SetWord(f::kRowSteps, 320, r);
         for (uint32_t c = 0; c < 385; ++c)
           b.SetWord(f::kColumnOffsets, static_cast<uint16_t>(150 * 320 + c * 3 % 700), c);
         for (uint32_t g = 0; g < 256; ++g)
           b.SetWord(f::kGlyphOffsets, static_cast<uint16_t>(g * 3), g);
         Script(b,
                ScriptWriter().Text("AB").SpeedUp(40).Text("CD").SpeedDown(20).Text("E").Restart());
       }).Build()},
      // Within the buffer's field, with room behind it for a table of the runs, and without.
      {"column-runs", With([](IntroBuilder& b) { ColumnRuns(b, 700, 40); }).Build()},
      {"column-runs-no-room", With([](IntroBuilder& b) { ColumnRuns(b, 700, 43); }).Build()},
      // A colour range the file defines itself, which the script's removals take away.
      {"file-range", With([](IntroBuilder& b) {
                       b.SetWord(f::kLastRange, 0);
                       b.SetWord(f::kRangeDacStart, 150);
                       b.SetWord(f::kRangeStart3, 450);
                       b.SetWord(f::kRangeEnd3, 600);
                       b.SetWord(f::kRangeBytes, 150);
                       b.SetWord(f::kRangeDelay, 1);
                       Script(b, ScriptWriter()
                                     .Text("FILE RANGE ")
                                     .RemoveRangeRestore()
                                     .Text("GONE ")
                                     .DefineRange(150, 200, 0)
                                     .Text("BACK ")
                                     .RemoveRange()
                                     .Restart());
                     }).Build()},
      {"twenty-ranges", With([](IntroBuilder& b) {
                          ScriptWriter s;
                          for (int k = 0; k < 20; ++k)
                            s.DefineRange(static_cast<uint8_t>(k * 12),
                                          static_cast<uint8_t>(k * 12 + 12 + k % 3),
                                          static_cast<uint8_t>(k * 13 % 7));
                          s.Text("TWENTY RANGES   ");
                          for (int k = 0; k < 20; ++k) {
                            if (k % 2)
                              s.RemoveRange();
                            else
                              s.RemoveRangeRestore();
                            s.Text("-");
                          }
                          Script(b, s.Text("   ").Restart());
                        }).Build()},
      {"script-commands", With([](IntroBuilder& b) {
                            b.SetByte(f::kEntryEffect, 2);
                            Script(b, ScriptWriter()
                                          .Text("GO ")
                                          .SpeedUp()
                                          .Text("FAST\xFE\xE8 ")
                                          .SpeedDown(2)
                                          .Text("STILL\x50")
                                          .SpeedUp()
                                          .DefineRange(16, 32, 0)
                                          .DefineRange(40, 41, 3)
                                          .DefineRange(100, 140, 255)
                                          .Text("CYCLE ")
                                          .CopyPalette(0, 16, 240)
                                          .Text("COPY ")
                                          .RemoveRangeRestore()
                                          .Text("BACK ")
                                          .RemoveRange()
                                          .RemoveRange()
                                          .CopyPalette(200, 255, 1)
                                          .Text("\xF4\xF9\xFF ")
                                          .Restart());
                          }).Build()},
  };
  for (const auto& [name, bytes] : files)
    if (!testing_support::WriteBytes(folder / (name + ".exe"), bytes)) {
      std::fprintf(stderr, "make_engine_fixtures: %s: cannot write\n", name.c_str());
      return 73;
    }
  return 0;
}
