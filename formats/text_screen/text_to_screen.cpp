#include "formats/text_screen/text_to_screen.hpp"

#include <string>

#include "formats/text_screen/utf8_text.hpp"
#include "platform/video/cp437.hpp"

namespace formats {

namespace {

constexpr int kTabStop = 8;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string PlaceText(int line, int column) {
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

}  // namespace

pc::Expected<TextScreen> TextToScreen(std::string_view utf8, uint8_t attribute) {
  if (utf8.starts_with(kByteOrderMark)) utf8.remove_prefix(kByteOrderMark.size());
  TextScreen screen = TextScreen::Blank(attribute);
  int line = 1, character = 0, column = 0;
  const auto too_wide = [&] {
    return pc::Fail("line " + std::to_string(line) + ": wider than " +
                    std::to_string(kTextColumns) + " columns");
  };
  for (std::size_t at = 0; at < utf8.size();) {
    if (utf8[at] == '\n' || utf8.substr(at).starts_with("\r\n")) {
      at += utf8[at] == '\n' ? 1 : 2;
      ++line;
      character = column = 0;
      continue;
    }
    ++character;
    if (line > kTextRows)
      return pc::Fail("line " + std::to_string(line) + ": the text is longer than " +
                      std::to_string(kTextRows) + " lines");
    const auto code_point = NextCodePoint(utf8, at);
    if (!code_point) return pc::Fail(PlaceText(line, character) + ": not UTF-8");
    if (*code_point == U'\t') {
      column = (column / kTabStop + 1) * kTabStop;
      if (column > kTextColumns) return too_wide();
      continue;
    }
    const auto byte = pc::UnicodeToCp437(*code_point);
    if (!byte)
      return pc::Fail(PlaceText(line, character) + ": " + DescribeCodePoint(*code_point) +
                      " is not in code page 437");
    if (column >= kTextColumns) return too_wide();
    screen.Set(line - 1, column++, *byte, attribute);
  }
  return screen;
}

}  // namespace formats
