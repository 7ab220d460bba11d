#pragma once
// Reading a program file whole, with the errors a user can act on.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace host {

// The file's bytes, or nullopt with `error` set ("no such file", "is a directory" ...).
std::optional<std::vector<uint8_t>> ReadWholeFile(const std::filesystem::path& path,
                                                  std::string& error);

}  // namespace host
