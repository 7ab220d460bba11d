#pragma once
// Reading UTF-8 text one code point at a time, for the text files people edit.

#include <cstddef>
#include <optional>
#include <string_view>

namespace pc {

// The code point that starts at `pos`, moving `pos` past it; nothing for a malformed or
// overlong sequence or a surrogate (then `pos` moves one byte on).
inline std::optional<char32_t> NextCodePoint(std::string_view text, std::size_t& pos) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(pos++);
  if (lead < 0x80) return lead;
  int more = 0;
  char32_t code = 0;
  if ((lead & 0xE0) == 0xC0) {
    more = 1, code = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    more = 2, code = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    more = 3, code = lead & 0x07;
  } else {
    return std::nullopt;
  }
  const std::size_t start = pos;
  for (int i = 0; i < more; ++i) {
    if (pos >= text.size() || (byte(pos) & 0xC0) != 0x80) {
      pos = start;
      return std::nullopt;
    }
    code = (code << 6) | (byte(pos++) & 0x3F);
  }
  constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
  if (code < kLeast[more] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
    pos = start;
    return std::nullopt;
  }
  return code;
}

}  // namespace pc
