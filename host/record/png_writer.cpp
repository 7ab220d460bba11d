#include "host/record/png_writer.hpp"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "host/record/output_file.hpp"

namespace host {
namespace {

// Everything the libpng code needs, as plain data: that code longjmps on errors, so no
// object with a destructor may live in it.
struct PngJob {
  std::FILE* stream;
  const uint8_t* pixels;
  int width, height;
  png_color palette[256];
  int palette_size;
  bool has_phys;
  png_uint_32 x_pixels_per_unit, y_pixels_per_unit;
  int bit_depth;          // 1, 2, 4 or 8; the rows hold one pixel a byte whatever it is
  bool best_compression;  // deflate at its best, not at level 3
  char error[200];
};

void OnPngError(png_structp png, png_const_charp message) {
  auto* job = static_cast<PngJob*>(png_get_error_ptr(png));
  std::snprintf(job->error, sizeof job->error, "%s", message);
  png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

// False with job.error set when libpng fails.
bool EncodePng(PngJob& job) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &job, OnPngError, OnPngWarning);
  if (png == nullptr) {
    std::snprintf(job.error, sizeof job.error, "cannot start the PNG encoder");
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    std::snprintf(job.error, sizeof job.error, "cannot start the PNG encoder");
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, job.stream);
  png_set_IHDR(png, info, static_cast<png_uint_32>(job.width), static_cast<png_uint_32>(job.height),
               job.bit_depth, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, job.palette, job.palette_size);
  if (job.has_phys)
    png_set_pHYs(png, info, job.x_pixels_per_unit, job.y_pixels_per_unit, PNG_RESOLUTION_UNKNOWN);
  // Indexed pictures compress best, and fastest, unfiltered.
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  if (job.best_compression) {
    png_set_compression_level(png, Z_BEST_COMPRESSION);
  } else {
    // Recordings write thousands of frames: fast compression, still far smaller than raw.
    png_set_compression_level(png, 3);
  }
  png_write_info(png, info);
  if (job.bit_depth < 8) png_set_packing(png);  // libpng packs the bytes into the depth
  for (int y = 0; y < job.height; ++y)
    png_write_row(png,
                  job.pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(job.width));
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

pc::Expected<void> WritePng(const std::filesystem::path& path, const IndexedImage& image,
                            std::optional<pc::Frame::PixelAspect> pixel_aspect,
                            PngPacking packing) {
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() !=
          static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height))
    return pc::Fail(path.string() + ": no picture to write (" + std::to_string(image.width) + "x" +
                    std::to_string(image.height) + ")");
  if (pixel_aspect &&
      (pixel_aspect->x_pixels_per_unit <= 0 || pixel_aspect->y_pixels_per_unit <= 0))
    return pc::Fail(path.string() + ": pixel aspect must be positive");

  PngJob job{};
  job.pixels = image.pixels.data();
  job.width = image.width;
  job.height = image.height;
  const uint8_t highest = *std::max_element(image.pixels.begin(), image.pixels.end());
  job.palette_size = highest + 1;
  job.bit_depth = 8;
  if (packing == PngPacking::kSmallest) {
    job.best_compression = true;
    for (int depth : {1, 2, 4})
      if (highest < (1 << depth)) {
        job.bit_depth = depth;
        break;
      }
  }
  for (int i = 0; i < job.palette_size; ++i) {
    const pc::Rgb& colour = image.colours[static_cast<std::size_t>(i)];
    job.palette[i] = png_color{colour.red, colour.green, colour.blue};
  }
  if (pixel_aspect) {
    job.has_phys = true;
    job.x_pixels_per_unit = static_cast<png_uint_32>(pixel_aspect->x_pixels_per_unit);
    job.y_pixels_per_unit = static_cast<png_uint_32>(pixel_aspect->y_pixels_per_unit);
  }

  OutputFile file;
  if (auto opened = file.Open(path); !opened) return opened;
  job.stream = file.stream();
  // On failure the temporary goes with `file`.
  if (!EncodePng(job)) return pc::Fail(path.string() + ": " + job.error);
  return file.Commit();
}

}  // namespace host
