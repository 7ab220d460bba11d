/*
 * Makes every check on the MZ file before touching the emulated PC, so a rejected file leaves the
 * intro's memory as it was.
 */
#include "intro/intro_loader.hpp"

#include <string>

#include "platform/dos/mz_executable.hpp"

namespace intro {

pc::Expected<void> LoadIntro(Intro& intro, std::span<const uint8_t> file) {
  const auto exe = pc::ParseMzExecutable(file);
  if (!exe) return tl::unexpected(exe.error());
  if (auto fits = pc::CheckLoadModuleFits(*exe, pc::Pc::kLargestLoadModule); !fits) return fits;
  // A module of exactly kAreasEnd bytes passes.
  if (exe->load_module.size() < kAreasEnd)
    return pc::Fail("the load module has " + std::to_string(exe->load_module.size()) +
                    " bytes, too few to hold the intro's data areas (" + std::to_string(kAreasEnd) +
                    " bytes)");

  intro.pc().CreateProgramSegmentPrefix("");
  intro.memory().Place(pc::LinearAddress({intro.Segment(Area::kCode), 0}), exe->load_module);
  // Only registers the filter's address; the interrupt 9 vector stays unchanged until RunIntro
  // calls InstallKeyboardFilter.
  PlaceKeyboardFilter(intro);
  return {};
}

}  // namespace intro
