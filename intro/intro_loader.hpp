#pragma once
// Loading an intro executable: the MZ load module goes to the load segment as DOS would
// place it (relocations are not applied: no code of the file runs), and the engine's own
// code, the keyboard filter, is put at its address.

#include <cstdint>
#include <span>

#include "intro/intro.hpp"
#include "platform/error.hpp"

namespace intro {

// Places the file in the PC's memory; `intro` names the areas afterwards. An error says
// what is wrong with the file, without the file's name.
pc::Expected<void> LoadIntro(Intro& intro, std::span<const uint8_t> file);

}  // namespace intro
