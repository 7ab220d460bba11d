// The viewer on any file, on any machine, with any command tail (the input's layout is in
// harness.hpp): --info's description, then the run up to its key wait (or past it, with
// Enter), for at most 300 refreshes.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "fuzz/harness.hpp"
#include "host/showpic/showpic_info.hpp"
#include "showpic/viewer.hpp"
#include "showpic/viewer_loader.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto input = fuzz::SplitShowpicInput({data, size});
  if (!input) return 0;

  (void)host::DescribeShowpicHeader(input->file);

  fuzz::ViewerSeam seam(input->press_enter);
  pc::Pc::Config config;
  config.machine = input->machine;
  config.typed_command = "showpic" + input->tail;
  pc::Pc machine(config, seam);
  showpic::Viewer viewer(machine);
  if (const auto loaded = showpic::LoadViewer(viewer, input->file, input->tail); !loaded) {
    fuzz::Trace("showpic", "not loaded", machine, loaded.error().message);
    return 0;
  }
  try {
    showpic::ViewerMain(viewer);
  } catch (const pc::ProgramExit& exit) {
    fuzz::Trace("showpic", "exit " + std::to_string(exit.code), machine,
                std::string(input->machine->name) + ", mode " +
                    std::to_string(machine.video().mode().number));
  } catch (const pc::RunStopped& stop) {
    fuzz::Trace("showpic", "stopped " + std::to_string(stop.exit_code), machine,
                std::string(input->machine->name) + ", mode " +
                    std::to_string(machine.video().mode().number) + ", " + stop.message);
  }
  seam.TakeFrame(machine.video(), machine.refreshes_taken());
  return 0;
}
