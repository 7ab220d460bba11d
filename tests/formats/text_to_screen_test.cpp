// An end screen from UTF-8 text: rows, tabs, code page 437 bytes, and the errors that name
// the line and column.

#include "formats/text_screen/text_to_screen.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using formats::TextScreen;

std::string Row(const TextScreen& screen, int row) {
  std::string text;
  for (int column = 0; column < formats::kTextColumns; ++column)
    text += static_cast<char>(screen.character(row, column));
  // On a blank row the search returns npos, and adding 1 wraps it to 0, so the result is an empty
  // string.
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

TEST(TextToScreen, LinesBecomeRowsInOneAttribute) {
  const auto screen = formats::TextToScreen("\xEF\xBB\xBFGoodbye\r\n\tÜber ░▒▓ ☺\n\nab\tc\n", 0x1E);
  ASSERT_TRUE(screen.has_value()) << screen.error().message;
  EXPECT_EQ(Row(*screen, 0), "Goodbye");
  // The literal is split because a hex escape takes every hex digit after it: the "be" of "ber"
  // would join \x9A.
  EXPECT_EQ(Row(*screen, 1),
            "        \x9A"
            "ber \xB0\xB1\xB2 \x01");
  EXPECT_EQ(Row(*screen, 2), "");
  // A tab moves to the next multiple of 8: "ab" ends at column 2, so six spaces put "c" in column
  // 8.
  EXPECT_EQ(Row(*screen, 3), "ab      c");
  // Attributes are the odd bytes, checked in blank cells too.
  for (std::size_t at = 1; at < formats::kTextScreenBytes; at += 2)
    ASSERT_EQ(screen->cells[at], 0x1E) << "cell " << at / 2;
}

TEST(TextToScreen, TheWholeScreenFills) {
  std::string text;
  for (int row = 0; row < 25; ++row) text += std::string(80, static_cast<char>('A' + row)) + "\n";
  // The line feeds after row 24 add only empty lines, which are no error.
  const auto screen = formats::TextToScreen(text + "\n\n", 0x07);
  ASSERT_TRUE(screen.has_value()) << screen.error().message;
  EXPECT_EQ(screen->character(24, 79), 'Y');
}

TEST(TextToScreen, ErrorsNameTheLineAndColumn) {
  const std::string full_line(80, '-');
  // Lines and columns count from 1, but the UTF-8 error's byte offset counts from 0: two line
  // feeds and "ab" put \xC3 at 4. Eleven tabs reach column 88, past the 80 allowed.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"ok\nprice: 5 €", "line 2, column 10: U+20AC \"€\" is not in code page 437"},
      {"a\x01", "line 1, column 2: U+0001 is not in code page 437"},
      {"old\rmac", "line 1, column 4: U+000D is not in code page 437"},
      {"\n\nab\xC3(", "the text is not UTF-8 at byte 4"},
      {full_line + "\n" + full_line + "x", "line 2: wider than 80 columns"},
      {"\t\t\t\t\t\t\t\t\t\t\tx", "line 1: wider than 80 columns"},
      {std::string(25, '\n') + "\n\nx", "line 28: the text is longer than 25 lines"},
  };
  for (const auto& [text, message] : cases) {
    const auto screen = formats::TextToScreen(text, 0x07);
    ASSERT_FALSE(screen.has_value()) << message;
    EXPECT_EQ(screen.error().message, message);
  }
}

}  // namespace
