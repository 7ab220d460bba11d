// The 8086 of --engine file on our NASM bench programs (bench/programs): raw instructions
// per second, and refreshes per second of a player-like frame loop (retrace wait, drawing,
// string moves, the DAC through its ports), with and without the shortcuts.

#include <benchmark/benchmark.h>

#include <span>
#include <vector>

#include "formats/mz_writer.hpp"
#include "platform/cpu/program_cpu.hpp"
#include "platform/pc.hpp"

namespace cpu_bench_programs {
std::span<const uint8_t> FrameLoop();
std::span<const uint8_t> ComputeLoop();
}  // namespace cpu_bench_programs

namespace {

std::vector<uint8_t> Executable(std::span<const uint8_t> code) {
  formats::MzLayout layout;
  layout.header_paragraphs = 4;
  layout.initial_sp = 0xFFFE;
  return formats::WriteMzExecutable(layout, code);
}

struct EscAt : pc::HostSeam {
  uint64_t refresh;
  explicit EscAt(uint64_t r) : refresh(r) {}
  void OnRetrace(pc::PcAccess pc, uint64_t index) override {
    if (index == refresh) pc.PressScanCode(0x01);
  }
};

// Returns the refreshes the run took and the instructions it ran.
std::pair<uint64_t, uint64_t> RunProgram(std::span<const uint8_t> file, uint64_t esc_refresh,
                                         pc::ProgramCpuSettings settings) {
  EscAt seam(esc_refresh);
  pc::Pc pc({}, seam);
  pc::ProgramCpu cpu(pc, settings);
  if (!cpu.Load(file, "")) return {0, 0};
  try {
    cpu.Run();
  } catch (const pc::ProgramExit&) {
  }
  return {pc.refreshes_taken(), cpu.instructions()};
}

void BM_ComputeLoop(benchmark::State& state) {
  const auto file = Executable(cpu_bench_programs::ComputeLoop());
  uint64_t instructions = 0;
  for (auto _ : state) instructions += RunProgram(file, ~uint64_t{0}, {}).second;
  state.counters["instructions/s"] =
      benchmark::Counter(static_cast<double>(instructions), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ComputeLoop)->Unit(benchmark::kMillisecond);

void BM_FrameLoop(benchmark::State& state) {
  const auto file = Executable(cpu_bench_programs::FrameLoop());
  constexpr uint64_t kRefreshes = 700;  // 10 s of emulated time
  uint64_t refreshes = 0;
  const pc::ProgramCpuSettings settings{.carry_polls_forward = state.range(0) != 0,
                                        .fast_strings = state.range(1) != 0};
  for (auto _ : state) refreshes += RunProgram(file, kRefreshes, settings).first;
  state.counters["refreshes/s"] =
      benchmark::Counter(static_cast<double>(refreshes), benchmark::Counter::kIsRate);
  state.counters["x real time"] =
      benchmark::Counter(static_cast<double>(refreshes) / 70.086, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FrameLoop)
    ->ArgNames({"carry_polls_forward", "fast_strings"})
    ->Args({1, 1})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
