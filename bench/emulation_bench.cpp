// Headless emulation of the built-in intro, nobody recording: refreshes per second. The
// intro as it ships, its title and scroller drawn with the built-in console font; beside it,
// labelled, the same intro built without a font, whose scroller has no glyphs to draw.

#include <benchmark/benchmark.h>

#include "formats/intro/demo_intro.hpp"
#include "intro/intro.hpp"
#include "intro/intro_loader.hpp"
#include "platform/pc.hpp"
#include "platform/video/text_font.hpp"

namespace {

struct StopAfter : pc::HostSeam {
  uint64_t refreshes;
  explicit StopAfter(uint64_t n) : refreshes(n) {}
  void OnRetrace(pc::PcAccess, uint64_t index) override {
    if (index + 1 >= refreshes) throw pc::RunStopped{0, ""};
  }
};

void RunHeadless(benchmark::State& state, const pc::TextFont* font) {
  const auto file = formats::BuildDemoIntro(font);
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
}

void BM_HeadlessIntro(benchmark::State& state) {
  RunHeadless(state, &pc::TextFont::BuiltIn());
  state.SetLabel("items = refreshes; the intro as it ships");
}
BENCHMARK(BM_HeadlessIntro)->Arg(10'000)->Unit(benchmark::kMillisecond);

void BM_HeadlessIntroWithoutFont(benchmark::State& state) {
  RunHeadless(state, nullptr);
  state.SetLabel("items = refreshes; built without a font: no glyphs scroll");
}
BENCHMARK(BM_HeadlessIntroWithoutFont)->Arg(10'000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
