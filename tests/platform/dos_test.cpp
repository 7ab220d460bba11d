// DOS services, the start-up screen and MZ executables.

#include <gtest/gtest.h>

#include "platform/dos/mz_executable.hpp"
#include "platform/pc.hpp"
#include "tests/support/recording_seam.hpp"

namespace {

using testing_support::RecordingSeam;

// Checks what a program gets from DOS: the start-up prompt, text printed up to a dollar sign, exit
// by exception, and the parsing of MZ files. The screen tests put a string at 2000:0000, print it,
// then read the characters back from B800h through TextRow and compare the cursor and the seam's
// output. The MZ tests build small files in memory with MzFile and look at the load module or the
// error message.
std::string TextRow(pc::Pc& machine, int row, int columns) {
  std::string text;
  for (int c = 0; c < columns; ++c)
    text += static_cast<char>(machine.memory().Read8({0xB800, uint16_t((row * 80 + c) * 2)}));
  return text;
}

TEST(StartUp, MachineWaitsAtThePromptWithTheCommandTyped) {
  RecordingSeam seam;
  pc::Pc::Config config;
  config.typed_command = "demo /x";
  pc::Pc machine(config, seam);
  EXPECT_EQ(machine.video().mode().number, 0x03);
  // The prompt and the command fill 11 cells; the twelfth shows that nothing follows them.
  EXPECT_EQ(TextRow(machine, 0, 12), "C:\\>demo /x ");
  EXPECT_EQ(machine.memory().Read8({0xB800, 1}), 0x07);
  EXPECT_EQ(machine.video().CursorLocation(), 80) << "row 1, column 0";
  EXPECT_EQ(machine.now_ns(), 0);
}

TEST(PrintText, WritesUpToTheFirstDollarAndMovesTheCursor) {
  RecordingSeam seam;
  pc::Pc machine({}, seam);
  // LF moves down without returning to column 0, CR returns: after "Hi" the cursor goes to row 1,
  // column 2, then column 0, where "!" lands. That leaves it at 80 + 1 = 81.
  const std::string text = "Hi\n\r!$$more";
  for (std::size_t i = 0; i < text.size(); ++i)
    machine.memory().Write8({0x2000, uint16_t(i)}, uint8_t(text[i]));
  machine.SetVideoMode(0x03);
  machine.PrintText({0x2000, 0});
  EXPECT_EQ(seam.output, "Hi\n\r!");
  EXPECT_EQ(TextRow(machine, 0, 3), "Hi ");
  EXPECT_EQ(TextRow(machine, 1, 2), "! ");
  EXPECT_EQ(machine.video().CursorLocation(), 81);
  EXPECT_TRUE(seam.warnings.empty());
}

TEST(PrintText, StopsAtTheBufferEndWhenNoDollarComes) {
  RecordingSeam seam;
  pc::Pc machine({}, seam);
  for (uint16_t i = 0; i < 8; ++i) machine.memory().Write8({0x2000, i}, 'x');
  // The second argument limits the characters read: five of the eight are printed, then one
  // warning is given.
  machine.PrintText({0x2000, 0}, 5);
  EXPECT_EQ(seam.output, "xxxxx");
  ASSERT_EQ(seam.warnings.size(), 1u);
  EXPECT_NE(seam.warnings[0].find("no \"$\""), std::string::npos);
}

TEST(PrintText, ScrollsTheScreenAtTheBottom) {
  RecordingSeam seam;
  pc::Pc machine({}, seam);
  machine.SetVideoMode(0x03);
  std::string text = "top";
  // From row 0, 24 line feeds reach row 24 and the 25th scrolls. The column stays 3, as no CR is
  // printed.
  text += std::string(25, '\n') + "$";
  for (std::size_t i = 0; i < text.size(); ++i)
    machine.memory().Write8({0x2000, uint16_t(i)}, uint8_t(text[i]));
  machine.PrintText({0x2000, 0});
  EXPECT_EQ(TextRow(machine, 0, 3), "   ") << "the first line scrolled away";
  EXPECT_EQ(machine.video().CursorLocation(), 24 * 80 + 3);
}

TEST(ExitProgram, UnwindsWithTheCode) {
  RecordingSeam seam;
  pc::Pc machine({}, seam);
  try {
    machine.ExitProgram(3);
    // Reached only if ExitProgram returns.
    FAIL();
  } catch (const pc::ProgramExit& exit) {
    EXPECT_EQ(exit.code, 3);
  }
}

// Builds a file of `size` bytes filled with EEh, with the header words stored low byte first.
// `size` must be at least 10, since the last word written takes bytes 8 and 9.
std::vector<uint8_t> MzFile(uint16_t last_page, uint16_t pages, uint16_t header_paragraphs,
                            std::size_t size) {
  std::vector<uint8_t> file(size, 0xEE);
  auto word = [&](std::size_t at, uint16_t v) {
    file[at] = uint8_t(v);
    file[at + 1] = uint8_t(v >> 8);
  };
  file[0] = 'M';
  file[1] = 'Z';
  word(2, last_page);
  word(4, pages);
  word(8, header_paragraphs);
  return file;
}

TEST(MzExecutable, LoadModuleFollowsThePageCounts) {
  const auto file = MzFile(100, 3, 2, 2000);  // 2*512 + 100 = 1124 bytes, header 32
  const auto parsed = pc::ParseMzExecutable(file);
  ASSERT_TRUE(parsed.has_value());
  const auto& exe = parsed.value();
  EXPECT_EQ(exe.load_module.size(), 1124u - 32u);
  // The load module is a view into the caller's bytes, not a copy, so the file must outlive it.
  EXPECT_EQ(exe.load_module.data(), file.data() + 32);
  EXPECT_FALSE(exe.module_truncated);
}

TEST(MzExecutable, LastPageCountZeroMeansAWholePage) {
  // Two full pages make 2 * 512 = 1024 bytes.
  const auto file = MzFile(0, 2, 2, 1024);
  const auto parsed = pc::ParseMzExecutable(file);
  const auto& exe = parsed.value();
  EXPECT_EQ(exe.load_module.size(), 1024u - 32u);
}

TEST(MzExecutable, ATruncatedFileGivesWhatItHas) {
  // The header claims 4 * 512 = 2048 bytes but 1000 are there: parsing succeeds, with the
  // shortfall flagged.
  const auto file = MzFile(0, 4, 2, 1000);
  const auto parsed = pc::ParseMzExecutable(file);
  const auto& exe = parsed.value();
  EXPECT_EQ(exe.load_module.size(), 1000u - 32u);
  EXPECT_TRUE(exe.module_truncated);
}

struct BadMz {
  std::vector<uint8_t> file;
  std::string says;
};

class MzErrors : public ::testing::TestWithParam<BadMz> {};

TEST_P(MzErrors, NameTheProblem) {
  const auto parsed = pc::ParseMzExecutable(GetParam().file);
  ASSERT_TRUE(!parsed.has_value());
  EXPECT_NE(parsed.error().message.find(GetParam().says), std::string::npos)
      << parsed.error().message;
}

// A header of 100 paragraphs takes 1600 bytes, more than the 512 in the file. In the last case the
// image is 10 bytes long, less than its own 32-byte header.
INSTANTIATE_TEST_SUITE_P(Files, MzErrors,
                         ::testing::Values(BadMz{{}, "empty"},
                                           BadMz{{'P', 'K', 3, 4}, "no MZ signature"},
                                           BadMz{{'M', 'Z', 0}, "cut off"},
                                           BadMz{MzFile(0, 1, 100, 512), "claims 1600 bytes"},
                                           BadMz{MzFile(600, 1, 2, 512), "above 512"},
                                           BadMz{MzFile(10, 1, 2, 512), "no room"}));

}  // namespace
