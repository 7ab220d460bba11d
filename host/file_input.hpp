#pragma once
// Reading a program file whole, with the errors a user can act on.

#include <cstdint>
#include <filesystem>
#include <vector>

#include "platform/error.hpp"

namespace host {

// The file's bytes, or what keeps them from being read ("is a directory", "cannot open: ...").
pc::Expected<std::vector<uint8_t>> ReadWholeFile(const std::filesystem::path& path);

}  // namespace host
