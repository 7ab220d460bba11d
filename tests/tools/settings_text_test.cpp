// The settings reader hands the TOML parser ASCII only: every string, of each of TOML's four
// kinds, reads back as the text it holds, whatever characters and quotes it has; and the
// text around strings is bounded as the reader promises.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "tools/kit/settings_file.hpp"

namespace {

using tools::kit::SettingsFile;

TEST(SettingsText, StringsOfEveryKindReadAsTheirText) {
  const struct {
    const char* toml;  // the value of v in [t]
    const char* text;
  } kCases[] = {
      {R"("§ ░▒▓ α≥π \"q\" \\ \u00E9")", "§ ░▒▓ α≥π \"q\" \\ é"},
      {R"('§ "q" \ \n ░')", "§ \"q\" \\ \\n ░"},
      {"\"\"\"\n§ line\\\n   ░ joined \"\" \"\"\"\"", "§ line░ joined \"\" \""},
      {"'''\n§ \\ \"q\" '' ░'''''", "§ \\ \"q\" '' ░''"},
      {"'' # § a comment \uFDBB", ""},
      {"\"𝄞 \\U0001D11E\"", "𝄞 𝄞"},
  };
  for (const auto& c : kCases) {
    const std::string file = "# ü \uFDBB\n[t]\nv = " + std::string(c.toml) + "\nw = 1\n";
    auto settings = SettingsFile::Parse(file, "s.toml");
    ASSERT_TRUE(settings) << c.toml << ": " << settings.error().message;
    const auto text = settings->Text("t", "v");
    ASSERT_TRUE(text && *text) << c.toml;
    EXPECT_EQ(**text, c.text) << c.toml;
    // The lines stay where they were.
    const auto lines = std::ranges::count(std::string_view(c.toml), '\n');
    EXPECT_EQ(settings->Where("t", "w"), "s.toml line " + std::to_string(4 + lines) + ": t.w")
        << c.toml;
  }
}

TEST(SettingsText, TextThatLeadsTheParserAstrayIsRefusedWithItsLine) {
  const struct {
    std::string toml;
    const char* message;
  } kCases[] = {
      {"[t]\nv = +'!\xD9\x9B'\n", "s.toml line 2: "},
      {"[t]\nv = \"\\§\"\n", "s.toml line 2: a backslash stands before a character outside ASCII"},
      {"[t]\nv = \"\xC0\xAF\"\n", "s.toml line 2: the text is not UTF-8"},
      {"[t]\n\"a.b\".c.d.e.f.g.h.i.j.k.l.m.n.o.p.q.r = 1\n",
       "s.toml line 2: a key or table name has more than 16 parts"},
      {"[t]\nv = [\n" + std::string(17, '[') + "\n", "s.toml line 3: arrays and tables nest more"},
      {std::string((1 << 20) + 1, '\n'),
       "s.toml: holds 1048577 bytes; a settings file holds at most 1 MiB"},
  };
  for (const auto& c : kCases) {
    auto settings = SettingsFile::Parse(c.toml, "s.toml");
    ASSERT_FALSE(settings) << c.message;
    EXPECT_TRUE(settings.error().message.starts_with(c.message)) << settings.error().message;
  }
}

}  // namespace
