#pragma once
// The scroll script as text a person edits (script.txt), and back to the script's bytes.
//
//   Hello, world!{SpeedUp}{SpeedUp}   faster{DefineRange 16 32 0}cycling{RemoveRange}
//   {1A}.{Restart}
//
// Ordinary characters stand for the glyph byte of the same code (code page 437 above 7Fh,
// so "é" is glyph 82h). Braces hold a command with its operands in decimal ({CopyPalette 0 16
// 240}) or bytes in two hex digits ({1A}, {00 00 7B}): glyphs without a character of their own,
// the braces themselves ({7B} {7D}) and anything that is not a whole command. Line breaks
// are not part of the script (glyph 0Ah is {0A}), so long scripts can be broken anywhere.
//
// The text keeps every byte of the area up to its last non-zero one, after the last Restart
// too; the zero bytes after that are left out and come back when the script is packed.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/error.hpp"

namespace formats {

// Where a byte of the script came from in the text: 1-based line and column (in characters).
struct TextPlace {
  uint32_t line = 0, column = 0;
};

struct ScriptFromText {
  std::vector<uint8_t> bytes;
  std::vector<TextPlace> places;  // one for each byte
};

// The script area as UTF-8 text, lines broken after each Restart and near 76 characters.
std::string ScriptToText(std::span<const uint8_t> script_area);

// Fails with "line L, column C: ..." for a stray or unclosed brace, an unknown command, a
// wrong count of operands or one above 255, a control character or one code page 437 lacks,
// or a character whose byte is a command's (write the command in braces instead), and for a
// script longer than `area_bytes`.
pc::Expected<ScriptFromText> ScriptFromTextFile(std::string_view text, std::size_t area_bytes);

}  // namespace formats
