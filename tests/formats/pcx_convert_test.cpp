// Showpic pictures to PCX files and back: round trips for every line form, our PCX files
// read back by netpbm's pcxtoppm, the files PcxToShowpic refuses, and picture-tool's exit
// codes. (PCX files from netpbm's ppmtopcx are checked in pcx_decode_test.cpp, and with the
// picture extract in the host tests.)

#include "formats/showpic/pcx_convert.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "formats/showpic/line_coding.hpp"
#include "formats/showpic/viewer_layout.hpp"
#include "tests/support/netpbm_pcx.hpp"
#include "tests/support/picture_fixtures.hpp"
#include "tests/support/ppm.hpp"
#include "tests/support/run_program.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

namespace f = showpic::field;
namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using testing_support::DistinctPalette;
using testing_support::Pattern;
using testing_support::Pcxtoppm;
using testing_support::Ppm;
using testing_support::TempDir;

// PCX words are stored low byte first. Nothing checks the range, so offset + 1 must lie inside the
// file.
uint16_t WordAt(const Bytes& b, std::size_t offset) {
  return static_cast<uint16_t>(b[offset] | b[offset + 1] << 8);
}

// The palette a showpic picture of `depth` keeps through PCX: all of it at depth 8, entries
// 0-15 for planes, black and white at depth 1.
Bytes KeptPalette(int depth) {
  Bytes palette = DistinctPalette();
  if (depth == 1) return {0, 0, 0, 0xFF, 0xFF, 0xFF};
  // Depths 2 and 3 keep 16 entries as well, more than their pixels can use, because the PCX header
  // has a fixed palette of 16 x 3 = 48 bytes.
  if (depth <= 4) palette.resize(48);
  return palette;
}

// The palette is cut to what PCX can carry before the file is built. With all 256 entries set, a
// picture in planes would lose entries 16-255 on the way, and its round trip could not give the
// same file.
Bytes ShowpicFile(const formats::IndexedImage& image, int depth,
                  uint16_t compression = showpic::kCompressionRle) {
  formats::ShowpicBuilder builder;
  builder.SetPalette(KeptPalette(depth));
  builder.SetIndexedPicture(image, static_cast<int16_t>(depth), compression);
  return builder.Build();
}

// The conversions of files that convert.
Bytes ToPcx(std::span<const uint8_t> file, bool* ended_early = nullptr) {
  // A refusal fails the test with its reason and returns no bytes. A test that goes on to index
  // the result needs a picture that is known to convert.
  auto pcx = formats::ShowpicToPcx(file, ended_early);
  if (!pcx) {
    ADD_FAILURE() << "refused: " << pcx.error().message;
    return {};
  }
  return std::move(*pcx);
}
// With the default depth the PCX file itself decides the form. On a refusal the caller gets an
// empty builder, so its comparison of whole files fails as well.
formats::ShowpicBuilder FromPcx(std::span<const uint8_t> pcx,
                                int16_t depth = formats::kDepthFromPcx) {
  auto showpic = formats::PcxToShowpic(pcx, depth);
  if (!showpic) {
    ADD_FAILURE() << "refused: " << showpic.error().message;
    return {};
  }
  return std::move(*showpic);
}

// The colours a picture of `depth` shows: its palette, or black and white.
Bytes ExpectedRgb(const formats::IndexedImage& image, int depth) {
  const Bytes palette = depth == 1 ? Bytes{0, 0, 0, 0xFF, 0xFF, 0xFF} : DistinctPalette();
  Bytes rgb;
  // Each pixel is an index to three palette bytes. At depth 1 the palette has only two entries, so
  // the pixels must be 0 or 1.
  for (uint8_t p : image.pixels) rgb.insert(rgb.end(), &palette[3 * p], &palette[3 * p] + 3);
  return rgb;
}

struct FormCase {
  int depth;
  uint16_t width, height;
};

