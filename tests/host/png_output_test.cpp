// Scaling frames, writing indexed PNGs atomically and the PNG sequence recorder, checked by
// reading the files back with libpng and with netpbm's pngtopnm.

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "host/output/output_error.hpp"
#include "host/output/output_image.hpp"
#include "host/output/png_writer.hpp"
#include "host/record/png_recorder.hpp"
#include "tests/support/temp_dir.hpp"

namespace host {
namespace {

namespace fs = std::filesystem;

using testing_support::Contents;
using testing_support::Listing;
using testing_support::TempDir;
using testing_support::WriteText;

// 256 different colours, none grey or black, so a swapped channel or entry shows.
std::array<pc::Rgb, 256> DistinctColours() {
  std::array<pc::Rgb, 256> colours{};
  // Red is i itself, so no two entries are equal. Within an entry the three channels also differ
  // for each i, so swapping two of them changes the colour: entry 0 is {0, 11, 53} and entry 1 is
  // {1, 48, 154}.
  for (int i = 0; i < 256; ++i)
    colours[static_cast<std::size_t>(i)] = {static_cast<uint8_t>(i),
                                            static_cast<uint8_t>((i * 37 + 11) & 0xFF),
                                            static_cast<uint8_t>((i * 101 + 53) & 0xFF)};
  return colours;
}

uint8_t Pattern(int line, int column) {
  return static_cast<uint8_t>(line * 31 + column * 7);
}

// Every scan line different, odd ones included, so sampling the wrong line shows.
pc::Frame MakeFrame(uint8_t mode, int width, int height, int scan_lines,
                    uint64_t refresh_index = 0) {
  pc::Frame frame;
  frame.mode = mode;
  frame.width = width;
  frame.height = height;
  frame.scan_lines = scan_lines;
  frame.refresh_index = refresh_index;
  // The buffer holds scan lines, not rows: a 320x200 frame with 400 scan lines has 128000 pixels.
  // ScaleFrame must therefore step through scan_lines and not height.
  frame.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(scan_lines));
  for (int line = 0; line < scan_lines; ++line)
    for (int x = 0; x < width; ++x)
      frame.pixels[static_cast<std::size_t>(line * width + x)] = Pattern(line, x);
  frame.colours = DistinctColours();
  return frame;
}

// Each of the 200 rows covers two scan lines. MakeFrame gives the two different pixels, which
// shows which one was sampled.
pc::Frame Mode13h(uint64_t index = 0) {
  return MakeFrame(0x13, 320, 200, 400, index);
}
// Here and in Ega the scan lines equal the height, so at native size each output row shows its own
// line.
pc::Frame Text(uint64_t index = 0) {
  return MakeFrame(0x03, 720, 400, 400, index);
}
pc::Frame Ega(uint64_t index = 0) {
  return MakeFrame(0x10, 640, 350, 350, index);
}

// ---- ScaleFrame ----------------------------------------------------------------------------

struct ScaleCase {
  const char* name;
  int width, height, scan_lines;
  // The factor, then whether the height is stretched to a 4:3 picture: {1, true} turns 320x200
  // into 320x240 and 640x350 into 640x480. The width depends on the factor alone.
  OutputScale scale;
  int out_width, out_height;
  std::vector<std::pair<int, int>> rows;     // output row -> scan line it shows
  std::vector<std::pair<int, int>> columns;  // output column -> frame column it shows
};
// GoogleTest finds this overload through the type's namespace and prints the name in a failure
// instead of the object's raw bytes.
void PrintTo(const ScaleCase& c, std::ostream* os) {
  *os << c.name;
}

class ScaleFrameTest : public ::testing::TestWithParam<ScaleCase> {};

// Each axis is checked against the table while the other follows a proportional formula. The
// table's numbers are written out by hand, so they do not depend on that formula.
TEST_P(ScaleFrameTest, SamplesTheNearestScanLineAndColumn) {
  const ScaleCase& c = GetParam();
  // Mode 0 is enough, since the expected sizes follow from the dimensions and the scale.
  const pc::Frame frame = MakeFrame(0, c.width, c.height, c.scan_lines);
  const IndexedImage image = ScaleFrame(frame, c.scale);
  ASSERT_EQ(image.width, c.out_width);
  ASSERT_EQ(image.height, c.out_height);
  ASSERT_EQ(image.pixels.size(), static_cast<std::size_t>(c.out_width * c.out_height));
  EXPECT_EQ(image.colours, frame.colours);

  auto at = [&](int x, int y) {
    return image.pixels[static_cast<std::size_t>(y * c.out_width + x)];
  };
  // Steps of 13 and 11 pixels keep the loops short. The division rounds down: at factor 2, output
  // column 13 shows frame column 13 * 320 / 640 = 6.
  for (const auto& [row, line] : c.rows)
    for (int x = 0; x < c.out_width; x += 13)
      ASSERT_EQ(at(x, row), Pattern(line, x * c.width / c.out_width))
          << "row " << row << " should show scan line " << line << " at x " << x;
  for (const auto& [column, source] : c.columns)
    for (int y = 0; y < c.out_height; y += 11)
      ASSERT_EQ(at(column, y), Pattern(y * c.scan_lines / c.out_height, source))
          << "column " << column << " should show column " << source << " at y " << y;
}

// A table row is the output row times the scan lines over the output height, rounded down. In
// Mode13hAspect, row 1 gives 400 / 240 = 1, row 2 gives 800 / 240 = 3 and row 239 gives 95600 /
// 240 = 398. The last row and column of a case guard against reading past the frame.
INSTANTIATE_TEST_SUITE_P(
    Geometry, ScaleFrameTest,
    ::testing::Values(
        // Native 13h: 200 rows from the even scan lines.
        ScaleCase{"Mode13hNative",
                  320,
                  200,
                  400,
                  {1, false},
                  320,
                  200,
                  {{0, 0}, {1, 2}, {100, 200}, {199, 398}},
                  {{0, 0}, {1, 1}, {319, 319}}},
        // Factor 2 draws every scan line, odd ones too.
        ScaleCase{"Mode13hTimes2",
                  320,
                  200,
                  400,
                  {2, false},
                  640,
                  400,
                  {{1, 1}, {2, 2}, {399, 399}},
                  {{0, 0}, {1, 0}, {2, 1}, {639, 319}}},
        ScaleCase{"Mode13hTimes3",
                  320,
                  200,
                  400,
                  {3, false},
                  960,
                  600,
                  {{1, 0}, {2, 1}, {3, 2}, {599, 399}},
                  {{2, 0}, {3, 1}, {959, 319}}},
        ScaleCase{"Mode13hAspect",
                  320,
                  200,
                  400,
                  {1, true},
                  320,
                  240,
                  {{1, 1}, {2, 3}, {239, 398}},
                  {{0, 0}, {319, 319}}},
        ScaleCase{"Mode13hAspectTimes2",
                  320,
                  200,
                  400,
                  {2, true},
                  640,
                  480,
                  {{1, 0}, {2, 1}, {479, 399}},
                  {{1, 0}, {639, 319}}},
        ScaleCase{"TextNative",
                  720,
                  400,
                  400,
                  {1, false},
                  720,
                  400,
                  {{1, 1}, {399, 399}},
                  {{1, 1}, {719, 719}}},
        ScaleCase{"TextAspect",
                  720,
                  400,
                  400,
                  {1, true},
                  720,
                  540,
                  {{1, 0}, {2, 1}, {539, 399}},
                  {{719, 719}}},
        ScaleCase{"Ega350Aspect",
                  640,
                  350,
                  350,
                  {1, true},
                  640,
                  480,
                  {{1, 0}, {2, 1}, {479, 349}},
                  {{639, 639}}},
        ScaleCase{"ZeroFactorIsOne", 320, 200, 400, {0, false}, 320, 200, {{1, 2}}, {{1, 1}}}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

TEST(ScaleFrame, MalformedFrameGivesAnEmptyImage) {
  pc::Frame frame = Mode13h();
  // The sizes still claim 320 by 400 pixels, so scaling from them would read far past the 100 that
  // are left.
  frame.pixels.resize(100);
  EXPECT_EQ(ScaleFrame(frame, {}).pixels.size(), 0u);
  // A frame with nothing in it gives width 0 too, even with a factor and aspect correction asked
  // for.
  EXPECT_EQ(ScaleFrame(pc::Frame{}, {2, true}).width, 0);
}

// ---- HighestIndexIn --------------------------------------------------------------------------

// The scan goes in blocks of 64 and a tail: the highest may sit in either, at either end.
TEST(HighestIndexIn, FindsTheHighestInBlocksAndTail) {
  struct Case {
    std::size_t size, at;
  };
  // Size 63 is all tail, 64 is one block with no tail, and 65 leaves a tail of one. Size 200 is
  // three blocks and a tail of 8: 127 ends the second block, 128 starts the third, and 199 is the
  // last pixel of the tail.
  for (const Case c : {Case{1, 0}, Case{63, 62}, Case{64, 0}, Case{64, 63}, Case{65, 64},
                       Case{200, 127}, Case{200, 128}, Case{200, 199}}) {
    std::vector<uint8_t> pixels(c.size, 0);
    // The filler stays within 0 to 6, so a scan that misses the marked place returns at most 6 and
    // not 201.
    for (std::size_t i = 0; i < c.size; ++i) pixels[i] = static_cast<uint8_t>(i % 7);
    pixels[c.at] = 201;
    EXPECT_EQ(HighestIndexIn(pixels), 201) << c.size << ", at " << c.at;
  }
  // No pixels give 0, the same answer as a picture that uses entry 0 alone.
  EXPECT_EQ(HighestIndexIn({}), 0);
}

// ---- reading PNGs back ---------------------------------------------------------------------

struct DecodedPng {
  png_uint_32 width = 0, height = 0;
  int bit_depth = 0, colour_type = 0;
  std::vector<pc::Rgb> palette;
  std::vector<uint8_t> pixels;
  bool has_phys = false;
  png_uint_32 phys_x = 0, phys_y = 0;
  // No unit in libpng has the value -1, so it shows that no pHYs chunk was read;
  // PNG_RESOLUTION_UNKNOWN is 0.
  int phys_unit = -1;
  char error[200] = "";
};

// libpng does not allow an error handler to return. The message is copied into the DecodedPng
// first, cut to 199 characters if need be, and then the jump goes back to the setjmp in DecodePng.
void OnReadError(png_structp png, png_const_charp message) {
  auto* out = static_cast<DecodedPng*>(png_get_error_ptr(png));
  std::snprintf(out->error, sizeof out->error, "%s", message);
  png_longjmp(png, 1);
}

// Plain libpng, palette kept as it is in the file.
bool DecodePng(std::FILE* file, DecodedPng& out) {
  // The address of out travels with the reader as its error pointer, which is where OnReadError
  // gets it from.
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &out, OnReadError, nullptr);
  png_infop info = png_create_info_struct(png);
  // setjmp returns a second time, with 1, when a later libpng call fails. png and info are set
  // before it and not changed until they are destroyed, so they are still valid then. Keep objects
  // with destructors out of the locals below: the jump would skip their destructors.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_init_io(png, file);
  png_read_info(png, info);
  out.width = png_get_image_width(png, info);
  out.height = png_get_image_height(png, info);
  out.bit_depth = png_get_bit_depth(png, info);
  out.colour_type = png_get_color_type(png, info);
  png_colorp palette = nullptr;
  int entries = 0;
  // Without a PLTE chunk the palette stays empty. The entries are copied out because libpng owns
  // the array, which goes away with the read structs.
  if (png_get_PLTE(png, info, &palette, &entries) == PNG_INFO_PLTE)
    for (int i = 0; i < entries; ++i)
      out.palette.push_back({palette[i].red, palette[i].green, palette[i].blue});
  out.has_phys = png_get_pHYs(png, info, &out.phys_x, &out.phys_y, &out.phys_unit) == PNG_INFO_pHYs;
  // No unpacking is asked for, so a row has the file's own packing: 7 pixels take 7 bytes at 8
  // bits but one byte at 1 bit. pixels matches an image's pixels directly only at 8 bits.
  const std::size_t row_bytes = png_get_rowbytes(png, info);
  out.pixels.resize(row_bytes * out.height);
  for (png_uint_32 y = 0; y < out.height; ++y)
    png_read_row(png, &out.pixels[y * row_bytes], nullptr);
  // Reads on to the end chunk, so a file cut off after its last row is an error as well.
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

// The checks are EXPECT because ASSERT needs a function that returns void. After a failure the
// caller gets what was filled in so far. DecodePng turns libpng's jump into false, so the file is
// closed in that case too.
DecodedPng ReadPng(const fs::path& path) {
  DecodedPng out;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  EXPECT_NE(file, nullptr) << path;
  if (file == nullptr) return out;
  EXPECT_TRUE(DecodePng(file, out)) << path << ": " << out.error;
  std::fclose(file);
  return out;
}

struct Ppm {
  int width = 0, height = 0;
  std::vector<pc::Rgb> pixels;
};

// netpbm's own decoder, for a second opinion.
Ppm Pngtopnm(const fs::path& png, const fs::path& scratch) {
  const std::string command =
      "pngtopnm '" + png.string() + "' > '" + scratch.string() + "' 2>/dev/null";
  // The shell's status is pngtopnm's, so a picture it rejects fails here and not only in the pixel
  // comparison.
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  Ppm ppm;
  std::ifstream in(scratch, std::ios::binary);
  std::string magic;
  int max = 0;
  in >> magic >> ppm.width >> ppm.height >> max;
  // Takes the single whitespace byte after the maximum. Skipping whitespace with >> could swallow
  // pixel bytes that happen to look like it.
  in.get();
  EXPECT_EQ(magic, "P6");
  EXPECT_EQ(max, 255);
  ppm.pixels.resize(static_cast<std::size_t>(ppm.width * ppm.height));
  // Reads straight into the colours, three bytes each, which needs pc::Rgb to be exactly red,
  // green and blue with no padding.
  in.read(reinterpret_cast<char*>(ppm.pixels.data()),
          static_cast<std::streamsize>(ppm.pixels.size() * 3));
  // A short read sets the end and fail bits, so this also proves that the file held all the
  // pixels.
  EXPECT_TRUE(in.good());
  return ppm;
}

// ---- WritePng ------------------------------------------------------------------------------

IndexedImage SmallImage(int highest_index) {
  IndexedImage image;
  image.width = 7;  // odd sizes, so a stride mistake shows
  image.height = 5;
  image.colours = DistinctColours();
  for (int i = 0; i < image.width * image.height; ++i)
    image.pixels.push_back(
        static_cast<uint8_t>(highest_index == 0 ? 0 : (i * 11) % (highest_index + 1)));
  // Pixel 17, column 3 of row 2, makes sure the highest index occurs. The formula alone may not
  // reach it: for 255 its largest value in 35 pixels is 253, at i = 23.
  image.pixels[17] = static_cast<uint8_t>(highest_index);
  return image;
}

struct PngCase {
  const char* name;
  // Decides the palette's length as well: WritePng is expected to store this many entries plus
  // one.
  int highest_index;
  // With no value the file must have no pHYs chunk at all.
  std::optional<pc::Frame::PixelAspect> aspect;
};
void PrintTo(const PngCase& c, std::ostream* os) {
  *os << c.name;
}

class WritePngTest : public ::testing::TestWithParam<PngCase> {};

TEST_P(WritePngTest, ReadsBackAsTheSameIndexedPicture) {
  const PngCase& c = GetParam();
  TempDir dir;
  const IndexedImage image = SmallImage(c.highest_index);
  const fs::path path = dir.path() / "picture.png";
  const auto written = WritePng(path, image, c.aspect);
  ASSERT_TRUE(written) << written.error().message;

  const DecodedPng png = ReadPng(path);
  EXPECT_EQ(png.width, 7u);
  EXPECT_EQ(png.height, 5u);
  EXPECT_EQ(png.colour_type, PNG_COLOR_TYPE_PALETTE);
  // The default packing stays at 8 bits even for one palette entry, so the decoded rows can be
  // compared with the image byte for byte.
  EXPECT_EQ(png.bit_depth, 8);
  // Only the entries up to the highest index used.
  ASSERT_EQ(png.palette.size(), static_cast<std::size_t>(c.highest_index + 1));
  for (std::size_t i = 0; i < png.palette.size(); ++i)
    EXPECT_EQ(png.palette[i], image.colours[i]) << "entry " << i;
  EXPECT_EQ(png.pixels, image.pixels);
  ASSERT_EQ(png.has_phys, c.aspect.has_value());
  if (c.aspect) {
    EXPECT_EQ(png.phys_x, static_cast<png_uint_32>(c.aspect->x_pixels_per_unit));
    EXPECT_EQ(png.phys_y, static_cast<png_uint_32>(c.aspect->y_pixels_per_unit));
    // With an unknown unit the two numbers give only the pixel's shape, not a size in metres.
    EXPECT_EQ(png.phys_unit, PNG_RESOLUTION_UNKNOWN);
  }
  EXPECT_EQ(Listing(dir.path()), std::set<std::string>{"picture.png"});  // no temporary left
}

// The highest indexes 255, 4 and 0 give palettes of 256, 5 and 1 entries. OneEntry also shows that
// a square aspect of 1 to 1 is still written and not treated as absent.
INSTANTIATE_TEST_SUITE_P(Palettes, WritePngTest,
                         ::testing::Values(PngCase{"FullPaletteWithAspect", 255,
                                                   pc::Frame::PixelAspect{6, 5}},
                                           PngCase{"FiveEntriesNoAspect", 4, std::nullopt},
                                           PngCase{"OneEntry", 0, pc::Frame::PixelAspect{1, 1}}),
                         [](const auto& test_case) { return std::string(test_case.param.name); });

// The smallest packing keeps the pixels and stores them in the fewest bits their highest
// index needs; the decoder, told to unpack, gets one byte a pixel back.
TEST(WritePng, SmallestPackingUsesTheFewestBits) {
  struct Case {
    int highest_index, bit_depth;
  };
  // The cases sit on both sides of each limit: 1 bit holds up to 1, 2 bits up to 3 and 4 bits up
  // to 15. Index 16 needs 8, since a palette PNG has no depth in between, and a picture of index 0
  // alone still takes 1 bit.
  for (const Case& c : {Case{0, 1}, Case{1, 1}, Case{2, 2}, Case{3, 2}, Case{4, 4}, Case{15, 4},
                        Case{16, 8}, Case{255, 8}}) {
    TempDir dir;
    const IndexedImage image = SmallImage(c.highest_index);
    const fs::path path = dir.path() / "small.png";
    ASSERT_TRUE(WritePng(path, image, std::nullopt, PngPacking::kSmallest));
    const DecodedPng png = ReadPng(path);
    EXPECT_EQ(png.bit_depth, c.bit_depth) << c.highest_index;
    // netpbm's reader unpacks them: the same colour at every pixel.
    const Ppm ppm = Pngtopnm(path, dir.path() / "small.ppm");
    ASSERT_EQ(ppm.pixels.size(), image.pixels.size());
    for (std::size_t i = 0; i < ppm.pixels.size(); ++i)
      ASSERT_EQ(ppm.pixels[i], image.colours[image.pixels[i]]) << c.highest_index << ", " << i;
  }
}

// ReadPng compares indexes and palette apart; here the two are joined into the colour a viewer
// would show at each pixel.
TEST(WritePng, PngtopnmSeesTheColours) {
  TempDir dir;
  const IndexedImage image = SmallImage(200);
  const fs::path path = dir.path() / "picture.png";
  const auto written = WritePng(path, image, std::nullopt);
  ASSERT_TRUE(written) << written.error().message;
  const Ppm ppm = Pngtopnm(path, dir.path() / "picture.ppm");
  ASSERT_EQ(ppm.width, 7);
  ASSERT_EQ(ppm.height, 5);
  for (std::size_t i = 0; i < ppm.pixels.size(); ++i)
    ASSERT_EQ(ppm.pixels[i], image.colours[image.pixels[i]]) << "pixel " << i;
}

TEST(WritePng, UnwritablePlaceFailsNamingThePath) {
  TempDir dir;
  // The parent folder does not exist, and WritePng must not make it; PngSequenceRecorder does
  // create its folders.
  const fs::path path = dir.path() / "missing" / "picture.png";
  const auto written = WritePng(path, SmallImage(3), std::nullopt);
  ASSERT_FALSE(written);
  EXPECT_NE(written.error().message.find(path.string()), std::string::npos)
      << written.error().message;
}

// libpng's own words for a failed write are "Write Error"; a full disk says so.
TEST(WritePng, AFullDiskIsNamedAsSuch) {
  IndexedImage noise = SmallImage(255);
  // Only the palette of SmallImage is kept in use. The picture grows to 65536 pixels, so there is
  // far more to write than 35 pixels would give.
  noise.width = noise.height = 256;
  noise.pixels.resize(256 * 256);
  // The cast keeps bits 24 to 31 of the product, so neighbours jump about: pixel 1 is 158 and
  // pixel 2 is 60.
  for (std::size_t i = 0; i < noise.pixels.size(); ++i)
    noise.pixels[i] = static_cast<uint8_t>(i * 2654435761u >> 24);
  // /dev/full can be opened but refuses writes with the disk-full error, so the failure arises
  // while writing and not at the open.
  const auto written = WritePng("/dev/full", noise, std::nullopt);
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error().message, "/dev/full: cannot write: no space left on device");
}

TEST(WritePng, FailedWriteLeavesTheOldFileAlone) {
  TempDir dir;
  const fs::path path = dir.path() / "picture.png";
  WriteText(path, "old contents");
  IndexedImage broken = SmallImage(3);
  // Leaves 34 pixels for a 7x5 picture. The place is writable, so the fault is in the picture, yet
  // the message must still name the path.
  broken.pixels.pop_back();
  const auto written = WritePng(path, broken, std::nullopt);
  ASSERT_FALSE(written);
  EXPECT_NE(written.error().message.find(path.string()), std::string::npos)
      << written.error().message;
  EXPECT_EQ(Contents(path), "old contents");
  EXPECT_EQ(Listing(dir.path()), std::set<std::string>{"picture.png"});
}

// ---- PngRowWriter ----------------------------------------------------------------------------

// Rows one at a time make the same file as the whole image, and a writer used wrongly leaves
// the old file as it was, says why, and keeps saying it.
TEST(PngRowWriter, RowsOneAtATimeMakeTheFileTheWholeImageMakes) {
  TempDir dir;
  const IndexedImage image = SmallImage(9);
  const fs::path whole = dir.path() / "whole.png", rows = dir.path() / "rows.png";
  ASSERT_TRUE(WritePng(whole, image, std::nullopt, PngPacking::kSmallest));
  PngRowWriter writer;
  // Open sees no pixels, so the palette's length has to stand in for the highest index.
  // SmallImage(9) uses entries 0 to 9, hence the first 10, the same number WritePng stores.
  ASSERT_TRUE(writer.Open(
      rows, {7, 5, std::span(image.colours).first(10), std::nullopt, PngPacking::kSmallest}));
  // Rows go from top to bottom, 7 pixels each: row 2 is pixels 14 to 20.
  for (std::size_t y = 0; y < 5; ++y)
    ASSERT_TRUE(writer.WriteRow(std::span(image.pixels).subspan(y * 7, 7)));
  ASSERT_TRUE(writer.Commit());
  EXPECT_EQ(Contents(rows), Contents(whole));
  // Ten entries do not fit in 2 bits, so the depth is 4.
  EXPECT_EQ(ReadPng(rows).bit_depth, 4);
}

TEST(PngRowWriter, MisuseLeavesTheOldFileAndNamesTheFault) {
  using Row = std::vector<uint8_t>;
  struct Case {
    std::string what;
    std::size_t palette_entries;  // the picture is 7x5
    std::vector<Row> rows;
    // What must follow the path and a colon in the message.
    std::string words;
  };
  const Row row(7, 0);
  // Rows are counted from 0 in the messages, so row 1 is the second. A palette of 12 is packed in
  // 4 bits, which could hold index 12 without any loss; it takes a check against the palette's
  // length to catch it.
  const Case cases[] = {
      {"no palette", 0, {}, "a palette of 0 entries"},
      {"a row too short", 16, {row, Row(6, 0)}, "a row of 6 pixels, not 7"},
      {"an index past the palette",
       12,
       {row, {0, 0, 0, 12, 0, 0, 0}},
       "index 12 in row 1, past the palette's 12"},
      {"a row too many", 16, {row, row, row, row, row, row}, "a row past the 5 it holds"},
      {"too few rows", 16, {row, row, row, row}, "4 of its 5 rows written"},
  };
  const std::array<pc::Rgb, 256> colours = DistinctColours();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const fs::path path = dir.path() / "picture.png";
    WriteText(path, "old contents");
    PngRowWriter writer;
    pc::Expected<void> result = writer.Open(
        path,
        {7, 5, std::span(colours).first(c.palette_entries), std::nullopt, PngPacking::kSmallest});
    // Once a step fails the later ones are skipped, so result keeps the first error. With too few
    // rows each WriteRow succeeds, and the fault comes out at Commit.
    for (const Row& r : c.rows)
      if (result) result = writer.WriteRow(r);
    if (result) result = writer.Commit();
    ASSERT_FALSE(result);
    EXPECT_NE(result.error().message.find(path.string() + ": " + c.words), std::string::npos)
        << result.error().message;
    const auto again = writer.Commit();  // a failed writer stays failed
    ASSERT_FALSE(again);
    EXPECT_EQ(again.error().message, result.error().message);
    EXPECT_EQ(Contents(path), "old contents");
    EXPECT_EQ(Listing(dir.path()), std::set<std::string>{"picture.png"});
  }
}

// ---- PngSequenceRecorder -------------------------------------------------------------------

struct RecorderCase {
  const char* name;
  OutputScale scale;
  int text_width, text_height;  // 720x400 text
  int vga_width, vga_height;    // 320x200 mode 13h
  int ega_width, ega_height;    // 640x350
  // False when the aspect is corrected: the stretched rows already give the right shape, and a
  // pHYs chunk would make a viewer stretch the picture again.
  bool has_phys;
};
void PrintTo(const RecorderCase& c, std::ostream* os) {
  *os << c.name;
}

class PngRecorderTest : public ::testing::TestWithParam<RecorderCase> {};

TEST_P(PngRecorderTest, OneFilePerRefreshAtItsModesSize) {
  const RecorderCase& c = GetParam();
  TempDir dir;
  const fs::path out = dir.path() / "run" / "frames";  // created, parents too
  {
    // The scope ends the recorder before the folder is listed. The modes change from frame to
    // frame, so each file has to take its size from its own frame.
    PngSequenceRecorder recorder(out, c.scale);
    recorder.Consume(Text(0));
    recorder.Consume(Mode13h(1));
    recorder.Consume(Ega(2));
    // Finish is given a frame of its own and writes it, which makes the fourth file.
    recorder.Finish(Mode13h(3));
  }
  EXPECT_EQ(Listing(out),
            (std::set<std::string>{"000000.png", "000001.png", "000002.png", "000003.png"}));

  struct Expected {
    const char* file;
    pc::Frame frame;
    int width, height;
  };
  // The frames are built again with the arguments used above. MakeFrame gives the same pixels each
  // time, so scaling them here yields what each file must hold.
  const Expected expected[] = {{"000000.png", Text(0), c.text_width, c.text_height},
                               {"000001.png", Mode13h(1), c.vga_width, c.vga_height},
                               {"000002.png", Ega(2), c.ega_width, c.ega_height},
                               {"000003.png", Mode13h(3), c.vga_width, c.vga_height}};
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.file);
    const DecodedPng png = ReadPng(out / e.file);
    EXPECT_EQ(png.width, static_cast<png_uint_32>(e.width));
    EXPECT_EQ(png.height, static_cast<png_uint_32>(e.height));
    EXPECT_EQ(png.pixels, ScaleFrame(e.frame, c.scale).pixels);
    ASSERT_EQ(png.has_phys, c.has_phys);
    if (c.has_phys) {
      // The aspect is the frame's own at any factor: doubling both width and height leaves the
      // shape of a pixel unchanged.
      const auto aspect = e.frame.NativePixelAspect();
      EXPECT_EQ(png.phys_x, static_cast<png_uint_32>(aspect.x_pixels_per_unit));
      EXPECT_EQ(png.phys_y, static_cast<png_uint_32>(aspect.y_pixels_per_unit));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Scales, PngRecorderTest,
    ::testing::Values(RecorderCase{"Native", {1, false}, 720, 400, 320, 200, 640, 350, true},
                      RecorderCase{"Times2", {2, false}, 1440, 800, 640, 400, 1280, 700, true},
                      RecorderCase{"Aspect", {1, true}, 720, 540, 320, 240, 640, 480, false}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

TEST(PngRecorder, DirectoryThatCannotBeMadeThrowsNamingIt) {
  try {
    // The constructor makes the folder, so the error comes before any frame. The kernel allows no
    // new folders in /proc, not even for root.
    PngSequenceRecorder recorder("/proc/no-such-recording", {});
    FAIL() << "no error";
  } catch (const OutputError& e) {
    EXPECT_NE(std::string(e.what()).find("/proc/no-such-recording"), std::string::npos) << e.what();
  }
}

TEST(PngRecorder, UnwritableFileThrowsNamingIt) {
  TempDir dir;
  // The folder exists already, which the recorder accepts.
  PngSequenceRecorder recorder(dir.path(), {});
  fs::create_directory(dir.path() / "000005.png");  // the name is taken by a directory
  try {
    // The first frame given has index 5 and goes to 000005.png: the name comes from refresh_index,
    // not from a count of frames. An exception of another type would not be caught below and would
    // fail the test.
    recorder.Consume(Mode13h(5));
    FAIL() << "no error";
  } catch (const OutputError& e) {
    EXPECT_NE(std::string(e.what()).find((dir.path() / "000005.png").string()), std::string::npos)
        << e.what();
  }
}

}  // namespace
}  // namespace host
