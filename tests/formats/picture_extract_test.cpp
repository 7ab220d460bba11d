// The picture extract: every line form read back exactly at the picture's own size, lines as
// the viewer reads them (bytesPerLine against width, runs cut at line and plane ends, C0h
// codes, the 16-bit source offset, data that end early, endless lines), the headers it
// refuses, and PCX files from netpbm's ppmtopcx and to its pcxtoppm agreeing with it.

#include "formats/showpic/picture_extract.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "formats/showpic/pcx_convert.hpp"
#include "formats/showpic/showpic_builder.hpp"
#include "formats/showpic/viewer_layout.hpp"
#include "host/output/output_image.hpp"
#include "tests/support/picture_fixtures.hpp"
#include "tests/support/ppm.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

namespace f = showpic::field;
namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using testing_support::DistinctPalette;
using testing_support::Pattern;
using testing_support::Ppm;
using testing_support::TempDir;

constexpr uint16_t kStored = 0;
constexpr uint16_t kCoded = showpic::kCompressionRle;

formats::ShowpicBuilder Picture(const formats::IndexedImage& image, int depth,
                                uint16_t compression) {
  formats::ShowpicBuilder builder;
  builder.SetPalette(DistinctPalette());
  builder.SetIndexedPicture(image, static_cast<int16_t>(depth), compression);
  return builder;
}

// The extract's lines gathered into one image, as a test can compare it. Every extract here
// also checks that the lines come out whole and that the first pass's highest index is the
// highest the lines hold.
struct Extracted {
  host::IndexedImage image;
  bool data_ended_early = false;
  std::string note;
};

Extracted ExtractImage(std::span<const uint8_t> module) {
  const auto picture = formats::PictureExtract::Open(module);
  if (!picture) {
    ADD_FAILURE() << "refused: " << picture.error().message;
    return {};
  }
  const formats::PictureForm& form = picture->form();
  Extracted out;
  out.image.width = form.width;
  out.image.height = form.height;
  out.image.colours = form.colours;
  const formats::ExtractResult result = picture->Decode([&](std::span<const uint8_t> row) {
    EXPECT_EQ(row.size(), static_cast<std::size_t>(form.width));
    out.image.pixels.insert(out.image.pixels.end(), row.begin(), row.end());
    return true;
  });
  EXPECT_EQ(out.image.pixels.size(),
            static_cast<std::size_t>(form.width) * static_cast<std::size_t>(form.height));
  const uint8_t highest = *std::max_element(out.image.pixels.begin(), out.image.pixels.end());
  EXPECT_EQ(picture->HighestIndex(), highest);
  EXPECT_LE(highest, form.highest_possible_index);
  out.data_ended_early = result.data_ended_early;
  out.note = result.note;
  return out;
}

Extracted Extract(const formats::ShowpicBuilder& builder) {
  return ExtractImage(builder.Image());
}

// A picture from hand-made picture data.
formats::ShowpicBuilder Coded(uint16_t width, uint16_t height, int16_t depth,
                              int16_t bytes_per_line, Bytes data) {
  formats::ShowpicBuilder builder;
  builder.SetPalette(DistinctPalette());
  builder.SetWord(f::kWidth, width);
  builder.SetWord(f::kHeight, height);
  builder.SetWord(f::kDepth, static_cast<uint16_t>(depth));
  builder.SetWord(f::kBytesPerLine, static_cast<uint16_t>(bytes_per_line));
  builder.SetWord(f::kCompression, kCoded);
  builder.SetPictureData(std::move(data));
  return builder;
}

std::string Hex(const Bytes& bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string s;
  for (uint8_t b : bytes)
    s += std::string(s.empty() ? "" : " ") + kDigits[b >> 4] + kDigits[b & 15];
  return s;
}

// ---- Every line form, at the picture's own size ----------------------------------------------

