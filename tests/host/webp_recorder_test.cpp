// The WebP recorder, checked by decoding its files with libwebp's animation decoder and
// comparing every composed frame with the recording canvas drawn from the same frames.

#include "host/record/webp_recorder.hpp"

#include <gtest/gtest.h>
#include <webp/demux.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "host/output/output_error.hpp"
#include "host/record/recording_canvas.hpp"
#include "platform/video/video_modes.hpp"
#include "tests/golden/golden_digest.hpp"
#include "tests/support/run_program.hpp"
#include "tests/support/temp_dir.hpp"

namespace host {
namespace {

namespace fs = std::filesystem;

using testing_support::Contents;
using testing_support::Listing;
using testing_support::RunProgram;
using testing_support::TempDir;

// Checks WebpRecorder by reading back what it wrote. Frames built here, or taken from the PNG
// frames of a program's run, are drawn whole by ExpectedFrames, which drops repeats; the recorder
// takes the same run through Consume in time order and then one Finish or FinishStopped.
// DecodeWebp turns the finished file into composed pictures with start and end times, and Mismatch
// compares the two lists picture by picture. The file can be read only after the recorder has
// finished, as it does not exist under its name before that.
const int64_t kPeriod = pc::PeriodNs(70.086);

// ---- reading WebPs back --------------------------------------------------------------------

struct DecodedFrame {
  // A frame ends where the next one starts, so the two fields also give its duration.
  int start_ms = 0, end_ms = 0;
  std::vector<uint32_t> xrgb;  // the composed canvas; any pixel not opaque reads as ~0u
};

struct DecodedWebp {
  // The -1 stays when the file cannot be opened as an animation, and so cannot pass for 0, which
  // means looping forever.
  int width = 0, height = 0, loop_count = -1;
  std::vector<DecodedFrame> frames;
};

// A failure is reported with ADD_FAILURE and the frames read so far are returned, so callers
// assert the frame count before they index into the list.
DecodedWebp DecodeWebp(const fs::path& path) {
  DecodedWebp out;
  const std::string bytes = Contents(path);
  // WebPData only points into `bytes`, which therefore has to outlive the decoder.
  const WebPData data{reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()};
  WebPAnimDecoderOptions options;
  WebPAnimDecoderOptionsInit(&options);
  options.color_mode = MODE_RGBA;
  WebPAnimDecoder* decoder = WebPAnimDecoderNew(&data, &options);
  if (decoder == nullptr) {
    ADD_FAILURE() << path << ": not an animated WebP";
    return out;
  }
  WebPAnimInfo info;
  WebPAnimDecoderGetInfo(decoder, &info);
  out.width = static_cast<int>(info.canvas_width);
  out.height = static_cast<int>(info.canvas_height);
  out.loop_count = static_cast<int>(info.loop_count);
  // The decoder reports when a frame ends, not when it starts, so each start is the end of the
  // frame before.
  int previous_end = 0;
  while (WebPAnimDecoderHasMoreFrames(decoder)) {
    // The decoder owns this buffer and reuses it for the next frame, hence the copy into
    // `frame.xrgb`.
    uint8_t* rgba = nullptr;
    int timestamp = 0;
    if (!WebPAnimDecoderGetNext(decoder, &rgba, &timestamp)) {
      ADD_FAILURE() << path << ": frame " << out.frames.size() << " does not decode";
      break;
    }
    DecodedFrame frame{previous_end, timestamp, {}};
    frame.xrgb.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height));
    for (std::size_t i = 0; i < frame.xrgb.size(); ++i) {
      const uint8_t* p = rgba + i * 4;
      // Opaque bytes 12 34 56 FF become 0x123456. The top byte of an opaque pixel is zero, so ~0u
      // equals no colour a canvas can hold, and a transparent pixel shows up as a mismatch.
      frame.xrgb[i] = p[3] != 0xFF ? ~0u : uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
    }
    previous_end = timestamp;
    out.frames.push_back(std::move(frame));
  }
  WebPAnimDecoderDelete(decoder);
  return out;
}

// ---- what the file should show -------------------------------------------------------------

struct ExpectedFrame {
  // When the picture first appeared; later repeats of it do not move this time.
  int64_t time_ns = 0;
  std::vector<uint32_t> xrgb;
};

