// The intro program as a user runs it: exit codes, its exact output, recordings.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "formats/intro/intro_builder.hpp"
#include "tests/support/run_program.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;
using testing_support::RunProgram;

using testing_support::TempDir;

std::string ExitText() {
  std::string text;
  for (int i = 0; i < 23; ++i) text += "\n\r";
  return text;
}

// The builder's standard image with plain effects: no fade stretches the run.
fs::path PlainIntroFile(const TempDir& dir) {
  formats::IntroBuilder builder;
  builder.SetByte(intro::field::kEntryEffect, 1);
  builder.SetByte(intro::field::kExitEffect, 1);
  return dir.Write("plain.exe", builder.Build());
}

int CountLines(const std::string& s) {
  return static_cast<int>(std::count(s.begin(), s.end(), '\n'));
}

TEST(IntroProgram, PlaysAFileAndPrintsExactlyItsExitText) {
  TempDir dir;
  formats::IntroBuilder builder;
  builder.SetByte(intro::field::kEntryEffect, 1);
  const auto file = dir.Write("demo.exe", builder.Build());
  const auto r = RunProgram("intro", {"--headless", "--keys", "esc@3", file.string()});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, ExitText());
  EXPECT_EQ(r.err, "");
}

TEST(IntroProgram, DrawsTheEndScreenOnRequestBeforeTheExitText) {
  TempDir dir;
  const auto r = RunProgram(
      "intro",
      {"--headless", "--keys", "esc@0", "--end-screen", "ansi", PlainIntroFile(dir).string()},
      "COLORTERM= NO_COLOR=1");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  ASSERT_GT(r.out.size(), ExitText().size());
  // After the drawing the cursor returns to the first column and goes up 24 lines (ESC [24A); the
  // 23 line feeds of the exit text then take it down again, a net move of one line up.
  EXPECT_TRUE(r.out.ends_with("\r\x1b[24A" + ExitText()));
  EXPECT_NE(r.out.find("\xe2\x94\x8c"), std::string::npos) << "the frame's corner as UTF-8";
}

TEST(IntroProgram, HeadlessWithoutKeysGetsEscAfterThirtySeconds) {
  TempDir dir;
  const auto r = RunProgram("intro", {"--headless", "--record", (dir.path() / "f").string(),
                                      PlainIntroFile(dir).string()});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // Refreshes 0-2103, then the final frame numbered 2104.
  EXPECT_TRUE(fs::exists(dir.path() / "f" / "002104.png"));
  // Thirty seconds at VGA's roughly 70.09 refreshes a second come to about 2103, the refresh on
  // which Esc falls. That no 002105 exists shows the run ended there.
  EXPECT_FALSE(fs::exists(dir.path() / "f" / "002105.png"));
}

// Width and height from a PNG's IHDR chunk.
std::pair<int, int> PngSize(const fs::path& path) {
  const std::string b = testing_support::ReadAll(path);
  auto be32 = [&](std::size_t at) {
    // Each byte goes through uint8_t because plain char may be signed: 720 is stored as 00 00 02
    // D0, and a negative D0 would set all the higher bits of the result.
    return (uint8_t(b[at]) << 24) | (uint8_t(b[at + 1]) << 16) | (uint8_t(b[at + 2]) << 8) |
           uint8_t(b[at + 3]);
  };
  // An 8-byte signature, a 4-byte chunk length and a 4-byte chunk type come first, so the width
  // starts at byte 16 and the height at byte 20.
  return {be32(16), be32(20)};
}

TEST(IntroProgram, RecordsOnePngPerRefreshAndTheEndScreenLast) {
  TempDir dir;
  const auto frames = dir.path() / "frames";
  const auto r = RunProgram("intro", {"--headless", "--keys", "esc@4", "--record", frames.string(),
                                      PlainIntroFile(dir).string()});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(frames)) names.push_back(entry.path().filename());
  // A directory is listed in no particular order. The names are zero-padded to six digits, so
  // sorting them as text gives the order of the frames.
  std::sort(names.begin(), names.end());
  ASSERT_EQ(names.size(), 6u) << "refreshes 0-4 and the final frame";
  EXPECT_EQ(names.front(), "000000.png");
  EXPECT_EQ(names.back(), "000005.png");
  // The last refresh is still the 320x200 picture, while the final frame is a text screen: 80x25
  // characters of 9x16 pixels make 720x400.
  EXPECT_EQ(PngSize(frames / "000004.png"), (std::pair{320, 200}));
  EXPECT_EQ(PngSize(frames / "000005.png"), (std::pair{720, 400}));
}

// One run that must fail. The part of name before its first dot also becomes the test's name, so
// it has to be unique and hold just letters, digits or underscores.
struct BadRun {
  std::string name;
  std::vector<uint8_t> file;  // written to the temp folder when not empty or when `write`
  // This alone decides whether the file is written: true with an empty vector gives a real file of
  // zero bytes, and false leaves it to extra_args to cause the failure.
  bool write;
  std::vector<std::string> extra_args;
  int exit_code;
  std::string says;
};

class IntroProgramErrors : public ::testing::TestWithParam<BadRun> {};

TEST_P(IntroProgramErrors, OneLineAndTheExitCode) {
  TempDir dir;
  const BadRun& c = GetParam();
  std::vector<std::string> args = {"--headless"};
  args.insert(args.end(), c.extra_args.begin(), c.extra_args.end());
  if (c.write) args.push_back(dir.Write(c.name, c.file).string());
  const auto r = RunProgram("intro", args);
  EXPECT_EQ(r.exit_code, c.exit_code) << r.err;
  EXPECT_EQ(CountLines(r.err), 1) << r.err;
  EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  EXPECT_EQ(r.out, "");
}

std::vector<uint8_t> TruncatedIntro() {
  auto bytes = formats::IntroBuilder().Build();
  // Cutting the tail at 190688 bytes keeps the MZ signature at the start, so this file gets past
  // the check that text.exe fails and is refused for its length instead.
  bytes.resize(224 + 0x2E800);
  return bytes;
}

// The codes are those of BSD sysexits: 64 usage, 65 bad data, 66 no input, 73 cannot create, 75
// temporary failure. The limit row puts Esc at refresh 50 so that the cap of 10 is reached first.
INSTANTIATE_TEST_SUITE_P(
    Cases, IntroProgramErrors,
    ::testing::Values(
        BadRun{"empty.exe", {}, true, {}, 65, "empty"},
        BadRun{"text.exe", {'h', 'e', 'l', 'l', 'o'}, true, {}, 65, "no MZ signature"},
        BadRun{"short.exe", TruncatedIntro(), true, {}, 65, "an intro cut short"},
        BadRun{"missing", {}, false, {"/no/such/intro.exe"}, 66, "No such file"},
        BadRun{"dir", {}, false, {"/"}, 66, "is a directory"},
        BadRun{"option", {}, false, {"--no-such-option"}, 64, "--no-such-option"},
        BadRun{"keys", {}, false, {"--keys", "esc@soon"}, 64, "esc@soon"},
        BadRun{"limit", {}, false, {"--keys", "esc@50", "--max-frames", "10"}, 75, "10 refreshes"},
        BadRun{"record", {}, false, {"--record", "/proc/no/such.gif"}, 73, "/proc/no/such.gif"}),
    [](const auto& test) { return test.param.name.substr(0, test.param.name.find('.')); });

}  // namespace