TEST(PictureExtract, EveryLineFormComesBackExactlyWithItsColours) {
  struct Case {
    int depth;
    uint16_t width, height;
  };
  // 700 pixels is wider than any screen line, 520 lines taller than any screen: the extract
  // clips neither.
  const Case cases[] = {{1, 37, 6}, {2, 21, 5},  {3, 13, 4},  {4, 37, 6},
                        {8, 37, 6}, {8, 700, 3}, {4, 9, 520}, {1, 800, 2}};
  const Bytes palette = DistinctPalette();
  for (const uint16_t compression : {kStored, kCoded})
    for (const Case& c : cases) {
      SCOPED_TRACE("depth " + std::to_string(c.depth) + ", " + std::to_string(c.width) + " x " +
                   std::to_string(c.height) + ", compression " + std::to_string(compression));
      const formats::IndexedImage image = Pattern(c.width, c.height, c.depth);
      const Extracted result = Extract(Picture(image, c.depth, compression));
      EXPECT_FALSE(result.data_ended_early);
      EXPECT_EQ(result.note, "");
      EXPECT_EQ(result.image.width, c.width);
      EXPECT_EQ(result.image.height, c.height);
      EXPECT_EQ(result.image.pixels, image.pixels);
      const int entries = c.depth == 1 ? 0 : c.depth <= 4 ? 16 : 256;
      for (int i = 0; i < 256; ++i) {
        const std::size_t at = 3 * static_cast<std::size_t>(i);
        pc::Rgb expected =
            i < entries ? pc::Rgb{palette[at], palette[at + 1], palette[at + 2]} : pc::Rgb{};
        if (c.depth == 1 && i == 1) expected = {0xFF, 0xFF, 0xFF};
        EXPECT_EQ(result.image.colours[static_cast<std::size_t>(i)], expected) << "colour " << i;
      }
    }
}

TEST(PictureExtract, ByteLinesAdvanceByBytesPerLineWhateverTheWidth) {
  // A longer line's extra bytes are skipped; pixels past a shorter line are 0.
  struct Case {
    int16_t depth;
    int16_t bytes_per_line;
  };
  constexpr uint16_t kWidth = 10, kHeight = 3;
  for (const Case c : {Case{8, 13}, Case{8, 6}, Case{8, 0}, Case{1, 3}, Case{1, 1}})
    for (const uint16_t compression : {kStored, kCoded}) {
      SCOPED_TRACE("depth " + std::to_string(c.depth) + ", bytesPerLine " +
                   std::to_string(c.bytes_per_line) + ", compression " +
                   std::to_string(compression));
      const auto line_bytes = static_cast<std::size_t>(c.bytes_per_line);
      Bytes lines;
      for (std::size_t i = 0; i < line_bytes * kHeight; ++i)
        lines.push_back(static_cast<uint8_t>(i * 37 + 5));
      formats::ShowpicBuilder builder;
      builder.SetPicture({kWidth, kHeight, c.bytes_per_line, c.depth, compression}, lines);
      Bytes expected;
      for (std::size_t y = 0; y < kHeight; ++y)
        for (std::size_t x = 0; x < kWidth; ++x) {
          const uint8_t* line = lines.data() + y * line_bytes;
          if (c.depth == 8)
            expected.push_back(x < line_bytes ? line[x] : 0);
          else
            expected.push_back(x / 8 < line_bytes ? (line[x / 8] >> (7 - x % 8)) & 1 : 0);
        }
      if (compression == kCoded && line_bytes == 0)
        builder.SetPictureData({0x11, 0x22, 0x33});  // the viewer reads one code a line
      const Extracted result = Extract(builder);
      EXPECT_EQ(result.image.pixels, expected);
      EXPECT_FALSE(result.data_ended_early) << result.note;
    }
}

// ---- The line coding as the viewer reads it ------------------------------------------------

