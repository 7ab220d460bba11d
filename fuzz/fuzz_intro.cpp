// The intro on any file: loaded, checked by the validator (and described as --info does),
// then played without --strict for 300 refreshes with Esc at refresh 250, so that the engine
// itself runs on broken data. A run that ends (exit, a halt on bad data, the refresh limit)
// is fine; a crash, a hang or a sanitizer report is not.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "formats/intro/image_validator.hpp"
#include "fuzz/harness.hpp"
#include "host/intro/intro_info.hpp"
#include "host/intro/terminal_end_screen.hpp"
#include "intro/intro.hpp"
#include "intro/intro_loader.hpp"
#include "platform/dos/mz_executable.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> file(data, size);

  // What the player does before it runs anything: the validator's look at the data image.
  const auto parsed = pc::ParseMzExecutable(file);
  const auto* exe = parsed ? &*parsed : nullptr;
  if (exe == nullptr || exe->load_module.size() < intro::kAreasEnd) return 0;
  const auto problems = intro::ValidateIntroImage(exe->load_module);
  if (!problems.empty()) (void)host::SummariseProblems(problems);
  (void)host::DescribeIntroImage(exe->load_module, problems);

  fuzz::IntroSeam seam;
  pc::Pc::Config config;
  config.typed_command = "intro";
  pc::Pc machine(config, seam);
  intro::Intro program(machine);
  if (const auto loaded = intro::LoadIntro(program, file); !loaded) {
    fuzz::Trace("intro", "not loaded", machine, loaded.error().message);
    return 0;
  }
  bool exited = false;
  try {
    intro::RunIntro(program);
  } catch (const pc::ProgramExit& exit) {
    exited = true;
    fuzz::Trace("intro", "exit " + std::to_string(exit.code), machine,
                std::to_string(seam.output().size()) + " bytes of output");
  } catch (const pc::RunStopped& stop) {
    fuzz::Trace("intro", "stopped " + std::to_string(stop.exit_code), machine, stop.message);
  }
  seam.TakeFrame(machine.video(), machine.refreshes_taken());
  // After its exit the player draws the end screen on the terminal.
  if (exited) {
    if (const auto screen = host::SnapshotTextScreen(machine.video()))
      (void)host::DrawEndScreen(*screen, host::TerminalColours::kTrueColour);
  }
  return 0;
}
