#pragma once
// Hexadecimal numbers as messages write them: "1017h", "1000:0003".

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/address.hpp"

namespace pc {

inline std::string Hex(uint32_t value, int digits = 4) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*Xh", digits, value);
  return text;
}

inline std::string HexAddress(FarPtr p) {
  char text[16];
  std::snprintf(text, sizeof text, "%04X:%04X", p.segment, p.offset);
  return text;
}

}  // namespace pc
