// The intro program and a file whose data break the format's limits: it plays with one
// warning, --strict refuses it, --info lists every problem.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "formats/intro/image_validator.hpp"
#include "formats/intro/intro_builder.hpp"
#include "formats/intro/script_writer.hpp"
#include "tests/support/run_program.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

namespace f = intro::field;
using testing_support::RunProgram;
using testing_support::TempDir;

// Three problems, none of which the player meets in the few frames these runs play: the
// blank's glyph runs past the sheet, and one pass of the script raises the speed and leaves
// a colour range defined.
formats::IntroBuilder BrokenIntro() {
  formats::IntroBuilder builder;
  builder.SetByte(f::kEntryEffect, 1);
  builder.SetWord(f::kGlyphOffsets, 63900, ' ');
  // Nothing between SpeedUp and Restart lowers the speed again or drops the range, so both carry
  // over into the next pass; that is what makes this script a problem although each command in it
  // is a normal one.
  const auto script = formats::ScriptWriter()
                          .Text(" ")
                          .SpeedUp()
                          .DefineRange(16, 32, 3)
                          .Text(".")
                          .Restart()
                          .bytes();
  // The area is cleared through this view before the new script goes in, so that no tail of the
  // builder's longer standard script is left behind it.
  auto area = builder.Bytes(f::kScrollScript);
  std::fill(area.begin(), area.end(), 0);
  builder.SetBytes(f::kScrollScript, script);
  return builder;
}

std::vector<intro::ImageProblem> ProblemsOf(const formats::IntroBuilder& builder) {
  // The expected messages come from the validator itself, run on the same bytes that Build puts in
  // the file. The tests therefore hold the program to the validator's count, wording and order,
  // and a reworded message does not break them.
  return intro::ValidateIntroImage(builder.load_module());
}

int CountLines(const std::string& s) {
  return static_cast<int>(std::count(s.begin(), s.end(), '\n'));
}

std::string ExitText() {
  std::string text;
  for (int i = 0; i < 23; ++i) text += "\n\r";
  return text;
}

TEST(IntroValidationProgram, BrokenFilePlaysWithOneWarningLine) {
  TempDir dir;
  const auto builder = BrokenIntro();
  const auto problems = ProblemsOf(builder);
  // This has to stop the test on failure: problems[0] is read below, and the "2 more" expected
  // there is these three less the one quoted.
  ASSERT_EQ(problems.size(), 3u);
  const auto file = dir.Write("broken.exe", builder.Build());
  const auto r = RunProgram("intro", {"--headless", "--keys", "esc@3", file.string()});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  // The warning goes to stderr alone, so stdout stays byte for byte what a file without problems
  // gives.
  EXPECT_EQ(r.out, ExitText());
  EXPECT_EQ(CountLines(r.err), 1) << r.err;
  EXPECT_NE(r.err.find(file.string()), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("warning"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(problems[0].message), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("2 more"), std::string::npos) << r.err;
}

TEST(IntroValidationProgram, StrictRefusesABrokenFileAndPlaysAGoodOne) {
  TempDir dir;
  const auto builder = BrokenIntro();
  const auto broken = dir.Write("broken.exe", builder.Build());
  const auto r =
      RunProgram("intro", {"--headless", "--strict", "--keys", "esc@3", broken.string()});
  EXPECT_EQ(r.exit_code, 65) << r.err;
  // Not even the exit text is printed, which shows that the refusal comes in place of playing and
  // not after it.
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(CountLines(r.err), 1) << r.err;
  EXPECT_NE(r.err.find(broken.string()), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(ProblemsOf(builder)[0].message), std::string::npos) << r.err;

  formats::IntroBuilder good;
  good.SetByte(f::kEntryEffect, 1);
  const auto fine = dir.Write("good.exe", good.Build());
  // The same flag on a file without problems must change nothing: no warning, the normal exit text
  // and status 0.
  const auto g = RunProgram("intro", {"--headless", "--strict", "--keys", "esc@3", fine.string()});
  EXPECT_EQ(g.exit_code, 0) << g.err;
  EXPECT_EQ(g.out, ExitText());
  EXPECT_EQ(g.err, "");
}

TEST(IntroValidationProgram, InfoPrintsTheFieldsAndEveryProblemWithoutPlaying) {
  TempDir dir;
  const auto builder = BrokenIntro();
  const auto file = dir.Write("broken.exe", builder.Build());
  // Neither --headless nor a key script is given, since --info has to end by itself without
  // opening a display or waiting for Esc.
  const auto r = RunProgram("intro", {"--info", file.string()});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.err, "");
  // The line break and two spaces before a name and the space after it make the match a whole name
  // at the start of a line, not part of a longer name or of a message.
  for (const char* field :
       {"scriptPos", "glyphWidth", "scrollSpeed", "lastRange", "columnOffsets", "picturePalette"})
    EXPECT_NE(r.out.find(std::string("\n  ") + field + " "), std::string::npos) << field;
  // The newline belongs to the match: without it a count such as 31 would pass as well.
  EXPECT_NE(r.out.find("problems: 3\n"), std::string::npos) << r.out;
  for (const auto& p : ProblemsOf(builder))
    EXPECT_NE(r.out.find("  " + p.message + "\n"), std::string::npos) << p.message;
  EXPECT_EQ(r.out.find("\n\r"), std::string::npos) << "the intro did not play";
  // BrokenIntro changes an effect byte, the glyph offsets and the script but no code, so the file
  // still counts as carrying our player.
  EXPECT_NE(r.out.find("\ncode: ours: our player"), std::string::npos) << r.out;
}

// Which code a file carries: ours as the builder writes it (whatever savedKeyboardVector
// holds), or another program's when any other byte of the code area differs.
TEST(IntroValidationProgram, InfoSaysWhoseCodeTheFileCarries) {
  TempDir dir;
  formats::IntroBuilder saved_vector, other;
  saved_vector.SetWord(f::kSavedKeyboardVector, 0x1234, 1);
  // XOR with 0xFF flips every bit, so the byte is sure to differ whatever the builder put there.
  // One changed byte is enough to make the code count as another program's.
  other.store().bytes()[0x100] ^= 0xFF;
  const std::pair<const formats::IntroBuilder*, const char*> cases[] = {
      {&saved_vector, "code: ours: our player"}, {&other, "code: another program's"}};
  for (const auto& [builder, line] : cases) {
    const auto file = dir.Write("code.exe", builder->Build());
    const auto r = RunProgram("intro", {"--info", file.string()});
    EXPECT_NE(r.out.find(std::string("\n") + line), std::string::npos) << line;
  }
}

}  // namespace
