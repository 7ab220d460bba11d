#pragma once
// What a netpbm tool prints as a binary PPM (P6, maxval 255), read back for a comparison, and
// PPM files for the tools to read.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace testing_support {

struct Ppm {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;  // three bytes a pixel; empty when the output was no such PPM
};

// Runs `command` (its standard error dropped) and reads the PPM it writes.
inline Ppm ReadPpmFrom(const std::string& command) {
  Ppm ppm;
  FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
  if (pipe == nullptr) return ppm;
  int max = 0;
  if (std::fscanf(pipe, "P6 %d %d %d", &ppm.width, &ppm.height, &max) == 3 && max == 255) {
    std::fgetc(pipe);
    ppm.rgb.resize(static_cast<std::size_t>(ppm.width) * static_cast<std::size_t>(ppm.height) * 3);
    ppm.rgb.resize(std::fread(ppm.rgb.data(), 1, ppm.rgb.size(), pipe));
  }
  pclose(pipe);
  return ppm;
}

// A binary PPM of `ppm`'s pixels.
inline std::vector<uint8_t> PpmFile(const Ppm& ppm) {
  const std::string header =
      "P6\n" + std::to_string(ppm.width) + " " + std::to_string(ppm.height) + "\n255\n";
  std::vector<uint8_t> file(header.begin(), header.end());
  file.insert(file.end(), ppm.rgb.begin(), ppm.rgb.end());
  return file;
}

}  // namespace testing_support
