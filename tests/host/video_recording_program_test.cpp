// Videos recorded by the programs as a user runs them, read back with FFmpeg's own
// decoders and compared with the PNG frames of the same run placed on the video's canvas.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "tests/support/png_decode.hpp"
#include "tests/support/run_program.hpp"
#include "tests/support/temp_dir.hpp"
#include "tests/support/video_decode.hpp"

namespace {

namespace fs = std::filesystem;
using testing_support::DecodedImage;
using testing_support::DecodePng;
using testing_support::DecodeVideo;
using testing_support::RunProgram;
using testing_support::TempDir;

constexpr int kStoppedByLimit = 75;
constexpr int kCannotWrite = 73;
constexpr double kVgaHertz = 70.086;

// Where canvas position `at` of `extent` shows source pixel `source` of `count`: nearest
// neighbour, or, on the grid of 4:2:0's 2x2 colour blocks, nearest neighbour over the half-size
// grid. A 4:2:0 video puts a direction on the blocks where a pixel spans at least four canvas
// pixels or an even whole number of them.
int SourceOf(int at, int extent, int count, bool half_chroma) {
  if (half_chroma && (extent >= 4 * count || extent % (2 * count) == 0))
    return at / 2 * count / ((extent + 1) / 2);
  return static_cast<int>(static_cast<int64_t>(at) * count / extent);
}

// A PNG frame (RGBA) as the video's canvas shows it (record_format.hpp): by the largest whole
// factor that fits, centred on black, or stretched over the canvas; `half_chroma` for 4:2:0.
std::vector<uint32_t> OnCanvas(const DecodedImage& png, int width, int height, bool native,
                               bool half_chroma = false) {
  const int w = static_cast<int>(png.width), h = static_cast<int>(png.height);
  int image_width = width, image_height = height, left = 0, top = 0;
  if (native) {
    const int factor = std::max(1, std::min(width / w, height / h));
    image_width = w * factor;
    image_height = h * factor;
    left = (width - image_width) / 2;
    top = (height - image_height) / 2;
  }
  std::vector<uint32_t> canvas(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const int ix = x - left, iy = y - top;
      if (ix < 0 || iy < 0 || ix >= image_width || iy >= image_height) continue;
      const std::size_t at =
          (static_cast<std::size_t>(SourceOf(iy, image_height, h, half_chroma)) * w +
           static_cast<std::size_t>(SourceOf(ix, image_width, w, half_chroma))) *
          4;
      canvas[static_cast<std::size_t>(y) * width + x] =
          uint32_t{png.rgba[at]} << 16 | uint32_t{png.rgba[at + 1]} << 8 | png.rgba[at + 2];
    }
  return canvas;
}

// The peak signal-to-noise ratio over every channel of every pixel, in dB.
double Psnr(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  if (a.size() != b.size() || a.empty()) return 0;
  double total = 0;
  for (std::size_t i = 0; i < a.size(); ++i)
    for (int shift : {0, 8, 16}) {
      const int d =
          static_cast<int>((a[i] >> shift) & 0xFF) - static_cast<int>((b[i] >> shift) & 0xFF);
      total += d * d;
    }
  const double mean = total / (3.0 * static_cast<double>(a.size()));
  return mean == 0 ? 100 : 10 * std::log10(255.0 * 255.0 / mean);
}

// Mean absolute difference over every channel of every pixel.
double MeanDifference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  if (a.size() != b.size() || a.empty()) return 1e9;
  double total = 0;
  for (std::size_t i = 0; i < a.size(); ++i)
    for (int shift : {0, 8, 16})
      total += std::abs(static_cast<int>((a[i] >> shift) & 0xFF) -
                        static_cast<int>((b[i] >> shift) & 0xFF));
  return total / (3.0 * static_cast<double>(a.size()));
}

fs::path Frame(const fs::path& folder, int index) {
  char name[16];
  std::snprintf(name, sizeof name, "%06d.png", index);
  return folder / name;
}

// The built-in intro's first 200 refreshes: text mode, then mode 13h.
constexpr int kShortRun = 200;

// `quality`: a --video-quality level, or none for the default.
void RecordShortIntro(const fs::path& target, const std::string& quality = "") {
  std::vector<std::string> arguments{"--headless", "--max-frames", std::to_string(kShortRun),
                                     "--record", target.string()};
  if (!quality.empty()) arguments.insert(arguments.end(), {"--video-quality", quality});
  const auto run = RunProgram("intro", arguments);
  ASSERT_EQ(run.exit_code, kStoppedByLimit) << run.err;
}

