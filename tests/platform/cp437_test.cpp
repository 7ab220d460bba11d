// Code page 437 from Unicode, and UTF-8 read strictly: what a user's text turns into before it
// reaches a CP437 byte.

#include "platform/video/cp437.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Cp437, UnicodeFindsTheCodeOfEveryShapeAndTheSpaceAt20h) {
  for (int code = 1; code < 256; ++code) {
    const auto found = pc::UnicodeToCp437(pc::Cp437ToUnicode(static_cast<uint8_t>(code)));
    ASSERT_TRUE(found.has_value()) << code;
    EXPECT_EQ(*found, code == 0x00 ? 0x20 : code);
  }
  EXPECT_EQ(pc::UnicodeToCp437(U' '), 0x20);
  EXPECT_EQ(pc::UnicodeToCp437(U'\u00C4'), 0x8E);          // Ä
  EXPECT_EQ(pc::UnicodeToCp437(U'\u20AC'), std::nullopt);  // the euro sign came later
}

TEST(Utf8, DecodesEveryLengthAndRoundTripsWithAppend) {
  const std::u32string text = U"A\u00E4\u2592\U0001F600";
  std::string utf8;
  for (char32_t c : text) pc::AppendUtf8(utf8, c);
  const auto decoded = pc::DecodeUtf8(utf8);
  ASSERT_TRUE(decoded.has_value()) << decoded.error().message;
  EXPECT_EQ(*decoded, text);
  EXPECT_EQ(pc::DecodeUtf8("")->size(), 0u);
}

TEST(Utf8, RefusesMalformedTextNamingTheByte) {
  const struct {
    std::string text;
    std::string says;
  } cases[] = {
      {"ab\x80", "byte 2"},            // a continuation byte first
      {"a\xC3", "byte 1"},             // cut short at the end
      {"\xC3(", "byte 0"},             // lead byte without its continuation
      {"\xC0\xAF", "byte 0"},          // overlong '/'
      {"x\xED\xA0\x80", "byte 1"},     // a surrogate
      {"\xF4\x90\x80\x80", "byte 0"},  // past U+10FFFF
      {"\xFF", "byte 0"},
  };
  for (const auto& c : cases) {
    const auto decoded = pc::DecodeUtf8(c.text);
    ASSERT_FALSE(decoded.has_value()) << c.says;
    EXPECT_EQ(decoded.error().message, "not UTF-8 at " + c.says);
  }
}

}  // namespace
