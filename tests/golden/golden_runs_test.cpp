// Golden whole runs: both programs, built-in intro and built-in picture, run headless as a
// user runs them, recorded frame by frame, and compared with the digest committed in
// tests/golden/expected/NAME.txt. After an intended change of behaviour:
//   GOLDEN_UPDATE=1 build/tests/golden_tests
// rewrites those files; review their diff before committing (tests/golden/README.md).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/golden/golden_digest.hpp"
#include "tests/support/run_program.hpp"
#include "tests/support/temp_dir.hpp"

namespace golden {
namespace {

namespace fs = std::filesystem;

struct Case {
  const char* name;     // also the expected file's name: [a-z0-9_]
  const char* program;  // in the build's bin folder
  const char* options;  // words separated by spaces
  const char* keys;     // --keys, when not empty
};

// Every run also gets `--headless --record DIR --max-frames 3000`; the frame limit is a guard
// only (a case it stops fails). The intro's effects, in refreshes: the pre-effect fade and
// the entry fade about 23 each (64 steps of a 256-entry load), the tiles 160, the slide 401;
// the built-in scroller starts after the entry effect. Headless showpic without --keys holds the
// picture 3 s before its Enter; `enter@1` keeps it in view for two refreshes, so the other cases
// stay short.
// clang-format off
constexpr Case kCases[] = {
  // name                       program    options                                                keys
  {"intro_default",             "intro",   "",                                                    "esc@160"},
  {"intro_pre1_entry1_exit1",   "intro",   "--pre-effect 1 --entry-effect 1 --exit-effect 1",     "a@40,space@60,esc@140"},
  {"intro_entry3_exit3",        "intro",   "--entry-effect 3 --exit-effect 3",                    "esc@300"},
  {"intro_entry4_exit4",        "intro",   "--entry-effect 4 --exit-effect 4",                    "esc@540"},
  {"intro_entry1_exit3_kpminus","intro",   "--entry-effect 1 --exit-effect 3",                    "kp-minus@120"},
  {"intro_entry2_exit4_kpplus", "intro",   "--pre-effect 2 --entry-effect 2 --exit-effect 4",     "kp-plus@150"},
  {"intro_esc_during_slide",    "intro",   "--entry-effect 4 --exit-effect 2",                    "esc@200"},
  {"intro_esc_during_pre_fade", "intro",   "--exit-effect 1",                                     "esc@6"},

  {"showpic_vga_depth8",        "showpic", "--machine vga --depth 8",                             "enter@1"},
  {"showpic_vga_depth4",        "showpic", "--machine vga --depth 4",                             "enter@1"},
  {"showpic_vga_depth1",        "showpic", "--machine vga --depth 1",                             "enter@1"},
  {"showpic_vgamono_depth8",    "showpic", "--machine vga-mono --depth 8",                        "enter@1"},
  {"showpic_vgamono_depth4",    "showpic", "--machine vga-mono --depth 4",                        "enter@1"},
  {"showpic_vgamono_depth1",    "showpic", "--machine vga-mono --depth 1",                        "enter@1"},
  {"showpic_ega_depth8",        "showpic", "--machine ega --depth 8",                             "enter@1"},
  {"showpic_ega_depth4",        "showpic", "--machine ega --depth 4",                             "enter@1"},
  {"showpic_ega_depth1",        "showpic", "--machine ega --depth 1",                             "enter@1"},
  {"showpic_egamono_depth8",    "showpic", "--machine ega-mono --depth 8",                        "enter@1"},
  {"showpic_egamono_depth4",    "showpic", "--machine ega-mono --depth 4",                        "enter@1"},
  {"showpic_egamono_depth1",    "showpic", "--machine ega-mono --depth 1",                        "enter@1"},
  {"showpic_cga_depth8",        "showpic", "--machine cga --depth 8",                             "enter@1"},
  {"showpic_cga_depth4",        "showpic", "--machine cga --depth 4",                             "enter@1"},
  {"showpic_cga_depth1",        "showpic", "--machine cga --depth 1",                             "enter@1"},
  {"showpic_hercules_depth8",   "showpic", "--machine hercules --depth 8",                        "enter@1"},
  {"showpic_hercules_depth4",   "showpic", "--machine hercules --depth 4",                        "enter@1"},
  {"showpic_hercules_depth1",   "showpic", "--machine hercules --depth 1",                        "enter@1"},
  {"showpic_hercules_amber",    "showpic", "--machine hercules --depth 1 --mono-tint amber",      "enter@1"},
  {"showpic_vga_held_then_enter", "showpic", "--machine vga --depth 8",                             ""},
  {"showpic_tail_ver",          "showpic", "--tail /VER",                                         ""},
  {"showpic_tail_help",         "showpic", "--tail ?",                                            ""},
  {"showpic_tail_ega_on_vga",   "showpic", "--machine vga --depth 4 --tail /EGA",                 "enter@1"},
  {"showpic_vgamono_amber_vga", "showpic", "--machine vga-mono --depth 8 --mono-tint amber --tail /VGA", "enter@1"},
  {"showpic_egamono_green_ega", "showpic", "--machine ega-mono --depth 4 --mono-tint green --tail /EGA", "enter@1"},
};
// clang-format on

constexpr const char* kGuardFrames = "3000";
constexpr int kStoppedByGuard = 75;

bool Updating() {
  const char* value = std::getenv("GOLDEN_UPDATE");
  return value != nullptr && *value != '\0' && std::string(value) != "0";
}

fs::path ExpectedFolder() {
  return fs::path(TEST_SOURCE_DIR) / "tests" / "golden" / "expected";
}

std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// The arguments after the program's name; `record` stands for the recording folder.
std::vector<std::string> Arguments(const Case& c, const std::string& record) {
  std::vector<std::string> args = Words(c.options);
  if (*c.keys != '\0') args.insert(args.end(), {"--keys", c.keys});
  args.insert(args.end(), {"--headless", "--record", record, "--max-frames", kGuardFrames});
  return args;
}

std::string CommandLine(const Case& c) {
  std::string line = c.program;
  for (const auto& word : Arguments(c, "DIR")) line += " " + word;
  return line;
}

struct Recording {
  std::vector<FrameRun> runs;
  std::vector<std::string> problems;  // unreadable frames, gaps, files that are no frame
};

// Frames are 000000.png, 000001.png, ... with no gap.
Recording ReadRecording(const fs::path& folder) {
  Recording recording;
  if (!fs::exists(folder)) return recording;
  static const std::regex frame_name(R"(^(\d{6})\.png$)");
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (std::regex_match(name, frame_name)) {
      names.insert(name);
    } else {
      recording.problems.push_back("not a frame: " + name);
    }
  }
  uint64_t expected_index = 0;
  for (const auto& name : names) {
    const uint64_t index = std::stoull(name.substr(0, 6));
    if (index != expected_index) {
      recording.problems.push_back("no frame " + std::to_string(expected_index) + " before " +
                                   name);
      break;
    }
    ++expected_index;
    const DecodedImage image = DecodePng(folder / name);
    if (*image.error != '\0') {
      recording.problems.push_back(name + ": " + image.error);
      break;
    }
    AddFrame(recording.runs, index, image.width, image.height, ImageHash(image));
  }
  return recording;
}

std::string Tail(const std::string& text, std::size_t limit) {
  return text.size() <= limit ? text : "..." + text.substr(text.size() - limit);
}

class GoldenRun : public ::testing::TestWithParam<Case> {};

TEST_P(GoldenRun, Matches) {
  const Case& c = GetParam();
  testing_support::TempDir dir;
  const fs::path record = dir.path() / "frames";
  const auto result = testing_support::RunProgram(c.program, Arguments(c, record.string()));
  const Recording recording = ReadRecording(record);
  for (const auto& problem : recording.problems) ADD_FAILURE() << "recording: " << problem;

  Digest actual;
  actual.header =
      RunHeader(CommandLine(c), result.exit_code, result.out, FrameCount(recording.runs));
  actual.runs = recording.runs;
  const std::string stderr_note = "stderr:\n" + Tail(result.err, 2000);
  ASSERT_NE(result.exit_code, kStoppedByGuard)
      << "the --max-frames guard stopped " << c.name << ": its keys never end it\n"
      << stderr_note;
  ASSERT_TRUE(recording.problems.empty());

  const fs::path expected_path = ExpectedFolder() / (std::string(c.name) + ".txt");
  if (Updating()) {
    fs::create_directories(expected_path.parent_path());
    std::ofstream(expected_path, std::ios::binary) << actual.Text();
    std::cout << "rewrote " << expected_path.string() << "\n";
    return;
  }
  const std::string regenerate = "if the change is intended: GOLDEN_UPDATE=1 " +
                                 std::string(TEST_BINARY_DIR) +
                                 "/tests/golden_tests --gtest_filter='*/" + c.name +
                                 "', then review the diff of tests/golden/expected/";
  ASSERT_TRUE(fs::exists(expected_path)) << "no expected digest " << expected_path.string() << "\n"
                                         << regenerate;
  const std::string expected_text = testing_support::Contents(expected_path);
  if (expected_text == actual.Text()) return;

  std::string bad_line;
  const auto expected = ParseDigest(expected_text, &bad_line);
  ASSERT_TRUE(expected.has_value())
      << expected_path.string() << ": cannot read the line \"" << bad_line << "\"\n"
      << regenerate;
  ADD_FAILURE() << c.name << " differs from " << expected_path.string()
                << " (- expected, + actual):\n"
                << DescribeDifference(*expected, actual) << stderr_note << "\n"
                << regenerate;
}

INSTANTIATE_TEST_SUITE_P(Golden, GoldenRun, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& param) {
                           return std::string(param.param.name);
                         });

TEST(GoldenCases, NamesAreUniqueAndPlain) {
  std::set<std::string> names;
  for (const Case& c : kCases) {
    EXPECT_TRUE(std::regex_match(c.name, std::regex("[a-z0-9_]+"))) << c.name;
    EXPECT_TRUE(names.insert(c.name).second) << "twice: " << c.name;
  }
}

// An expected digest whose case has left the table is removed on update, reported otherwise.
TEST(GoldenCases, EveryExpectedDigestHasACase) {
  std::set<std::string> names;
  for (const Case& c : kCases) names.insert(std::string(c.name) + ".txt");
  if (!fs::exists(ExpectedFolder())) return;
  for (const auto& entry : fs::directory_iterator(ExpectedFolder())) {
    const std::string file = entry.path().filename().string();
    if (names.count(file) != 0) continue;
    if (Updating()) {
      fs::remove(entry.path());
      std::cout << "removed " << entry.path().string() << "\n";
    } else {
      ADD_FAILURE() << "tests/golden/expected/" << file << " has no case in the table";
    }
  }
}

}  // namespace
}  // namespace golden
