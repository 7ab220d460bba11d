#pragma once
// A file of bytes, for the programs that make test files.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

namespace testing_support {

inline bool WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

}  // namespace testing_support