// Odd and even widths, widths that end inside a byte, and each depth the viewer shows.
const FormCase kForms[] = {
    {8, 37, 5}, {8, 64, 3}, {4, 45, 6}, {4, 16, 2}, {3, 9, 4}, {2, 17, 3}, {1, 37, 5}, {1, 16, 2},
};

// ---- Showpic to PCX and back ---------------------------------------------------------------

TEST(PcxConvert, ShowpicToPcxAndBackGivesTheSameFile) {
  // Whole files are compared, which takes in the palette, the layout fields and the coded lines
  // together. This works only for pictures stored with RLE, the form PcxToShowpic gives back
  // whatever the first file used.
  for (const FormCase& c : kForms) {
    SCOPED_TRACE("depth " + std::to_string(c.depth) + ", " + std::to_string(c.width) + " wide");
    const Bytes file = ShowpicFile(Pattern(c.width, c.height, c.depth), c.depth);
    // The flag starts as true, so the check below also proves that the conversion writes it when
    // the data are complete.
    bool ended_early = true;
    const Bytes pcx = ToPcx(file, &ended_early);
    EXPECT_FALSE(ended_early);
    EXPECT_EQ(FromPcx(pcx).Build(), file);
  }
}

TEST(PcxConvert, HeaderDescribesTheLinesAndPadsThemToEvenLengths) {
  for (const FormCase& c : kForms) {
    SCOPED_TRACE("depth " + std::to_string(c.depth) + ", " + std::to_string(c.width) + " wide");
    const Bytes pcx = ToPcx(ShowpicFile(Pattern(c.width, c.height, c.depth), c.depth));
    const bool byte_pixels = c.depth == 8;
    // This is the number of bytes a line needs before padding. At width 37 a depth 8 line fills 37
    // bytes and is padded to 38; a line of bits fills (37 + 7) / 8 = 5 and is padded to 6.
    const std::size_t filled = byte_pixels ? c.width : (c.width + 7u) / 8;
    EXPECT_EQ(pcx[0], 0x0A);
    EXPECT_EQ(pcx[1], 5);
    EXPECT_EQ(pcx[2], 1);
    EXPECT_EQ(pcx[3], byte_pixels ? 8 : 1);
    EXPECT_EQ(WordAt(pcx, 4), 0);
    EXPECT_EQ(WordAt(pcx, 6), 0);
    // The header gives the last column and row, not the size, so a picture 37 wide has 36 here.
    EXPECT_EQ(WordAt(pcx, 8), c.width - 1);
    EXPECT_EQ(WordAt(pcx, 10), c.height - 1);
    EXPECT_EQ(WordAt(pcx, 12), 72);
    EXPECT_EQ(WordAt(pcx, 14), 72);
    // Depths 8 and 1 are stored as one plane, and the others as one plane for each bit of depth.
    // Together with the bits per pixel at offset 3 this tells a reader which form the lines have.
    EXPECT_EQ(pcx[65], c.depth == 8 || c.depth == 1 ? 1 : c.depth);
    EXPECT_EQ(WordAt(pcx, 66), filled + filled % 2);
    EXPECT_EQ(WordAt(pcx, 68), 1);
    Bytes kept = KeptPalette(c.depth);
    // Depth 8 repeats its first 16 colours in the header as well as giving all 256 at the end. At
    // depth 1 only the six bytes for black and white are compared.
    kept.resize(std::min<std::size_t>(kept.size(), 48));
    EXPECT_EQ(Bytes(pcx.begin() + 16, pcx.begin() + 16 + static_cast<std::ptrdiff_t>(kept.size())),
              kept);
    if (byte_pixels) {
      // Without this stop a short file would make size() - 769 wrap around. The palette takes the
      // last 768 bytes, with its marker 0Ch just before them.
      ASSERT_GT(pcx.size(), 128u + 769u);
      EXPECT_EQ(pcx[pcx.size() - 769], 0x0C);
      EXPECT_EQ(Bytes(pcx.end() - 768, pcx.end()), DistinctPalette());
    }
  }
}

