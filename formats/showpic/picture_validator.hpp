#pragma once
// Checks a showpic image for what would keep the viewer from showing it as its maker meant,
// without running it: a text without the "$" that ends it (DOS would print on past it),
// picture lines the viewer cannot read, and lines that run past the data (the rest shows as
// zero). The viewer checks none of this; such a file still shows as it would have (the host
// warns), or is refused with --strict.

#include <cstdint>
#include <span>
#include <vector>

#include "formats/image_problem.hpp"

namespace showpic {

// `load_module` is the showpic image, from its first byte.
std::vector<formats::ImageProblem> ValidateShowpicImage(std::span<const uint8_t> load_module);

}  // namespace showpic