TEST(VideoRecording, LosslessMkvHoldsEveryRefreshBitForBit) {
  TempDir dir;
  RecordShortIntro(dir.path() / "frames");
  RecordShortIntro(dir.path() / "run.mkv");
  const auto video = DecodeVideo(dir.path() / "run.mkv", {}, true);
  ASSERT_EQ(video.error, "");
  EXPECT_EQ(video.codec, "ffv1");
  EXPECT_EQ(video.pixel_format, "bgr0");
  ASSERT_EQ(video.width, 720);
  ASSERT_EQ(video.height, 400);
  // Native pixels, shown as the 4:3 monitor showed them.
  EXPECT_EQ(av_cmp_q(video.display_aspect, AVRational{4, 3}), 0)
      << video.display_aspect.num << ":" << video.display_aspect.den;
  // Matroska counts time in milliseconds: the rate is as near 70.086 as that allows.
  EXPECT_NEAR(av_q2d(video.frame_rate), kVgaHertz, 1e-4);
  EXPECT_NEAR(video.duration_seconds, kShortRun / kVgaHertz, 0.002);
  ASSERT_EQ(video.frame_count, kShortRun);  // an interrupted run still gives a whole file
  bool saw_text = false, saw_graphics = false;
  for (int i = 0; i < kShortRun; ++i) {
    const DecodedImage png = DecodePng(Frame(dir.path() / "frames", i));
    ASSERT_EQ(png.error[0], '\0') << i;
    (png.width == 720 ? saw_text : saw_graphics) = true;
    ASSERT_TRUE(OnCanvas(png, 720, 400, true) == video.pictures[static_cast<std::size_t>(i)])
        << "refresh " << i << " (" << png.width << "x" << png.height << ")";
  }
  EXPECT_TRUE(saw_text && saw_graphics);
}

struct LossyCase {
  const char* extension;
  const char* codec;
  bool exact_rate;  // MP4 keeps 70086/1000 itself; WebM (Matroska) rounds to milliseconds
};

void PrintTo(const LossyCase& c, std::ostream* out) {
  *out << c.extension;
}

class LossyVideo : public ::testing::TestWithParam<LossyCase> {};

TEST_P(LossyVideo, HasTheRunsRateFramesAndPictures) {
  const LossyCase c = GetParam();
  TempDir dir;
  RecordShortIntro(dir.path() / "frames");
  const fs::path target = dir.path() / (std::string("run.") + c.extension);
  // The level nearest the PNG frames; VideoQualityLevels checks the others.
  RecordShortIntro(target, "high");
  const auto video = DecodeVideo(target, {0, 120, kShortRun - 1});
  ASSERT_EQ(video.error, "");
  EXPECT_EQ(video.codec, c.codec);
  EXPECT_EQ(video.pixel_format, "yuv420p");
  EXPECT_EQ(video.colour_space, AVCOL_SPC_BT709);
  EXPECT_EQ(video.colour_range, AVCOL_RANGE_MPEG);
  ASSERT_EQ(video.width, 1600);
  ASSERT_EQ(video.height, 1200);
  EXPECT_EQ(av_cmp_q(video.display_aspect, AVRational{4, 3}), 0);
  if (c.exact_rate)
    EXPECT_EQ(av_cmp_q(video.frame_rate, AVRational{70086, 1000}), 0)
        << video.frame_rate.num << "/" << video.frame_rate.den;
  else
    EXPECT_NEAR(av_q2d(video.frame_rate), kVgaHertz, 1e-4);
  EXPECT_EQ(video.frame_count, kShortRun);
  ASSERT_EQ(video.pictures.size(), 3u);
  int slot = 0;
  for (int i : {0, 120, kShortRun - 1}) {
    const auto expected =
        OnCanvas(DecodePng(Frame(dir.path() / "frames", i)), 1600, 1200, false, true);
    EXPECT_LT(MeanDifference(expected, video.pictures[static_cast<std::size_t>(slot++)]), 2.0)
        << "refresh " << i;
  }

  // The same run makes the same file.
  const fs::path again = dir.path() / (std::string("again.") + c.extension);
  RecordShortIntro(again, "high");
  EXPECT_TRUE(testing_support::Contents(target) == testing_support::Contents(again));
}

