#pragma once
// UTF-8 text to code page 437 bytes and back, for what users write in ordinary text files
// (end screens, titles) and what the PC shows.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/error.hpp"

namespace formats {

// The code point that starts at `at`, with `at` moved past it. Nullopt, with `at` moved one
// byte, where no well-formed UTF-8 sequence starts (a stray continuation byte, a sequence cut
// short, an overlong form, a surrogate, a value above 10FFFFh).
std::optional<char32_t> NextCodePoint(std::string_view text, std::size_t& at);

// What a message calls a character the code page lacks: its number, and the character itself
// when it prints: U+20AC "€".
std::string DescribeCodePoint(char32_t code_point);

// Fails on the first character that is not UTF-8 or has no code page 437 byte, naming it and
// its place ("character 4: U+20AC "€" is not in code page 437").
pc::Expected<std::string> Utf8ToCp437(std::string_view utf8);

// Every byte as the shape the PC shows for it.
std::string Cp437ToUtf8(std::string_view cp437);

}  // namespace formats
