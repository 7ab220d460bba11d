#pragma once
// Bytes from a file shown on a terminal: printable ASCII as itself, everything else (escape
// sequences, control characters, high bytes) as \xNN, so no file can drive the terminal.

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

namespace host {

// The bytes in double quotes; a quote or backslash is written as \xNN too.
inline std::string QuoteForTerminal(std::span<const uint8_t> bytes) {
  std::string out = "\"";
  for (uint8_t b : bytes) {
    if (b >= 0x20 && b < 0x7F && b != '"' && b != '\\') {
      out += static_cast<char>(b);
    } else {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", b);
      out += escaped;
    }
  }
  return out + "\"";
}

}  // namespace host
