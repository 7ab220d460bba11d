// Headless emulation of the built-in intro, nobody recording: refreshes per second.

#include <benchmark/benchmark.h>

#include "formats/intro/demo_intro.hpp"
#include "intro/intro.hpp"
#include "intro/intro_loader.hpp"
#include "platform/pc.hpp"

namespace {

struct StopAfter : pc::HostSeam {
  uint64_t refreshes;
  explicit StopAfter(uint64_t n) : refreshes(n) {}
  void OnRetrace(pc::PcAccess, uint64_t index) override {
    if (index + 1 >= refreshes) throw pc::RunStopped{0, ""};
  }
};

void BM_HeadlessIntro(benchmark::State& state) {
  const auto file = formats::BuildDemoIntro(nullptr);
  const auto refreshes = static_cast<uint64_t>(state.range(0));
  for (auto _ : state) {
    StopAfter seam(refreshes);
    pc::Pc machine({}, seam);
    intro::Intro program(machine);
    if (!intro::LoadIntro(program, file)) state.SkipWithError("load failed");
    try {
      intro::RunIntro(program);
    } catch (const pc::RunStopped&) {
    } catch (const pc::ProgramExit&) {
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * refreshes));
  state.SetLabel("items = refreshes");
}
BENCHMARK(BM_HeadlessIntro)->Arg(10'000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