// Our reader could share a mistake with our writer, so netpbm decodes the files here and the
// pixels are compared as colours. Both ways of storing the showpic lines are tried, since each is
// decoded differently before the PCX file is written.
TEST(PcxConvertWithNetpbm, PcxtoppmReadsOurPcxFilesAsThePictures) {
  TempDir dir;
  for (const uint16_t compression : {uint16_t{0}, showpic::kCompressionRle})
    for (const FormCase& c : kForms) {
      SCOPED_TRACE("depth " + std::to_string(c.depth) + ", " + std::to_string(c.width) +
                   " wide, compression " + std::to_string(compression));
      const formats::IndexedImage image = Pattern(c.width, c.height, c.depth);
      const Ppm ppm = Pcxtoppm(dir, ToPcx(ShowpicFile(image, c.depth, compression)));
      // The size is checked first because a wrong width would shift all the colours and make the
      // comparison below hard to read.
      ASSERT_EQ(ppm.width, c.width);
      ASSERT_EQ(ppm.height, c.height);
      EXPECT_EQ(ppm.rgb, ExpectedRgb(image, c.depth));
    }
}

TEST(PcxConvert, ByteLinesLongerOrShorterThanTheWidthKeepTheWidth) {
  // Depth 8 and depth 1 lines are bytesPerLine long whatever the width: a longer line's extra
  // bytes are not part of the picture, and pixels past a shorter line are 0.
  struct Case {
    int16_t depth;
    int16_t bytes_per_line;
  };
  // At 10 pixels a depth 8 line needs 10 bytes, so 12 is too long and 7 too short. A depth 1 line
  // needs 2, so 3 is too long, and with 1 the pixels 8 and 9 have no data.
  for (const Case c : {Case{8, 12}, Case{8, 7}, Case{1, 3}, Case{1, 1}})
    for (const uint16_t compression : {uint16_t{0}, showpic::kCompressionRle}) {
      SCOPED_TRACE("depth " + std::to_string(c.depth) + ", bytesPerLine " +
                   std::to_string(c.bytes_per_line));
      constexpr uint16_t kWidth = 10, kHeight = 3;
      Bytes lines;
      // Up to 36 bytes are made, all different and none of them 0. At depth 8 a byte taken from
      // the wrong line, or one read past a short line, can therefore not pass for the expected
      // value or for the filling.
      for (int i = 0; i < c.bytes_per_line * kHeight; ++i)
        lines.push_back(static_cast<uint8_t>(i * 37 + 5));
      formats::ShowpicBuilder builder;
      builder.SetPalette(DistinctPalette());
      builder.SetPicture({kWidth, kHeight, c.bytes_per_line, c.depth, compression}, lines);
      formats::IndexedImage expected{kWidth, kHeight, {}};
      for (std::size_t y = 0; y < kHeight; ++y)
        for (std::size_t x = 0; x < kWidth; ++x) {
          // Lines start at multiples of bytesPerLine, not of the width; stepping by the width
          // would slant the picture.
          const std::size_t line = y * static_cast<std::size_t>(c.bytes_per_line);
          // At depth 1 the leftmost pixel is the highest bit: pixel 9 is in byte 1, shifted down
          // by 7 - 1 = 6.
          if (c.depth == 8)
            expected.pixels.push_back(
                x < static_cast<std::size_t>(c.bytes_per_line) ? lines[line + x] : 0);
          else
            expected.pixels.push_back(
                x / 8 < static_cast<std::size_t>(c.bytes_per_line)
                    ? static_cast<uint8_t>((lines[line + x / 8] >> (7 - x % 8)) & 1)
                    : 0);
        }
      const Bytes pcx = ToPcx(builder.Build());
      const formats::ShowpicBuilder back = FromPcx(pcx);
      formats::ShowpicBuilder direct;
      // The source had the full palette, but a depth 1 picture comes back with black and white
      // only, so the direct file is given the palette that is kept.
      direct.SetPalette(KeptPalette(c.depth));
      direct.SetIndexedPicture(expected, c.depth);
      EXPECT_EQ(back.Build(), direct.Build());
    }
}

