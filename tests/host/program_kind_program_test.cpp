// What a file is, as every tool that takes one says it: files that differ from the usual
// only in what nothing reads are taken for their kind, a file cut before its player's part is
// called cut short, and a DOS program of neither kind is refused by the commands that need a
// picture.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/program_kind_fixtures.hpp"
#include "tests/support/run_program.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

using namespace testing_support;

struct ToolFile {
  std::string name;
  std::vector<uint8_t> bytes;
  int exit_code;
  std::string says;  // in stderr; empty: stderr is empty
};

class EveryToolCommand : public ::testing::TestWithParam<ToolFile> {};

TEST_P(EveryToolCommand, TakesTheFileForWhatItIs) {
  TempDir dir;
  const ToolFile& c = GetParam();
  const std::string file = dir.Write(c.name + ".exe", c.bytes).string();
  const std::vector<std::vector<std::string>> commands = {
      {"unpack", file, (dir.path() / "folder").string()},
      {"convert", "--out", (dir.path() / "pngs").string(), file},
      {"thumbnail", file, (dir.path() / "thumb.png").string()},
  };
  for (const auto& command : commands) {
    const auto r = RunProgram("picture-tool", command);
    EXPECT_EQ(r.exit_code, c.exit_code) << command[0] << ": " << r.err;
    if (c.says.empty())
      EXPECT_EQ(r.err, "") << command[0];
    else
      EXPECT_NE(r.err.find(c.says), std::string::npos) << command[0] << ": " << r.err;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, EveryToolCommand,
    ::testing::Values(
        ToolFile{"OddHeaderPicture", OddHeaderPicture(), 0, ""},
        ToolFile{"IntroOf5Relocations", IntroWithRelocations(5), 0, ""},
        ToolFile{"IntroCutShort", CutAfter(formats::IntroBuilder().Build(), 224 + 100000), 65,
                 "an intro cut short: the file ends 100000 bytes into its load module"},
        ToolFile{"PictureCutShort", CutAfter(OddHeaderPicture(), 0x40 + 0x800), 65,
                 "a self-displaying picture cut short"},
        ToolFile{"NeitherKind", PlainDosProgram(200 * 1024), 65,
                 "neither an intro nor a self-displaying picture"}),
    [](const auto& test) { return test.param.name; });

}  // namespace
