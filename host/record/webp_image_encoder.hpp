#pragma once
// One picture as a lossless WebP image (a whole RIFF file, as the mux API takes a frame),
// encoded on the calling thread with the fast settings an animation of many frames needs.
// Safe to call from several threads at once; the bytes depend only on the pixels.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace host {

struct EncodedWebpImage {
  std::vector<uint8_t> bytes;  // empty when encoding failed
  std::string error;           // why it failed
};

// `argb` is width x height pixels as 0xAARRGGBB, row after row; the encoder may scribble on
// them.
EncodedWebpImage EncodeLosslessWebp(std::span<uint32_t> argb, int width, int height);

}  // namespace host