TEST(PictureExtract, CodesAreReadAsTheViewerReadsThem) {
  struct Case {
    std::string what;
    uint16_t width, height;
    int16_t depth;
    Bytes data;
    Bytes pixels;
  };
  const Case cases[] = {
      {"a C0h code consumes two bytes and stands for nothing",
       5,
       2,
       8,
       {0xC0, 0x55, 0x01, 0x02, 0xC3, 0x07, 0xC0, 0x00, 0xC5, 0x09},
       {1, 2, 7, 7, 7, 9, 9, 9, 9, 9}},
      {"a run past the line's end is cut; the next line starts after it",
       3,
       2,
       8,
       {0xC5, 0x09, 0x01, 0x02, 0x03, 0x04},
       {9, 9, 9, 1, 2, 3}},
      {"a byte of C0h or more is a run of one", 2, 1, 8, {0xC1, 0xC5, 0xC1, 0xFF}, {0xC5, 0xFF}},
      // Two planes of one byte: plane 0's run of 3 is cut to its byte, plane 1 begins with a
      // fresh code.
      {"a run never spills into the next plane",
       8,
       1,
       2,
       {0xC3, 0xFF, 0x0F},
       {1, 1, 1, 1, 3, 3, 3, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what + ": " + Hex(c.data));
    const Extracted result =
        Extract(Coded(c.width, c.height, c.depth, static_cast<int16_t>(c.width), c.data));
    EXPECT_EQ(result.image.pixels, c.pixels);
    EXPECT_FALSE(result.data_ended_early);
  }
}

// A line of count-0 codes no longer reads on to its segment's end: it is cut after twice
// its length and the spare, long before its offset could pass FFFFh and wrap.
TEST(PictureExtract, CountZeroCodesAreCutBeforeTheirOffsetWraps) {
  // 16 pixels a line. Line 0: 8 literals L, four C0h codes (8 bytes), 8 literals Z: 24 bytes.
  // Line 1: 16 literals A. Line 2: 32,756 C0h codes, which would reach offset FFFFh and wrap
  // back onto Z; cut after 96 code bytes, it draws nothing.
  Bytes data, row0, row1;
  for (int i = 0; i < 8; ++i) data.push_back(static_cast<uint8_t>(0x10 + i));
  for (int i = 0; i < 4; ++i) data.insert(data.end(), {0xC0, 0xEE});
  for (int i = 0; i < 8; ++i) data.push_back(static_cast<uint8_t>(0x20 + i));
  for (int i = 0; i < 16; ++i) data.push_back(static_cast<uint8_t>(0x40 + i));
  for (int i = 0; i < 32756; ++i) data.insert(data.end(), {0xC0, 0xEE});
  for (int i = 0; i < 16; ++i) {
    row0.push_back(static_cast<uint8_t>(i < 8 ? 0x10 + i : 0x20 + i - 8));
    row1.push_back(static_cast<uint8_t>(0x40 + i));
  }
  const Extracted result = Extract(Coded(16, 3, 8, 16, data));
  Bytes expected = row0;
  expected.insert(expected.end(), row1.begin(), row1.end());
  expected.resize(48, 0);
  EXPECT_EQ(result.image.pixels, expected);
  EXPECT_FALSE(result.data_ended_early) << result.note;
  EXPECT_NE(result.note.find("1 line's codes run on past twice"), std::string::npos) << result.note;
  EXPECT_NE(result.note.find("first: line 3"), std::string::npos) << result.note;
}

TEST(PictureExtract, ALineWhoseCodesNeverEndIsCutAndNamed) {
  // Line 0: 16 literals. Then nothing but C0h codes: each later line reads twice its length
  // and the spare in them, draws nothing and is cut there; the next starts after them.
  Bytes data, l;
  for (int i = 0; i < 16; ++i) l.push_back(static_cast<uint8_t>(0x30 + i));
  data = l;
  for (int i = 0; i < 40000; ++i) data.insert(data.end(), {0xC0, 0x77});
  const Extracted result = Extract(Coded(16, 4, 8, 16, data));
  Bytes expected = l;
  expected.resize(64, 0);
  EXPECT_EQ(result.image.pixels, expected);
  EXPECT_FALSE(result.data_ended_early);
  EXPECT_NE(result.note.find("3 lines' codes run on past twice the line's length"),
            std::string::npos)
      << result.note;
  EXPECT_NE(result.note.find("first: line 2"), std::string::npos) << result.note;
}

// ---- Data ending early -------------------------------------------------------------------

TEST(PictureExtract, DataEndingEarlyReadAsZerosAndAreReported) {
  // Cut 1 byte into line 2 (of 4): lines 0 and 1 stay, the rest of the picture is what
  // zero bytes give, for stored lines and coded ones alike.
  for (const int depth : {8, 4, 1})
    for (const uint16_t compression : {kStored, kCoded}) {
      SCOPED_TRACE("depth " + std::to_string(depth) + ", compression " +
                   std::to_string(compression));
      const formats::IndexedImage image = Pattern(21, 4, depth);
      formats::ShowpicBuilder builder = Picture(image, depth, compression);
      formats::ShowpicBuilder two_lines = Picture(
          {21, 2, Bytes(image.pixels.begin(), image.pixels.begin() + 42)}, depth, compression);
      const std::size_t cut = two_lines.picture_data().size() + 1;
      builder.SetPictureData(
          Bytes(builder.picture_data().begin(), builder.picture_data().begin() + cut));
      const Extracted result = Extract(builder);
      EXPECT_TRUE(result.data_ended_early);
      EXPECT_NE(result.note.find("line 3 of 4"), std::string::npos) << result.note;
      ASSERT_EQ(result.image.pixels.size(), image.pixels.size());
      EXPECT_EQ(Bytes(result.image.pixels.begin(), result.image.pixels.begin() + 42),
                Bytes(image.pixels.begin(), image.pixels.begin() + 42));
      EXPECT_EQ(Bytes(result.image.pixels.begin() + 63, result.image.pixels.end()), Bytes(21, 0));
    }
}

TEST(PictureExtract, ARunWithoutItsValueByteRunsZeros) {
  const Extracted result = Extract(Coded(5, 1, 8, 5, {0x01, 0xC3}));
  EXPECT_EQ(result.image.pixels, (Bytes{1, 0, 0, 0, 0}));
  EXPECT_TRUE(result.data_ended_early);
}

// A line whose start lies past the data's end still reads what its 16-bit offset wraps back
// onto while its segment lies inside the image: the first pass must not take it for zeros.
TEST(PictureExtract, ALineStartingPastTheDataReadsWhatItsOffsetWrapsOnto) {
  // 16 pixels of 32,767-byte coded lines, 65,536 data bytes.
  // Line 0 (1,108 bytes): 519 runs of 63 ones, 70 literals BBh.
  // Line 1, from 1,108: 8 literals 02h and 32,210 C0h codes up to offset FFFFh, then its offset
  //   wraps to the data's start and it reads line 0 again, ending 8 bytes before line 0's end.
  // Line 2: its segment starts 4 bytes before line 0's end, its offset at FFFCh, past the
  //   data: 4 zero bytes, then the offset wraps onto line 0's last 4 literals and line 1's 8.
  Bytes data;
  for (int i = 0; i < 519; ++i) data.insert(data.end(), {0xFF, 0x01});
  data.insert(data.end(), 70, 0xBB);
  data.insert(data.end(), 8, 0x02);
  for (int i = 0; i < 32210; ++i) data.insert(data.end(), {0xC0, 0x00});
  ASSERT_EQ(data.size(), 65536u);
  const Extracted result = Extract(Coded(16, 3, 8, 32767, data));
  Bytes expected(16, 0x01);
  expected.insert(expected.end(), 8, 0x02);
  expected.insert(expected.end(), 8, 0x01);
  expected.insert(expected.end(), 4, 0x00);
  expected.insert(expected.end(), 4, 0xBB);  // in no line before, so the first pass reads it
  expected.insert(expected.end(), 8, 0x02);
  EXPECT_EQ(result.image.pixels, expected);
  EXPECT_TRUE(result.data_ended_early);
  EXPECT_NE(result.note.find("the picture data end in line 3 of 3"), std::string::npos)
      << result.note;
}

// The largest picture, its data ending in line 4: every line comes out, one at a time, and
// what the data do not hold is zero.
TEST(PictureExtract, TheLargestPictureComesOutLineByLine) {
  constexpr std::size_t kSide = formats::kMaxExtractSide;
  Bytes data(kSide * 3 + 5000);
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 7 / 5);
  formats::ShowpicBuilder builder;
  builder.SetPicture({kSide, 1, kSide, 8, kStored}, Bytes(kSide));
  builder.SetWord(f::kHeight, kSide);
  builder.SetPictureData(data);
  const Bytes image = builder.Image();
  const auto picture = formats::PictureExtract::Open(image);
  ASSERT_TRUE(picture.has_value()) << picture.error().message;
  std::size_t y = 0, wrong_rows = 0;
  const formats::ExtractResult result = picture->Decode([&](std::span<const uint8_t> row) {
    bool right = row.size() == kSide;
    for (std::size_t x = 0; right && x < kSide; ++x) {
      const std::size_t at = y * kSide + x;
      right = row[x] == (at < data.size() ? data[at] : 0);
    }
    wrong_rows += right ? 0 : 1;
    ++y;
    return true;
  });
  EXPECT_EQ(y, kSide);
  EXPECT_EQ(wrong_rows, 0u);
  EXPECT_EQ(result.note, "the picture data end in line 4 of 16384; the rest reads as zero bytes");
  EXPECT_EQ(picture->HighestIndex(), *std::max_element(data.begin(), data.end()));
}

