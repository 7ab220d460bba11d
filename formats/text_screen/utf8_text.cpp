/*
 * Converts one character at a time through the platform's code page table, stopping at the first
 * character without a byte on the way in.
 */
#include "formats/text_screen/utf8_text.hpp"

#include <cstdio>

#include "platform/video/cp437.hpp"

namespace formats {

std::string DescribeCodePoint(char32_t code_point) {
  // "U+", at most eight hex digits and the terminator need 11 bytes.
  char number[16];
  std::snprintf(number, sizeof number, "U+%04X", static_cast<unsigned>(code_point));
  std::string out = number;
  const bool control = code_point < 0x20 || (code_point >= 0x7F && code_point < 0xA0);
  if (!control) {
    out += " \"";
    pc::AppendUtf8(out, code_point);
    out += '"';
  }
  return out;
}

pc::Expected<std::string> Utf8ToCp437(std::string_view utf8) {
  const auto decoded = pc::DecodeUtf8(utf8);
  if (!decoded) return pc::Fail("the text is " + decoded.error().message);
  std::string out;
  for (const char32_t code_point : *decoded) {
    const auto byte = pc::UnicodeToCp437(code_point);
    // Each character accepted so far added exactly one byte, so out.size() + 1 is this one's
    // place, counted from 1 in characters, not in UTF-8 bytes.
    if (!byte)
      return pc::Fail("character " + std::to_string(out.size() + 1) + ": " +
                      DescribeCodePoint(code_point) + " is not in code page 437");
    out += static_cast<char>(*byte);
  }
  return out;
}

std::string Cp437ToUtf8(std::string_view cp437) {
  std::string out;
  for (const char byte : cp437) pc::AppendUtf8(out, pc::Cp437ToUnicode(static_cast<uint8_t>(byte)));
  return out;
}

}  // namespace formats
