// The GIF recorder, checked by decoding its files with giflib (and netpbm's giftopnm) and
// composing the frames as a viewer does.

#include "host/record/gif_recorder.hpp"

#include <gif_lib.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numeric>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "host/output/output_error.hpp"
#include "host/output/output_image.hpp"
#include "platform/video/video_modes.hpp"
#include "tests/support/gif_composer.hpp"
#include "tests/support/temp_dir.hpp"

namespace host {
namespace {

// The canvas --native gives at scale 1: text at x1, mode 13h at x2.
constexpr host::CanvasSize kNativeCanvas{720, 400};

namespace fs = std::filesystem;

using testing_support::Contents;
using testing_support::Listing;
using testing_support::TempDir;

constexpr pc::Rgb kBlack{0, 0, 0};

// 256 different colours, none grey (so none black), so a swapped channel or entry shows.
std::array<pc::Rgb, 256> DistinctColours() {
  // Red is the index itself, which alone makes the 256 entries differ. Entry 5, for example, is
  // {5, 5 * 37 + 11 = 196, (5 * 101 + 53) & 0xFF = 46}; the colour tests rely on that value.
  std::array<pc::Rgb, 256> colours{};
  for (int i = 0; i < 256; ++i)
    colours[static_cast<std::size_t>(i)] = {static_cast<uint8_t>(i),
                                            static_cast<uint8_t>((i * 37 + 11) & 0xFF),
                                            static_cast<uint8_t>((i * 101 + 53) & 0xFF)};
  return colours;
}

// Fewer than 256 colours, so the border stays black (see GifColourTest for 256).
uint8_t Pattern(int line, int column, int seed) {
  return static_cast<uint8_t>((line * 31 + column * 7 + seed) % 251 + 1);
}

// Every scan line different (odd ones too); `seed` gives another picture.
pc::Frame MakeFrame(int width, int height, int scan_lines, uint64_t index, int64_t time_ns,
                    int seed = 0) {
  // Pixels are stored by scan line and not by picture row: a 320x200 frame with 400 scan lines
  // holds 320 * 400 indices. The mode is left as it was constructed; Text and Mode13h set it.
  pc::Frame frame;
  frame.width = width;
  frame.height = height;
  frame.scan_lines = scan_lines;
  frame.refresh_index = index;
  frame.time_ns = time_ns;
  frame.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(scan_lines));
  for (int line = 0; line < scan_lines; ++line)
    for (int x = 0; x < width; ++x)
      frame.pixels[static_cast<std::size_t>(line * width + x)] = Pattern(line, x, seed);
  frame.colours = DistinctColours();
  return frame;
}

pc::Frame Text(uint64_t index, int64_t time_ns, int seed = 0) {
  pc::Frame frame = MakeFrame(720, 400, 400, index, time_ns, seed);
  frame.mode = 0x03;
  return frame;
}

// 200 rows are shown over 400 scan lines, and MakeFrame fills the two lines of a row differently,
// so a recorder that drops or doubles a line is caught.
pc::Frame Mode13h(uint64_t index, int64_t time_ns, int seed = 0) {
  pc::Frame frame = MakeFrame(320, 200, 400, index, time_ns, seed);
  frame.mode = 0x13;
  return frame;
}

// line counts scan lines, so for mode 13h it runs to 399 and not to 199.
pc::Rgb FrameColour(const pc::Frame& frame, int column, int line) {
  return frame.colours[frame.pixels[static_cast<std::size_t>(line * frame.width + column)]];
}

// ---- reading GIFs back ---------------------------------------------------------------------

struct GifImage {
  // delay and disposal stay -1 and transparent stays NO_TRANSPARENT_COLOR when the image has no
  // graphics control block, so a missing block cannot pass for a delay of 0.
  int left, top, width, height;
  int delay, disposal, transparent;
  bool local_table;
  std::vector<pc::Rgb> table;  // its own, else the global one
  std::vector<uint8_t> indices;
};

struct DecodedGif {
  std::string version;
  int width = 0, height = 0;
  bool has_global_table = false;
  std::vector<GifImage> images;
};

// Failures are recorded but do not stop the caller: the result then holds whatever was decoded,
// perhaps no images. That is why the tests assert the image count before they index into images.
DecodedGif ReadGif(const fs::path& path) {
  DecodedGif out;
  // The signature is taken from the file's own first six bytes, apart from what giflib makes of
  // it.
  out.version = Contents(path).substr(0, 6);
  int error = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
  if (gif == nullptr) {
    ADD_FAILURE() << path << ": " << GifErrorString(error);
    return out;
  }
  if (DGifSlurp(gif) != GIF_OK) ADD_FAILURE() << path << ": " << GifErrorString(gif->Error);
  out.width = gif->SWidth;
  out.height = gif->SHeight;
  out.has_global_table = gif->SColorMap != nullptr;
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& saved = gif->SavedImages[i];
    // The -1 values and NO_TRANSPARENT_COLOR are overwritten below if a control block is found;
    // the table and the indices are filled in afterwards.
    GifImage image{saved.ImageDesc.Left,
                   saved.ImageDesc.Top,
                   saved.ImageDesc.Width,
                   saved.ImageDesc.Height,
                   -1,
                   -1,
                   NO_TRANSPARENT_COLOR,
                   false,
                   {},
                   {}};
    GraphicsControlBlock control{};
    if (DGifSavedExtensionToGCB(gif, i, &control) == GIF_OK) {
      image.delay = control.DelayTime;
      image.disposal = control.DisposalMode;
      image.transparent = control.TransparentColor;
    }
    image.local_table = saved.ImageDesc.ColorMap != nullptr;
    // An image's own table takes precedence over the global one, as in a viewer. With neither, the
    // table stays empty and Compose shows its pixels as kUnpainted.
    const ColorMapObject* map = image.local_table ? saved.ImageDesc.ColorMap : gif->SColorMap;
    EXPECT_NE(map, nullptr) << "image " << i << " has no colour table";
    if (map != nullptr)
      for (int c = 0; c < map->ColorCount; ++c)
        image.table.push_back({map->Colors[c].Red, map->Colors[c].Green, map->Colors[c].Blue});
    // The pixels are copied because DGifCloseFile frees giflib's images before this function
    // returns.
    image.indices.assign(saved.RasterBits, saved.RasterBits + image.width * image.height);
    out.images.push_back(std::move(image));
  }
  DGifCloseFile(gif, &error);
  return out;
}

