// PCX files as netpbm's ppmtopcx makes them, in every form DecodePcx reads, decoded to the
// pixels pcxtoppm gives them, and the showpic pictures made of them shown as pcxtoppm shows
// the original (read back through our PCX writer).

#include "formats/showpic/pcx_decode.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "formats/showpic/pcx_convert.hpp"
#include "formats/showpic/viewer_layout.hpp"
#include "tests/support/netpbm_pcx.hpp"
#include "tests/support/ppm.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

namespace f = showpic::field;
using Bytes = std::vector<uint8_t>;
using testing_support::Pcxtoppm;
using testing_support::Ppm;
using testing_support::Ppmtopcx;
using testing_support::TempDir;

// `colours` colours, each with different components, in a pattern with runs and neighbours
// that differ.
Ppm Picture(int width, int height, int colours) {
  Ppm ppm{width, height, {}};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Columns 8 to 19 take y alone, so each row holds a run of 12 equal pixels there. Elsewhere
      // the index steps by 7 + y from one pixel to the next, modulo `colours`.
      const int i = (x >= 8 && x < 20 ? y : x * 7 + y * 3 + x * y) % colours;
      // The casts wrap red and the remainders bound green and blue: i = 20 gives 343 - 256 = 87,
      // 250 - 60 = 190 and 1780 % 256 = 244. Red repeats only after 256 indices and green after
      // 251, so the 300 colours used below still differ from each other.
      ppm.rgb.insert(ppm.rgb.end(),
                     {static_cast<uint8_t>(i * 17 + 3), static_cast<uint8_t>(250 - i * 3 % 251),
                      static_cast<uint8_t>(i * 89 % 256)});
    }
  return ppm;
}

// What our decoding shows: the palette's colours, or the red, green and blue.
Ppm Shown(const formats::PcxPicture& picture) {
  if (const auto* rgb = std::get_if<formats::RgbPicture>(&picture))
    return {rgb->width, rgb->height, rgb->rgb};
  // With just two forms tested for, a picture that is not RGB must be a palette one; std::get
  // would throw on anything else.
  const auto& indexed = std::get<formats::PalettePicture>(picture);
  Ppm ppm{indexed.image.width, indexed.image.height, {}};
  // Three palette bytes belong to each index: pixel 5 takes bytes 15 to 17. The product is an int,
  // so high indices do not wrap at 256.
  for (const uint8_t p : indexed.image.pixels)
    ppm.rgb.insert(ppm.rgb.end(), indexed.palette.begin() + 3 * p,
                   indexed.palette.begin() + 3 * p + 3);
  return ppm;
}

void ExpectSamePicture(const Ppm& ours, const Ppm& theirs) {
  // Two empty pictures would otherwise compare equal. The ASSERT leaves only this function, so the
  // calling test carries on.
  ASSERT_FALSE(theirs.rgb.empty()) << "pcxtoppm read nothing";
  EXPECT_EQ(ours.width, theirs.width);
  EXPECT_EQ(ours.height, theirs.height);
  EXPECT_EQ(ours.rgb, theirs.rgb);
}

// The showpic picture made of `pcx` at `depth`, written as a PCX file again.
Bytes ThroughShowpic(const Bytes& pcx, int16_t depth) {
  const auto showpic = formats::PcxToShowpic(pcx, depth);
  if (!showpic) {
    // ASSERT macros need a void function, so the failure is recorded by hand and empty bytes go
    // back to the caller.
    ADD_FAILURE() << showpic.error().message;
    return {};
  }
  const auto back = formats::ShowpicToPcx(showpic->Build());
  // A writer error is not reported here; it reaches the caller only as an empty file.
  return back ? *back : Bytes{};
}

TEST(PcxDecodeWithNetpbm, ReadsEveryFormOfPpmtopcxAsPcxtoppmDoes) {
  const Ppm camo = testing_support::ReadPpmFrom("ppmpat -camo 61 23");  // 40 colours
  // Picture's first two colours are not black and white, so the 1-bit form needs its own source;
  // two other colours are expected at depth 4.
  const Ppm checks = testing_support::ReadPpmFrom("pbmmake -gray 19 6 | ppmtoppm");
  struct Case {
    std::string what, options;
    Ppm picture;
    int16_t depth;  // the depth the form gives; 0 for 24-bit colour
  };
  // Most widths leave a line ending inside a byte: 37 pixels of 2 bits are 74 bits, two into the
  // tenth byte. The 320-pixel case fills its 80 bytes exactly.
  const Case cases[] = {
      {"the CGA's four colours", "-packed", Picture(320, 200, 4), 2},
      {"three colours packed", "-packed", Picture(37, 5, 3), 2},
      {"sixteen colours packed", "-packed", Picture(37, 5, 16), 4},
      {"nine colours packed", "-packed", Picture(22, 4, 9), 4},
      {"two colours packed", "-packed", Picture(19, 3, 2), 4},
      {"black and white", "-packed", checks, 1},
      {"24-bit, many colours", "-24bit", Picture(43, 7, 300), 0},
      {"24-bit, few colours", "-24bit", Picture(44, 6, 5), 0},
      {"24-bit camouflage", "-24bit", camo, 0},
      {"8 bits of camouflage", "-8bit", camo, 8},
      {"three planes", "-planes 3", Picture(43, 7, 6), 3},
      {"two planes", "-planes 2", Picture(9, 4, 4), 2},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_FALSE(c.picture.rgb.empty()) << "netpbm made no picture";
    const Bytes pcx = Ppmtopcx(dir, c.picture, c.options);
    const auto decoded = formats::DecodePcx(pcx);
    ASSERT_TRUE(decoded.has_value()) << decoded.error().message;
    // The reference is netpbm's reading of the same file, not the picture that went in.
    const Ppm theirs = Pcxtoppm(dir, pcx);
    ExpectSamePicture(Shown(*decoded), theirs);
    // Even five colours must stay RGB when stored as 24-bit. These cases stop here because
    // PcxToShowpic refuses such files without a palette.
    if (c.depth == 0) {
      EXPECT_TRUE(std::holds_alternative<formats::RgbPicture>(*decoded));
      continue;
    }
    ASSERT_TRUE(std::holds_alternative<formats::PalettePicture>(*decoded));
    EXPECT_EQ(std::get<formats::PalettePicture>(*decoded).depth, c.depth);
    ExpectSamePicture(Pcxtoppm(dir, ThroughShowpic(pcx, formats::kDepthFromPcx)), theirs);
  }
}

