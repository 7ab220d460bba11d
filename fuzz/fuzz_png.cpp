// The authoring kit's PNG reader under the size rules its callers give: an intro's picture
// (320x200), a glyph sheet (320 wide, a few rows), a picture folder's picture at a depth and
// coding that a loadable file bounds. A picture read has exactly the pixels its size says,
// and an indexed one a palette.
//   Input: a rule byte (bits 0-1: the caller; bits 2-4: depth - 1; bit 5: stored lines), then
// the PNG.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>

#include "formats/showpic/showpic_builder.hpp"
#include "formats/showpic/viewer_layout.hpp"
#include "platform/pc.hpp"
#include "tools/kit/png_file.hpp"

namespace {

// A picture folder's rule, as the kit applies it; pictures larger than this many pixels are
// refused here too, so that a run stays fast (the rule itself is the bound the kit keeps).
constexpr std::size_t kMostFuzzPixels = std::size_t{1} << 20;

tools::kit::PngSizeCheck RuleOf(uint8_t selector) {
  const int caller = selector & 0x03;
  const auto depth = static_cast<int16_t>(((selector >> 2) & 0x07) + 1);
  const uint16_t compression = (selector & 0x20) != 0 ? 0 : showpic::kCompressionRle;
  return [=](int width, int height) -> std::optional<std::string> {
    const bool taken =
        caller == 0 ? width == 320 && height == 200
        : caller == 1
            ? width == 320 && height <= 200
            : formats::LeastPictureDataBytes(depth, static_cast<uint16_t>(width),
                                             static_cast<uint16_t>(height), compression) <=
                      pc::Pc::kLargestLoadModule - showpic::kPictureDataOffset &&
                  std::size_t(width) * std::size_t(height) <= kMostFuzzPixels;
    if (taken) return std::nullopt;
    return "refused";
  };
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::span<const uint8_t> input(data, size);
  const auto picture = tools::kit::ReadPng(input.subspan(1), RuleOf(input[0]));
  if (!picture) {
    if (picture.error().message.empty()) std::abort();
    return 0;
  }
  const std::size_t pixel_bytes = picture->indexed ? 1 : 4;
  if (picture->width <= 0 || picture->height <= 0 ||
      picture->pixels.size() !=
          pixel_bytes * std::size_t(picture->width) * std::size_t(picture->height))
    std::abort();
  if (picture->indexed && (picture->palette.empty() || picture->palette.size() > 256)) std::abort();
  return 0;
}
