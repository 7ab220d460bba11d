#pragma once
// The one error the recorders and image writers throw: what failed, naming the file.

#include <stdexcept>
#include <string>

namespace host {

struct OutputError : std::runtime_error {
  explicit OutputError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace host
