// VideoRecorder fed frames directly: where each frame lands in the constant-rate stream
// when modes of different refresh rates follow one another. Read back losslessly (FFV1), so
// every tick's picture tells exactly which frame it shows.

#include "host/record/video_recorder.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/video/video_modes.hpp"
#include "tests/support/temp_dir.hpp"
#include "tests/support/video_decode.hpp"

namespace {

using testing_support::DecodeVideo;
using testing_support::TempDir;

// A frame of `mode` filled with colour 1, which is `rgb`.
pc::Frame SolidFrame(uint8_t mode, uint64_t index, int64_t time_ns, uint32_t rgb) {
  const pc::VideoModeInfo& info = *pc::FindVideoMode(mode);
  pc::Frame frame;
  frame.mode = mode;
  frame.width = info.width;
  frame.height = info.height;
  frame.scan_lines = info.scan_lines;
  frame.refresh_index = index;
  frame.time_ns = time_ns;
  frame.pixels.assign(static_cast<std::size_t>(info.width) * info.scan_lines, 1);
  frame.colours[1] = {static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8),
                      static_cast<uint8_t>(rgb)};
  return frame;
}

uint32_t ColourOf(int frame_number) {
  return static_cast<uint32_t>(frame_number * 0x030507 + 0x102030) & 0xFFFFFF;
}

TEST(VideoRecorder, PlacesFramesOfAnotherRateByTheirEmulatedTime) {
  TempDir dir;
  const auto path = dir.path() / "run.mkv";
  const int64_t vga = pc::PeriodNs(pc::kVgaRefresh), sixty = pc::PeriodNs(pc::kSixtyHertz);
  std::vector<pc::Frame> frames;
  int64_t time = vga;
  for (int i = 0; i < 30; ++i, time += vga)  // 03h at 70.086 Hz
    frames.push_back(SolidFrame(0x03, frames.size(), time, ColourOf(i)));
  for (int i = 30; i < 80; ++i, time += sixty)  // then 10h at 60 Hz
    frames.push_back(SolidFrame(0x10, frames.size(), time, ColourOf(i)));
  const pc::Frame final_frame = SolidFrame(0x03, frames.size(), time, ColourOf(80));
  {
    host::VideoRecorder recorder(path, host::RecordFormat::kMkv, {720, 400},
                                 host::CanvasShape::kNative);
    for (const pc::Frame& frame : frames) recorder.Consume(frame);
    recorder.Finish(final_frame);
  }
  frames.push_back(final_frame);

  const auto video = DecodeVideo(path, {}, true);
  ASSERT_EQ(video.error, "");
  EXPECT_NEAR(av_q2d(video.frame_rate), 70.086, 1e-4);  // Matroska counts milliseconds
  // Tick n shows the latest frame at or before it (times taken to the nearest tick); the
  // final frame stays three seconds (210 ticks).
  const double tick_ns = 1e9 / 70.086;
  auto tick_of = [&](const pc::Frame& frame) {
    return std::lround(static_cast<double>(frame.time_ns - frames[0].time_ns) / tick_ns);
  };
  const long final_tick = tick_of(final_frame);
  ASSERT_EQ(video.frame_count, final_tick + 210);
  std::size_t shown = 0;
  for (long tick = 0; tick < video.frame_count; ++tick) {
    while (shown + 1 < frames.size() && tick_of(frames[shown + 1]) <= tick) ++shown;
    const auto& picture = video.pictures[static_cast<std::size_t>(tick)];
    ASSERT_EQ(picture[200 * 720 + 360], ColourOf(static_cast<int>(shown))) << "tick " << tick;
    // A 640x350 frame leaves a black border on the 720x400 canvas.
    ASSERT_EQ(picture[0], frames[shown].width == 640 ? 0u : ColourOf(static_cast<int>(shown)))
        << "tick " << tick;
  }
  // Every 60 Hz frame was shown, some twice.
  EXPECT_EQ(shown, frames.size() - 1);
}

}  // namespace