INSTANTIATE_TEST_SUITE_P(Codecs, LossyVideo,
                         ::testing::Values(LossyCase{"mp4", "h264", true},
                                           LossyCase{"webm", "vp9", false}),
                         [](const auto& test) { return std::string(test.param.extension); });

// Each --video-quality level: a stream FFmpeg reads back whole, at the canvas and colour
// the player expects, close to the PNG frames, each level smaller than the one above it.
struct QualityCase {
  const char* extension;
  const char* codec;
};

class VideoQualityLevels : public ::testing::TestWithParam<QualityCase> {};

TEST_P(VideoQualityLevels, GiveValidStreamsThatShrinkWithTheLevel) {
  const QualityCase c = GetParam();
  TempDir dir;
  RecordShortIntro(dir.path() / "frames");
  struct Level {
    const char* name;
    const char* h264_profile;  // ultrafast leaves out High's tools
    // Mean over channels, 0-255, in H.264 and in VP9, whose realtime encoder needs a far
    // coarser quantizer for the same size.
    double most_difference, most_vp9_difference;
  };
  std::uintmax_t larger = 0;
  for (const Level level : {Level{"high", "Main", 2.0, 2.0}, Level{"standard", "High", 3.0, 7.0},
                            Level{"small", "High", 4.0, 9.0}}) {
    const fs::path target = dir.path() / (std::string(level.name) + "." + c.extension);
    const auto run =
        RunProgram("intro", {"--headless", "--max-frames", std::to_string(kShortRun),
                             "--video-quality", level.name, "--record", target.string()});
    ASSERT_EQ(run.exit_code, kStoppedByLimit) << run.err;
    const auto video = DecodeVideo(target, {0, 120, kShortRun - 1});
    ASSERT_EQ(video.error, "") << level.name;
    EXPECT_EQ(video.codec, c.codec);
    EXPECT_EQ(video.profile, c.codec == std::string("vp9") ? "Profile 0" : level.h264_profile)
        << level.name;
    EXPECT_EQ(video.pixel_format, "yuv420p");
    EXPECT_EQ(video.frame_count, kShortRun) << level.name;
    ASSERT_EQ(video.pictures.size(), 3u);
    int slot = 0;
    for (int i : {0, 120, kShortRun - 1}) {
      const auto expected =
          OnCanvas(DecodePng(Frame(dir.path() / "frames", i)), 1600, 1200, false, true);
      EXPECT_LT(MeanDifference(expected, video.pictures[static_cast<std::size_t>(slot++)]),
                c.codec == std::string("vp9") ? level.most_vp9_difference : level.most_difference)
          << level.name << " refresh " << i;
    }
    const std::uintmax_t size = fs::file_size(target);
    if (larger > 0) {
      EXPECT_LT(size, larger) << level.name;
    }
    larger = size;
  }
}

INSTANTIATE_TEST_SUITE_P(Codecs, VideoQualityLevels,
                         ::testing::Values(QualityCase{"mp4", "h264"}, QualityCase{"webm", "vp9"}),
                         [](const auto& test) { return std::string(test.param.extension); });

// --chroma full: H.264 High 4:4:4 and VP9 profile 1, whose pictures keep the colour of every
// pixel of the intro's pixel art where 4:2:0 blends it at the edges of the colour blocks; and
// 4:2:0 on the blocks' grid keeps mode 13h's colour edges too, where the canvas allows.
struct ChromaCase {
  const char* extension;
  const char* full_profile;
};

class FullChroma : public ::testing::TestWithParam<ChromaCase> {};

