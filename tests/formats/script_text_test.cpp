// The scroll script as text: any area comes back byte for byte, and text a person got wrong
// is refused at its line and column.

#include "formats/intro/script_text.hpp"

#include <gtest/gtest.h>

#include <random>

namespace {

// Script bytes are turned into text and back, and hand-written text is read into bytes with a
// place for each. Random areas check that the round trip loses nothing, and fixed texts check the
// accepted spellings and the messages for mistakes. The area size is the limit passed to each
// read, and the length to which Back() fills up its result.
constexpr std::size_t kArea = 4000;

// The reader returns no zero tail, so it is put back before areas are compared. A refused text is
// reported here and then yields an all-zero area.
std::vector<uint8_t> Back(const std::string& text) {
  auto read = formats::ScriptFromTextFile(text, kArea);
  EXPECT_TRUE(read) << read.error().message;
  std::vector<uint8_t> bytes = read ? read->bytes : std::vector<uint8_t>{};
  bytes.resize(kArea, 0);
  return bytes;
}

TEST(ScriptText, AnyAreaComesBackExactly) {
  // Odd seeds draw any byte value. Even seeds draw printable characters 20h to 7Eh and, about once
  // in eight, a byte from E7h to FFh. The seed in the failure text is enough to repeat a case.
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    std::mt19937 random(seed);
    std::vector<uint8_t> area(kArea, 0);
    // Mostly text with commands, or bytes of every value, and a zero tail of random length.
    const std::size_t used = random() % kArea;
    for (std::size_t i = 0; i < used; ++i)
      area[i] = seed % 2 ? static_cast<uint8_t>(random())
                         : static_cast<uint8_t>(random() % 8 == 0 ? 0xE7 + random() % 25
                                                                  : ' ' + random() % 95);
    EXPECT_EQ(Back(formats::ScriptToText(area)), area) << "seed " << seed;
  }
}

TEST(ScriptText, ReadsAsAPersonWritesIt) {
  // Command names match in any case, operands may be decimal or 0x hex, and bare pairs in braces
  // are raw hex bytes. The line break gives no byte of its own.
  const std::string text = "Hi {speedup}{DefineRange 16 0x20 0}\r\n  é{1a 7B}{Restart}";
  const std::vector<uint8_t> expected = {'H', 'i', ' ', 0xF2, 0xFA, 16,  32,
                                         0,   ' ', ' ', 0x82, 0x1A, '{', 0xE7};
  auto read = formats::ScriptFromTextFile(text, kArea);
  ASSERT_TRUE(read) << read.error().message;
  EXPECT_EQ(read->bytes, expected);
  EXPECT_EQ(read->places[8].line, 2u);  // the blank after the line break
  EXPECT_EQ(read->places[10].column, 3u);
  // Writing back settles on one spelling: 0x20 becomes 32, 1a becomes 1A, and the line break is
  // gone. Byte 7Bh stays in braces, since a bare one would open a command.
  EXPECT_EQ(formats::ScriptToText(expected),
            "Hi {SpeedUp}{DefineRange 16 32 0}  é{1A 7B}{Restart}\n");
}

TEST(ScriptText, MistakesNameTheirPlace) {
  const struct {
    const char* text;
    const char* message;
  } kCases[] = {
      {"ab\ncd{Restart", "line 2, column 3: a \"{\" is not closed on its line"},
      {"a}", "line 1, column 2: a \"}\" closes no \"{\""},
      {"{Fast}", "line 1, column 1: {Fast} is neither a command"},
      {"{DefineRange 1 2}", "DefineRange takes 3 operands; 2 given"},
      {"{CopyPalette 1 2 256}", "operand \"256\" is not a number from 0 to 255"},
      {"{}", "holds no command and no byte"},
      {"a\tb", "line 1, column 2: a control character stands here; write a glyph byte as {09}"},
      {"x≥y", "line 1, column 2: \"≥\" is byte F2h, the command SpeedUp"},
      {"x€", "\"€\" has no code page 437 byte; write \"EUR\" instead"},
      {"x\u263A", "\"\u263A\" has no code page 437 byte; write a look-alike, or the byte of"},
      {"\xC3", "the text is not UTF-8 at byte 0"},
  };
  for (const auto& c : kCases) {
    auto read = formats::ScriptFromTextFile(c.text, kArea);
    ASSERT_FALSE(read) << c.text;
    // Only a part of the message is compared, so a case states as much of it as matters.
    EXPECT_NE(read.error().message.find(c.message), std::string::npos) << read.error().message;
  }
  auto long_script = formats::ScriptFromTextFile(std::string(kArea, 'a') + "\nb", kArea);
  ASSERT_FALSE(long_script);
  EXPECT_EQ(long_script.error().message,
            "line 2, column 1: the script passes the 4000 bytes it may hold");
}

}  // namespace
