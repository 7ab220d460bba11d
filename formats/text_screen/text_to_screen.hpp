#pragma once
// An end screen from plain UTF-8 text in one colour.

#include <cstdint>
#include <string_view>

#include "formats/text_screen/text_screen.hpp"
#include "platform/error.hpp"

namespace formats {

// Each line of `utf8` (ended by LF or CR LF; a UTF-8 byte order mark at the start is
// skipped) is a row from the top, its characters in their code page 437 bytes, tabs moving to
// the next multiple of 8; every cell takes `attribute`, and the cells no text reaches are
// blanks. Fails where the text is not UTF-8 (naming the byte), naming the line and column
// (counted in characters from 1) of a character without a code page 437 byte, control
// characters included (a lone CR among them), and naming a line wider than 80 columns or a
// line with text below the 25th (empty lines there are left out).
pc::Expected<TextScreen> TextToScreen(std::string_view utf8, uint8_t attribute);

}  // namespace formats
