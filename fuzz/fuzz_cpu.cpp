// The 8086 of --engine file on random code: the input's first byte says at which refresh a
// key arrives (Enter, make and break codes; modulo 20), the rest is the code, loaded as the
// load module of an MZ executable with CS:IP at its start. Every run ends (exit, one of the
// stops with a message, or refresh 20) within a bounded number of instructions, and nothing
// outside the emulated PC is touched.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "formats/mz_writer.hpp"
#include "fuzz/harness.hpp"
#include "platform/cpu/program_cpu.hpp"

namespace {

// Random code polls the retrace with a changing counter as often as not, which nothing may
// carry forward: a run stops sooner than the engines' targets do.
constexpr uint64_t kCpuStopRefresh = 20;

class KeySeam : public fuzz::BoundedSeam {
 public:
  explicit KeySeam(uint64_t key_refresh) : key_refresh_(key_refresh) {}
  void OnRetrace(pc::PcAccess pc, uint64_t refresh_index) override {
    if (refresh_index >= kCpuStopRefresh) throw pc::RunStopped{75, "fuzz refresh limit"};
    BoundedSeam::OnRetrace(pc, refresh_index);
    if (refresh_index == key_refresh_) pc.PressScanCode(fuzz::kEnterMake);
    if (refresh_index == key_refresh_ + 2) pc.PressScanCode(fuzz::kEnterBreak);
  }

 private:
  uint64_t key_refresh_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 || size > 0x8000) return 0;
  formats::MzLayout layout;
  layout.header_paragraphs = 2;
  layout.initial_sp = 0xFFFE;
  const auto file = formats::WriteMzExecutable(layout, std::span(data + 1, size - 1));

  KeySeam seam(data[0] % kCpuStopRefresh);
  // Every cost ten times the standard: a refresh holds a tenth of the instructions, so a
  // run that polls with a changing counter to refresh 20 stays short.
  pc::Pc::Config slow;
  slow.speed = 0.1;
  pc::Pc machine(slow, seam);
  // A short leash: a run away is found after 200,000 instructions.
  pc::ProgramCpu cpu(machine, {.runaway_instructions = 200'000});
  if (!cpu.Load(file, " /VGA")) std::abort();  // our own header always loads
  try {
    cpu.Run();
  } catch (const pc::ProgramExit& exit) {
    fuzz::Trace("cpu", "exit " + std::to_string(exit.code), machine);
  } catch (const pc::RunStopped& stop) {
    if (stop.exit_code != 75 && stop.message.empty()) std::abort();  // every stop says why
    fuzz::Trace("cpu", "stopped", machine, stop.message);
  }
  seam.TakeFrame(machine.video(), machine.refreshes_taken());
  return 0;
}
