// picture-tool convert as a user runs it: every file tried, the failures listed, the outputs
// whole, read back by netpbm's decoder beside showpic --extract's.

#include "host/picture/batch_convert.hpp"

#include <gtest/gtest.h>

#include "formats/intro/demo_intro.hpp"
#include "formats/mz_writer.hpp"
#include "formats/showpic/showpic_builder.hpp"
#include "tests/support/picture_fixtures.hpp"
#include "tests/support/ppm.hpp"
#include "tests/support/run_program.hpp"
#include "tests/support/temp_dir.hpp"

namespace host {
namespace {

namespace fs = std::filesystem;
using testing_support::RunProgram;
using testing_support::TempDir;

// Names are given in input order and a taken one is never reused: X-3.exe claims X-3.png first, so
// c/X.exe, the third plain X, skips to X-4. Case counts, so Y and y don't clash. Only the last
// extension is dropped (X.tar.gz gives X.tar.png), and a path with no file name, such as d/, falls
// back to picture.
TEST(BatchOutputNames, LaterInputsOfATakenStemGetTheNextFreeNumber) {
  const std::vector<std::string> inputs = {"a/X.EXE", "b/X.EXE", "X-3.exe", "c/X.exe",
                                           "Y",       "y.exe",   "d/",      "X.tar.gz"};
  const std::vector<fs::path> expected = {"out/X.png",       "out/X-2.png",  "out/X-3.png",
                                          "out/X-4.png",     "out/Y.png",    "out/y.png",
                                          "out/picture.png", "out/X.tar.png"};
  EXPECT_EQ(BatchOutputNames(inputs, "out"), expected);
}

// The same depth goes to the pattern and to the builder; the two must agree.
std::vector<uint8_t> Picture(uint16_t width, uint16_t height, int16_t depth) {
  formats::ShowpicBuilder builder;
  builder.SetIndexedPicture(testing_support::Pattern(width, height, depth), depth);
  builder.SetPalette(testing_support::DistinctPalette());
  return builder.Build();
}

// Puts size and pixels into one string, "WxH:" followed by the raw RGB bytes, so a single
// comparison catches a difference in either.
std::string Decoded(const fs::path& png) {
  const auto ppm =
      testing_support::ReadPpmFrom("pngtopnm " + testing_support::ShellQuote(png.string()));
  return std::to_string(ppm.width) + "x" + std::to_string(ppm.height) + ":" +
         std::string(ppm.rgb.begin(), ppm.rgb.end());
}

// One run mixes three good inputs with four that fail in different ways, placed between the good
// ones to show that a failure doesn't stop the files after it.
TEST(BatchConvert, TriesEveryFileListsEachFailureAndWritesOutputsWhole) {
  const TempDir dir;
  fs::create_directories(dir.path() / "a");
  fs::create_directories(dir.path() / "b");
  const auto intro = dir.Write("INTRO.EXE", formats::BuildDemoIntro(nullptr));
  // The two PIC files differ in size and depth, so swapping PIC.png and PIC-2.png would fail the
  // comparison with the references below.
  const auto first = dir.Write("a/PIC.EXE", Picture(33, 20, 8));
  const auto second = dir.Write("b/PIC.EXE", Picture(640, 350, 4));
  formats::ShowpicBuilder cut;
  cut.SetIndexedPicture(testing_support::Pattern(40, 30, 8), 8);
  // The first 50 bytes are copied into a new vector before the builder's data are replaced, so the
  // source range is still valid while it is read.
  cut.SetPictureData(
      std::vector<uint8_t>(cut.picture_data().begin(), cut.picture_data().begin() + 50));
  const auto short_data = dir.Write("SHORT.EXE", cut.Build());
  const auto plain =
      dir.Write("PLAIN.EXE", formats::WriteMzExecutable({}, std::vector<uint8_t>(64, 0x90)));
  const auto blocked = dir.Write("BLOCKED.EXE", Picture(8, 8, 1));
  const fs::path out = dir.path() / "out";
  // A folder where BLOCKED's PNG would go: that output cannot be written.
  fs::create_directories(out / "BLOCKED.png" / "inside");

  const auto run =
      RunProgram("picture-tool", {"convert", "--out", out.string(), intro.string(), first.string(),
                                  (dir.path() / "MISSING.EXE").string(), plain.string(),
                                  second.string(), short_data.string(), blocked.string()});
  // The unwritable output gives 73 here, although the run also has bad data, which gives 65 by
  // itself in the next test.
  EXPECT_EQ(run.exit_code, 73) << run.err;
  const std::string expected_err =
      "picture-tool: " + (dir.path() / "MISSING.EXE").string() +
      ": cannot open: No such file or directory\n"
      "picture-tool: " +
      plain.string() +
      ": neither an intro nor a self-displaying picture (a DOS program of another kind)\n"
      "picture-tool: " +
      short_data.string() + ": the picture data end in line ";
  // Compared as a prefix because the text goes on with a line number. It also fixes the order:
  // messages follow the inputs, and second, between plain and short_data, adds none.
  EXPECT_EQ(run.err.substr(0, expected_err.size()), expected_err);
  EXPECT_NE(run.err.find("\npicture-tool: " + (out / "BLOCKED.png").string() + ": "),
            std::string::npos)
      << run.err;
  // Failed are MISSING, PLAIN, SHORT and BLOCKED; converted are INTRO and both PICs. SHORT counts
  // as failed even though it leaves a PNG.
  EXPECT_NE(run.err.find("\npicture-tool: 4 of 7 files failed; 3 converted\n"), std::string::npos)
      << run.err;

  // Each PNG holds what showpic --extract writes; the short picture's shows what was there.
  for (const auto& [input, png] : std::vector<std::pair<fs::path, std::string>>{
           {first, "PIC.png"}, {second, "PIC-2.png"}, {short_data, "SHORT.png"}}) {
    // References go beside the output folder, not in it, or they would show up in the listing
    // checked below.
    const fs::path reference = dir.path() / ("ref-" + png);
    RunProgram("showpic", {"--extract", reference.string(), input.string()});
    EXPECT_EQ(Decoded(out / png), Decoded(reference)) << png;
  }
  const std::string intro_png = Decoded(out / "INTRO.png");
  // "320x200:" is exactly 8 characters, so this checks the intro picture's size and not its
  // pixels.
  EXPECT_EQ(intro_png.substr(0, 8), "320x200:");
  // Nothing else: no temporaries, nothing for the failed files.
  EXPECT_EQ(
      testing_support::Listing(out),
      (std::set<std::string>{"BLOCKED.png", "INTRO.png", "PIC-2.png", "PIC.png", "SHORT.png"}));
  EXPECT_TRUE(fs::is_directory(out / "BLOCKED.png" / "inside"));
}

TEST(BatchConvert, ExitCodesAndQuietSuccess) {
  const TempDir dir;
  const auto good = dir.Write("GOOD.EXE", Picture(16, 16, 2));
  const auto plain =
      dir.Write("PLAIN.EXE", formats::WriteMzExecutable({}, std::vector<uint8_t>(64, 0x90)));
  // The blank line must be skipped, and the repeated path is converted twice, giving GOOD.png and
  // GOOD-2.png.
  testing_support::WriteText(dir.path() / "list", good.string() + "\n\n" + good.string() + "\n");

  // Not a terminal: no progress line, and nothing at all when every file converts.
  const auto ok =
      RunProgram("picture-tool", {"convert", "--jobs", "2", "--out", (dir.path() / "o1").string(),
                                  "--files-from", (dir.path() / "list").string()});
  EXPECT_EQ(ok.exit_code, 0);
  EXPECT_EQ(ok.err, "");
  EXPECT_EQ(testing_support::Listing(dir.path() / "o1"),
            (std::set<std::string>{"GOOD-2.png", "GOOD.png"}));

  const auto bad = RunProgram("picture-tool", {"convert", "--out", (dir.path() / "o2").string(),
                                               good.string(), plain.string()});
  // One good file doesn't hide the bad one: the run still ends with 65.
  EXPECT_EQ(bad.exit_code, 65) << bad.err;

  const auto none = RunProgram("picture-tool", {"convert", "--out", (dir.path() / "o3").string()});
  EXPECT_EQ(none.exit_code, 64);
  EXPECT_EQ(none.err, "picture-tool: convert: no files given (FILES or --files-from)\n");

  // The output folder cannot be made: a file is in the way.
  testing_support::WriteText(dir.path() / "file", "x");
  const auto no_folder = RunProgram(
      "picture-tool", {"convert", "--out", (dir.path() / "file").string(), good.string()});
  EXPECT_EQ(no_folder.exit_code, 73);
  // Searching backwards from position 0 can match only at the start, so this asks whether the
  // message begins with the folder's path.
  EXPECT_EQ(no_folder.err.rfind("picture-tool: " + (dir.path() / "file").string() + ": ", 0), 0u)
      << no_folder.err;

  // An input that would be replaced by its own output is left alone.
  const auto self = dir.Write("SELF.png", Picture(8, 8, 1));
  const std::string before = testing_support::Contents(self);
  const auto same =
      RunProgram("picture-tool", {"convert", "--out", dir.path().string(), self.string()});
  EXPECT_EQ(same.exit_code, 73);
  EXPECT_EQ(testing_support::Contents(self), before);
}

}  // namespace
}  // namespace host
