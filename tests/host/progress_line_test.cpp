// The progress line: drawn only for a terminal, at most a few times a second, erased at the
// end, and erased before any message that follows it.

#include "host/progress_line.hpp"

#include <gtest/gtest.h>

#include <cstdio>

#include "tests/support/run_program.hpp"
#include "tests/support/temp_dir.hpp"

namespace host {
namespace {

TEST(ProgressLine, DrawsOnATerminalAtMostSoOftenAndErasesOnce) {
  testing::internal::CaptureStderr();
  {
    ProgressLine line("tool", /*stream_is_terminal=*/true);
    line.Show("1 of 9 files");
    line.Show("2 of 9 files");  // too soon after the first: not drawn
    EXPECT_FALSE(line.Due());
    line.Erase();
    line.Erase();  // nothing left to erase
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "\rtool: 1 of 9 files\033[K\r\033[K");

  testing::internal::CaptureStderr();
  {
    ProgressLine line("tool", /*stream_is_terminal=*/false);
    line.Show("1 of 9 files");
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// A recording of more than a second, on a terminal (script(1) gives it one), and not on one.
TEST(ProgressLine, RecordingsShowTheirRefreshesAndEraseTheLineBeforeTheLastMessage) {
  const testing_support::TempDir dir;
  const std::string intro = std::string(TEST_BINARY_DIR) + "/bin/intro";
  const std::string run = intro + " --headless --max-frames 300 --record " +
                          testing_support::ShellQuote((dir.path() / "a.gif").string());
  const std::string log = (dir.path() / "log").string();
  const std::string command = "script -qec " + testing_support::ShellQuote(run) + " /dev/null >" +
                              testing_support::ShellQuote(log);
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status)) << command;
  EXPECT_EQ(WEXITSTATUS(status), 75) << command;  // script -e gives the program's
  const std::string terminal = testing_support::ReadAll(log);
  EXPECT_NE(terminal.find("\rintro: recording " + (dir.path() / "a.gif").string() + ": "),
            std::string::npos)
      << terminal;
  EXPECT_NE(terminal.find(" refreshes, "), std::string::npos) << terminal;
  EXPECT_NE(terminal.find("\r\033[Kintro: built-in intro: stopped after 300 refreshes"),
            std::string::npos)
      << terminal;

  const auto plain = testing_support::RunProgram(
      "intro", {"--headless", "--max-frames", "300", "--record", (dir.path() / "b.gif").string()});
  EXPECT_EQ(plain.exit_code, 75);
  EXPECT_EQ(plain.err, "intro: built-in intro: stopped after 300 refreshes (--max-frames)\n");
}

}  // namespace
}  // namespace host
