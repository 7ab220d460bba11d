#pragma once
// A limit a file's data image breaks, found by reading the image without running it: what
// the validators of both kinds of file return.

#include <cstdint>
#include <optional>
#include <string>

namespace formats {

struct ImageProblem {
  std::string field;    // the field at fault, as the layout names it
  std::string message;  // names the field, its value and the limit
  // The scroll script byte the problem was met at, when it was met reading the script.
  std::optional<uint32_t> script_byte;
};

}  // namespace formats