// The caller learns of the early end through the flag, not through a refusal, so that a damaged
// picture can still be converted as far as it goes.
TEST(PcxConvert, DataEndingEarlyGoOnAsZeroBytesAndAreReported) {
  // Cut in line 1: line 0 stays, lines 2 and 3 are zeros.
  const formats::IndexedImage image = Pattern(20, 4, 8);
  const std::span<const uint8_t> row0(image.pixels.data(), 20);
  for (const uint16_t compression : {uint16_t{0}, showpic::kCompressionRle}) {
    SCOPED_TRACE("compression " + std::to_string(compression));
    formats::ShowpicBuilder builder;
    builder.SetIndexedPicture(image, 8, compression);
    const std::size_t cut = compression == 0 ? 30 : formats::EncodeRleLine(row0).size() + 3;
    builder.SetPictureData(
        Bytes(builder.picture_data().begin(), builder.picture_data().begin() + cut));
    bool ended_early = false;
    const Bytes pcx = ToPcx(builder.Build(), &ended_early);
    EXPECT_TRUE(ended_early);
    // FromPcx stores its picture in RLE form whatever the source had, so one decoder serves both
    // rounds.
    const auto lines = formats::DecodeRleLines(FromPcx(pcx).picture_data(), 20, 4).bytes;
    ASSERT_EQ(lines.size(), 80u);
    EXPECT_EQ(Bytes(lines.begin(), lines.begin() + 20), Bytes(row0.begin(), row0.end()));
    EXPECT_EQ(Bytes(lines.begin() + 40, lines.end()), Bytes(40, 0));
  }
}

// ---- What the conversions refuse ----------------------------------------------------------------

template <typename T>
void ExpectRefusal(const pc::Expected<T>& converted, const std::string& words) {
  // The check returns early on success, as there is no error to read then. Only part of the
  // message has to match, so the wording around it can change.
  if (converted) {
    ADD_FAILURE() << "accepted; expected a refusal naming \"" << words << "\"";
    return;
  }
  EXPECT_NE(converted.error().message.find(words), std::string::npos) << converted.error().message;
}

// The file is taken by value, so each case changes its own copy and the good file stays good for
// the next one.
Bytes PutWord(Bytes b, std::size_t at, uint16_t value) {
  b[at] = static_cast<uint8_t>(value);
  b[at + 1] = static_cast<uint8_t>(value >> 8);
  return b;
}

TEST(PcxConvert, PcxToShowpicRefusesOtherFilesNamingWhatTheyAre) {
  // Both sources are 10 x 3: one with 10 bytes a line and a palette at the end, the other with
  // four planes of 2 bytes a line. Each case breaks one of them in a field or two.
  const Bytes bytes8 = ToPcx(ShowpicFile(Pattern(10, 3, 8), 8));
  const Bytes planes4 = ToPcx(ShowpicFile(Pattern(10, 3, 4), 4));
  auto with = [](Bytes b, std::size_t at, uint8_t value) {
    b[at] = value;
    return b;
  };
  struct Case {
    Bytes pcx;
    int16_t depth;
    std::string words;
  };
  // The sizes in the messages follow from the inclusive limits: a last column of 20000 gives 20001
  // pixels, and a first column of 12 with a last of 9 gives -2. The final two cases are sound
  // files with a depth that does not exist or that is too small for their colours.
  const Case cases[] = {
      {Bytes(100, 0x0A), 0, "fewer than a PCX header's 128"},
      {with(bytes8, 0, 0x42), 0, "first byte is 42h, not 0Ah"},
      {with(bytes8, 2, 0), 0, "encoding 0"},
      {with(bytes8, 65, 3), 0, "24-bit colour (3 planes of 8 bits)"},
      {with(with(planes4, 3, 2), 65, 2), 0, "2 planes of 2 bits"},
      {with(bytes8, 65, 4), 0, "32-bit colour (4 planes of 8 bits)"},
      {with(with(planes4, 3, 4), 65, 1), 0, "10 pixels a line with 2 bytes a line; it needs 5"},
      {with(planes4, 65, 5), 0, "5 planes of 1 bit"},
      {Bytes(bytes8.begin(), bytes8.end() - 769), 0, "without the 256-colour palette"},
      {PutWord(bytes8, 66, 9), 0, "9 bytes a line; it needs 10"},
      {PutWord(bytes8, 8, 20000), 0, "20001 x 3 pixels"},
      {PutWord(bytes8, 4, 12), 0, "-2 x 3 pixels"},
      {Bytes(planes4.begin(), planes4.end() - 5), 0, "the PCX data end in line 3 of 3"},
      {bytes8, 5, "depth 5"},
      {bytes8, 4, "has colour"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words);
    ExpectRefusal(formats::PcxToShowpic(c.pcx, c.depth), c.words);
  }
}

