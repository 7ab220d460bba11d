#pragma once
// Loading an intro executable: the MZ load module goes to the load segment as DOS would
// place it (relocations are not applied: no code of the file runs), and the engine's own
// code, the keyboard filter, is put at its address.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "intro/intro.hpp"

namespace intro {

struct IntroLoadError {
  std::string message;  // what is wrong with the file, without the file name
};

// Places the file in the PC's memory; `intro` names the areas afterwards.
std::optional<IntroLoadError> LoadIntro(Intro& intro, std::span<const uint8_t> file);

}  // namespace intro
