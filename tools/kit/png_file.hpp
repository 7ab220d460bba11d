#pragma once
// PNG pictures in and out of the kit's folders. An indexed PNG keeps its palette indices as
// they are (the kit's pictures are palette data); a grey one without transparency comes in as
// one 8-bit level a pixel (a quarter of the memory, for the largest black-and-white pictures);
// any other as 8-bit RGBA for quantising.

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "host/output/output_file.hpp"
#include "platform/error.hpp"
#include "platform/video/frame.hpp"

namespace tools::kit {

struct PngPicture {
  int width = 0, height = 0;
  bool indexed = false;
  bool grey = false;             // one level a pixel, 0 black to 255 white
  std::vector<uint8_t> pixels;   // indexed: one palette index a pixel; grey: a level; else RGBA
  std::vector<pc::Rgb> palette;  // indexed: the PLTE entries, 1 to 256
};

// The largest side the kit reads; larger pictures fit no screen of these machines.
inline constexpr int kLargestPngSide = 16384;

// Whether a caller takes a picture of `width` x `height`: nothing when it does, else why not
// (in words for "FILE: ..."). It is asked from the header, before any pixel is decoded.
using PngSizeCheck = std::function<std::optional<std::string>(int width, int height)>;

// Fails naming the problem (no PNG, damaged, too large, a size `check_size` refuses),
// without the path. The pixels are decoded a row at a time, so that what the reader holds
// grows with what the file really holds, not with what its header claims.
pc::Expected<PngPicture> ReadPng(std::span<const uint8_t> file,
                                 const PngSizeCheck& check_size = {});

// An indexed PNG of `width` x `height` indices with `palette` (1-256 entries; the bit depth is
// the fewest that hold its last index), in place when complete; the error starts with the path.
pc::Expected<void> WriteIndexedPng(const std::filesystem::path& path, int width, int height,
                                   std::span<const uint8_t> pixels,
                                   std::span<const pc::Rgb> palette);
// The same into an output already open (a file of a folder being written).
pc::Expected<void> WriteIndexedPng(host::OutputFile file, int width, int height,
                                   std::span<const uint8_t> pixels,
                                   std::span<const pc::Rgb> palette);

}  // namespace tools::kit
