// Recorder throughput: synthetic mode 13h frames with a small moving area (a scroller band
// over a still picture), fed to the PNG sequence, GIF and WebP recorders; items are frames.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/record/gif_recorder.hpp"
#include "host/record/png_recorder.hpp"
#include "host/record/webp_recorder.hpp"
#include "platform/video/video_modes.hpp"

namespace {

namespace fs = std::filesystem;

// A run holds 140 frames, 139 passed to Consume and the last to Finish. The item counts below
// multiply by this constant, so they hold only while ScrollerFrames returns exactly this many.
constexpr int kFramesPerRun = 140;  // two emulated seconds at 70 Hz

std::vector<pc::Frame> ScrollerFrames() {
  const int64_t period = pc::PeriodNs(70.086);
  pc::Frame base;
  base.mode = 0x13;
  base.width = 320;
  base.height = 200;
  base.scan_lines = 400;
  // Pixels are stored by scan line, 400 of them for 200 rows. Both patterns divide the line by an
  // even number, so the two scan lines of a row are alike.
  base.pixels.resize(320 * 400);
  for (int line = 0; line < 400; ++line)
    for (int x = 0; x < 320; ++x)
      base.pixels[static_cast<std::size_t>(line * 320 + x)] =
          static_cast<uint8_t>((x / 8 + line / 16) % 64);
  // The first and third components wrap past 255 (entry 64 gives 256, stored as 0), but the second
  // is 255 - i, so no two entries are the same colour.
  for (int i = 0; i < 256; ++i)
    base.colours[static_cast<std::size_t>(i)] = {
        static_cast<uint8_t>(i * 4), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i * 7)};
  std::vector<pc::Frame> frames;
  for (int n = 0; n < kFramesPerRun; ++n) {
    pc::Frame frame = base;
    frame.refresh_index = static_cast<uint64_t>(n);
    frame.time_ns = n * period;
    // A 16-row band near the bottom scrolls one pixel a frame.
    for (int line = 360; line < 392; ++line)
      for (int x = 0; x < 320; ++x)
        frame.pixels[static_cast<std::size_t>(line * 320 + x)] =
            static_cast<uint8_t>(64 + ((x + n) / 6 + line / 4) % 32);
    frames.push_back(std::move(frame));
  }
  return frames;
}

fs::path ScratchDirectory(const std::string& name) {
  fs::path path =
      fs::temp_directory_path() / ("recorder_bench_" + name + "_" + std::to_string(::getpid()));
  // The process id keeps simultaneous runs apart, but one process comes back to the same path for
  // each argument set, so leftovers are cleared first.
  fs::remove_all(path);
  fs::create_directories(path);
  return path;
}

void BM_PngSequence(benchmark::State& state) {
  const std::vector<pc::Frame> frames = ScrollerFrames();
  const fs::path directory = ScratchDirectory("png");
  const host::OutputScale scale{static_cast<int>(state.range(0)), false};
  // Opening and finishing the recording are timed along with the frames; building the frames and
  // removing the directory fall outside the loop.
  for (auto _ : state) {
    host::PngSequenceRecorder recorder(directory, scale);
    for (std::size_t i = 0; i + 1 < frames.size(); ++i) recorder.Consume(frames[i]);
    recorder.Finish(frames.back());
  }
  state.SetItemsProcessed(state.iterations() * kFramesPerRun);
  fs::remove_all(directory);
}
BENCHMARK(BM_PngSequence)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_Gif(benchmark::State& state) {
  const std::vector<pc::Frame> frames = ScrollerFrames();
  const fs::path directory = ScratchDirectory("gif");
  const auto shape =
      state.range(1) != 0 ? host::CanvasShape::kFourThree : host::CanvasShape::kNative;
  const host::CanvasSize size =
      host::CanvasSizeFor(host::RecordFormat::kGif, shape, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    host::GifRecorder recorder(directory / "run.gif", size, shape);
    for (std::size_t i = 0; i + 1 < frames.size(); ++i) recorder.Consume(frames[i]);
    recorder.Finish(frames.back());
  }
  state.SetItemsProcessed(state.iterations() * kFramesPerRun);
  fs::remove_all(directory);
}
// Args: scale, then 4:3 (1) or native (0).
BENCHMARK(BM_Gif)->Args({1, 0})->Args({2, 0})->Args({1, 1})->Unit(benchmark::kMillisecond);

// Args: scale, 4:3 (1) or native (0), worker threads (0: as many as the machine offers).
void BM_Webp(benchmark::State& state) {
  const std::vector<pc::Frame> frames = ScrollerFrames();
  const fs::path directory = ScratchDirectory("webp");
  const auto shape =
      state.range(1) != 0 ? host::CanvasShape::kFourThree : host::CanvasShape::kNative;
  const host::CanvasSize size =
      host::CanvasSizeFor(host::RecordFormat::kWebp, shape, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    host::WebpRecorder recorder(directory / "run.webp", size, shape,
                                static_cast<int>(state.range(2)));
    for (std::size_t i = 0; i + 1 < frames.size(); ++i) recorder.Consume(frames[i]);
    recorder.Finish(frames.back());
  }
  state.SetItemsProcessed(state.iterations() * kFramesPerRun);
  fs::remove_all(directory);
}
// The first two sets differ only in worker threads. Wall time is used because the default CPU time
// covers the main thread alone and would miss work done on others.
BENCHMARK(BM_Webp)
    ->Args({1, 1, 0})
    ->Args({1, 1, 1})
    ->Args({1, 0, 0})
    ->Args({2, 1, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
