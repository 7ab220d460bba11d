#pragma once
// What PNG files ask of libpng. libpng and zlib live in a module of their own, pcpng.so (see
// host/program_module.hpp), so that a run that writes no PNG never loads them; the files,
// their temporaries and the checks of what is written stay with the writers
// (png_writer.hpp). This is all the two sides share; nothing throws or jumps across it.

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>

#include "host/program_module.hpp"
#include "platform/video/frame.hpp"

namespace host {

// What goes before the rows.
struct PngHeader {
  uint32_t width = 0, height = 0;
  std::array<pc::Rgb, 256> palette{};
  int palette_size = 0;
  bool has_phys = false;  // a pHYs chunk, unit unknown
  uint32_t x_pixels_per_unit = 0, y_pixels_per_unit = 0;
  int bit_depth = 8;          // 1, 2, 4 or 8; the rows hold one pixel a byte whatever it is
  int compression_level = 6;  // zlib's, 1 to 9
  bool rgb = false;           // three bytes a pixel and no palette
};

// One PNG being written: libpng's state, which only the module touches, and why it failed.
struct PngEncoding {
  void* png = nullptr;
  void* info = nullptr;
  std::FILE* stream = nullptr;
  int write_error = 0;  // errno of a write that failed, which is then the reason
  char error[200] = {};
};

struct PngEncoders {
  // Each returns false with `encoding.error` or `encoding.write_error` set when libpng fails.
  bool (*start)(PngEncoding& encoding, std::FILE* stream, const PngHeader& header);
  bool (*write_row)(PngEncoding& encoding, const uint8_t* row);
  bool (*end)(PngEncoding& encoding);
  // Frees libpng's state, of an encoding started or not.
  void (*release)(PngEncoding& encoding);
};

inline constexpr const char* kPngEncodersSymbol = "pc_png_encoders";
inline constexpr const char* kPngModuleName = "pcpng.so";

// The module's table, loaded by the first caller (of any thread) and kept for the rest of the
// process; null with a one-line `error` when the module cannot be loaded.
inline const PngEncoders* LoadPngEncoders(std::string& error) {
  return LoadModuleTable<PngEncoders>(kPngModuleName, "PNG", kPngEncodersSymbol, error);
}

}  // namespace host