constexpr pc::Rgb kUnpainted{7, 7, 7};  // no fixture uses a grey

// The canvas a viewer shows after the first `count` images.
std::vector<pc::Rgb> Compose(const DecodedGif& gif, std::size_t count) {
  // Starting from a colour that no fixture uses makes pixels that no image ever painted differ
  // from the expected black or frame colour.
  std::vector<pc::Rgb> canvas(static_cast<std::size_t>(gif.width * gif.height), kUnpainted);
  // A count beyond the number of images simply composes them all. Disposal is not acted on: each
  // image is laid over the previous ones, which matches the DISPOSE_DO_NOT that
  // ModeChangesShareOneCanvas checks for.
  for (std::size_t i = 0; i < count && i < gif.images.size(); ++i) {
    const GifImage& image = gif.images[i];
    for (int y = 0; y < image.height; ++y)
      for (int x = 0; x < image.width; ++x) {
        const uint8_t index = image.indices[static_cast<std::size_t>(y * image.width + x)];
        // Without a transparent colour the field is -1, which no 8-bit index equals, so such an
        // image paints its whole rectangle.
        if (index == image.transparent) continue;  // shows what was there
        // Image coordinates are relative to its rectangle, hence left and top. An index past the
        // end of the table gives kUnpainted, so it turns up as a mismatch and not as a read out of
        // bounds.
        canvas[static_cast<std::size_t>((image.top + y) * gif.width + image.left + x)] =
            index < image.table.size() ? image.table[index] : kUnpainted;
      }
  }
  return canvas;
}

// Where a frame should land: at (left, top) by a whole factor, or (factor 0) stretched over
// the canvas. Outside it, black.
struct Placement {
  // top can be negative: a frame taller than the canvas is centred and loses lines at both ends.
  int left, top, factor;
};

pc::Rgb Expected(const pc::Frame& frame, Placement at, int canvas_width, int canvas_height, int x,
                 int y) {
  if (at.factor == 0)
    return FrameColour(frame, x * frame.width / canvas_width, y * frame.scan_lines / canvas_height);
  const int ix = x - at.left, iy = y - at.top;
  // The height comes from the picture's rows and not its scan lines, since the factor enlarges
  // rows: mode 13h at factor 2 covers 200 * 2 = 400 canvas lines.
  const int width = frame.width * at.factor, height = frame.height * at.factor;
  if (ix < 0 || iy < 0 || ix >= width || iy >= height) return kBlack;
  // Scan lines are spread over that height. Mode 13h at factor 2 maps its 400 scan lines one to
  // one, and at factor 4 shows each of them twice, while columns are repeated 2 or 4 times.
  return FrameColour(frame, ix / at.factor, iy * frame.scan_lines / height);
}

// The first pixel where the canvas differs from the frame placed at `at`.
std::string CanvasMismatch(const std::vector<pc::Rgb>& canvas, int width, int height,
                           const pc::Frame& frame, Placement at) {
  // An empty string means that the pictures agree. Comparing the result with "" makes a failing
  // test print the first wrong pixel and both colours instead of two whole canvases.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const pc::Rgb want = Expected(frame, at, width, height, x, y);
      const pc::Rgb got = canvas[static_cast<std::size_t>(y * width + x)];
      if (!(got == want))
        return "at (" + std::to_string(x) + "," + std::to_string(y) + ") got " +
               std::to_string(got.red) + "," + std::to_string(got.green) + "," +
               std::to_string(got.blue) + " want " + std::to_string(want.red) + "," +
               std::to_string(want.green) + "," + std::to_string(want.blue);
    }
  return "";
}

int64_t RoundedHundredths(int64_t time_ns) {
  return std::llround(static_cast<double>(time_ns) / 1e7);
}

// ---- placement on the canvas ---------------------------------------------------------------

struct PlacementCase {
  // The size, scan lines and scale go in; the canvas size and the placement are what must come
  // out.
  const char* name;
  int width, height, scan_lines;
  OutputScale scale;
  int canvas_width, canvas_height;
  Placement at;
};
// GoogleTest finds this by overload and prints the case's name in a failure instead of the bytes
// of the struct.
void PrintTo(const PlacementCase& c, std::ostream* os) {
  *os << c.name;
}

