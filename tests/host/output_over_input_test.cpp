// An output that names its own input is refused before anything is written, however it is
// named: the same path, another spelling, a hard link, a symlink, a file of the folder that
// pack reads. The input stays as it was.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "formats/intro/intro_builder.hpp"
#include "formats/showpic/showpic_builder.hpp"
#include "tests/support/run_program.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;
using testing_support::Contents;
using testing_support::RunProgram;
using testing_support::TempDir;

struct OverInput {
  std::string name, program;
  std::vector<std::string> args;  // "@" stands for the test's folder
  int exit_code;
  std::string line;  // the whole of standard error, "@" for the folder
};

std::string InFolder(std::string text, const fs::path& folder) {
  for (auto at = text.find('@'); at != std::string::npos; at = text.find('@', at))
    text.replace(at, 1, folder.string()), at += folder.string().size();
  return text;
}

class OutputOverInput : public ::testing::TestWithParam<OverInput> {};

// p.exe a picture, i.exe an intro; h.exe and h.gif hard links to p.exe, s.webp a symlink to
// i.exe (names a recording may have);
// F a picture-tool folder, with linked.txt a hard link to its script.
TEST_P(OutputOverInput, IsRefusedAndTheInputStays) {
  TempDir dir;
  formats::ShowpicBuilder picture;
  picture.SetIndexedPicture({16, 8, std::vector<uint8_t>(128, 3)}, 8);
  dir.Write("p.exe", picture.Build());
  dir.Write("i.exe", formats::IntroBuilder().Build());
  fs::create_hard_link(dir.path() / "p.exe", dir.path() / "h.exe");
  fs::create_hard_link(dir.path() / "p.exe", dir.path() / "h.gif");
  fs::create_symlink(dir.path() / "i.exe", dir.path() / "s.webp");
  dir.Write("q.png", picture.Build());
  ASSERT_EQ(RunProgram("picture-tool", {"new", (dir.path() / "F").string()}).exit_code, 0);
  fs::create_hard_link(dir.path() / "F" / "script.txt", dir.path() / "linked.txt");
  std::vector<std::pair<fs::path, std::string>> before;
  for (const auto& entry : fs::recursive_directory_iterator(dir.path()))
    if (entry.is_regular_file()) before.emplace_back(entry.path(), Contents(entry.path()));

  std::vector<std::string> args;
  for (const std::string& arg : GetParam().args) args.push_back(InFolder(arg, dir.path()));
  const auto r = RunProgram(GetParam().program, args);
  EXPECT_EQ(r.exit_code, GetParam().exit_code) << r.err;
  EXPECT_EQ(r.err, InFolder(GetParam().line, dir.path()));
  for (const auto& [path, contents] : before) EXPECT_EQ(Contents(path), contents) << path;
  EXPECT_FALSE(fs::exists(dir.path() / "q.png.png"));
}

const char kIsInput[] = ": is the input file; give another output\n";

INSTANTIATE_TEST_SUITE_P(
    Table, OutputOverInput,
    ::testing::Values(
        OverInput{"ShowpicExtract",
                  "showpic",
                  {"--extract", "@/p.exe", "@/p.exe"},
                  64,
                  std::string("showpic: @/p.exe") + kIsInput},
        OverInput{"ShowpicScreenshotSpelledOtherwise",
                  "showpic",
                  {"--headless", "--screenshot", "@/./p.exe", "@/p.exe"},
                  64,
                  std::string("showpic: @/./p.exe") + kIsInput},
        OverInput{"ShowpicRecordingOverAHardLink",
                  "showpic",
                  {"--headless", "--record", "@/h.gif", "@/p.exe"},
                  64,
                  std::string("showpic: @/h.gif") + kIsInput},
        OverInput{"IntroRecordingOverASymlink",
                  "intro",
                  {"--headless", "--record", "@/s.webp", "@/i.exe"},
                  64,
                  std::string("intro: @/s.webp") + kIsInput},
        OverInput{"Thumbnail",
                  "picture-tool",
                  {"thumbnail", "@/p.exe", "@/h.exe"},
                  64,
                  std::string("picture-tool: @/h.exe") + kIsInput},
        OverInput{"ToPcx",
                  "picture-tool",
                  {"to-pcx", "@/h.exe", "@/p.exe"},
                  64,
                  std::string("picture-tool: @/p.exe") + kIsInput},
        OverInput{"PackOntoItsSettings",
                  "picture-tool",
                  {"pack", "@/F", "@/F/intro.toml"},
                  64,
                  "picture-tool: @/F/intro.toml: is one of the folder's files; give another "
                  "output\n"},
        OverInput{"PackOntoALinkToItsScript",
                  "picture-tool",
                  {"pack", "@/F/", "@/linked.txt"},
                  64,
                  "picture-tool: @/linked.txt: is one of the folder's files; give another "
                  "output\n"},
        OverInput{"ConvertIntoItsOwnFolder",
                  "picture-tool",
                  {"convert", "--out", "@", "@/q.png"},
                  73,
                  "picture-tool: @/q.png: is the input file; give another --out\n"
                  "picture-tool: 1 of 1 files failed; 0 converted\n"}),
    [](const auto& test) { return test.param.name; });

}  // namespace