// Every frame drawn whole on a canvas of its own; a frame equal to the one before adds
// nothing.
class ExpectedFrames {
 public:
  ExpectedFrames(CanvasSize size, CanvasShape shape) : canvas_(size, shape) {}
  // The frame comes by value, so clearing its serial leaves the caller's frame, which the recorder
  // may still need, as it was.
  void Add(pc::Frame frame) {
    frame.serial = 0;  // drawn whole, so nothing depends on the frames' change lists
    ASSERT_TRUE(canvas_.Draw(frame));
    std::vector<uint32_t> xrgb(static_cast<std::size_t>(canvas_.width()) *
                               static_cast<std::size_t>(canvas_.height()));
    for (int y = 0; y < canvas_.height(); ++y)
      canvas_.RowToXrgb(y, std::span(xrgb).subspan(static_cast<std::size_t>(y) * canvas_.width(),
                                                   static_cast<std::size_t>(canvas_.width())));
    // Only the immediate predecessor counts: a picture that returns after a different one is a new
    // entry.
    if (frames.empty() || frames.back().xrgb != xrgb) frames.push_back({frame.time_ns, xrgb});
  }
  std::vector<ExpectedFrame> frames;

 private:
  RecordingCanvas canvas_;
};

int64_t RoundedMs(int64_t ns) {
  // Rounds half up for times from zero on: 400'000 ns gives 0 ms and 600'000 ns gives 1 ms.
  return (ns + 500'000) / 1'000'000;
}

// Where two canvases first differ, or "" when they agree.
std::string Mismatch(const std::vector<uint32_t>& got, const std::vector<uint32_t>& want,
                     int width) {
  // Has to come first: std::mismatch is given no end for `want` and would read past a shorter one.
  if (got.size() != want.size()) return "sizes differ";
  const auto at = std::mismatch(got.begin(), got.end(), want.begin());
  if (at.first == got.end()) return "";
  // A flat index becomes column and row: with a width of 640, index 1290 is pixel (10,2).
  const auto index = at.first - got.begin();
  char text[120];
  std::snprintf(text, sizeof text, "pixel (%td,%td) is %06x, not %06x", index % width,
                index / width, *at.first, *at.second);
  return text;
}

// ---- frames built here ---------------------------------------------------------------------

// Mode 13h with fewer than 256 colours in a pattern that shows any misplaced row or column.
pc::Frame Mode13h(uint64_t index) {
  pc::Frame frame;
  frame.mode = 0x13;
  frame.width = 320;
  frame.height = 200;
  // Each of the 200 rows is scanned twice, so the pixels hold 400 lines and `line / 2` below gives
  // both lines of a pair the same values.
  frame.scan_lines = 400;
  frame.refresh_index = index;
  frame.time_ns = static_cast<int64_t>(index) * kPeriod;
  frame.pixels.resize(320 * 400);
  for (int line = 0; line < 400; ++line)
    for (int x = 0; x < 320; ++x)
      frame.pixels[static_cast<std::size_t>(line * 320 + x)] =
          static_cast<uint8_t>((line / 2 * 31 + x * 7) % 200 + 1);
  // Red equals the index, so no two palette entries share a colour and a wrong index is seen as a
  // wrong pixel.
  for (int i = 0; i < 256; ++i)
    frame.colours[static_cast<std::size_t>(i)] = {static_cast<uint8_t>(i),
                                                  static_cast<uint8_t>((i * 37 + 11) & 0xFF),
                                                  static_cast<uint8_t>((i * 101 + 53) & 0xFF)};
  return frame;
}

// An animation as FrameUpdater makes it: each refresh names the scan lines it changed. A
// small block moves by one pixel (odd columns and rows included), some refreshes change
// nothing, a colour shown in a few lines changes, and a refresh sometimes redraws a line
// with what it already showed.
std::vector<pc::Frame> Animation(int refreshes) {
  std::vector<pc::Frame> frames;
  // One frame is carried through all refreshes, so changes pile up: the block's old pixels are not
  // restored and it leaves a trail.
  pc::Frame frame = Mode13h(0);
  for (int n = 0; n < refreshes; ++n) {
    frame.refresh_index = static_cast<uint64_t>(n);
    frame.time_ns = n * kPeriod;
    frame.changed_lines.assign(400, 0);
    // Starts at 1, since a serial of 0 has the canvas draw the frame whole and ignore the change
    // list.
    ++frame.serial;
    if (n % 7 != 3) {  // a still refresh now and then
      const int x0 = 5 + n, y0 = 20 + n / 2;
      for (int line = 2 * y0; line < 2 * y0 + 8; ++line) {
        for (int x = x0; x < x0 + 5; ++x)
          frame.pixels[static_cast<std::size_t>(line * 320 + x)] =
              static_cast<uint8_t>(220 + n % 30);
        frame.changed_lines[static_cast<std::size_t>(line)] = 1;
      }
    }
    // At n = 45 the block is still too (45 % 7 = 3), so a line is named while the whole picture
    // stays the same.
    if (n % 10 == 5) frame.changed_lines[300] = 1;  // named but unchanged
    if (n == 40) {
      frame.colours[250] = {255, 255, 255};  // index 250 shows on these lines only
      for (int line = 380; line < 384; ++line) {
        frame.pixels[static_cast<std::size_t>(line * 320 + 17)] = 250;
        frame.changed_lines[static_cast<std::size_t>(line)] = 1;
      }
    }
    if (n == 60) {
      // No pixel value changes here, only the palette, so the lines showing index 250 have to be
      // named or a canvas that redraws just the named lines would keep the white.
      frame.colours[250] = {0, 0, 255};
      for (int line = 380; line < 384; ++line)
        frame.changed_lines[static_cast<std::size_t>(line)] = 1;
    }
    frames.push_back(frame);
  }
  return frames;
}

// ---- composition and timing ----------------------------------------------------------------

class WebpCanvasTest : public ::testing::TestWithParam<CanvasShape> {};

TEST_P(WebpCanvasTest, EveryComposedFrameIsTheCanvasAndStartsAtItsRefreshTime) {
  const CanvasShape shape = GetParam();
  const CanvasSize size = CanvasSizeFor(RecordFormat::kWebp, shape, 0);
  TempDir dir;
  const fs::path path = dir.path() / "run.webp";
  const std::vector<pc::Frame> frames = Animation(100);
  pc::Frame final_frame = frames.back();
  final_frame.refresh_index = 100;
  final_frame.time_ns = 100 * kPeriod;
  final_frame.pixels[0] = 2;  // differs from the last refresh at its top-left pixel
  ++final_frame.serial;
  final_frame.changed_lines.assign(400, 0);
  final_frame.changed_lines[0] = 1;

  ExpectedFrames expected(size, shape);
  {
    // The inner block destroys the recorder before the file is decoded.
    WebpRecorder recorder(path, size, shape);
    for (const pc::Frame& frame : frames) {
      recorder.Consume(frame);
      expected.Add(frame);
    }
    EXPECT_FALSE(fs::exists(path));
    recorder.Finish(final_frame);
    expected.Add(final_frame);
  }

  const DecodedWebp webp = DecodeWebp(path);
  EXPECT_EQ(webp.width, size.width);
  EXPECT_EQ(webp.height, size.height);
  EXPECT_EQ(webp.loop_count, 0);  // forever
  ASSERT_EQ(webp.frames.size(), expected.frames.size());
  // Fourteen of the 100 refreshes are still: 3, 10 and so on to 94.
  ASSERT_LT(expected.frames.size(), frames.size());  // the still refreshes were merged
  for (std::size_t i = 0; i < webp.frames.size(); ++i) {
    SCOPED_TRACE("frame " + std::to_string(i));
    EXPECT_EQ(Mismatch(webp.frames[i].xrgb, expected.frames[i].xrgb, size.width), "");
    // Starts are rounded from the absolute time, so errors do not add up: at about 14.27 ms a
    // refresh, refresh 2 starts at 29 ms, not at 14 + 14.
    EXPECT_EQ(webp.frames[i].start_ms, RoundedMs(expected.frames[i].time_ns));
  }
  EXPECT_EQ(webp.frames.back().end_ms - webp.frames.back().start_ms, WebpRecorder::kFinalFrameMs);
}

INSTANTIATE_TEST_SUITE_P(Shape, WebpCanvasTest,
                         ::testing::Values(CanvasShape::kFourThree, CanvasShape::kNative),
                         [](const auto& test_case) {
                           return test_case.param == CanvasShape::kNative ? "Native" : "FourThree";
                         });

// The black picture in InterruptedBeforeAnyFrameGivesABlackPicture spells out 640 * 480 and has to
// change with this.
constexpr CanvasSize kCanvas{640, 480};
constexpr CanvasShape kShape = CanvasShape::kFourThree;

TEST(WebpRecorder, AFrameShownForNoTimeGivesWayToTheNext) {
  TempDir dir;
  const fs::path path = dir.path() / "run.webp";
  const std::vector<pc::Frame> frames = Animation(3);
  {
    WebpRecorder recorder(path, kCanvas, kShape);
    pc::Frame early = frames[1];
    early.time_ns = 400'000;  // rounds to the first frame's millisecond
    pc::Frame next = frames[2];
    next.time_ns = 600'000;  // the next millisecond
    recorder.Consume(frames[0]);
    // This takes the place of frames[0], whose block pixels in column 5 are not in its change
    // list's new pixels but must still show in the file.
    recorder.Consume(early);
    recorder.Consume(next);
    // The same frame at the same time again adds no third picture.
    recorder.Finish(next);
  }
  ExpectedFrames expected(kCanvas, kShape);
  expected.Add(frames[1]);
  expected.Add(frames[2]);
  const DecodedWebp webp = DecodeWebp(path);
  ASSERT_EQ(webp.frames.size(), 2u);
  EXPECT_EQ(Mismatch(webp.frames[0].xrgb, expected.frames[0].xrgb, kCanvas.width), "");
  EXPECT_EQ(Mismatch(webp.frames[1].xrgb, expected.frames[1].xrgb, kCanvas.width), "");
  EXPECT_EQ(webp.frames[1].start_ms, 1);
}

TEST(WebpRecorder, DurationsBeyondTheFieldGoOnUnchanged) {
  TempDir dir;
  const fs::path path = dir.path() / "run.webp";
  const int64_t five_hours_ns = int64_t{5} * 3600 * 1'000'000'000;
  // Mode13h draws the same picture for any index; only the refresh index and time differ.
  pc::Frame later = Mode13h(1);
  later.time_ns = five_hours_ns;
  {
    WebpRecorder recorder(path, kCanvas, kShape);
    recorder.Consume(Mode13h(0));
    recorder.Finish(later);  // the same picture, five hours on
  }
  ExpectedFrames expected(kCanvas, kShape);
  expected.Add(Mode13h(0));
  const DecodedWebp webp = DecodeWebp(path);
  // A WebP frame's duration has 24 bits, at most 16,777,215 ms, and five hours are 18,000,000 ms,
  // so one frame cannot hold them.
  ASSERT_GE(webp.frames.size(), 2u);
  for (const DecodedFrame& frame : webp.frames)
    EXPECT_EQ(Mismatch(frame.xrgb, expected.frames[0].xrgb, kCanvas.width), "");
  EXPECT_EQ(webp.frames.back().end_ms, five_hours_ns / 1'000'000 + WebpRecorder::kFinalFrameMs);
}

TEST(WebpRecorder, InterruptedRunHoldsTheLastFrameAfterTheLastRefresh) {
  TempDir dir;
  const fs::path path = dir.path() / "run.webp";
  const std::vector<pc::Frame> frames = Animation(4);
  pc::Frame still = frames[3];
  // Well past refresh 3's usual 43 ms or so, which shows that an unchanged refresh still lengthens
  // the picture before it.
  still.time_ns = 80'000'000;
  {
    WebpRecorder recorder(path, kCanvas, kShape);
    for (int i = 0; i < 3; ++i) recorder.Consume(frames[static_cast<std::size_t>(i)]);
    recorder.Consume(still);  // frames[3] changes nothing: Animation keeps refresh 3 still
    recorder.FinishStopped();
  }
  const DecodedWebp webp = DecodeWebp(path);
  ASSERT_EQ(webp.frames.size(), 3u);
  EXPECT_EQ(webp.frames.back().start_ms, RoundedMs(2 * kPeriod));
  // FinishStopped brings no frame or time of its own, so the final hold counts from the last
  // refresh consumed, at 80 ms.
  EXPECT_EQ(webp.frames.back().end_ms, 80 + WebpRecorder::kFinalFrameMs);
}

// At --rate 30 a 70 Hz animation's frames start on the 30 Hz grid, the latest change before
// each tick showing there, and the run keeps its length.
TEST(WebpRecorder, ALimitedRatePutsFramesOnItsTicks) {
  TempDir dir;
  const fs::path full = dir.path() / "full.webp", limited = dir.path() / "limited.webp";
  const std::vector<pc::Frame> frames = Animation(70);
  for (const fs::path& path : {full, limited}) {
    WebpRecorder recorder(path, kCanvas, kShape);
    if (path == limited) recorder.LimitRate({30, 1});
    for (const pc::Frame& frame : frames) recorder.Consume(frame);
    recorder.Finish(frames.back());
  }
  const DecodedWebp at_70 = DecodeWebp(full), at_30 = DecodeWebp(limited);
  ASSERT_GT(at_30.frames.size(), 20u);
  // Ten of the 70 refreshes are still, which leaves about 60 frames and a bound of 36; a second at
  // 30 Hz has about 30 ticks.
  EXPECT_LT(at_30.frames.size(), at_70.frames.size() * 3 / 5);
  for (const DecodedFrame& frame : at_30.frames) {
    // Finds the nearest tick and rounds its time back to milliseconds: a start of 67 gives tick 2,
    // and (2000 + 15) / 30 is 67 again.
    const int tick = (frame.start_ms * 30 + 500) / 1000;
    EXPECT_EQ(frame.start_ms, (tick * 1000 + 15) / 30) << "a frame off the 30 Hz grid";
  }
  // One tick of 33.3 ms, rounded up, is the furthest the end may move.
  EXPECT_NEAR(at_30.frames.back().end_ms, at_70.frames.back().end_ms, 34);
  // Each tick shows the display as it stood then: the picture of the refresh just before.
  EXPECT_TRUE(at_30.frames.back().xrgb == at_70.frames.back().xrgb);
}

// One frame makes a still picture: the mux API writes a single frame as a plain image.
TEST(WebpRecorder, InterruptedBeforeAnyFrameGivesABlackPicture) {
  TempDir dir;
  const fs::path path = dir.path() / "run.webp";
  // The temporary recorder is gone by the end of this statement, before the file is read.
  WebpRecorder(path, kCanvas, kShape).FinishStopped();
  const DecodedWebp webp = DecodeWebp(path);
  ASSERT_EQ(webp.frames.size(), 1u);
  // Zero also proves the pixels opaque, as transparent ones would read as ~0u.
  EXPECT_EQ(webp.frames[0].xrgb, std::vector<uint32_t>(640 * 480, 0));
}

TEST(WebpRecorder, TheBytesDoNotDependOnTheThreads) {
  TempDir dir;
  const std::vector<pc::Frame> frames = Animation(60);
  std::set<std::string> files;
  for (const int threads : {1, 2, 7}) {
    const fs::path path = dir.path() / ("run" + std::to_string(threads) + ".webp");
    WebpRecorder recorder(path, kCanvas, kShape, threads);
    for (const pc::Frame& frame : frames) recorder.Consume(frame);
    recorder.FinishStopped();
    // Equal contents collapse in the set, so one entry left means all three files match. The
    // recorder is still alive here: the file has to be complete once FinishStopped returns.
    files.insert(Contents(path));
  }
  EXPECT_EQ(files.size(), 1u);
}

// ---- the file appears whole or not at all --------------------------------------------------

TEST(WebpRecorder, DestroyedWithoutFinishLeavesNothing) {
  TempDir dir;
  {
    WebpRecorder recorder(dir.path() / "run.webp", kCanvas, kShape);
    for (const pc::Frame& frame : Animation(5)) recorder.Consume(frame);
  }
  // An empty listing also rules out a leftover temporary file under another name.
  EXPECT_TRUE(Listing(dir.path()).empty());
}

TEST(WebpRecorder, ErrorsNameThePath) {
  TempDir dir;
  // /proc exists but takes no new files, even from root, so it covers a failure other than a
  // missing folder.
  for (const fs::path& path : {dir.path() / "missing" / "run.webp", fs::path("/proc/run.webp")}) {
    try {
      WebpRecorder recorder(path, kCanvas, kShape);
      FAIL() << path << ": no error";
    } catch (const OutputError& e) {
      EXPECT_NE(std::string(e.what()).find(path.string()), std::string::npos) << e.what();
    }
  }
  WebpRecorder recorder(dir.path() / "run.webp", kCanvas, kShape);
  pc::Frame broken = Mode13h(0);
  // Mode 13h needs 320 * 400 pixels, so ten cannot fill the frame's stated size.
  broken.pixels.resize(10);
  EXPECT_THROW(recorder.Consume(broken), OutputError);
  // The error sticks: a recorder that failed in Consume refuses to finish instead of writing a
  // file with a frame lost.
  EXPECT_THROW(recorder.FinishStopped(), OutputError);  // failed earlier
}

// ---- the programs --------------------------------------------------------------------------

// A PNG frame of the same run as a pc::Frame: its colours as a palette, one scan line a row.
pc::Frame FrameFromPng(const fs::path& path) {
  const golden::DecodedImage png = golden::DecodePng(path);
  EXPECT_STREQ(png.error, "") << path;
  pc::Frame frame;
  // The time stays at its default, so frames made here serve to compare pictures, not start times.
  frame.width = static_cast<int>(png.width);
  frame.height = frame.scan_lines = static_cast<int>(png.height);
  frame.pixels.resize(static_cast<std::size_t>(png.width) * png.height);
  std::vector<uint32_t> palette;
  for (std::size_t i = 0; i < frame.pixels.size(); ++i) {
    const uint8_t* p = &png.rgba[i * 4];
    const uint32_t colour = uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
    // Indices go out in order of first appearance. They need not match the program's own palette,
    // because the comparison is made on the colours drawn.
    auto at = std::find(palette.begin(), palette.end(), colour);
    if (at == palette.end()) {
      EXPECT_LT(palette.size(), 256u) << path;
      palette.push_back(colour);
      at = palette.end() - 1;
      frame.colours[palette.size() - 1] = {p[0], p[1], p[2]};
    }
    frame.pixels[i] = static_cast<uint8_t>(at - palette.begin());
  }
  return frame;
}

TEST(WebpProgram, IntroMatchesItsPngFramesAndRepeatsByteForByte) {
  TempDir dir;
  // --record comes last so that `with` can append the target as its value.
  const std::vector<std::string> run{"--headless",   "--max-frames", "300",
                                     "--end-screen", "none",         "--record"};
  auto with = [&](const fs::path& target) {
    std::vector<std::string> args = run;
    args.push_back(target.string());
    return RunProgram("intro", args);
  };
  for (const fs::path& target : {dir.path() / "a.webp", dir.path() / "b.webp", dir.path() / "png"})
    EXPECT_EQ(with(target).exit_code, 75) << target;  // stopped by --max-frames
  EXPECT_EQ(Contents(dir.path() / "a.webp"), Contents(dir.path() / "b.webp"));

  const CanvasSize size = CanvasSizeFor(RecordFormat::kWebp, CanvasShape::kFourThree, 0);
  ExpectedFrames expected(size, CanvasShape::kFourThree);
  // The set is sorted and the names are zero-padded numbers, so the loop below adds the frames in
  // the order of the run, as the merging of repeats requires.
  const std::set<std::string> names = Listing(dir.path() / "png");
  ASSERT_EQ(names.size(), 300u);
  for (const std::string& name : names) expected.Add(FrameFromPng(dir.path() / "png" / name));
  const DecodedWebp webp = DecodeWebp(dir.path() / "a.webp");
  ASSERT_EQ(webp.frames.size(), expected.frames.size());
  for (std::size_t i = 0; i < webp.frames.size(); ++i)
    ASSERT_EQ(Mismatch(webp.frames[i].xrgb, expected.frames[i].xrgb, size.width), "")
        << "frame " << i;
}

TEST(WebpProgram, UnwritableTargetExits73AndLeavesNothing) {
  TempDir dir;
  const fs::path target = dir.path() / "missing" / "run.webp";
  const auto result = RunProgram("showpic", {"--headless", "--machine", "vga", "--max-frames", "20",
                                             "--record", target.string()});
  EXPECT_EQ(result.exit_code, 73);
  EXPECT_NE(result.err.find("showpic: " + target.string()), std::string::npos) << result.err;
  // The missing folder must not have been created either.
  EXPECT_TRUE(Listing(dir.path()).empty());
}

}  // namespace
}  // namespace host
