#include "platform/video/cp437.hpp"

#include <iconv.h>

#include <array>

namespace pc {

namespace {

// iconv maps these codes to control characters; a text-mode cell shows these shapes.
constexpr std::array<char32_t, 32> kControlShapes = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};
constexpr char32_t kHouse = 0x2302;  // 7Fh

std::array<char32_t, 256> BuildTable() {
  std::array<char32_t, 256> table{};
  for (int i = 0; i < 32; ++i) table[i] = kControlShapes[i];
  for (int i = 32; i < 128; ++i) table[i] = static_cast<char32_t>(i);
  table[0x7F] = kHouse;
  iconv_t cd = iconv_open("UTF-32LE", "CP437");
  for (int i = 128; i < 256; ++i) {
    table[i] = U'?';
    if (cd == reinterpret_cast<iconv_t>(-1)) continue;
    char in = static_cast<char>(i);
    char out[4] = {};
    char* in_ptr = &in;
    char* out_ptr = out;
    size_t in_left = 1, out_left = sizeof out;
    if (iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left) != static_cast<size_t>(-1) &&
        out_left == 0) {
      table[i] =
          static_cast<char32_t>(static_cast<uint8_t>(out[0]) | (static_cast<uint8_t>(out[1]) << 8) |
                                (static_cast<uint8_t>(out[2]) << 16));
    }
  }
  if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
  return table;
}

}  // namespace

char32_t Cp437ToUnicode(uint8_t code) {
  static const std::array<char32_t, 256> table = BuildTable();
  return table[code];
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace pc
