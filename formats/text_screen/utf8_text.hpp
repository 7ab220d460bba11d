#pragma once
// Code page 437 strings to and from the UTF-8 of ordinary text files (titles, end screens).

#include <string>
#include <string_view>

#include "platform/error.hpp"

namespace formats {

// What a message calls a character the code page lacks: its number, and the character itself
// when it prints: U+20AC "€".
std::string DescribeCodePoint(char32_t code_point);

// Fails where the text is not UTF-8, and on the first character without a code page 437 byte,
// naming it and its place ("character 4: U+20AC "€" is not in code page 437").
pc::Expected<std::string> Utf8ToCp437(std::string_view utf8);

// Every byte as the shape the PC shows for it.
std::string Cp437ToUtf8(std::string_view cp437);

}  // namespace formats
