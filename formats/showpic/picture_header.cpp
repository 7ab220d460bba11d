/*
 * Reads the picture's fields out of the image into one refusal record, then tests them in turn, so
 * that the first fault found goes back together with all the fields as read.
 */
#include "formats/showpic/picture_header.hpp"

#include "formats/field_view.hpp"
#include "formats/showpic/viewer_layout.hpp"

namespace formats {

tl::expected<PictureHeader, PictureRefusal> CheckPictureHeader(std::span<const uint8_t> image,
                                                               int max_side) {
  namespace f = showpic::field;
  PictureRefusal refusal{PictureFault::kImageTooShort, {}, image.size()};
  if (image.size() < showpic::kPictureDataOffset) return tl::unexpected(refusal);

  const ModuleView view{ModuleBytes<const uint8_t>(image)};
  // A reference into the refusal: what is read here travels with each later fault, and a header
  // that passes is copied out.
  PictureHeader& header = refusal.header;
  header.width = view.Word(f::kWidth);
  header.height = view.Word(f::kHeight);
  header.bytes_per_line = view.SignedWord(f::kBytesPerLine);
  header.depth = view.SignedWord(f::kDepth);
  header.coded = view.Word(f::kCompression) == showpic::kCompressionRle;

  auto refuse = [&](PictureFault fault) {
    refusal.fault = fault;
    return tl::unexpected(refusal);
  };
  if (header.width == 0) return refuse(PictureFault::kNoColumns);
  if (header.height == 0) return refuse(PictureFault::kNoLines);
  if (header.width > max_side) return refuse(PictureFault::kTooWide);
  if (header.height > max_side) return refuse(PictureFault::kTooTall);
  if (header.depth < 1) return refuse(PictureFault::kNoForm);
  // Planes take their line length from the width, so a negative value is let through for them.
  if (!header.planar() && header.bytes_per_line < 0)
    return refuse(PictureFault::kNegativeBytesPerLine);
  return header;
}

}  // namespace formats