class GifPlacementTest : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(GifPlacementTest, FrameLandsWhereItsModeBelongs) {
  const PlacementCase& c = GetParam();
  TempDir dir;
  const fs::path path = dir.path() / "run.gif";
  const pc::Frame frame = MakeFrame(c.width, c.height, c.scan_lines, 0, 0);
  {
    // The aspect flag decides both the canvas size and how frames are laid on it, so the same
    // shape has to go to CanvasSizeFor and to the recorder.
    const CanvasShape shape = c.scale.aspect ? CanvasShape::kFourThree : CanvasShape::kNative;
    GifRecorder recorder(path, CanvasSizeFor(RecordFormat::kGif, shape, c.scale.factor), shape);
    EXPECT_EQ(recorder.canvas_width(), c.canvas_width);
    EXPECT_EQ(recorder.canvas_height(), c.canvas_height);
    recorder.Consume(frame);
    // The same picture half a second later, with a new index and time, must lengthen the first
    // image and not add a second.
    pc::Frame final_frame = frame;
    final_frame.refresh_index = 1;
    final_frame.time_ns = 500'000'000;
    recorder.Finish(final_frame);
  }
  const DecodedGif gif = ReadGif(path);
  EXPECT_EQ(gif.version, "GIF89a");
  ASSERT_EQ(gif.width, c.canvas_width);
  ASSERT_EQ(gif.height, c.canvas_height);
  ASSERT_EQ(gif.images.size(), 1u);  // the final frame is the same picture: merged
  const GifImage& image = gif.images[0];
  // The first image has to cover the whole canvas, borders included, because nothing has been
  // painted before it.
  EXPECT_EQ(std::tie(image.left, image.top, image.width, image.height),
            std::make_tuple(0, 0, c.canvas_width, c.canvas_height));
  EXPECT_EQ(CanvasMismatch(Compose(gif, 1), gif.width, gif.height, frame, c.at), "");
}