TEST_P(FullChroma, KeepsEveryPixelsColour) {
  const ChromaCase c = GetParam();
  TempDir dir;
  RecordShortIntro(dir.path() / "frames");
  // The sunset of mode 13h and the scroller's letters, colourful pixel art.
  const std::set<int> kept = {120, kShortRun - 1};
  struct Sampling {
    const char* name;
    const char* chroma;
    int scale;  // 3: the pixels span 3 x 3.6 canvas pixels, which no colour block grid fits
    const char* profile;
    const char* pixel_format;
    // dB, RGB, against the PNG frame on the canvas. About 39-42 measured; 4:2:0 off the block
    // grid gives about 30 at a factor of 3.
    double least_psnr;
  };
  std::map<std::string, double> psnr;  // the worst of the frames kept
  for (const Sampling s : {Sampling{"full", "full", 3, c.full_profile, "yuv444p", 36.0},
                           Sampling{"half", "half", 3, nullptr, "yuv420p", 0.0},
                           Sampling{"aligned", "half", 5, nullptr, "yuv420p", 38.0}}) {
    const fs::path target = dir.path() / (std::string(s.name) + "." + c.extension);
    const auto run =
        RunProgram("intro", {"--headless", "--max-frames", std::to_string(kShortRun),
                             "--video-quality", "high", "--chroma", s.chroma, "--scale",
                             std::to_string(s.scale), "--record", target.string()});
    ASSERT_EQ(run.exit_code, kStoppedByLimit) << run.err;
    const auto video = DecodeVideo(target, kept);
    ASSERT_EQ(video.error, "") << s.name;
    if (s.profile != nullptr) {
      EXPECT_EQ(video.profile, s.profile);
    }
    EXPECT_EQ(video.pixel_format, s.pixel_format) << s.name;
    ASSERT_EQ(video.width, 320 * s.scale);
    ASSERT_EQ(video.pictures.size(), kept.size());
    std::size_t slot = 0;
    psnr[s.name] = 100;
    for (int i : kept) {
      const auto expected = OnCanvas(DecodePng(Frame(dir.path() / "frames", i)), 320 * s.scale,
                                     240 * s.scale, false, s.chroma == std::string("half"));
      psnr[s.name] = std::min(psnr[s.name], Psnr(expected, video.pictures[slot++]));
    }
    EXPECT_GT(psnr[s.name], s.least_psnr) << s.name;
  }
  // Where no block grid fits, full colour keeps what 4:2:0 blends.
  EXPECT_GT(psnr["full"], psnr["half"] + 3) << psnr["full"] << " " << psnr["half"];
}

INSTANTIATE_TEST_SUITE_P(Codecs, FullChroma,
                         ::testing::Values(ChromaCase{"mp4", "High 4:4:4 Predictive"},
                                           ChromaCase{"webm", "Profile 1"}),
                         [](const auto& test) { return std::string(test.param.extension); });

// A 4-bit picture on a VGA shows in mode 12h, whose 480 lines refresh at 59.94 Hz: the
// stream takes that rate, its length is the run's emulated time plus the final frame's three
// seconds, and it holds the picture at its end.
TEST(VideoRecording, TakesTheRateOfTheModeOnScreenAndEndsOnThePicture) {
  TempDir dir;
  const std::vector<std::string> args = {"--headless", "--machine", "vga", "--depth", "4"};
  auto with = [&](const fs::path& target) {
    auto all = args;
    all.insert(all.end(), {"--record", target.string()});
    return all;
  };
  ASSERT_EQ(RunProgram("showpic", with(dir.path() / "frames")).exit_code, 0);
  ASSERT_EQ(RunProgram("showpic", with(dir.path() / "run.mkv")).exit_code, 0);
  int refreshes = 0;
  while (fs::exists(Frame(dir.path() / "frames", refreshes))) ++refreshes;
  const DecodedImage first = DecodePng(Frame(dir.path() / "frames", 0));
  const DecodedImage shown = DecodePng(Frame(dir.path() / "frames", refreshes - 2));
  const DecodedImage left = DecodePng(Frame(dir.path() / "frames", refreshes - 1));
  ASSERT_EQ(first.height, 480u);  // mode 12h
  ASSERT_EQ(shown.height, 480u);  // the picture as the viewer waited
  ASSERT_EQ(left.height, 400u);   // PNG frames end on the text screen the viewer left

  const auto video = DecodeVideo(dir.path() / "run.mkv", {0}, false);
  ASSERT_EQ(video.error, "");
  constexpr double kHertz = 59.94;
  // Matroska counts time in milliseconds: the rate is as near 59.94 as that allows.
  EXPECT_NEAR(av_q2d(video.frame_rate), kHertz, 1e-3);
  // refreshes - 1 refreshes before the final frame, which comes within one of the last.
  const double emulated = (refreshes - 2) / kHertz;
  EXPECT_NEAR(video.duration_seconds, emulated + 3.0, 1.5 / kHertz);
  EXPECT_NEAR(video.frame_count, video.duration_seconds * kHertz, 1.0);
  const auto final_picture = DecodeVideo(dir.path() / "run.mkv", {video.frame_count - 1});
  ASSERT_EQ(final_picture.pictures.size(), 1u);
  // The video ends on the picture, not on the text screen after it.
  EXPECT_TRUE(final_picture.pictures[0] == OnCanvas(shown, 720, 400, true));
  EXPECT_TRUE(video.pictures[0] == OnCanvas(first, 720, 400, true));
}

