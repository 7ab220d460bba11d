#pragma once
// The picture a showpic image's header describes, checked once for the readers that decode it
// without the viewer (the picture extract, the PCX conversion): a picture they can read has
// at least one column and line, no side above the reader's limit, a form (depth 1 or more) and,
// for lines of bytesPerLine bytes (depth 1, above 4), a length of 0 or more. Each reader words
// a refusal in its own terms.

#include <cstddef>
#include <cstdint>
#include <span>
#include <tl/expected.hpp>

namespace formats {

struct PictureHeader {
  uint16_t width = 0, height = 0;
  int16_t bytes_per_line = 0;
  int16_t depth = 0;
  bool coded = false;  // compression 2: run-length coded lines

  bool planar() const { return depth >= 2 && depth <= 4; }
};

// What a header lacks, in the order the check looks.
enum class PictureFault : uint8_t {
  kImageTooShort,         // the image ends before the picture data begin
  kNoColumns,             // width 0
  kNoLines,               // height 0
  kTooWide,               // width above the limit
  kTooTall,               // height above the limit
  kNoForm,                // depth below 1
  kNegativeBytesPerLine,  // bytesPerLine below 0 at depth 1 or above 4
};

struct PictureRefusal {
  PictureFault fault = PictureFault::kImageTooShort;
  PictureHeader header;         // the fields as read (all 0 when the image is too short)
  std::size_t image_bytes = 0;  // the image's size
};

// Reads and checks the header of `image`, a showpic load module from its first byte; no side
// of the picture may exceed `max_side`.
tl::expected<PictureHeader, PictureRefusal> CheckPictureHeader(std::span<const uint8_t> image,
                                                               int max_side);

}  // namespace formats