// At scale 1 mode 13h is doubled to 640x400 and centred: (720 - 640) / 2 = 40 and top 0. Other
// modes keep factor 1, so 350 lines sit at (400 - 350) / 2 = 25, and 480 lines start at (400 -
// 480) / 2 = -40, losing 40 lines at the top and 40 at the bottom. Scale 2 doubles the factor and
// the offsets. Aspect cases fill the canvas, hence factor 0.
INSTANTIATE_TEST_SUITE_P(
    Modes, GifPlacementTest,
    ::testing::Values(
        PlacementCase{"Text", 720, 400, 400, {1, false}, 720, 400, {0, 0, 1}},
        PlacementCase{"Mode13h", 320, 200, 400, {1, false}, 720, 400, {40, 0, 2}},
        PlacementCase{"Mode13hTimes2", 320, 200, 400, {2, false}, 1440, 800, {80, 0, 4}},
        PlacementCase{"TextTimes2", 720, 400, 400, {2, false}, 1440, 800, {0, 0, 2}},
        PlacementCase{"Ega350", 640, 350, 350, {1, false}, 720, 400, {40, 25, 1}},
        PlacementCase{"Vga480Cropped", 640, 480, 480, {1, false}, 720, 400, {40, -40, 1}},
        PlacementCase{"Hercules", 720, 348, 348, {1, false}, 720, 400, {0, 26, 1}},
        PlacementCase{"Cga200", 640, 200, 200, {1, false}, 720, 400, {40, 100, 1}},
        PlacementCase{"Mode13hAspect", 320, 200, 400, {1, true}, 640, 480, {0, 0, 0}},
        PlacementCase{"TextAspectTimes2", 720, 400, 400, {2, true}, 1280, 960, {0, 0, 0}},
        PlacementCase{"Ega350Aspect", 640, 350, 350, {1, true}, 640, 480, {0, 0, 0}}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

TEST(GifRecorder, ModeChangesShareOneCanvas) {
  TempDir dir;
  const fs::path path = dir.path() / "run.gif";
  // These are the frames that must appear in the file. The last has an odd refresh index but goes
  // in through Finish, which keeps it all the same.
  const pc::Frame shown[] = {Text(0, 0), Mode13h(2, 30'000'000), Text(4, 60'000'000, 5),
                             Text(5, 70'000'000, 9)};
  // One placement for each entry of shown. Going from text to mode 13h must also blacken the 40
  // columns on either side, where the text still stands.
  const Placement at[] = {{0, 0, 1}, {40, 0, 2}, {0, 0, 1}, {0, 0, 1}};
  {
    GifRecorder recorder(path, kNativeCanvas, CanvasShape::kNative);
    recorder.Consume(shown[0]);
    recorder.Consume(Mode13h(1, 15'000'000, 3));  // odd refreshes are skipped
    recorder.Consume(shown[1]);
    recorder.Consume(Mode13h(3, 45'000'000, 3));
    recorder.Consume(shown[2]);
    recorder.Finish(shown[3]);
  }
  const DecodedGif gif = ReadGif(path);
  ASSERT_EQ(gif.images.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE("after image " + std::to_string(i));
    // Later images may hold just a changed area, so the earlier ones have to stay in place beneath
    // them.
    EXPECT_EQ(gif.images[i].disposal, DISPOSE_DO_NOT);
    // Composing i + 1 images checks the state after each step, so an error that a later image
    // would paint over is still seen.
    EXPECT_EQ(CanvasMismatch(Compose(gif, i + 1), 720, 400, shown[i], at[i]), "");
  }
}

// ---- colour tables -------------------------------------------------------------------------

struct ColourCase {
  // border is the colour expected around the picture, and is empty where the frame covers the
  // canvas; table_size counts the padding too.
  const char* name;
  bool mode13h;                                  // else text, which covers the canvas
  std::vector<int> indices;                      // what the frame's pixels use
  std::vector<std::pair<int, pc::Rgb>> repaint;  // palette entries changed
  int table_size;
  std::optional<pc::Rgb> border;
};
void PrintTo(const ColourCase& c, std::ostream* os) {
  *os << c.name;
}

std::vector<int> Range(int count) {
  std::vector<int> indices(static_cast<std::size_t>(count));
  std::iota(indices.begin(), indices.end(), 0);
  return indices;
}

class GifColourTest : public ::testing::TestWithParam<ColourCase> {};

TEST_P(GifColourTest, LocalTableHoldsExactlyTheColoursShown) {
  const ColourCase& c = GetParam();
  TempDir dir;
  const fs::path path = dir.path() / "run.gif";
  // Text fills the 720x400 canvas and has no border, while mode 13h leaves one, whose colour has
  // to find room in the table.
  pc::Frame frame = c.mode13h ? Mode13h(0, 0) : Text(0, 0);
  for (const auto& [index, colour] : c.repaint)
    frame.colours[static_cast<std::size_t>(index)] = colour;
  const std::size_t n = c.indices.size();
  // The wanted indices run in diagonal stripes, so that even 256 of them all occur within a single
  // line of 320 pixels, and no other index is left in the frame.
  for (int line = 0; line < frame.scan_lines; ++line)
    for (int x = 0; x < frame.width; ++x)
      frame.pixels[static_cast<std::size_t>(line * frame.width + x)] =
          static_cast<uint8_t>(c.indices[static_cast<std::size_t>(x + line) % n]);
  {
    GifRecorder recorder(path, kNativeCanvas, CanvasShape::kNative);
    // Finish without an earlier Consume is allowed: the frame becomes the single image, with the
    // final frame's delay.
    recorder.Finish(frame);
  }
  const DecodedGif gif = ReadGif(path);
  // A run of one image gives no global table, so the colours must be in the image's own.
  EXPECT_FALSE(gif.has_global_table);
  ASSERT_EQ(gif.images.size(), 1u);
  const GifImage& image = gif.images[0];
  EXPECT_EQ(image.delay, GifRecorder::kFinalFrameHundredths);

  // Sets of colours and not of indices: in OneColourTwoEntries, 5 and 6 both show {5, 196, 46} and
  // count once, which with the black border makes 2.
  std::set<std::tuple<int, int, int>> want, referenced;
  for (int index : c.indices) {
    const pc::Rgb& colour = frame.colours[static_cast<std::size_t>(index)];
    want.insert({colour.red, colour.green, colour.blue});
  }
  if (c.border) want.insert({c.border->red, c.border->green, c.border->blue});
  std::set<uint8_t> used(image.indices.begin(), image.indices.end());
  // Only entries that pixels refer to are collected, so padding entries may hold anything without
  // failing the comparison.
  for (uint8_t index : used) {
    ASSERT_LT(index, image.table.size());
    const pc::Rgb& colour = image.table[index];
    referenced.insert({colour.red, colour.green, colour.blue});
  }
  EXPECT_EQ(referenced, want);
  // The colour sets would still match if one colour had two entries; comparing the number of used
  // indices with the number of colours rules that out.
  EXPECT_EQ(used.size(), want.size()) << "one colour under two table entries";
  // A GIF table has a power of two of entries: 3 colours and a black border take 4, while 5
  // colours are padded to 8.
  EXPECT_EQ(static_cast<int>(image.table.size()), c.table_size);

  const std::vector<pc::Rgb> canvas = Compose(gif, 1);
  // Pixel 0 is the canvas's top left corner, which for mode 13h lies in the 40-column border.
  if (c.border) {
    EXPECT_EQ(canvas[0], *c.border);
  }
  EXPECT_EQ(canvas[400 * 720 / 2 + 360], FrameColour(frame, c.mode13h ? 160 : 360, 200));
}

// The last three cases sit at the limit of 256 entries: 255 colours leave just enough room for
// black, and with 256 the border has to reuse a colour in the picture, black if there is one.
INSTANTIATE_TEST_SUITE_P(
    Tables, GifColourTest,
    ::testing::Values(
        ColourCase{"TextTwoColours", false, {3, 250}, {}, 2, std::nullopt},
        ColourCase{"Mode13hThreeAndBlackBorder", true, {5, 9, 200}, {}, 4, kBlack},
        ColourCase{"FiveColoursPadToEight", false, {1, 2, 3, 4, 5}, {}, 8, std::nullopt},
        ColourCase{"OneColourTwoEntries", true, {5, 6}, {{6, {5, 196, 46}}}, 2, kBlack},
        ColourCase{"BlackFromThePaletteServesTheBorder", true, {5, 9}, {{9, kBlack}}, 2, kBlack},
        // 256 colours in sight and none black: the border takes the darkest of them.
        ColourCase{"AllColoursNoBlackBorderDarkest",
                   true,
                   Range(256),
                   {{77, {1, 2, 1}}},
                   256,
                   pc::Rgb{1, 2, 1}},
        ColourCase{"AllColoursWithBlack", true, Range(256), {{77, kBlack}}, 256, kBlack},
        ColourCase{"Colours255PlusBlack", true, Range(255), {}, 256, kBlack}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

// ---- timing --------------------------------------------------------------------------------

TEST(GifRecorder, EveryOtherRefreshAt70HzKeepsTheTotalTrue) {
  TempDir dir;
  const fs::path path = dir.path() / "run.gif";
  const int64_t period = pc::PeriodNs(70.086);
  // The run starts at a time that is not a whole hundredth, so delays that ignore where the
  // rounding falls come out wrong.
  const int64_t start = 1'234'567'890;
  auto time = [&](int i) { return start + i * period; };
  constexpr int kRefreshes = 40;
  {
    GifRecorder recorder(path, kNativeCanvas, CanvasShape::kNative);
    // Each refresh has its own seed, so neighbouring frames differ and none are merged; the even
    // ones all become images.
    for (int i = 0; i < kRefreshes; ++i)
      recorder.Consume(Text(static_cast<uint64_t>(i), time(i), i));
    recorder.Finish(Text(kRefreshes, time(kRefreshes), 99));
  }
  // Each delay is the difference of two rounded times, not a rounded period, so errors do not add
  // up. The first kept times, 123.46 and 126.31 hundredths, round to 123 and 126 and give 3; later
  // 140.58 and 143.43 round to 141 and 143 and give 2.
  std::vector<int> want;
  for (int i = 0; i < kRefreshes; i += 2)
    want.push_back(static_cast<int>(RoundedHundredths(time(i + 2)) - RoundedHundredths(time(i))));
  // The final frame is held for 300 hundredths, which is no part of the run's timing and is left
  // out of the two checks further down.
  want.push_back(300);

  const DecodedGif gif = ReadGif(path);
  std::vector<int> delays;
  for (const GifImage& image : gif.images) delays.push_back(image.delay);
  EXPECT_EQ(delays, want);
  const std::set<int> steps(delays.begin(), delays.end() - 1);
  EXPECT_EQ(steps, (std::set<int>{2, 3}));  // 2.85 hundredths a kept refresh
  // The rounded times cancel between neighbours, so the sum must equal the rounded end less the
  // rounded start, exactly and not nearly.
  EXPECT_EQ(std::accumulate(delays.begin(), delays.end() - 1, 0),
            RoundedHundredths(time(kRefreshes)) - RoundedHundredths(time(0)));
}

TEST(GifRecorder, UnchangedFramesMergeAndOnlyTheChangeIsStored) {
  TempDir dir;
  const fs::path path = dir.path() / "run.gif";
  const pc::Frame base = Text(0, 0);
  // The same picture under another refresh index and time, so that a merge can only come from
  // comparing the pixels.
  auto at = [&](uint64_t index, int64_t ms) {
    pc::Frame frame = base;
    frame.refresh_index = index;
    frame.time_ns = ms * 1'000'000;
    return frame;
  };
  pc::Frame changed = at(6, 86);
  for (int line = 50; line < 52; ++line)
    for (int x = 100; x < 103; ++x)
      changed.pixels[static_cast<std::size_t>(line * 720 + x)] ^= 0x55;
  pc::Frame odd = at(1, 14);
  odd.pixels[0] ^= 1;  // shown only on an odd refresh: not kept
  {
    GifRecorder recorder(path, kNativeCanvas, CanvasShape::kNative);
    recorder.Consume(at(0, 0));
    recorder.Consume(odd);
    for (uint64_t i = 2; i < 6; ++i) recorder.Consume(at(i, static_cast<int64_t>(i) * 14));
    recorder.Consume(changed);
    pc::Frame final_frame = changed;
    // Refresh 7 is odd, but Finish takes it in any case; as the picture is unchanged, its time
    // extends the second image.
    final_frame.refresh_index = 7;
    final_frame.time_ns = 100'000'000;
    recorder.Finish(final_frame);  // the same picture: held on
  }
  const DecodedGif gif = ReadGif(path);
  ASSERT_EQ(gif.images.size(), 2u);
  // 86 ms is 8.6 hundredths and rounds to 9. The unchanged refreshes 2 to 5 add no images, only
  // time.
  EXPECT_EQ(gif.images[0].delay, 9);  // 0 ms to 86 ms
  // The run ends at 10 hundredths, so the change is shown for 10 - 9 = 1, and then the 300 of the
  // final hold are added to the same image.
  EXPECT_EQ(gif.images[1].delay, 1 + 300);
  const GifImage& change = gif.images[1];
  // The stored image is the smallest rectangle around the change: left 100, top 50, 3 wide and 2
  // high.
  EXPECT_EQ(std::tie(change.left, change.top, change.width, change.height),
            std::make_tuple(100, 50, 3, 2));
  EXPECT_EQ(CanvasMismatch(Compose(gif, 1), 720, 400, base, {0, 0, 1}), "");
  EXPECT_EQ(CanvasMismatch(Compose(gif, 2), 720, 400, changed, {0, 0, 1}), "");
}

// What a changed rectangle shows as it was is left transparent, unless the colours drawn
// fill the table or the unchanged pixels lie scattered: then those pixels are drawn in their
// own colours.
struct TransparencyCase {
  // before is painted over the text pattern, and after over the result of that, so a pixel given
  // the same index in both does not count as changed.
  const char* name;
  std::vector<std::tuple<int, int, int>> before;  // (line, column, index) in the first frame
  std::vector<std::tuple<int, int, int>> after;   // ... changed in the second
  Placement area;                                 // left, top, and (as factor) the width
  int area_height;
  int transparent_pixels;  // -1: no transparent index
};
void PrintTo(const TransparencyCase& c, std::ostream* os) {
  *os << c.name;
}

std::vector<std::tuple<int, int, int>> Line(int line, int first_column, int count, int index,
                                            int step = 0) {
  // With step 0 the run has one index; with step 1 the index rises by one a pixel, so 256 pixels
  // from index 0 use the whole palette.
  std::vector<std::tuple<int, int, int>> pixels;
  for (int i = 0; i < count; ++i) pixels.emplace_back(line, first_column + i, index + i * step);
  return pixels;
}

// Every `spacing`th pixel of a line from `first_column`, `count` of them.
std::vector<std::tuple<int, int, int>> Dots(int line, int first_column, int count, int spacing,
                                            int index) {
  // spacing is the distance between dots: 34 of them 3 apart from column 0 end at column 33 * 3 =
  // 99.
  std::vector<std::tuple<int, int, int>> pixels;
  for (int i = 0; i < count; ++i) pixels.emplace_back(line, first_column + i * spacing, index);
  return pixels;
}

template <typename... Lists>
std::vector<std::tuple<int, int, int>> Join(const Lists&... lists) {
  // The order of the lists is kept, and it matters: pixels are painted in turn, so a later list
  // overwrites an earlier one where they meet.
  std::vector<std::tuple<int, int, int>> all;
  (all.insert(all.end(), lists.begin(), lists.end()), ...);
  return all;
}

class GifTransparencyTest : public ::testing::TestWithParam<TransparencyCase> {};

TEST_P(GifTransparencyTest, ComposedFramesStayTheSame) {
  const TransparencyCase& c = GetParam();
  TempDir dir;
  const fs::path path = dir.path() / "run.gif";
  // The frame is taken by value, so painting the second frame leaves the first as it was for the
  // comparison at the end.
  auto paint = [](pc::Frame frame, const std::vector<std::tuple<int, int, int>>& pixels) {
    for (const auto& [line, column, index] : pixels)
      frame.pixels[static_cast<std::size_t>(line * frame.width + column)] =
          static_cast<uint8_t>(index);
    return frame;
  };
  const pc::Frame first = paint(Text(0, 0), c.before);
  pc::Frame second = paint(first, c.after);
  // An even index in time order; it goes in through Finish, so the file has exactly one image for
  // the change.
  second.refresh_index = 2;
  second.time_ns = 30'000'000;
  {
    GifRecorder recorder(path, kNativeCanvas, CanvasShape::kNative);
    recorder.Consume(first);
    recorder.Finish(second);
  }
  const DecodedGif gif = ReadGif(path);
  ASSERT_EQ(gif.images.size(), 2u);
  const GifImage& change = gif.images[1];
  // In this table the factor of area is the width of the changed rectangle and not a scale.
  EXPECT_EQ(std::tie(change.left, change.top, change.width, change.height),
            std::make_tuple(c.area.left, c.area.top, c.area.factor, c.area_height));
  // The count in the other branch covers the changed rectangle alone; pixels outside it are not in
  // the image at all.
  if (c.transparent_pixels < 0) {
    EXPECT_EQ(change.transparent, NO_TRANSPARENT_COLOR);
  } else {
    EXPECT_EQ(std::count(change.indices.begin(), change.indices.end(), change.transparent),
              c.transparent_pixels);
  }
  EXPECT_EQ(CanvasMismatch(Compose(gif, 1), 720, 400, first, {0, 0, 1}), "");
  // However the unchanged pixels are stored, transparent or drawn, the composed picture must be
  // the second frame.
  EXPECT_EQ(CanvasMismatch(Compose(gif, 2), 720, 400, second, {0, 0, 1}), "");
}

INSTANTIATE_TEST_SUITE_P(
    Changes, GifTransparencyTest,
    ::testing::Values(
        // Two corners of an 11x11 square: the 119 pixels between them are left as they were.
        TransparencyCase{"TwoCorners", {}, {{50, 100, 7}, {60, 110, 9}}, {100, 50, 11}, 11, 119},
        // 256 colours drawn over three lines (index 5 twice: once where it already was), so
        // no index is free for transparency: the unchanged pixels are drawn as they are.
        TransparencyCase{"ColoursDrawnFillTheTable",
                         Join(Line(10, 0, 256, 5), Line(11, 0, 256, 0), Line(12, 0, 256, 0)),
                         Join(Line(10, 0, 256, 0, 1), Line(12, 0, 1, 5)),
                         {0, 10, 256},
                         3,
                         -1},
        // Every third pixel of a line already shows the colour the line turns to: left out,
        // they would break its one run into many, so they are drawn.
        TransparencyCase{"ScatteredUnchangedPixelsAreDrawn",
                         Join(Line(10, 0, 100, 0), Dots(10, 0, 34, 3, 1)),
                         Line(10, 0, 100, 1),
                         {1, 10, 98},
                         1,
                         -1}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

// Once the first images show which colours a run keeps drawing, they go into a global table
// and the images drawing only those carry no table of their own; one drawing another colour
// brings its own.
TEST(GifRecorder, ColoursTheRunKeepsDrawingShareTheGlobalTable) {
  TempDir dir;
  const fs::path path = dir.path() / "run.gif";
  // kKept goes well past the 32 images that carry their own tables, and kStranger falls after
  // them, when the global table is in use.
  constexpr int kKept = 48, kStranger = 40;
  std::vector<pc::Frame> shown;
  {
    GifRecorder recorder(path, kNativeCanvas, CanvasShape::kNative);
    // One frame is kept through the loop, so earlier blocks remain and each image has just the two
    // new blocks to store.
    pc::Frame frame = Text(0, 0);
    for (int i = 0; i < kKept; ++i) {
      // Even indices only, so that no refresh is skipped and image i is the frame of step i.
      frame.refresh_index = static_cast<uint64_t>(2 * i);
      frame.time_ns = i * 30'000'000;
      // Two small blocks far apart, in two of six colours; once, a seventh colour.
      for (int line = 200; line < 216; ++line)
        for (int x = 0; x < 4; ++x) {
          // Blocks are 4 wide at steps of 5, and their partners lie 400 columns further right. The
          // last ends at 47 * 5 + 3 + 400 = 638, inside the 720 columns. The left ones use indices
          // 10 to 12, the right ones 13 to 15.
          const auto at = static_cast<std::size_t>(line * 720 + i * 5 + x);
          frame.pixels[at] = static_cast<uint8_t>(10 + i % 3);
          frame.pixels[at + 400] = static_cast<uint8_t>(i == kStranger ? 99 : 13 + i % 3);
        }
      recorder.Consume(frame);
      shown.push_back(frame);
    }
    // Ending without a final frame adds no image, so the file has exactly kKept of them.
    recorder.FinishWithoutFinalFrame();
  }
  std::vector<testing_support::ComposedImage> images;
  const std::string problem = testing_support::ComposeGif(
      path, [&](const testing_support::ComposedImage& image, const std::vector<uint32_t>& canvas) {
        std::vector<pc::Rgb> pixels;
        for (const uint32_t pixel : canvas)
          pixels.push_back({static_cast<uint8_t>(pixel >> 16), static_cast<uint8_t>(pixel >> 8),
                            static_cast<uint8_t>(pixel)});
        // The image is appended at the end of the callback, so the size before that is the index
        // of the current one.
        const std::size_t i = images.size();
        if (i < shown.size()) {
          EXPECT_EQ(CanvasMismatch(pixels, 720, 400, shown[i], {0, 0, 1}), "") << "image " << i;
        }
        images.push_back(image);
      });
  EXPECT_EQ(problem, "");
  ASSERT_EQ(images.size(), static_cast<std::size_t>(kKept));
  EXPECT_TRUE(ReadGif(path).has_global_table);
  for (std::size_t i = 0; i < images.size(); ++i) {
    SCOPED_TRACE("image " + std::to_string(i));
    // The first images come before the global table; the stranger needs a table of its own.
    EXPECT_EQ(images[i].local_table, i < 32 || i == kStranger);
    // The first image paints the whole canvas. Later ones span both blocks, and the wide gap
    // between them is unchanged, so a transparent index is expected even where the global table is
    // used.
    if (i > 0) {
      EXPECT_NE(images[i].transparent, NO_TRANSPARENT_COLOR);
    }
  }
}

// The same frames give the same file, however many threads encode them and however the
// work falls between them.
TEST(GifRecorder, SameRunGivesTheSameBytesWhateverTheThreads) {
  TempDir dir;
  // Each call records the same 121 refreshes under its own name and returns the file's bytes, so
  // the thread count is the only setting that varies.
  auto record = [&](const std::string& name, unsigned threads) {
    const fs::path path = dir.path() / name;
    GifRecorder recorder(path, kNativeCanvas, CanvasShape::kNative, threads);
    const int64_t period = pc::PeriodNs(70.086);
    pc::Frame frame = Mode13h(0, 0);
    for (int i = 0; i < 120; ++i) {
      // The new frame has the text size and another seed, and the loop below uses frame.width, so
      // from here on the band is 720 pixels wide.
      if (i == 60) frame = Text(0, 0, 3);  // a mode change on the way
      frame.refresh_index = static_cast<uint64_t>(i);
      frame.time_ns = i * period;
      // A band that moves a pixel a refresh, over a still picture.
      for (int line = 100; line < 140; ++line)
        for (int x = 0; x < frame.width; ++x)
          frame.pixels[static_cast<std::size_t>(line * frame.width + x)] = Pattern(line, x + i, 7);
      recorder.Consume(frame);
    }
    // The final frame still shows the picture of refresh 119, which is odd and was skipped. It
    // therefore differs from the last kept one, 118, and becomes an image of its own.
    frame.refresh_index = 120;
    frame.time_ns = 120 * period;
    recorder.Finish(frame);
    return Contents(path);
  };
  const std::string once = record("once.gif", 0);
  // The even refreshes 0 to 118 give 60 images, and the final frame makes 61. Checking this first
  // makes sure that the byte comparisons are not between empty files.
  EXPECT_EQ(ReadGif(dir.path() / "once.gif").images.size(), 61u);
  EXPECT_EQ(record("again.gif", 0), once);
  for (const unsigned threads : {1u, 3u, 8u})
    EXPECT_EQ(record("threads" + std::to_string(threads) + ".gif", threads), once) << threads;
}

TEST(GifRecorder, LongDelaysAreSplitOverRepeatedFrames) {
  TempDir dir;
  const fs::path path = dir.path() / "run.gif";
  {
    GifRecorder recorder(path, kNativeCanvas, CanvasShape::kNative);
    recorder.Consume(Mode13h(0, 0));
    recorder.Finish(Mode13h(1, 1000'000'000'000, 1));  // 1000 s later
  }
  const DecodedGif gif = ReadGif(path);
  // A GIF delay is a 16-bit field, at most 65535, while 1000 s is 100000 hundredths: the first
  // picture needs two images, and the final frame is the third.
  ASSERT_EQ(gif.images.size(), 3u);
  EXPECT_EQ(gif.images[0].delay + gif.images[1].delay, 100000);
  EXPECT_LE(gif.images[0].delay, 65535);
  EXPECT_LE(gif.images[1].delay, 65535);
  // The split must not leave a tiny remainder for the second part; 2 is the least that is
  // accepted.
  EXPECT_GE(gif.images[1].delay, 2);
  EXPECT_EQ(gif.images[2].delay, 300);
  EXPECT_EQ(Compose(gif, 2), Compose(gif, 1));  // the repeat changes nothing
  // Only the pixels, colours and size of the reference frame are compared, so its time of 0 does
  // not matter.
  EXPECT_EQ(CanvasMismatch(Compose(gif, 3), 720, 400, Mode13h(1, 0, 1), {40, 0, 2}), "");
}

// ---- a second decoder ----------------------------------------------------------------------

TEST(GifRecorder, GiftopnmDecodesEveryImage) {
  TempDir dir;
  const fs::path path = dir.path() / "run.gif";
  // The first frame is kept for the comparison; the other two bring in a mode change and a final
  // frame with an odd index.
  const pc::Frame first = Text(0, 0);
  {
    GifRecorder recorder(path, kNativeCanvas, CanvasShape::kNative);
    recorder.Consume(first);
    recorder.Consume(Mode13h(2, 30'000'000));
    recorder.Finish(Text(3, 60'000'000, 4));
  }
  const fs::path all = dir.path() / "all.pnm", one = dir.path() / "first.ppm";
  // The path goes through a shell, so it is quoted to stay one argument if the temporary folder's
  // name holds spaces.
  const std::string quoted = "'" + path.string() + "'";
  // This run checks by exit status that the whole file decodes. A machine without giftopnm on its
  // path fails the test and does not skip it.
  ASSERT_EQ(std::system(("giftopnm -image=all " + quoted + " > '" + all.string() + "'").c_str()),
            0);
  // Without -image giftopnm writes the first image alone, which covers the canvas and can be
  // compared pixel by pixel.
  ASSERT_EQ(std::system(("giftopnm " + quoted + " > '" + one.string() + "'").c_str()), 0);

  std::ifstream in(one, std::ios::binary);
  std::string magic;
  int width = 0, height = 0, max = 0;
  in >> magic >> width >> height >> max;
  // Exactly one whitespace byte separates the header from the pixels. Skipping more could swallow
  // pixel bytes that happen to equal a space or a newline.
  in.get();
  ASSERT_EQ(magic, "P6");
  ASSERT_EQ(width, 720);
  ASSERT_EQ(height, 400);
  std::vector<pc::Rgb> pixels(720 * 400);
  // The bytes are read straight into the vector, which relies on pc::Rgb being three bytes in the
  // order red, green, blue, without padding.
  in.read(reinterpret_cast<char*>(pixels.data()), static_cast<std::streamsize>(pixels.size() * 3));
  ASSERT_TRUE(in.good());
  EXPECT_EQ(CanvasMismatch(pixels, 720, 400, first, {0, 0, 1}), "");
}

// ---- the file appears whole or not at all --------------------------------------------------

class GifUnfinishedTest : public ::testing::TestWithParam<bool> {};

TEST_P(GifUnfinishedTest, DestroyedWithoutFinishLeavesTheTargetAsItWas) {
  const bool existing = GetParam();
  TempDir dir;
  const fs::path path = dir.path() / "run.gif";
  // The temporary stream is closed at the end of the statement, so the old contents are on disk
  // before the recorder starts.
  if (existing) std::ofstream(path, std::ios::binary) << "an older recording";
  {
    GifRecorder recorder(path, kNativeCanvas, CanvasShape::kNative);
    // Six different frames make sure that recording is under way when the recorder is destroyed,
    // not merely set up.
    for (uint64_t i = 0; i < 6; ++i)
      recorder.Consume(Text(i, static_cast<int64_t>(i) * 14'000'000, static_cast<int>(i)));
  }
  if (existing) {
    EXPECT_EQ(Contents(path), "an older recording");
    // The listing must show the target alone: a working file left beside it would fail here even
    // though the target is untouched.
    EXPECT_EQ(Listing(dir.path()), std::set<std::string>{"run.gif"});
  } else {
    EXPECT_TRUE(Listing(dir.path()).empty());
  }
}

// The parameter says whether a file already stands at the target path.
INSTANTIATE_TEST_SUITE_P(Target, GifUnfinishedTest, ::testing::Values(false, true),
                         [](const auto& test_case) {
                           return test_case.param ? "Existing" : "Absent";
                         });

TEST(GifRecorder, InterruptedRunStillGivesAValidFile) {
  TempDir dir;
  const fs::path path = dir.path() / "run.gif";
  {
    GifRecorder recorder(path, kNativeCanvas, CanvasShape::kNative);
    recorder.Consume(Text(0, 0));
    recorder.Consume(Text(1, 20'000'000));
    recorder.Consume(Text(2, 40'000'000, 1));
    recorder.Consume(Text(3, 60'000'000, 2));  // the last refresh seen, not kept
    // Nothing may appear under the target name while recording goes on; the file shows up when the
    // recording is finished.
    EXPECT_FALSE(fs::exists(path));
    recorder.FinishWithoutFinalFrame();
  }
  const DecodedGif gif = ReadGif(path);
  ASSERT_EQ(gif.images.size(), 2u);
  // Refresh 1 repeats the first picture and is odd, so the first image lasts from 0 to 40 ms, 4
  // hundredths.
  EXPECT_EQ(gif.images[0].delay, 4);
  // Refresh 3 is not drawn, but its time of 60 ms still counts: 6 - 4 = 2 hundredths, then the
  // hold of 300.
  EXPECT_EQ(gif.images[1].delay, 2 + 300);  // to the last refresh, then held
  EXPECT_EQ(CanvasMismatch(Compose(gif, 2), 720, 400, Text(2, 0, 1), {0, 0, 1}), "");
}

TEST(GifRecorder, InterruptedBeforeAnyFrameGivesABlackPicture) {
  TempDir dir;
  const fs::path path = dir.path() / "run.gif";
  // The recorder is a temporary, destroyed at the end of this statement, so the file is complete
  // before it is read.
  GifRecorder(path, kNativeCanvas, CanvasShape::kNative).FinishWithoutFinalFrame();
  const DecodedGif gif = ReadGif(path);
  ASSERT_EQ(gif.images.size(), 1u);
  // Compose starts from grey, so equality with black shows that the image really paints each
  // pixel.
  EXPECT_EQ(Compose(gif, 1), std::vector<pc::Rgb>(720 * 400, kBlack));
}

TEST(GifRecorder, UnwritablePathThrowsNamingIt) {
  TempDir dir;
  // The first path lies in a folder that does not exist; in the second, /proc accepts no new
  // files, even from root.
  for (const fs::path& path : {dir.path() / "missing" / "run.gif", fs::path("/proc/run.gif")}) {
    try {
      // The error is expected from the constructor, before a frame is handed over, so a bad path
      // is reported at the start and not after a long run.
      GifRecorder recorder(path, kNativeCanvas, CanvasShape::kNative);
      FAIL() << path << ": no error";
    } catch (const OutputError& e) {
      EXPECT_NE(std::string(e.what()).find(path.string()), std::string::npos) << e.what();
    }
  }
}

TEST(GifRecorder, NothingGoesInAfterFinish) {
  TempDir dir;
  GifRecorder recorder(dir.path() / "run.gif", kNativeCanvas, CanvasShape::kNative);
  recorder.Finish(Text(0, 0));
  // Refresh 1 is odd and would be skipped during a run, yet it must throw here: the check for a
  // finished recorder comes before the choice of frames.
  EXPECT_THROW(recorder.Consume(Text(1, 0)), OutputError);
}

}  // namespace
}  // namespace host
