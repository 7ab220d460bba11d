#pragma once
// One picture as a lossless WebP image (a whole RIFF file, as the mux API takes a frame),
// encoded on the calling thread with the fast settings an animation of many frames needs,
// and the animation such images make. Safe to call from several threads at once; the bytes
// depend only on the pixels. These run in the module pcanimation.so
// (animation_encoders.hpp), beside libwebp.

#include <cstdint>
#include <cstdio>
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

// One frame of an animated WebP: its image, where it goes on the canvas (even offsets), how
// long it shows and whether its transparent pixels let the frame before show through.
struct WebpAnimationFrame {
  std::span<const uint8_t> image;  // as EncodeLosslessWebp makes
  int left = 0, top = 0;
  int duration_ms = 0;
  bool blend = false;
};

// The animation of `frames` in order on a `width` x `height` canvas of opaque black that
// loops forever, written to `stream`: an empty string, or why it could not be.
std::string WriteWebpAnimation(std::span<const WebpAnimationFrame> frames, int width, int height,
                               std::FILE* stream);

}  // namespace host
