// gif-frames FILE.gif: one line for every image as a viewer composes it (its delay in
// hundredths and a digest of the whole canvas then), so that two files can be checked to
// show the same frames for the same times whatever their encoding.

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/gif_composer.hpp"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: gif-frames FILE.gif\n");
    return 64;
  }
  const std::string problem = testing_support::ComposeGif(
      argv[1],
      [](const testing_support::ComposedImage& image, const std::vector<uint32_t>& canvas) {
        uint64_t digest = 14695981039346656037u;  // FNV-1a over the pixels
        for (const uint32_t pixel : canvas) {
          digest = (digest ^ pixel) * 1099511628211u;
        }
        std::printf("%d %016" PRIx64 "\n", image.delay, digest);
      });
  if (!problem.empty()) {
    std::fprintf(stderr, "gif-frames: %s\n", problem.c_str());
    return 65;
  }
  return 0;
}
