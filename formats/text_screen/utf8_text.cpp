#include "formats/text_screen/utf8_text.hpp"

#include <cstdint>
#include <cstdio>

#include "platform/video/cp437.hpp"

namespace formats {

namespace {

struct SequenceForm {
  int continuation_bytes;
  char32_t lowest;  // anything below is an overlong form
};

std::optional<SequenceForm> FormOf(uint8_t lead) {
  if (lead < 0x80) return SequenceForm{0, 0};
  if ((lead & 0xE0) == 0xC0) return SequenceForm{1, 0x80};
  if ((lead & 0xF0) == 0xE0) return SequenceForm{2, 0x800};
  if ((lead & 0xF8) == 0xF0) return SequenceForm{3, 0x10000};
  return std::nullopt;
}

}  // namespace

std::optional<char32_t> NextCodePoint(std::string_view text, std::size_t& at) {
  const std::size_t start = at++;
  const uint8_t lead = static_cast<uint8_t>(text[start]);
  const auto form = FormOf(lead);
  if (!form) return std::nullopt;
  if (form->continuation_bytes == 0) return lead;
  char32_t code_point = lead & (0x3F >> form->continuation_bytes);
  std::size_t next = start + 1;
  for (int i = 0; i < form->continuation_bytes; ++i, ++next) {
    if (next >= text.size()) return std::nullopt;
    const uint8_t byte = static_cast<uint8_t>(text[next]);
    if ((byte & 0xC0) != 0x80) return std::nullopt;
    code_point = (code_point << 6) | (byte & 0x3F);
  }
  const bool surrogate = code_point >= 0xD800 && code_point <= 0xDFFF;
  if (code_point < form->lowest || surrogate || code_point > 0x10FFFF) return std::nullopt;
  at = next;
  return code_point;
}

std::string DescribeCodePoint(char32_t code_point) {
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
  std::string out;
  int character = 0;
  for (std::size_t at = 0; at < utf8.size();) {
    ++character;
    const auto code_point = NextCodePoint(utf8, at);
    if (!code_point) return pc::Fail("character " + std::to_string(character) + ": not UTF-8");
    const auto byte = pc::UnicodeToCp437(*code_point);
    if (!byte)
      return pc::Fail("character " + std::to_string(character) + ": " +
                      DescribeCodePoint(*code_point) + " is not in code page 437");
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