TEST(PcxConvert, ExplicitDepthsTakeEveryPictureThatFits) {
  // 16 colours in an 8-bit PCX become planes; 2 colours become one bit (inverted when colour
  // 0 is the lighter one).
  const formats::IndexedImage sixteen = Pattern(12, 3, 4);
  // The 16-colour picture is first stored with byte pixels and all 256 colours. Asked for depth 4,
  // the conversion has to change the lines to planes and keep just the first 16 colours.
  const Bytes pcx8 = ToPcx(ShowpicFile(sixteen, 8));
  formats::ShowpicBuilder expected;
  expected.SetPalette(KeptPalette(4));
  expected.SetIndexedPicture(sixteen, 4);
  EXPECT_EQ(FromPcx(pcx8, 4).Build(), expected.Build());

  formats::IndexedImage two = Pattern(12, 3, 1);
  Bytes white_first = ToPcx(ShowpicFile(two, 4));
  // The header palette starts at offset 16 with three bytes a colour, so these lines make colour 0
  // white and colour 1 black.
  std::fill_n(white_first.begin() + 16, 3, 0xFF);
  std::fill_n(white_first.begin() + 19, 3, 0x00);
  // At depth 1 a 1 bit is white. Pixels of colour 0 are white in this file, so they have to come
  // back as 1, and the expected picture is flipped to match.
  for (uint8_t& p : two.pixels) p ^= 1;
  formats::ShowpicBuilder inverted;
  inverted.SetPalette(KeptPalette(1));
  inverted.SetIndexedPicture(two, 1);
  EXPECT_EQ(FromPcx(white_first, 1).Build(), inverted.Build());
}

