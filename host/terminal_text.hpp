#pragma once
// Bytes from a file or a folder shown on a terminal: printable ASCII as itself, everything
// else (escape sequences, control characters, high bytes) as \xNN, so no file, no name in a
// folder and no setting can drive the terminal. Every message line passes through here
// (PrintLine), and --info quotes a file's texts with it.

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>

namespace host {

// Appends `bytes` escaped; the printable characters in `also_escaped` are written as \xNN too.
inline void AppendForTerminal(std::string& out, std::span<const uint8_t> bytes,
                              std::string_view also_escaped = {}) {
  for (uint8_t b : bytes) {
    if (b >= 0x20 && b < 0x7F && also_escaped.find(static_cast<char>(b)) == also_escaped.npos) {
      out += static_cast<char>(b);
    } else {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", b);
      out += escaped;
    }
  }
}

// A message line as it may reach a terminal.
inline std::string ForTerminal(std::string_view text) {
  std::string out;
  AppendForTerminal(out, {reinterpret_cast<const uint8_t*>(text.data()), text.size()});
  return out;
}

// The bytes in double quotes; a quote or backslash is written as \xNN too.
inline std::string QuoteForTerminal(std::span<const uint8_t> bytes) {
  std::string out = "\"";
  AppendForTerminal(out, bytes, "\"\\");
  return out + "\"";
}

}  // namespace host
