// The MZ parser and both loaders: every file either loads or is refused with a message, and
// loading touches nothing outside the emulated PC.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <variant>

#include "fuzz/harness.hpp"
#include "intro/intro.hpp"
#include "intro/intro_loader.hpp"
#include "platform/dos/mz_executable.hpp"
#include "showpic/viewer.hpp"
#include "showpic/viewer_loader.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> file(data, size);

  const auto parsed = pc::ParseMzExecutable(file);
  const bool refused = std::holds_alternative<pc::MzError>(parsed);
  if (const auto* exe = std::get_if<pc::MzExecutable>(&parsed)) {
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
  const auto intro_error = intro::LoadIntro(program, file);
  if (refused && !intro_error) std::abort();  // what the parser refuses never loads
  showpic::Viewer viewer(machine);
  const auto viewer_error = showpic::LoadViewer(viewer, file, " /VGA");
  if (refused && !viewer_error) std::abort();
  return 0;
}
