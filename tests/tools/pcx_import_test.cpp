// 24-bit PCX files from netpbm's ppmtopcx made into showpic pictures through the kit's
// quantiser, read back through our PCX writer by pcxtoppm, and picture-tool from-pcx's
// --dither.

#include "tools/kit/pcx_import.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "formats/showpic/viewer_layout.hpp"
#include "tests/support/netpbm_pcx.hpp"
#include "tests/support/ppm.hpp"
#include "tests/support/run_program.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

namespace f = showpic::field;
namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using testing_support::Ppm;
using testing_support::Ppmtopcx;
using testing_support::TempDir;
using tools::kit::Dither;

// `colours` colours in runs and single pixels, or (0) a smooth picture of thousands.
Ppm Picture(int width, int height, int colours) {
  Ppm ppm{width, height, {}};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // The smooth picture divides by width - 1 and height - 1, so both sides must be at least 2.
      // Red then climbs from 0 to 255 across a row and green from 0 to 255 down a column, while
      // blue wraps at 256.
      if (colours == 0) {
        ppm.rgb.insert(ppm.rgb.end(), {static_cast<uint8_t>(x * 255 / (width - 1)),
                                       static_cast<uint8_t>(y * 255 / (height - 1)),
                                       static_cast<uint8_t>((x * 3 + y * 5) % 256)});
        continue;
      }
      // Columns 8 to 19 take their index from the row alone, which makes a run of twelve equal
      // pixels; elsewhere the index moves by 7 + y per column before the remainder is taken.
      const int i = (x >= 8 && x < 20 ? y : x * 7 + y * 3 + x * y) % colours;
      // 37 is odd, so i * 37 % 256 differs for every i below 256 and red alone keeps the colours
      // apart. The remainder binds before the subtraction, so green stays in 0..250. Index 1 gives
      // 37, 247, 89.
      ppm.rgb.insert(ppm.rgb.end(),
                     {static_cast<uint8_t>(i * 37 % 256), static_cast<uint8_t>(250 - i * 3 % 251),
                      static_cast<uint8_t>(i * 89 % 256)});
    }
  return ppm;
}

// The default, depth 0 with an empty picture, is what a failed conversion returns.
struct Shown {
  int16_t depth = 0;
  Ppm picture;  // as pcxtoppm reads the showpic picture written as a PCX file
};

// Goes from PCX to showpic, back to PCX and through pcxtoppm to plain pixels, so the result is
// judged by an independent reader. A failed conversion is recorded as a test failure, and the
// empty result then fails the caller's comparisons as well.
Shown ShowpicOf(const TempDir& dir, const Bytes& pcx, int16_t depth, Dither dither) {
  const auto showpic = tools::kit::ShowpicFromPcx(pcx, depth, dither);
  if (!showpic) {
    ADD_FAILURE() << showpic.error().message;
    return {};
  }
  const auto back = formats::ShowpicToPcx(showpic->Build());
  if (!back) {
    ADD_FAILURE() << back.error().message;
    return {};
  }
  // Every call reuses this file name, so the picture has to be read back before the next call
  // writes over it.
  const auto path = dir.Write("back.pcx", *back);
  return {static_cast<int16_t>(showpic->Word(f::kDepth)),
          testing_support::ReadPpmFrom("pcxtoppm '" + path.string() + "'")};
}

std::size_t ColourCount(const Ppm& ppm) {
  std::set<uint32_t> colours;
  // Testing i + 2 against the size, rather than subtracting from the size, keeps an empty picture
  // from wrapping the unsigned arithmetic.
  for (std::size_t i = 0; i + 2 < ppm.rgb.size(); i += 3)
    colours.insert(uint32_t{ppm.rgb[i]} << 16 | uint32_t{ppm.rgb[i + 1]} << 8 | ppm.rgb[i + 2]);
  return colours.size();
}

// How far apart two pictures look: the mean distance of a component between their averages
// over each 8 x 8 block, so that a dither's pattern counts as the colour it makes.
double BlockError(const Ppm& a, const Ppm& b) {
  // Both pictures must have the same dimensions, because one index serves both. Strips narrower
  // than a block at the right and bottom are skipped, and a picture with no whole block would
  // divide zero by zero.
  constexpr int kBlock = 8;
  double sum = 0;
  int blocks = 0;
  for (int by = 0; by + kBlock <= a.height; by += kBlock)
    for (int bx = 0; bx + kBlock <= a.width; bx += kBlock)
      for (int k = 0; k < 3; ++k) {
        int difference = 0;
        for (int y = by; y < by + kBlock; ++y)
          for (int x = bx; x < bx + kBlock; ++x) {
            const std::size_t i = 3 * (static_cast<std::size_t>(y) * a.width + x) + k;
            // Differences are summed with their signs, so that they cancel inside a block. Half 0
            // and half 255 against a flat 128 sums to 8160 - 8192 = -32, an error of 0.5, where a
            // pixel by pixel measure would give about 127.
            difference += a.rgb[i] - b.rgb[i];
          }
        sum += std::abs(difference) / double{kBlock * kBlock};
        ++blocks;
      }
  return sum / blocks;
}

// kNone has to stay first: the test of many colours compares the dithers with the undithered
// picture from the same loop.
constexpr Dither kDithers[] = {Dither::kNone, Dither::kFloydSteinberg, Dither::kOrdered};

