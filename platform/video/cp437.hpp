#pragma once
// Code page 437, the character set of the PC's text modes, as Unicode.

#include <cstdint>
#include <string>

namespace pc {

// The shape a text-mode cell shows for `code`: box drawing, accented letters and, for the
// control codes 00h-1Fh and 7Fh, the symbols the font has there (smileys, arrows ...).
char32_t Cp437ToUnicode(uint8_t code);

void AppendUtf8(std::string& out, char32_t code_point);

}  // namespace pc
