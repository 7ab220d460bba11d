#pragma once
// Code page 437, the character set of the PC's text modes, as Unicode.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/error.hpp"

namespace pc {

// The shape a text-mode cell shows for `code`: box drawing, accented letters and, for the
// control codes 00h-1Fh and 7Fh, the symbols the font has there (smileys, arrows ...).
char32_t Cp437ToUnicode(uint8_t code);

// The code whose shape is `code_point`, or nothing where code page 437 lacks it. The space is
// 20h (00h shows one too).
std::optional<uint8_t> UnicodeToCp437(char32_t code_point);

// The nearest ASCII character, for a terminal whose character set lacks the shapes: lines and
// corners as - | +, blocks as #, letters without their accents.
char Cp437ToAscii(uint8_t code);

void AppendUtf8(std::string& out, char32_t code_point);

// Fails on a malformed sequence, an overlong form or a surrogate, naming the byte.
Expected<std::u32string> DecodeUtf8(std::string_view text);

}  // namespace pc