// --rate 60 for video sites: the stream runs at 60 frames a second, as long as the 70 Hz
// run, each picture the display at its time.
TEST(VideoRecording, ARateOfSixtyKeepsTheRunsLength) {
  TempDir dir;
  RecordShortIntro(dir.path() / "full.mp4");
  const auto run =
      RunProgram("intro", {"--headless", "--max-frames", std::to_string(kShortRun), "--rate", "60",
                           "--record", (dir.path() / "sixty.mp4").string()});
  ASSERT_EQ(run.exit_code, kStoppedByLimit) << run.err;
  const auto full = DecodeVideo(dir.path() / "full.mp4", {});
  const auto sixty = DecodeVideo(dir.path() / "sixty.mp4", {});
  ASSERT_EQ(sixty.error, "");
  EXPECT_EQ(av_cmp_q(sixty.frame_rate, AVRational{60, 1}), 0);
  EXPECT_NEAR(sixty.duration_seconds, full.duration_seconds, 1.0 / 60);
  EXPECT_NEAR(sixty.frame_count, full.duration_seconds * 60, 1.0);
}

struct RefusedCase {
  const char* name;
  const char* target;   // in the test's folder; "fifo:" makes it a FIFO
  const char* message;  // "{dir}" stands for the test's folder
};

class RefusedTarget : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedTarget, ExitsWithOneLineAndLeavesNothing) {
  const RefusedCase c = GetParam();
  TempDir dir;
  std::string target = c.target;
  if (target.rfind("fifo:", 0) == 0) {
    target = (dir.path() / target.substr(5)).string();
    ASSERT_EQ(::mkfifo(target.c_str(), 0600), 0);
  } else {
    target = (dir.path() / target).string();
  }
  const auto before = testing_support::Listing(dir.path());
  const auto run = RunProgram("intro", {"--headless", "--max-frames", "20", "--record", target});
  EXPECT_EQ(run.exit_code, kCannotWrite);
  std::string message = c.message;
  if (const auto at = message.find("{dir}"); at != std::string::npos)
    message.replace(at, 5, dir.path().string());
  EXPECT_EQ(run.err, "intro: " + target + ": " + message + "\n");
  EXPECT_EQ(testing_support::Listing(dir.path()), before);
}

INSTANTIATE_TEST_SUITE_P(
    Targets, RefusedTarget,
    ::testing::Values(RefusedCase{"MissingFolder", "missing/run.mp4",
                                  "the folder {dir}/missing does not exist"},
                      RefusedCase{"Mp4IntoFifo", "fifo:run.mp4",
                                  "an MP4 needs a file it can seek in, not a pipe or a device"},
                      RefusedCase{"MkvIntoFifo", "fifo:run.mkv",
                                  "an MKV needs a file it can seek in, not a pipe or a device"}),
    [](const auto& test) { return std::string(test.param.name); });

// A WebM needs no seeking: into a FIFO it streams, and what the reader gets plays.
TEST(VideoRecording, WebmStreamsIntoAFifo) {
  TempDir dir;
  const fs::path fifo = dir.path() / "run.webm", copy = dir.path() / "copy.webm";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const fs::path done = dir.path() / "done";
  ASSERT_EQ(std::system(("(cat " + testing_support::ShellQuote(fifo.string()) + " > " +
                         testing_support::ShellQuote(copy.string()) + "; touch " +
                         testing_support::ShellQuote(done.string()) + ") &")
                            .c_str()),
            0);
  const auto run = RunProgram("intro", {"--headless", "--max-frames", "50", "--record", fifo});
  EXPECT_EQ(run.exit_code, kStoppedByLimit) << run.err;
  for (int wait = 0; wait < 1000 && !fs::exists(done); ++wait) ::usleep(10'000);
  // A reader still waiting for a writer (the run never opened the FIFO) gets its end.
  if (const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK); fd >= 0) ::close(fd);
  const auto video = DecodeVideo(copy, {});
  EXPECT_EQ(video.error, "");
  EXPECT_EQ(video.codec, "vp9");
  EXPECT_EQ(video.frame_count, 50);
}

}  // namespace
