#include "intro/intro_loader.hpp"

#include <variant>

#include "platform/dos/mz_executable.hpp"

namespace intro {

std::optional<IntroLoadError> LoadIntro(Intro& intro, std::span<const uint8_t> file) {
  auto parsed = pc::ParseMzExecutable(file);
  if (const auto* error = std::get_if<pc::MzError>(&parsed)) return IntroLoadError{error->message};
  const pc::MzExecutable& exe = std::get<pc::MzExecutable>(parsed);

  if (exe.load_module.size() < kAreasEnd)
    return IntroLoadError{"the load module has " + std::to_string(exe.load_module.size()) +
                          " bytes, too few to hold the intro's data areas (" +
                          std::to_string(kAreasEnd) + " bytes)"};

  intro.pc().CreateProgramSegmentPrefix("");
  intro.memory().Place(pc::LinearAddress({intro.Segment(Area::kCode), 0}), exe.load_module);
  PlaceKeyboardFilter(intro);
  return std::nullopt;
}

}  // namespace intro
