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

namespace intro {

struct ImageProblem {
  std::string field;    // the field at fault, as the layout names it
  std::string message;  // names the field, its value and the limit
  // The scroll script byte the problem was met at, when it was met reading the script.
  std::optional<uint32_t> script_byte;
};

// `load_module` is the intro's load module (at least as long as its data areas).
std::vector<ImageProblem> ValidateIntroImage(std::span<const uint8_t> load_module);

}  // namespace intro