TEST(PictureExtract, ARowSinkThatSaysNoStopsTheDecoding) {
  const Bytes image = Picture(Pattern(9, 5, 4), 4, kCoded).Image();
  const auto picture = formats::PictureExtract::Open(image);
  ASSERT_TRUE(picture.has_value());
  int rows = 0;
  picture->Decode([&](std::span<const uint8_t>) { return ++rows < 2; });
  EXPECT_EQ(rows, 2);
}

// ---- Headers it refuses --------------------------------------------------------------------

TEST(PictureExtract, RefusesPicturesWithoutAFormOrTooLarge) {
  struct Case {
    const showpic::Field* field;
    uint16_t value;
    std::string words;
  };
  const Case cases[] = {
      {&f::kDepth, 0, "depth is 0, below 1"},
      {&f::kDepth, 0xFFFF, "depth is -1, below 1"},
      {&f::kDepth, 0x8000, "depth is -32768, below 1"},
      {&f::kHeight, 0, "height is 0"},
      {&f::kWidth, 0, "width is 0"},
      {&f::kWidth, 16385, "width is 16385, more than the 16384"},
      {&f::kHeight, 16385, "height is 16385, more than the 16384"},
      {&f::kHeight, 0xFFFF, "height is 65535"},
      {&f::kBytesPerLine, 0xFFFE, "bytesPerLine is -2, below 0, for depth 8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words);
    formats::ShowpicBuilder builder = Picture(Pattern(10, 2, 8), 8, kCoded);
    builder.SetWord(*c.field, c.value);
    const Bytes image = builder.Image();
    const auto result = formats::PictureExtract::Open(image);
    ASSERT_FALSE(result.has_value());
    EXPECT_NE(result.error().message.find(c.words), std::string::npos) << result.error().message;
  }
  const Bytes image = Picture(Pattern(10, 2, 8), 8, kCoded).Image();
  const auto short_image = formats::PictureExtract::Open(std::span(image).first(0x1000));
  ASSERT_FALSE(short_image.has_value());
  EXPECT_NE(short_image.error().message.find("4096 bytes"), std::string::npos);
}

TEST(PictureExtract, TheLargestSidesAreAccepted) {
  const formats::IndexedImage wide = Pattern(formats::kMaxExtractSide, 1, 4);
  EXPECT_EQ(Extract(Picture(wide, 4, kCoded)).image.pixels, wide.pixels);
  const formats::IndexedImage tall = Pattern(1, formats::kMaxExtractSide, 1);
  EXPECT_EQ(Extract(Picture(tall, 1, kStored)).image.pixels, tall.pixels);
}

// ---- Against netpbm, through PCX files ---------------------------------------------------------

Bytes Rgb(const host::IndexedImage& image) {
  Bytes rgb;
  for (uint8_t p : image.pixels) {
    const pc::Rgb c = image.colours[p];
    rgb.insert(rgb.end(), {c.red, c.green, c.blue});
  }
  return rgb;
}

TEST(PictureExtractWithNetpbm, PpmtopcxPicturesExtractToTheirPpm) {
  // ppmtopcx picks one bit in 1, 2, 3 or 4 planes by the number of colours, or 8 bits with
  // -8bit. Colours: distinct, of every component; two colours also as black and white.
  struct Case {
    std::string options;
    int colours;
    bool black_and_white;
    int16_t depth;  // what PcxToShowpic makes of it
  };
  const Case cases[] = {
      {"-8bit", 200, false, 8}, {"-planes 4", 11, false, 4}, {"", 16, false, 4},
      {"", 7, false, 3},        {"", 3, false, 2},           {"", 2, true, 1},
      {"", 2, false, 4},
  };
  TempDir dir;
  constexpr int kWidth = 43, kHeight = 7;
  for (const Case& c : cases) {
    SCOPED_TRACE("ppmtopcx " + c.options + ", " + std::to_string(c.colours) + " colours");
    Bytes rgb;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const int i = (x >= 8 && x < 20 ? y : x * 7 + y * 3) % c.colours;
        if (c.black_and_white)
          rgb.insert(rgb.end(), 3, i == 0 ? 0xFF : 0x00);
        else
          rgb.insert(rgb.end(), {static_cast<uint8_t>(i * 17 + 3), static_cast<uint8_t>(250 - i),
                                 static_cast<uint8_t>(i * 89 % 256)});
      }
    Bytes ppm = Bytes{'P', '6', '\n'};
    const std::string size = std::to_string(kWidth) + " " + std::to_string(kHeight) + "\n255\n";
    ppm.insert(ppm.end(), size.begin(), size.end());
    ppm.insert(ppm.end(), rgb.begin(), rgb.end());
    const fs::path in = dir.Write("in.ppm", ppm);
    const fs::path pcx_path = dir.path() / "theirs.pcx";
    ASSERT_EQ(std::system(("ppmtopcx " + c.options + " '" + in.string() + "' > '" +
                           pcx_path.string() + "' 2>/dev/null")
                              .c_str()),
              0);
    const std::string pcx = testing_support::Contents(pcx_path);
    const auto showpic = formats::PcxToShowpic(Bytes(pcx.begin(), pcx.end()));
    ASSERT_TRUE(showpic.has_value()) << showpic.error().message;
    EXPECT_EQ(static_cast<int16_t>(showpic->Word(f::kDepth)), c.depth);
    const Extracted result = Extract(*showpic);
    EXPECT_EQ(result.image.width, kWidth);
    EXPECT_EQ(result.image.height, kHeight);
    EXPECT_EQ(Rgb(result.image), rgb);
  }
}

