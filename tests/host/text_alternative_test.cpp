// The words a file shows: an intro's scroller without its commands, once, its end screen and
// exit text; a picture's name and creator text.

#include "host/text_alternative.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "formats/intro/intro_builder.hpp"
#include "formats/intro/intro_layout.hpp"
#include "formats/intro/script_commands.hpp"
#include "formats/showpic/showpic_builder.hpp"
#include "platform/dos/mz_executable.hpp"

namespace {

namespace f = intro::field;
using intro::Byte;
using intro::ScriptCommand;

// Unwraps a program file to its load module, the form DescribeInWords takes. The name is passed
// for an intro too, though its words leave the picture name empty.
host::TextAlternative WordsOf(const std::vector<uint8_t>& file, formats::ProgramKind kind,
                              std::string_view name = "FILE.EXE") {
  const auto exe = pc::ParseMzExecutable(file);
  EXPECT_TRUE(exe);
  return host::DescribeInWords(kind, exe->load_module, name);
}

TEST(TextAlternative, ScrollerSaysItsGlyphsOnceWithoutCommandsOrTheirOperands) {
  // In the second case the range command takes three operands (A, B, C) and the speed command
  // none, so a, b and c remain. In the first, the X after Restart is never reached.
  struct Case {
    const char* what;
    std::vector<uint8_t> script;
    const char* says;
  };
  const uint8_t restart = Byte(ScriptCommand::kRestart);
  // Operands that look like letters ("A" = 41h) must not be read as text.
  const std::vector<Case> cases = {
      {"plain, then the loop", {'H', 'i', '!', restart, 'X'}, "Hi!"},
      {"operands skipped",
       {'a', Byte(ScriptCommand::kDefineRange), 'A', 'B', 'C', 'b', Byte(ScriptCommand::kSpeedUp),
        'c', restart},
       "abc"},
      {"palette copy's operands",
       {Byte(ScriptCommand::kCopyPalette), 'x', 'y', 'z', 'o', 'k', restart},
       "ok"},
      {"runs of blanks and control glyphs as one space",
       {' ', 'a', ' ', ' ', 0x01, 0x00, 'b', ' ', restart},
       "a b"},
      {"code page 437 above 7Fh", {0x82, 't', 0xE9, restart}, "étΘ"},
      {"no Restart: up to the end of the area", {'e', 'n', 'd'}, "end"},
  };
  for (const Case& c : cases) {
    formats::IntroBuilder builder;
    // The script is padded with zeros to its whole area, so it overwrites all the builder put
    // there. In the case without Restart these zeros read as blanks and vanish at the end.
    std::vector<uint8_t> script(f::kScrollScript.size_bytes(), 0);
    std::copy(c.script.begin(), c.script.end(), script.begin());
    builder.SetBytes(f::kScrollScript, script);
    EXPECT_EQ(WordsOf(builder.Build(), formats::ProgramKind::kIntro).scroller, c.says) << c.what;
  }
}

TEST(TextAlternative, EndScreenAndExitTextAreWhatTheScreenAndDosShow) {
  formats::IntroBuilder builder;
  std::vector<uint8_t> screen(f::kEndScreen.size_bytes(), 0);
  for (std::size_t at = 0; at < screen.size(); at += 2) screen[at] = ' ', screen[at + 1] = 7;
  const auto put = [&](int row, int column, std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) screen[2 * (row * 80 + column + i)] = text[i];
  };
  put(2, 4, "indented");
  put(3, 0, "\xC9\xCD\xBB");  // box corners and a line
  put(20, 0, "past the count");
  builder.SetBytes(f::kEndScreen, screen);
  // 1600 bytes cover rows 0 to 9, so the text in row 20 must not appear.
  builder.SetWord(f::kEndScreenBytes, 2 * 80 * 10);  // the first ten rows are copied
  // '$' ends a string that DOS prints. The area is filled with it, but the one after "now" comes
  // first and cuts off "never".
  std::vector<uint8_t> exit_text(f::kExitText.size_bytes(), '$');
  const std::string printed = "\n\rBye\r\n  now$never";
  std::copy(printed.begin(), printed.end(), exit_text.begin());
  builder.SetBytes(f::kExitText, exit_text);

  const host::TextAlternative words = WordsOf(builder.Build(), formats::ProgramKind::kIntro);
  // Blank rows above and below are gone, and so are blanks at line ends, but the indentation
  // stays.
  EXPECT_EQ(words.end_screen, "    indented\n╔═╗");
  // Line breaks at the start are dropped and CR LF becomes one newline.
  EXPECT_EQ(words.exit_text, "Bye\n  now");
  EXPECT_TRUE(words.picture_name.empty());
}

TEST(TextAlternative, APictureIsItsNameAndItsCreatorText) {
  formats::ShowpicBuilder builder;
  builder.SetCreator("Made <here> ");
  const host::TextAlternative words =
      WordsOf(builder.Build(), formats::ProgramKind::kShowpic, "SUNSET.EXE");
  EXPECT_EQ(words.picture_name, "SUNSET.EXE");
  EXPECT_EQ(words.creator, "Made <here>");
  EXPECT_TRUE(words.scroller.empty());
  // Only the parts that have words get a line. The creator's trailing space is gone, its angle
  // brackets stay as they are.
  EXPECT_EQ(host::TextAlternativeAsText(words), "Picture: SUNSET.EXE\nMade with: Made <here>\n");
}

TEST(TextAlternative, AShortModuleReadsAsBlank) {
  // Filled with letters, so that any byte taken for text would show; 100 bytes are too few for the
  // intro's text areas.
  const std::vector<uint8_t> module(100, 'A');
  EXPECT_TRUE(host::DescribeInWords(formats::ProgramKind::kIntro, module, "X").empty());
}

}  // namespace
