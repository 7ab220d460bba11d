// --engine file through the programs themselves: the file's own code runs on the 8086 with
// the host's features unchanged (standard output, exit codes, keys, --screenshot,
// --max-frames), and one that runs away ends with one line and exit 65.

#include <gtest/gtest.h>

#include "tests/cpu/cpu_programs.hpp"
#include "tests/support/cpu_program.hpp"
#include "tests/support/png_decode.hpp"
#include "tests/support/run_program.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

using testing_support::RunProgram;
using testing_support::TempDir;
using testing_support::WrapInMz;

int Lines(const std::string& text) {
  return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

TEST(EngineFileProgramTest, TheFilesOwnCodePrintsAndExits) {
  TempDir dir;
  const auto file = dir.Write("HELLO.EXE", WrapInMz(cpu_programs::Hello())).string();
  const auto run = RunProgram("showpic", {"--engine", "file", "--headless", file, "/VER", "x"});
  EXPECT_EQ(run.exit_code, 42);
  EXPECT_EQ(run.out, "tail=[ /VER x]");
  EXPECT_EQ(run.err, "");
  // Our engine cannot play it: it is no picture.
  EXPECT_EQ(RunProgram("showpic", {"--headless", file}).exit_code, 65);
}

TEST(EngineFileProgramTest, KitFilesRunTheCodeTheyCarry) {
  // An intro holds our player: it plays to the headless Esc and exits 0.
  const auto intro =
      RunProgram("intro", {"--engine", "file", "--headless", "--max-frames", "4000"});
  EXPECT_EQ(intro.exit_code, 0) << intro.err;
  EXPECT_NE(RunProgram("intro", {"--info"}).out.find("ours: our player"), std::string::npos);
  // A picture holds our viewer: it shows itself and ends at the headless Enter.
  const auto picture = RunProgram("showpic", {"--engine", "file", "--headless"});
  EXPECT_EQ(picture.exit_code, 0) << picture.err;
  EXPECT_EQ(picture.out, "");
  EXPECT_NE(RunProgram("showpic", {"--info"}).out.find("ours: our player"), std::string::npos);
}

TEST(EngineFileProgramTest, TheScreenshotAndTheHeadlessEnterComeAtTheKeyWait) {
  TempDir dir;
  const auto file = dir.Write("DRAW.EXE", WrapInMz(cpu_programs::DrawAndWait())).string();
  const auto shot = (dir.path() / "shot.png").string();
  const auto run =
      RunProgram("showpic", {"--engine", "file", "--headless", "--screenshot", shot, file});
  EXPECT_EQ(run.exit_code, '\r') << run.err;
  const auto image = testing_support::DecodePng(shot);
  ASSERT_EQ(image.width, 320u);
  ASSERT_EQ(image.height, 200u);
  // Colour 4 of the default palette, everywhere.
  for (std::size_t i = 0; i < image.rgba.size(); i += 4) {
    ASSERT_EQ(image.rgba[i], 0xAA) << i;
    ASSERT_EQ(image.rgba[i + 1], 0x00) << i;
  }
  // Scripted keys reach it through INT 9 and INT 16h.
  EXPECT_EQ(
      RunProgram("intro", {"--engine", "file", "--headless", "--keys", "q@5", file}).exit_code,
      'q');
}

TEST(EngineFileProgramTest, ARunawayEndsWithOneLine) {
  TempDir dir;
  const auto file = dir.Write("RUNAWAY.EXE", WrapInMz(cpu_programs::Runaway())).string();
  struct Case {
    const char* word;
    int exit_code;
    const char* message;
  };
  const Case cases[] = {
      {"a", 65, "it has run away"},  // the standard limit: 50 million instructions
      {"b", 65, "an instruction the processor does not have"},
      {"h", 65, "INT 33h with AH=00h"},
      {"q", 65, "it has run away"},  // mode sets without end, at the standard limit
      {"p", 75, "stopped after 100 refreshes (--max-frames)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    const auto run = RunProgram(
        "showpic", {"--engine", "file", "--headless", "--max-frames", "100", file, c.word});
    EXPECT_EQ(run.exit_code, c.exit_code);
    EXPECT_EQ(Lines(run.err), 1) << run.err;
    EXPECT_NE(run.err.find("showpic: " + file + ": "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
}

}  // namespace
