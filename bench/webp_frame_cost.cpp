// libwebp's lossless encoding of one frame at the WebP recorder's settings
// (host/record/webp_image_encoder.cpp), for frames as wide as the 640x480 canvas and 1 to
// 480 rows high: what a frame costs whatever it holds, and what each pixel adds.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "host/record/webp_image_encoder.hpp"

namespace {

constexpr int kWidth = 640;

// Rows as the canvas holds them: each pixel doubled, each row repeated, 200 colours.
std::vector<uint32_t> CanvasLikeRows(int height) {
  std::vector<uint32_t> colours(256);
  uint32_t seed = 1;
  for (uint32_t& colour : colours) {
    seed = seed * 1103515245 + 12345;
    colour = 0xFF000000 | (seed >> 8);
  }
  std::vector<uint32_t> argb(static_cast<std::size_t>(kWidth) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < kWidth; ++x)
      argb[static_cast<std::size_t>(y) * kWidth + x] =
          colours[static_cast<std::size_t>(((x / 2) * 7 + (y / 2) * 3) % 200 + x / 16 % 3)];
  return argb;
}

void EncodeFrame(benchmark::State& state) {
  const int height = static_cast<int>(state.range(0));
  const std::vector<uint32_t> rows = CanvasLikeRows(height);
  std::vector<uint32_t> scratch;
  for (auto _ : state) {
    scratch = rows;  // the encoder may scribble on its pixels
    const host::EncodedWebpImage image = host::EncodeLosslessWebp(scratch, kWidth, height);
    benchmark::DoNotOptimize(image.bytes.data());
  }
  state.counters["ns_per_pixel"] = benchmark::Counter(
      static_cast<double>(kWidth) * height,
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(EncodeFrame)->Arg(1)->Arg(8)->Arg(87)->Arg(190)->Arg(480)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
