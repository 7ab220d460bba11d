#pragma once
// Checks an intro's data image against the limits the engine relies on, without running
// it: the scroller geometry, the glyphs the script uses, and one pass of the scroll script
// from byte 0 to its first Restart. The engine itself checks nothing; a file that breaks a
// limit still plays as it would have (the host warns), or is refused with --strict.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "formats/image_problem.hpp"

namespace intro {

using ImageProblem = formats::ImageProblem;

// `load_module` is the intro's load module (at least as long as its data areas).
std::vector<ImageProblem> ValidateIntroImage(std::span<const uint8_t> load_module);

}  // namespace intro
