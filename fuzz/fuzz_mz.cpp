// The MZ parser and both loaders: every file either loads or is refused with a message, and
// loading touches nothing outside the emulated PC.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "fuzz/harness.hpp"
#include "intro/intro.hpp"
#include "intro/intro_loader.hpp"
#include "platform/dos/mz_executable.hpp"
#include "showpic/viewer.hpp"
#include "showpic/viewer_loader.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> file(data, size);

  const auto parsed = pc::ParseMzExecutable(file);
  const bool refused = !parsed.has_value();
  if (const auto* exe = parsed ? &*parsed : nullptr) {
    // The load module is a part of the file that follows the header.
    const auto module = exe->load_module;
    if (!module.empty() && (module.data() < file.data() + exe->header.header_bytes() ||
                            module.data() + module.size() > file.data() + file.size()))
      std::abort();
  }

  // Both loaders place the file in the same machine (a new one costs more than the loads).
  fuzz::BoundedSeam seam;
  pc::Pc machine(pc::Pc::Config{}, seam);
  intro::Intro program(machine);
  const bool intro_loaded = intro::LoadIntro(program, file).has_value();
  if (refused && intro_loaded) std::abort();  // what the parser refuses never loads
  showpic::Viewer viewer(machine);
  const bool viewer_loaded = showpic::LoadViewer(viewer, file, " /VGA").has_value();
  if (refused && viewer_loaded) std::abort();
  return 0;
}