TEST(PictureExtractWithNetpbm, PcxtoppmReadsOddPicturesAsTheExtractDoes) {
  // Our PCX files read the lines one after the other; the extract follows the viewer's source
  // pointer. Both must give the same picture for every file but those made to wrap 64 KiB.
  formats::ShowpicBuilder cut = Picture(Pattern(21, 5, 8), 8, kCoded);
  cut.SetPictureData(Bytes(cut.picture_data().begin(), cut.picture_data().begin() + 40));
  formats::ShowpicBuilder long_lines;
  long_lines.SetPalette(DistinctPalette());
  Bytes lines;
  for (int i = 0; i < 15 * 4; ++i) lines.push_back(static_cast<uint8_t>(i * 53));
  long_lines.SetPicture({11, 4, 15, 8, kStored}, lines);
  struct Case {
    std::string what;
    formats::ShowpicBuilder builder;
  };
  const Case cases[] = {
      {"data ending in line 2", cut},
      {"lines longer than the width", long_lines},
      {"C0h codes and cut runs",
       Coded(5, 2, 8, 5,
             {0xC0, 0x55, 0x01, 0xC7, 0x02, 0xC0, 0x00, 0xC1, 0xC9, 0x03, 0xC2, 0x04, 0x05})},
      {"a cut run in a plane", Coded(12, 2, 3, 0,
                                     {0xC9, 0xA5, 0x11, 0xC3, 0x80, 0x42, 0x42, 0xC0, 0x00, 0xC4,
                                      0xF0, 0x01, 0x02, 0x03, 0x04})},
      {"stored planes", Picture(Pattern(19, 3, 3), 3, kStored)},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto converted = formats::ShowpicToPcx(c.builder.Build());
    ASSERT_TRUE(converted.has_value()) << converted.error().message;
    const fs::path pcx = dir.Write("ours.pcx", *converted);
    const Ppm ppm = testing_support::ReadPpmFrom("pcxtoppm '" + pcx.string() + "'");
    const Extracted result = Extract(c.builder);
    ASSERT_EQ(ppm.width, result.image.width);
    ASSERT_EQ(ppm.height, result.image.height);
    EXPECT_EQ(ppm.rgb, Rgb(result.image));
  }
}

}  // namespace