TEST(PcxDecodeWithNetpbm, PackedPixelsTakeTheHeaderPaletteAsPcxtoppmDoes) {
  // Entries 0-15 at 16 in the header. pcxtoppm shows the standard palette for 2 bits a pixel
  // when entries 0-7 are one colour, and for 4 bits when they are all black (-stdpalette
  // gives that without looking at the header).
  const auto colours = [](std::vector<uint8_t> first, std::size_t entries, uint8_t rest) {
    // Capturing by copy keeps the colour and counts alive after `colours` returns, since the edits
    // run later from the table.
    return [=](Bytes& pcx) {
      // The fill must come first, as it covers all 16 entries, bytes 16 to 63. With 5 entries of
      // {9, 8, 7} and rest 0, bytes 16 to 30 then repeat 9, 8, 7 and 31 to 63 stay 0.
      std::fill_n(pcx.begin() + 16, 48, rest);
      for (std::size_t i = 0; i < 3 * entries; ++i) pcx[16 + i] = first[i % 3];
    };
  };
  struct Case {
    std::string what;
    int colours;  // 4: 2 bits a pixel; 16: 4 bits
    std::function<void(Bytes&)> edit;
    std::string pcxtoppm_options;
  };
  // Eight alike and five alike sit on either side of the 2-bit rule: with five, entries 5 to 7 are
  // black, so the header's colours count and all four pixel values show as {9, 8, 7}.
  const Case cases[] = {
      {"2 bits, no palette", 4, colours({0, 0, 0}, 16, 0), ""},
      {"2 bits, one colour", 4, colours({9, 8, 7}, 16, 9), ""},
      {"2 bits, eight alike", 4, colours({9, 8, 7}, 8, 200), ""},
      {"2 bits, five alike", 4, colours({9, 8, 7}, 5, 0), ""},
      {"4 bits, no palette", 16, colours({0, 0, 0}, 16, 0), "-stdpalette"},
      {"4 bits, one colour", 16, colours({200, 0, 0}, 16, 0), ""},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes pcx = Ppmtopcx(dir, Picture(33, 5, c.colours), "-packed");
    // Byte 3 of a PCX header is the bits per pixel; another form would make the palette edit test
    // something else.
    ASSERT_EQ(pcx[3], c.colours == 4 ? 2 : 4);
    c.edit(pcx);
    const auto decoded = formats::DecodePcx(pcx);
    ASSERT_TRUE(decoded.has_value()) << decoded.error().message;
    const auto in = dir.Write("edited.pcx", pcx);
    const Ppm theirs =
        testing_support::ReadPpmFrom("pcxtoppm " + c.pcxtoppm_options + " '" + in.string() + "'");
    ExpectSamePicture(Shown(*decoded), theirs);
    // This reading passes no options, so the colours must come out right without -stdpalette, even
    // where `theirs` used it.
    ExpectSamePicture(Pcxtoppm(dir, ThroughShowpic(pcx, formats::kDepthFromPcx)), theirs);
  }
}

TEST(PcxDecodeWithNetpbm, PackedPixelsTakeTheDepthsTheyFit) {
  TempDir dir;
  const Bytes four = Ppmtopcx(dir, Picture(40, 4, 4), "-packed");
  const Ppm theirs = Pcxtoppm(dir, four);
  // Indices 0 to 3 need two bits, so each of these depths has room, and the extra bits must change
  // neither pixels nor colours.
  for (const int16_t depth : {2, 3, 4, 8}) {
    SCOPED_TRACE("depth " + std::to_string(depth));
    const auto showpic = formats::PcxToShowpic(four, depth);
    ASSERT_TRUE(showpic.has_value()) << showpic.error().message;
    EXPECT_EQ(showpic->Word(f::kDepth), depth);
    ExpectSamePicture(Pcxtoppm(dir, ThroughShowpic(four, depth)), theirs);
  }
  // One bit holds only indices 0 and 1.
  const auto refused = formats::PcxToShowpic(four, 1);
  ASSERT_FALSE(refused.has_value());
  EXPECT_NE(refused.error().message.find("more than depth 1 holds"), std::string::npos);
}

TEST(PcxDecode, TwentyFourBitPicturesNeedAPaletteForPcxToShowpic) {
  TempDir dir;
  // Three colours would fit a palette easily; the refusal depends on the 24-bit form, not on the
  // number of colours.
  const auto refused = formats::PcxToShowpic(Ppmtopcx(dir, Picture(8, 2, 3), "-24bit"));
  ASSERT_FALSE(refused.has_value());
  EXPECT_NE(refused.error().message.find("24-bit colour (3 planes of 8 bits): its colours need"),
            std::string::npos)
      << refused.error().message;
}

}  // namespace
