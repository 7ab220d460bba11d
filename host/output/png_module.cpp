// The table of pcpng.so (see png_encoder.hpp): PNG files through libpng.

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>

#include "host/output/png_encoder.hpp"
#include "host/program_module.hpp"

namespace host {
namespace {

// libpng longjmps out of its calls on errors: the functions that catch it hold no object
// with a destructor.

void OnPngError(png_structp png, png_const_charp message) {
  auto* encoding = static_cast<PngEncoding*>(png_get_error_ptr(png));
  // A failed write has already stored its errno and comes here through png_error; that reason
  // outranks libpng's text. Longer messages are cut to fit the buffer.
  if (encoding->write_error == 0)
    std::snprintf(encoding->error, sizeof encoding->error, "%s", message);
  // libpng does not expect its error handler to return, so control goes back to the setjmp of the
  // function that called it.
  png_longjmp(png, 1);
}

// libpng's own writer says only "Write Error"; this one keeps the reason (a full disk).
void WriteToStream(png_structp png, png_bytep data, png_size_t count) {
  auto* encoding = static_cast<PngEncoding*>(png_get_io_ptr(png));
  errno = 0;
  if (std::fwrite(data, 1, count, encoding->stream) == count) return;
  encoding->write_error = errno != 0 ? errno : EIO;
  // Does not return: it goes through OnPngError to the caller's setjmp.
  png_error(png, "cannot write");
}

void FlushStream(png_structp png) {
  auto* encoding = static_cast<PngEncoding*>(png_get_io_ptr(png));
  errno = 0;
  if (std::fflush(encoding->stream) == 0) return;
  encoding->write_error = errno != 0 ? errno : EIO;
  png_error(png, "cannot write");
}

// An empty handler keeps libpng from printing its warnings to standard error.
void OnPngWarning(png_structp, png_const_charp) {}

png_structp Png(const PngEncoding& encoding) {
  return static_cast<png_structp>(encoding.png);
}
png_infop Info(const PngEncoding& encoding) {
  return static_cast<png_infop>(encoding.info);
}

bool StartPng(PngEncoding& encoding, std::FILE* stream, const PngHeader& header) {
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, &encoding, OnPngError, OnPngWarning);
  // Stored at once, so that Release can free it even when the start fails further on.
  encoding.png = png;
  if (png != nullptr) encoding.info = png_create_info_struct(png);
  if (encoding.info == nullptr) {
    std::snprintf(encoding.error, sizeof encoding.error, "cannot start the PNG encoder");
    return false;
  }
  png_infop info = Info(encoding);
  encoding.stream = stream;
  // Each function that calls libpng sets its own jump point, since jumping into one that has
  // already returned is undefined.
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, &encoding, WriteToStream, FlushStream);
  png_set_IHDR(png, info, header.width, header.height, header.bit_depth,
               header.rgb ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (!header.rgb) {
    png_color palette[256];
    // palette_size must not exceed the 256 entries of both arrays; PngRowWriter checks this before
    // it starts an encoding.
    for (int i = 0; i < header.palette_size; ++i) {
      const pc::Rgb& colour = header.palette[static_cast<std::size_t>(i)];
      palette[i] = png_color{colour.red, colour.green, colour.blue};
    }
    png_set_PLTE(png, info, palette, header.palette_size);
  }
  if (header.has_phys)
    png_set_pHYs(png, info, header.x_pixels_per_unit, header.y_pixels_per_unit,
                 PNG_RESOLUTION_UNKNOWN);
  // Indexed pictures compress best, and fastest, unfiltered; scaled ones are smooth, which the
  // Paeth filter suits.
  png_set_filter(png, PNG_FILTER_TYPE_BASE, header.rgb ? PNG_FILTER_PAETH : PNG_FILTER_NONE);
  png_set_compression_level(png, header.compression_level);
  png_write_info(png, info);
  // Callers still pass one byte a pixel: at depth 4 the pixels 3 and 10 become the single byte
  // 0x3A.
  if (header.bit_depth < 8) png_set_packing(png);  // libpng packs the bytes into the depth
  return true;
}

// The row must hold a full line, width bytes for a palette picture and three times that for RGB,
// because no length is passed along.
bool WriteRowOf(PngEncoding& encoding, const uint8_t* row) {
  if (setjmp(png_jmpbuf(Png(encoding)))) return false;
  png_write_row(Png(encoding), row);
  return true;
}

bool EndPng(PngEncoding& encoding) {
  if (setjmp(png_jmpbuf(Png(encoding)))) return false;
  // Writes what follows the rows but leaves the stream open; closing it and reporting late write
  // errors is left to OutputFile::Commit.
  png_write_end(Png(encoding), Info(encoding));
  return true;
}

void Release(PngEncoding& encoding) {
  // Nothing to free if the encoding never started or was already released; the pointers are
  // cleared below so that a second call ends here.
  if (encoding.png == nullptr) return;
  png_structp png = Png(encoding);
  png_infop info = Info(encoding);
  png_destroy_write_struct(&png, &info);
  encoding.png = nullptr;
  encoding.info = nullptr;
}

}  // namespace
}  // namespace host

PC_MODULE_EXPORTS_ITS_INTERFACE

extern "C" __attribute__((visibility("default"))) const host::PngEncoders pc_png_encoders{
    // Filled by position, in the order PngEncoders declares its fields. C linkage keeps the
    // symbol's name plain, so a lookup by kPngEncodersSymbol finds it.
    host::StartPng, host::WriteRowOf, host::EndPng, host::Release};
