#pragma once
// Code page 437, the character set of the PC's text modes, as Unicode.

#include <cstdint>
#include <string>

namespace pc {

// The shape a text-mode cell shows for `code`: box drawing, accented letters and, for the
// control codes 00h-1Fh and 7Fh, the symbols the font has there (smileys, arrows ...).
char32_t Cp437ToUnicode(uint8_t code);

// The nearest ASCII character, for a terminal whose character set lacks the shapes: lines and
// corners as - | +, blocks as #, letters without their accents.
char Cp437ToAscii(uint8_t code);

void AppendUtf8(std::string& out, char32_t code_point);

}  // namespace pc