TEST(ShowpicFromPcx, TwentyFourBitPicturesWithColoursThatFitComeThroughExactly) {
  struct Case {
    int colours;
    int16_t depth, shown_depth;
  };
  TempDir dir;
  // With no depth asked, 200 colours need depth 8, since depth 4 holds only 16. The other cases
  // fit the palette of the depth they ask for, two of them with no entry to spare in the number of
  // colours allowed.
  for (const Case c :
       {Case{200, formats::kDepthFromPcx, 8}, Case{256, 8, 8}, Case{16, 4, 4}, Case{3, 2, 2}}) {
    const Ppm picture = Picture(45, 7, c.colours);
    // 45 is no multiple of 2, 4 or 8, so at depths below 8 a row's pixels do not fill a whole
    // number of bytes.
    const Bytes pcx = Ppmtopcx(dir, picture, "-24bit");
    // Exact colours leave no error to spread, so each dither must return the same pixels.
    for (const Dither dither : kDithers) {
      SCOPED_TRACE(std::to_string(c.colours) + " colours at depth " + std::to_string(c.depth) +
                   ", dither " + std::to_string(static_cast<int>(dither)));
      const Shown shown = ShowpicOf(dir, pcx, c.depth, dither);
      EXPECT_EQ(shown.depth, c.shown_depth);
      EXPECT_EQ(shown.picture.width, picture.width);
      EXPECT_EQ(shown.picture.rgb, picture.rgb);
    }
  }
}

TEST(ShowpicFromPcx, ManyColoursComeDownToTheDepthsPalette) {
  TempDir dir;
  const Ppm picture = Picture(96, 64, 0);
  ASSERT_GT(ColourCount(picture), 5000u);
  const Bytes pcx = Ppmtopcx(dir, picture, "-24bit");
  struct Case {
    int16_t depth, shown_depth;
    double most_error;  // BlockError from the picture
  };
  // Dithers show the picture's colours more nearly than the nearest colours do, where the
  // palette is small.
  for (const Case c :
       {Case{formats::kDepthFromPcx, 8, 2}, Case{4, 4, 16}, Case{2, 2, 40}, Case{1, 1, 100}}) {
    Ppm undithered;
    for (const Dither dither : kDithers) {
      SCOPED_TRACE("depth " + std::to_string(c.depth) + ", dither " +
                   std::to_string(static_cast<int>(dither)));
      const Shown shown = ShowpicOf(dir, pcx, c.depth, dither);
      EXPECT_EQ(shown.depth, c.shown_depth);
      // BlockError indexes both pictures by the first one's dimensions, so a size mismatch has to
      // end the test here.
      ASSERT_EQ(shown.picture.rgb.size(), picture.rgb.size());
      EXPECT_LE(ColourCount(shown.picture), std::size_t{1} << c.shown_depth);
      const double error = BlockError(shown.picture, picture);
      EXPECT_LT(error, c.most_error);
      if (dither == Dither::kNone) {
        undithered = shown.picture;
      } else {
        EXPECT_NE(shown.picture.rgb, undithered.rgb) << "the dither changed nothing";
        // At depth 8 the dither only has to change something; at depth 4 and below it must cut the
        // block error by more than a tenth.
        if (c.shown_depth <= 4) {
          EXPECT_LT(error, 0.9 * BlockError(undithered, picture));
        }
      }
    }
  }
}

TEST(PictureTool, FromPcxTakesTwentyFourBitPicturesWithTheDitherAsked) {
  TempDir dir;
  const Bytes pcx = Ppmtopcx(dir, Picture(40, 30, 0), "-24bit");
  Bytes thirty_two = pcx;
  // Byte 65 of a PCX header counts the colour planes: four planes of 8 bits make the file claim
  // 32-bit colour, which the tool must refuse.
  thirty_two[65] = 4;
  const std::string in = dir.Write("in.pcx", pcx).string();
  const std::string in32 = dir.Write("in32.pcx", thirty_two).string();
  const std::string out = (dir.path() / "out.exe").string();
  // The expected bytes come from the library itself, so the cases check that the tool passes its
  // options on, including the defaults when --depth or --dither is left out.
  const auto made = [&](int16_t depth, Dither dither) {
    return tools::kit::ShowpicFromPcx(pcx, depth, dither)->Build();
  };
  struct Case {
    std::vector<std::string> args;
    int exit_code;
    std::string err;
    Bytes output;  // empty: none
  };
  const Case cases[] = {
      {{"from-pcx", in, out}, 0, "", made(formats::kDepthFromPcx, Dither::kNone)},
      {{"from-pcx", "--dither", "floyd-steinberg", in, out},
       0,
       "",
       made(formats::kDepthFromPcx, Dither::kFloydSteinberg)},
      {{"from-pcx", "--dither", "ordered", "--depth", "1", in, out},
       0,
       "",
       made(1, Dither::kOrdered)},
      {{"from-pcx", "--dither", "sideways", in, out}, 64, "--dither", {}},
      {{"from-pcx", in32, out}, 65, "in32.pcx: a PCX file of 32-bit colour", {}},
  };
  for (const Case& c : cases) {
    std::string line;
    for (const auto& a : c.args) line += " " + a;
    SCOPED_TRACE("picture-tool" + line);
    // Without this, the output of an earlier case could pass for the output of this one.
    fs::remove(out);
    const auto result = testing_support::RunProgram("picture-tool", c.args);
    EXPECT_EQ(result.exit_code, c.exit_code) << result.err;
    EXPECT_NE(result.err.find(c.err), std::string::npos) << result.err;
    // A refusal is exactly one line on stderr, and a success prints none.
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), c.exit_code == 0 ? 0 : 1);
    if (c.output.empty()) {
      EXPECT_FALSE(fs::exists(out));
    } else {
      const std::string written = testing_support::Contents(out);
      EXPECT_EQ(Bytes(written.begin(), written.end()), c.output);
    }
  }
}

}  // namespace
