// Run at build time: reads an 8x16 PSF console font and writes the C++ source of the glyph
// table the programs carry, in code page 437 order, so that no run needs a font file.
//
//   make_built_in_font FONT.psf.gz OUT.cpp

#include <cstdio>
#include <fstream>

#include "platform/video/text_font.hpp"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_built_in_font FONT.psf.gz OUT.cpp\n");
    return 64;
  }
  const auto font = pc::TextFont::Load(argv[1]);
  if (!font) {
    std::fprintf(stderr, "make_built_in_font: %s\n", font.error().message.c_str());
    return 66;
  }
  std::ofstream out(argv[2]);
  out << "// Made at build time by make_built_in_font from " << argv[1] << "; do not edit.\n"
      << "#include \"platform/video/text_font.hpp\"\n\n"
      << "namespace pc {\n\n"
      << "const TextFont& TextFont::BuiltIn() {\n"
      << "  static constexpr std::array<Glyph, 256> kGlyphs = {{\n";
  for (int code = 0; code < 256; ++code) {
    out << "      {";
    for (int row = 0; row < pc::TextFont::kCellRows; ++row) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "0x%02X", font->glyph(static_cast<uint8_t>(code))[row]);
      out << (row ? ", " : "") << hex;
    }
    out << "},\n";
  }
  out << "  }};\n"
      << "  static const TextFont font(kGlyphs);\n"
      << "  return font;\n"
      << "}\n\n"
      << "}  // namespace pc\n";
  return out ? 0 : 73;
}
