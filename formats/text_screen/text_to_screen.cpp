/*
 * Decodes the whole text first, then walks its code points once with a line, a character and a
 * cell counter, setting cells on a screen that starts blank. The first problem ends the walk with
 * a message, so a caller gets a finished screen or none.
 */
#include "formats/text_screen/text_to_screen.hpp"

#include <string>

#include "formats/text_screen/utf8_text.hpp"
#include "platform/video/cp437.hpp"

namespace formats {

namespace {

constexpr int kTabStop = 8;
constexpr char32_t kByteOrderMark = 0xFEFF;

std::string LineText(int line) {
  return "line " + std::to_string(line);
}

}  // namespace

pc::Expected<TextScreen> TextToScreen(std::string_view utf8, uint8_t attribute) {
  const auto decoded = pc::DecodeUtf8(utf8);
  if (!decoded) return pc::Fail("the text is " + decoded.error().message);
  std::u32string_view text = *decoded;
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(1);

  TextScreen screen = TextScreen::Blank(attribute);
  int line = 1, character = 0, column = 0;
  const auto too_wide = [&] {
    return pc::Fail(LineText(line) + ": wider than " + std::to_string(kTextColumns) + " columns");
  };
  for (std::size_t at = 0; at < text.size(); ++at) {
    const char32_t code_point = text[at];
    if (code_point == U'\n' || text.substr(at).starts_with(U"\r\n")) {
      // Steps onto the LF of a CR LF pair; the loop's own ++at then passes it.
      at += code_point == U'\n' ? 0 : 1;
      ++line;
      character = column = 0;
      continue;
    }
    ++character;
    // Tested after the line-end branch, so line ends below the last row pass, and Set never gets a
    // row past it.
    if (line > kTextRows)
      return pc::Fail(LineText(line) + ": the text is longer than " + std::to_string(kTextRows) +
                      " lines");
    if (code_point == U'\t') {
      // Column 3 moves to 8, column 8 to 16. Landing exactly on 80 passes; a character after it
      // does not.
      column = (column / kTabStop + 1) * kTabStop;
      if (column > kTextColumns) return too_wide();
      continue;
    }
    const auto byte = pc::UnicodeToCp437(code_point);
    if (!byte)
      return pc::Fail(LineText(line) + ", column " + std::to_string(character) + ": " +
                      DescribeCodePoint(code_point) + " is not in code page 437");
    if (column >= kTextColumns) return too_wide();
    screen.Set(line - 1, column++, *byte, attribute);
  }
  return screen;
}

}  // namespace formats