TEST(PcxConvert, ShowpicToPcxRefusesPicturesWithoutAForm) {
  const Bytes good = ShowpicFile(Pattern(10, 3, 8), 8);
  auto with_word = [&](const showpic::Field& fld, uint16_t value) {
    return PutWord(good, 0x40 + fld.offset, value);  // the builder's short header: 40h bytes
  };
  struct Case {
    Bytes file;
    std::string words;
  };
  // Depth and bytesPerLine are read as signed words, so FFFFh is reported as -1 and FFFEh as -2. A
  // width of 16385 is one more than the limit, which fixes where the limit lies.
  const Case cases[] = {
      {Bytes(good.begin() + 2, good.end()), "not a showpic file"},
      {Bytes(good.begin(), good.begin() + 0x1000), "too few for the area before the picture data"},
      {with_word(f::kDepth, 0), "depth is 0"},
      {with_word(f::kDepth, 0xFFFF), "depth is -1"},
      {with_word(f::kHeight, 0), "10 x 0 pixels"},
      {with_word(f::kWidth, 16385), "16385 x 3 pixels, more than 16384"},
      {with_word(f::kBytesPerLine, 0xFFFE), "bytesPerLine is -2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words);
    ExpectRefusal(formats::ShowpicToPcx(c.file), c.words);
  }
}

// ---- picture-tool ------------------------------------------------------------------------

TEST(PictureTool, ConvertsBothWaysWithOneLineErrorsAndItsExitCodes) {
  TempDir dir;
  const Bytes showpic = ShowpicFile(Pattern(30, 4, 8), 8);
  const Bytes pcx = ToPcx(showpic);
  // Only 10 bytes of picture data are kept, so this file converts with a warning and not with a
  // refusal.
  formats::ShowpicBuilder truncated;
  truncated.SetIndexedPicture(Pattern(30, 4, 8), 8);
  truncated.SetPictureData(
      Bytes(truncated.picture_data().begin(), truncated.picture_data().begin() + 10));
  const std::string in_exe = dir.Write("in.exe", showpic).string();
  const std::string in_pcx = dir.Write("in.pcx", pcx).string();
  // 300 bytes are more than a PCX header's 128, so the tool refuses this file for its first byte
  // and not for its length.
  const std::string junk = dir.Write("junk.bin", Bytes(300, 7)).string();
  const std::string cut = dir.Write("cut.exe", truncated.Build()).string();
  const std::string out = (dir.path() / "out").string();
  // The directory is never created, so opening the output fails although the input is good.
  const std::string nowhere = (dir.path() / "no-dir" / "out").string();

  struct Case {
    std::vector<std::string> args;
    int exit_code;
    std::string err;  // a part of standard error
    Bytes output;     // what `out` holds afterwards; empty: no file
  };
  // The numbers are those of sysexits.h: 64 for wrong usage, 65 for bad data, 66 for an input that
  // cannot be opened and 73 for an output that cannot be created. The cut picture gives 65 and
  // still writes its output, unlike the other failures.
  const Case cases[] = {
      {{"to-pcx", in_exe, out}, 0, "", pcx},
      {{"from-pcx", in_pcx, out}, 0, "", showpic},
      {{"from-pcx", in_pcx, out, "--depth", "8"}, 0, "", showpic},
      {{"to-pcx", cut, out},
       65,
       "cut.exe: warning: the picture data end",
       ToPcx(truncated.Build())},
      {{}, 64, "(see --help)", {}},
      {{"to-pcx", in_exe}, 64, "OUT", {}},
      {{"from-pcx", in_pcx, out, "--depth", "5"}, 64, "--depth", {}},
      {{"to-pcx", (dir.path() / "missing.exe").string(), out}, 66, "missing.exe: cannot open", {}},
      {{"to-pcx", junk, out}, 65, "junk.bin: not a showpic file", {}},
      {{"from-pcx", junk, out}, 65, "junk.bin: not a PCX file", {}},
      {{"from-pcx", in_pcx, out, "--depth", "4"}, 65, "more than depth 4", {}},
      {{"to-pcx", in_exe, nowhere}, 73, "no-dir", {}},
  };
  for (const Case& c : cases) {
    std::string line;
    for (const auto& a : c.args) line += " " + a;
    SCOPED_TRACE("picture-tool" + line);
    // The output of the case before is removed first, or a failing case would seem to have written
    // a file and the count at the end would be one too high.
    fs::remove(out);
    const auto result = testing_support::RunProgram("picture-tool", c.args);
    EXPECT_EQ(result.exit_code, c.exit_code) << result.err;
    EXPECT_NE(result.err.find(c.err), std::string::npos) << result.err;
    // Success prints no line and a failure prints exactly one. This check keeps the successful
    // cases quiet, since their empty search text above matches anything.
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), c.exit_code == 0 ? 0 : 1)
        << result.err;
    if (c.output.empty()) {
      EXPECT_FALSE(fs::exists(out));
    } else {
      const std::string written = testing_support::Contents(out);
      EXPECT_EQ(Bytes(written.begin(), written.end()), c.output);
    }
    // Four input files were written to the directory, and a case with output adds one. Any other
    // file raises the count, even when its name is not known here.
    EXPECT_EQ(testing_support::Listing(dir.path()).size(), 4u + (c.output.empty() ? 0 : 1))
        << "a temporary file was left behind";
  }
}

}  // namespace
