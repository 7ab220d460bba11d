// Names and values from files and folders reach the terminal escaped, in every message: an
// escape sequence in a setting's name, in a file name a setting gives or in the name of a
// file that fails shows as \xNN and cannot drive the terminal.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "formats/showpic/showpic_builder.hpp"
#include "tests/support/run_program.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;
using testing_support::Contents;
using testing_support::RunProgram;
using testing_support::TempDir;
using testing_support::WriteText;

// One run of a program and what it must print. The arguments come from a function because the
// test's temporary folder does not exist yet when the table is built. The name becomes part of the
// test's name, so it must be unique and hold only letters, digits and underscores.
struct Hostile {
  std::string name, program;
  // Makes the files in the folder; gives the arguments.
  std::function<std::vector<std::string>(const TempDir&)> arguments;
  int exit_code;
  std::string line;  // the whole of standard error, "@" for the folder
};

// A folder of `picture-tool new` with `edit` applied to its settings text.
fs::path Folder(const TempDir& dir, const std::function<std::string(std::string)>& edit) {
  const fs::path folder = dir.path() / "F";
  EXPECT_EQ(RunProgram("picture-tool", {"new", folder.string()}).exit_code, 0);
  WriteText(folder / "intro.toml", edit(Contents(folder / "intro.toml")));
  return folder;
}

// Replaces the first occurrence of `from`. A text without it fails the test, so a changed settings
// template cannot leave a case running unnoticed on an unedited file.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const auto at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

class TerminalEscapes : public ::testing::TestWithParam<Hostile> {};

TEST_P(TerminalEscapes, ReachTheTerminalEscaped) {
  TempDir dir;
  const auto r = RunProgram(GetParam().program, GetParam().arguments(dir));
  EXPECT_EQ(r.exit_code, GetParam().exit_code) << r.err;
  // A copy, since the test parameter is const and the folder's path is known only now.
  std::string line = GetParam().line;
  for (auto at = line.find('@'); at != std::string::npos; at = line.find('@', at + 1))
    line.replace(at, 1, dir.path().string());
  EXPECT_EQ(r.err, line);
  // Besides matching the exact text, every byte must be a newline or 20h to 7Eh. Bytes from 80h up
  // fail whether char is signed (negative, so below 20h) or unsigned (above 7Eh).
  EXPECT_TRUE(std::ranges::all_of(r.err, [](char c) {
    return c == '\n' || (c >= 0x20 && c < 0x7F);
  })) << r.err;
}

// A built picture of 16 x 8 pixels, cut to 100 bytes. The expected message counts 36 bytes of load
// module, which leaves 64 for the header before it.
std::vector<uint8_t> CutPicture() {
  formats::ShowpicBuilder builder;
  builder.SetIndexedPicture({16, 8, std::vector<uint8_t>(128, 3)}, 8);
  auto bytes = builder.Build();
  bytes.resize(100);
  return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Table, TerminalEscapes,
    ::testing::Values(
        Hostile{"UnknownSettingNamedInEscapes", "picture-tool",
                [](const TempDir& dir) {
                  const auto folder = Folder(dir, [](std::string text) {
                    return Replaced(text, "[sources]\n",
                                    "[sources]\n\"x\\u001b]0;owned\\u0007\" = 1\n");
                  });
                  return std::vector<std::string>{"pack", folder.string(),
                                                  (dir.path() / "o.exe").string()};
                },
                65,
                "picture-tool: @/F/intro.toml line 7: sources.x\\x1B]0;owned\\x07 is no setting "
                "here (a "
                "misspelt name?)\n"},
        Hostile{"FileNameInTheSettings", "picture-tool",
                [](const TempDir& dir) {
                  const auto folder = Folder(dir, [](std::string text) {
                    // U+009B is a control character outside ASCII, stored in UTF-8 as C2 9B. Each
                    // byte is escaped by itself, giving \xC2\x9B.
                    return Replaced(text, "\"script.txt\"", "\"s\\u001b[2J\\u009b.txt\"");
                  });
                  return std::vector<std::string>{"pack", folder.string(),
                                                  (dir.path() / "o.exe").string()};
                },
                66,
                "picture-tool: @/F/s\\x1B[2J\\xC2\\x9B.txt: cannot open: No such file or "
                "directory\n"},
        Hostile{
            "FailingConvertInput", "picture-tool",
            [](const TempDir& dir) {
              // Here the file on disk has a raw ESC in its name, with no settings file in between.
              return std::vector<std::string>{"convert", "--out", (dir.path() / "out").string(),
                                              dir.Write("cut\x1b[31m.exe", CutPicture()).string()};
            },
            65,
            "picture-tool: @/cut\\x1B[31m.exe: a self-displaying picture cut short: the file ends "
            "36 bytes into its load module, before its picture data (4784 bytes)\n"
            "picture-tool: 1 of 1 files failed; 0 converted\n"},
        Hostile{"ShowpicOfAFileNamedInEscapes", "showpic",
                [](const TempDir& dir) {
                  // An empty file is enough to make showpic name it in an error.
                  return std::vector<std::string>{"--headless",
                                                  dir.Write("p\x1b]2;t\x07.exe", {}).string()};
                },
                65, "showpic: @/p\\x1B]2;t\\x07.exe: the file is empty\n"}),
    [](const auto& test) { return test.param.name; });

}  // namespace
