#pragma once
// PNG files read back with libpng, as a viewer would.

#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace testing_support {

// A PNG decoded to 8-bit RGBA whatever its colour type and depth: palette, grey and RGB
// files of the same picture decode alike, and a missing alpha channel reads as opaque.
struct DecodedImage {
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> rgba;
  char error[200] = "";
};

namespace detail {

inline void OnPngError(png_structp png, png_const_charp message) {
  auto* out = static_cast<DecodedImage*>(png_get_error_ptr(png));
  std::snprintf(out->error, sizeof out->error, "%s", message);
  png_longjmp(png, 1);
}

inline void OnPngWarning(png_structp, png_const_charp) {}

// Only plain locals live between setjmp and a longjmp out of libpng.
inline bool DecodeRgba(std::FILE* file, DecodedImage& out) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &out, OnPngError, OnPngWarning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_init_io(png, file);
  png_read_info(png, info);
  png_set_expand(png);  // palette to RGB, grey below 8 bits to 8, tRNS to alpha
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  const int passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  out.width = png_get_image_width(png, info);
  out.height = png_get_image_height(png, info);
  const std::size_t row_bytes = png_get_rowbytes(png, info);
  if (row_bytes != static_cast<std::size_t>(out.width) * 4) {
    std::snprintf(out.error, sizeof out.error, "decodes to %zu bytes a row, not %u RGBA pixels",
                  row_bytes, out.width);
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  out.rgba.assign(row_bytes * out.height, 0);
  for (int pass = 0; pass < passes; ++pass)
    for (png_uint_32 y = 0; y < out.height; ++y)
      png_read_row(png, &out.rgba[y * row_bytes], nullptr);
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

}  // namespace detail

inline DecodedImage DecodePng(const std::filesystem::path& path) {
  DecodedImage out;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    std::snprintf(out.error, sizeof out.error, "cannot open");
    return out;
  }
  if (!detail::DecodeRgba(file, out)) out.rgba.clear();
  std::fclose(file);
  return out;
}

}  // namespace testing_support
