// The picture of a file of either kind, and its thumbnail, read back by netpbm's decoder.

#include "host/picture/program_picture.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "formats/intro/intro_builder.hpp"
#include "formats/mz_writer.hpp"
#include "formats/showpic/showpic_builder.hpp"
#include "host/picture/thumbnail.hpp"
#include "tests/support/picture_fixtures.hpp"
#include "tests/support/ppm.hpp"
#include "tests/support/run_program.hpp"
#include "tests/support/temp_dir.hpp"

namespace host {
namespace {

using testing_support::TempDir;

// An intro whose pixels and 6-bit palette differ everywhere they could be mixed up.
formats::IntroBuilder PatternedIntro() {
  formats::IntroBuilder intro;
  std::vector<uint8_t> pixels(64000), palette(768);
  // Seven is odd, so 256 neighbouring pixels in a row take all 256 values. A row of 320 moves the
  // value on by 2240 + 1, which is 193 modulo 256, so each row starts at another index than the
  // one above and a shifted or repeated row shows up.
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 7 + i / 320);
  // The remainder keeps each level in the DAC's range of 0 to 63. Colour 0 gets 0, 5, 10 and
  // colour 1 gets 15, 20, 25, so swapped components or a palette read one byte off give other
  // colours.
  for (std::size_t i = 0; i < palette.size(); ++i) palette[i] = static_cast<uint8_t>((i * 5) % 64);
  intro.SetBytes(intro::field::kPicturePixels, pixels);
  intro.SetBytes(intro::field::kPicturePalette, palette);
  return intro;
}

pc::MzExecutable Parse(const std::vector<uint8_t>& file) {
  auto exe = pc::ParseMzExecutable(file);
  EXPECT_TRUE(exe.has_value());
  return *exe;
}

TEST(ProgramPicture, IntroGivesItsPictureSegmentInDacColours) {
  const formats::IntroBuilder intro = PatternedIntro();
  const std::vector<uint8_t> file = intro.Build();
  const auto picture = ProgramPicture::Open(Parse(file));
  ASSERT_TRUE(picture.has_value()) << picture.error().message;
  EXPECT_EQ(picture->kind(), formats::ProgramKind::kIntro);
  EXPECT_EQ(picture->form().width, 320);
  EXPECT_EQ(picture->form().height, 200);
  // Level 21 (010101b) is 01010101b: the two high bits repeat below, as the DAC shows it.
  for (std::size_t i : {0u, 1u, 77u, 255u}) {
    // This repeats the formula of PatternedIntro's palette and has to change with it. For colour 1
    // the levels 15, 20 and 25 become 60, 81 and 101.
    const auto level = [&](std::size_t k) {
      return pc::DacLevelTo8Bit(static_cast<uint8_t>((k * 5) % 64));
    };
    EXPECT_EQ(picture->form().colours[i],
              (pc::Rgb{level(3 * i), level(3 * i + 1), level(3 * i + 2)}))
        << i;
  }
  const auto pixels = intro.Bytes(intro::field::kPicturePixels);
  int y = 0;
  picture->Decode([&](std::span<const uint8_t> row) {
    EXPECT_TRUE(std::equal(row.begin(), row.end(), pixels.begin() + y * 320)) << "row " << y;
    ++y;
    return true;
  });
  // Comparing rows says nothing about rows that never arrive; the count catches a Decode that
  // stops early.
  EXPECT_EQ(y, 200);
  // Row 0 alone already holds index 255, since its first 256 pixels run through all values.
  EXPECT_EQ(picture->HighestIndex(), 255);
}

TEST(ProgramPicture, RefusesOtherProgramsAndUnextractablePictures) {
  formats::MzLayout layout;
  // The file is a well-formed MZ program, so Parse takes it and the refusal has to come from Open.
  const std::vector<uint8_t> plain =
      formats::WriteMzExecutable(layout, std::vector<uint8_t>(600, 0x90));
  const auto other = ProgramPicture::Open(Parse(plain));
  ASSERT_FALSE(other.has_value());
  EXPECT_NE(other.error().message.find("neither an intro nor a self-displaying picture"),
            std::string::npos);

  formats::ShowpicBuilder no_lines;
  no_lines.SetIndexedPicture(testing_support::Pattern(8, 4, 8), 8);
  // The zero height goes in after the picture, so that the file is still one of a known kind and
  // only this field stands in the way of extraction.
  ASSERT_TRUE(no_lines.Set("height", 0, 0).has_value());
  const auto refused = ProgramPicture::Open(Parse(no_lines.Build()));
  ASSERT_FALSE(refused.has_value());
  EXPECT_NE(refused.error().message.find("height is 0"), std::string::npos);
}

TEST(ProgramPicture, ScreenSizedPicturesFillFourThreeOthersShowAsOnTheVga) {
  // The pixel height is relative to a pixel's width. A picture of a screen's size fills 4:3, so
  // 640 by 200 is shown 480 units high and each pixel is 480 / 200 = 2.4. A picture of 100 by 37
  // fills no screen, and there the depth decides: 1.2 with 8 bits, 1.0 with 2.
  struct Case {
    uint16_t width, height;
    int16_t depth;
    double pixel_height;
  } cases[] = {
      {320, 200, 8, 1.2},         {320, 200, 4, 1.2},  // the size of mode 13h, whatever the depth
      {640, 350, 4, 480.0 / 350}, {640, 200, 1, 2.4}, {720, 348, 1, 540.0 / 348},
      {640, 480, 4, 1.0},         {100, 37, 8, 1.2},  {100, 37, 2, 1.0},
  };
  for (const Case& c : cases) {
    formats::ShowpicBuilder builder;
    builder.SetIndexedPicture(testing_support::Pattern(c.width, c.height, c.depth), c.depth);
    const auto picture = ProgramPicture::Open(Parse(builder.Build()));
    ASSERT_TRUE(picture.has_value()) << picture.error().message;
    EXPECT_NEAR(picture->pixel_height(), c.pixel_height, 1e-9) << c.width << "x" << c.height;
  }
}

TEST(Thumbnail, FitsTheShownSizeIntoTheSquareWithoutEnlarging) {
  // The height is stretched first, then both sides shrink by one factor. 320 by 200 is shown as
  // 320 by 240, and 256 / 320 makes that 256 by 192. For 200 by 4000 the width comes to 12.8 and
  // is rounded to 13.
  struct Case {
    int width, height;
    double pixel_height;
    int max_side;
    PictureSize size;
  } cases[] = {
      {320, 200, 1.2, 256, {256, 192}},   // 4:3
      {320, 200, 1.2, 1024, {320, 240}},  // shown size fits: only its shape changes
      {640, 480, 1.0, 128, {128, 96}},   {100, 37, 1.0, 256, {100, 37}},
      {200, 4000, 1.0, 256, {13, 256}},  {16384, 1, 1.0, 256, {256, 1}},  // never below 1
      {320, 200, 1.2, 1, {1, 1}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ThumbnailSize(c.width, c.height, c.pixel_height, c.max_side), c.size)
        << c.width << "x" << c.height << " in " << c.max_side;
}

// A picture of black and white pixels one by one, and its PNG thumbnail read back by pngtopnm.
TEST(Thumbnail, AveragesAreasInLinearLightAndWritesThePng) {
  const TempDir dir;
  formats::IndexedImage checker{64, 64, {}};
  // The left half alternates between colours 0 and 1, the right half is all colour 2. Shrunk to 16
  // by 16, each thumbnail pixel covers a block of 4 by 4, which on the left holds eight black and
  // eight white pixels. The border at column 32 falls exactly between thumbnail columns 7 and 8,
  // so no block mixes the halves.
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x)
      checker.pixels.push_back(static_cast<uint8_t>(x >= 32 ? 2 : (x + y) % 2));
  formats::ShowpicBuilder builder;
  builder.SetIndexedPicture(checker, 2);
  std::vector<uint8_t> palette(768, 0);
  for (int k = 0; k < 3; ++k) palette[3 + k] = 255;  // 1 white
  palette[6] = 200;                                  // 2 a red
  builder.SetPalette(palette);
  const std::vector<uint8_t> file = builder.Build();
  const auto picture = ProgramPicture::Open(Parse(file));
  ASSERT_TRUE(picture.has_value());

  const Thumbnail thumbnail = MakeThumbnail(*picture, 16);
  const auto png = dir.path() / "thumb.png";
  ASSERT_TRUE(WriteRgbPng(png, thumbnail.image).has_value());
  const auto ppm =
      testing_support::ReadPpmFrom("pngtopnm " + testing_support::ShellQuote(png.string()));
  ASSERT_EQ(ppm.width, 16);
  ASSERT_EQ(ppm.height, 16);
  // The loop below takes pointers into this buffer, so a wrong size has to end the test here.
  ASSERT_EQ(ppm.rgb.size(), 16u * 16 * 3);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const uint8_t* p = &ppm.rgb[(static_cast<std::size_t>(y) * 16 + x) * 3];
      // Half black, half white is half the light: 188 in sRGB, not the 128 of averaging codes.
      const pc::Rgb expected = x < 8 ? pc::Rgb{188, 188, 188} : pc::Rgb{200, 0, 0};
      EXPECT_EQ((pc::Rgb{p[0], p[1], p[2]}), expected) << x << "," << y;
    }

  // At its own size a picture comes out as its colours, exactly.
  const Thumbnail same = MakeThumbnail(*picture, 256);
  // The limit of 256 must not enlarge the picture. Only at the width of 64 does thumbnail pixel i
  // stand for picture pixel i, as the loop assumes.
  ASSERT_EQ(same.image.width, 64);
  for (std::size_t i = 0; i < checker.pixels.size(); ++i) {
    const uint8_t index = checker.pixels[i];
    const uint8_t* p = &same.image.rgb[i * 3];
    ASSERT_EQ((pc::Rgb{p[0], p[1], p[2]}),
              (pc::Rgb{palette[3u * index], palette[3u * index + 1], palette[3u * index + 2]}))
        << i;
  }
}

}  // namespace
}  // namespace host
