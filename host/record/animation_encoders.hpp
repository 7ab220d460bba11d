#pragma once
// What the GIF and WebP recorders ask of giflib and libwebp. Those libraries live in a module
// of their own, pcanimation.so (see host/program_module.hpp), so that a run that records neither
// never loads them; the recorders, their files and temporaries stay in the programs. This
// table of functions is all the two sides share. Nothing throws across it: failures come
// back as false with a one-line `error` that does not name the file (the recorder does).

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "host/program_module.hpp"
#include "host/record/gif_image_encoder.hpp"
#include "host/record/webp_image_encoder.hpp"

namespace host {

struct AnimationEncoders {
  // EncodeGifImage (gif_image_encoder.hpp).
  bool (*encode_gif_image)(const GifImageBlock& image, const GifGlobalTable* global,
                           EncodedGifImage& encoded, std::string& error);
  // What a GIF file starts with: the header, the screen descriptor of a canvas `width` x
  // `height` with `global` (null for none), and the loop forever.
  bool (*gif_file_start)(int width, int height, const GifGlobalTable* global,
                         std::vector<uint8_t>& bytes, std::string& error);
  // What a GIF file ends with, after its last image.
  bool (*gif_file_end)(std::vector<uint8_t>& bytes, std::string& error);
  // EncodeLosslessWebp (webp_image_encoder.hpp); an error comes back in the result.
  EncodedWebpImage (*encode_webp_image)(std::span<uint32_t> argb, int width, int height);
  // WriteWebpAnimation (webp_image_encoder.hpp).
  bool (*write_webp_animation)(std::span<const WebpAnimationFrame> frames, int width, int height,
                               std::FILE* stream, std::string& error);
};

inline constexpr const char* kAnimationEncodersSymbol = "pc_animation_encoders";
inline constexpr const char* kAnimationModuleName = "pcanimation.so";

// The module's table, loaded by the first caller and kept for the rest of the process; null
// with a one-line `error` when the module cannot be loaded. Call it before any thread uses
// the table.
inline const AnimationEncoders* LoadAnimationEncoders(std::string& error) {
  return LoadModuleTable<AnimationEncoders>(kAnimationModuleName, "animation",
                                            kAnimationEncodersSymbol, error);
}

}  // namespace host
