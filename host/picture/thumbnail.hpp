#pragma once
// A small truecolour picture of a program file's picture, for file managers: shown at the
// shape the display gave it, fitted into a square, and scaled down by area averaging in
// linear light, so that dithered pictures keep their brightness and thin lines do not
// vanish. A picture whose shown size already fits is not enlarged: its thumbnail is that size.

#include "host/output/png_writer.hpp"
#include "host/picture/program_picture.hpp"

namespace host {

inline constexpr int kDefaultThumbnailSide = 256;
// Thumbnail folders go up to 1024 (xx-large); beyond that a thumbnail is no longer small.
inline constexpr int kLargestThumbnailSide = 1024;

struct PictureSize {
  int width = 0, height = 0;
  bool operator==(const PictureSize&) const = default;
};

// The picture's shown size (its height times `pixel_height`), scaled to fit
// `max_side` x `max_side` when it does not, and at least 1x1.
PictureSize ThumbnailSize(int width, int height, double pixel_height, int max_side);

struct Thumbnail {
  RgbImage image;
  formats::ExtractResult decoded;  // what was unusual in the picture's lines
};

// `max_side` from 1 to kLargestThumbnailSide.
Thumbnail MakeThumbnail(const ProgramPicture& picture, int max_side);

}  // namespace host
