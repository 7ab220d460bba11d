#pragma once
// Reading an input: a file, a FIFO, a pipe or standard input ("-"), never more than the
// caller can use, and never waiting for ever: a FIFO is opened without waiting for its
// writer, and an input that sends nothing for kInputPatience is given up.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/error.hpp"

namespace host {

inline constexpr auto kInputPatience = std::chrono::seconds(30);

struct InputBytes {
  std::vector<uint8_t> bytes;  // at most the limit the caller gave
  bool cut = false;            // the input held more than that
};

// True for "-", which names standard input.
inline bool NamesStandardInput(const std::filesystem::path& path) {
  return path == "-";
}
// How messages name the input: "standard input" for "-", else the path as given.
std::string InputLabel(const std::string& path);

// The input's first `max_bytes` bytes, or what keeps them from being read ("is a
// directory", "cannot open: ...", "nothing arrived ...").
pc::Expected<InputBytes> ReadInput(const std::filesystem::path& path, std::size_t max_bytes);
// The same for a descriptor already open (which stays open).
pc::Expected<InputBytes> ReadOpenInput(int fd, std::size_t max_bytes);

}  // namespace host
