// The scroller and colour cycling over the emulated PC, host time per call: one scroller
// frame at the largest buffer the image allows (two shapes), one colour cycle over the most
// and widest ranges, and the built-in intro with its console-font scroller run headless.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "formats/intro/demo_intro.hpp"
#include "formats/intro/intro_builder.hpp"
#include "formats/intro/intro_layout.hpp"
#include "formats/intro/script_writer.hpp"
#include "intro/intro.hpp"
#include "intro/intro_loader.hpp"
#include "platform/pc.hpp"
#include "platform/video/text_font.hpp"

namespace {

namespace f = intro::field;

constexpr int kScreenWidth = 320;
constexpr uint32_t kScreenBytes = 64'000;

// A host that takes no frames, pushes no keys and never stops the run.
struct IdleHost : pc::HostSeam {};

// Loads a built intro into a fresh PC; the caller keeps both alive for the whole run.
struct LoadedIntro {
  IdleHost host;
  pc::Pc machine{{}, host};
  intro::Intro program{machine};

  bool Load(const std::vector<uint8_t>& file) {
    return intro::LoadIntro(program, file).has_value();
  }
};

// Columns laid out in strips of 320 along the screen, each strip `rows` lines below the
// last, so that every column of every row lands on the visible 64,000 bytes. Returns false
// when some pixel would not.
bool PlaceColumnsOnScreen(formats::IntroBuilder& builder, uint16_t columns, uint16_t rows) {
  uint32_t row_base = 0;
  for (uint32_t r = 0; r < rows; ++r) row_base += builder.Word(f::kRowSteps, r);
  for (uint32_t c = 0; c < columns; ++c) {
    const uint32_t offset = (c / kScreenWidth) * uint32_t{rows} * kScreenWidth + c % kScreenWidth;
    if (offset + row_base >= kScreenBytes) return false;
    builder.SetWord(f::kColumnOffsets, static_cast<uint16_t>(offset), c);
  }
  return true;
}

void BM_ScrollerFrame(benchmark::State& state) {
  const auto columns = static_cast<uint16_t>(state.range(0));
  const auto glyph_width = static_cast<uint16_t>(state.range(1));
  const auto rows = static_cast<uint16_t>(state.range(2));
  if ((columns + glyph_width) * rows > static_cast<int>(f::kScrollBuffer.size_bytes())) {
    state.SkipWithError("the shape needs more than the scroll buffer");
    return;
  }

  formats::IntroBuilder builder;
  builder.SetWord(f::kScrollColumns, columns);
  builder.SetWord(f::kGlyphWidth, glyph_width);
  builder.SetWord(f::kScrollRows, rows);
  builder.SetWord(f::kScrollSpeed, 1);
  // A sheet of non-zero pixels, so the frames move visible bytes.
  const auto sheet = builder.GlyphSheet();
  for (std::size_t i = 0; i < sheet.size(); ++i) sheet[i] = static_cast<uint8_t>(1 + i % 255);
  if (!PlaceColumnsOnScreen(builder, columns, rows)) {
    state.SkipWithError("a column would leave the screen");
    return;
  }
  formats::ScriptWriter script;
  script.Text("THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG 12345 ").Restart();
  std::fill_n(builder.Bytes(f::kScrollScript).begin(), f::kScrollScript.size_bytes(), 0);
  builder.SetBytes(f::kScrollScript, script.bytes());

  LoadedIntro run;
  if (!run.Load(builder.Build())) {
    state.SkipWithError("load failed");
    return;
  }
  run.machine.SetVideoMode(0x13);
  // Untimed: the first glyphs come in, so the timed frames draw letters.
  for (int i = 0; i < 2 * glyph_width; ++i) intro::ScrollerFrame(run.program);
  const auto& screen = run.machine.video().video_memory();
  if (std::all_of(screen.begin(), screen.begin() + kScreenBytes,
                  [](uint8_t b) { return b == 0; })) {
    state.SkipWithError("the scroller drew nothing");
    return;
  }

  for (auto _ : state) intro::ScrollerFrame(run.program);

  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * (columns + glyph_width) *
                          rows);
  state.SetLabel("items = frames; " + std::to_string(columns) + "+" + std::to_string(glyph_width) +
                 " x " + std::to_string(rows));
}
BENCHMARK(BM_ScrollerFrame)
    ->ArgNames({"columns", "glyph", "rows"})
    ->Args({7985, 15, 4})
    ->Args({625, 15, 50})
    ->Unit(benchmark::kMicrosecond);

void BM_CycleColours(benchmark::State& state) {
  constexpr uint16_t kFirstEntry = 0, kEndEntry = 255;  // entries 0..254
  formats::IntroBuilder builder;
  builder.SetWord(f::kLastRange, intro::kMaxRanges - 1);
  for (uint32_t k = 0; k < intro::kMaxRanges; ++k) {
    builder.SetWord(f::kRangeCountdown, 0, k);
    builder.SetWord(f::kRangeDacStart, kFirstEntry, k);
    builder.SetWord(f::kRangeStart3, 3 * kFirstEntry, k);
    builder.SetWord(f::kRangeEnd3, 3 * kEndEntry, k);
    builder.SetWord(f::kRangeBytes, 3 * (kEndEntry - kFirstEntry), k);
    builder.SetWord(f::kRangeDelay, 0, k);
  }

  LoadedIntro run;
  if (!run.Load(builder.Build())) {
    state.SkipWithError("load failed");
    return;
  }

  for (auto _ : state) intro::CycleColours(run.program);

  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
  state.SetLabel("items = calls; 20 ranges of 255 entries");
}
BENCHMARK(BM_CycleColours)->Unit(benchmark::kMicrosecond);

struct StopAfter : pc::HostSeam {
  uint64_t refreshes;
  explicit StopAfter(uint64_t n) : refreshes(n) {}
  void OnRetrace(pc::PcAccess, uint64_t index) override {
    if (index + 1 >= refreshes) throw pc::RunStopped{0, ""};
  }
};

void BM_HeadlessDemoWithFont(benchmark::State& state) {
  const auto file = formats::BuildDemoIntro(&pc::TextFont::BuiltIn());
  const auto refreshes = static_cast<uint64_t>(state.range(0));
  for (auto _ : state) {
    StopAfter seam(refreshes);
    pc::Pc machine({}, seam);
    intro::Intro program(machine);
    if (!intro::LoadIntro(program, file)) {
      state.SkipWithError("load failed");
      break;
    }
    std::string stopped_early;
    try {
      intro::RunIntro(program);
    } catch (const pc::RunStopped& stop) {
      if (stop.exit_code != 0) stopped_early = "the intro halted: " + stop.message;
    } catch (const pc::ProgramExit&) {
      stopped_early = "the intro exited";
    }
    if (stopped_early.empty() && machine.refreshes_taken() != refreshes)
      stopped_early = "the run took " + std::to_string(machine.refreshes_taken()) + " refreshes";
    if (!stopped_early.empty()) {
      state.SkipWithError(stopped_early.c_str());
      break;
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * refreshes));
  state.SetLabel("items = refreshes");
}
BENCHMARK(BM_HeadlessDemoWithFont)->Arg(20'000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
