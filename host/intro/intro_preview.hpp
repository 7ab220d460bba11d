#pragma once
// A few seconds of an intro's run as a small animated WebP, for a gallery's index: the run
// from its start, headless, a frame taken every `frame_ms` of emulated time and scaled down
// to `width` x `height` (every display at 4:3) by averaging, then encoded lossy. The same
// file gives the same bytes on every run.

#include <cstdint>
#include <vector>

#include "host/program_file.hpp"
#include "host/stop.hpp"

namespace host {

struct PreviewSettings {
  int width = 160, height = 120;
  int frames = 40;
  int frame_ms = 100;
  float quality = 50;  // WebP's lossy quality, 0 to 100
};

// Exit 65 for a file the intro cannot load, 70 when the encoder fails, 128+N when signal N
// stopped the run.
Step<std::vector<uint8_t>> MakeIntroPreview(const ProgramFile& file,
                                            const PreviewSettings& settings = {});

}  // namespace host
