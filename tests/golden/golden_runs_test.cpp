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

#include "tests/golden/golden_cases.hpp"
#include "tests/golden/golden_digest.hpp"
#include "tests/support/run_program.hpp"
#include "tests/support/temp_dir.hpp"

namespace golden {
namespace {

namespace fs = std::filesystem;

// Runs each case of the table as a child process that records into a temporary folder, reduces the
// recording to a digest and compares that with the case's file in the expected folder. The command
// line, exit code, standard output and frames all go into the digest, while stderr is only quoted
// in failure messages. GOLDEN_UPDATE turns the comparison into a rewrite, and the same switch
// decides whether the last test deletes an expected file without a case or reports it.
constexpr const char* kGuardFrames = "3000";
// The exit code by which Matches tells a run ended by the frame limit from one that its keys
// ended.
constexpr int kStoppedByGuard = 75;

// Unset, empty and exactly "0" mean compare; other values, even "no" or "00", rewrite the files.
bool Updating() {
  const char* value = std::getenv("GOLDEN_UPDATE");
  return value != nullptr && *value != '\0' && std::string(value) != "0";
}

// Built from the source folder, so an update changes the files under tests/golden rather than
// copies in the build.
fs::path ExpectedFolder() {
  return fs::path(TEST_SOURCE_DIR) / "tests" / "golden" / "expected";
}

// Splits at white space with no quoting, so an option value in the table cannot contain a space.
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

// Uses DIR for the recording folder because this line becomes part of the digest; the real
// temporary path would make it depend on the folder.
std::string CommandLine(const Case& c) {
  std::string line = c.program;
  for (const auto& word : Arguments(c, "DIR")) line += " " + word;
  return line;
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
  // These failures do not end the test, so the guard check below still gets to add its message and
  // the program's stderr.
  for (const auto& problem : recording.problems) ADD_FAILURE() << "recording: " << problem;

  Digest actual;
  actual.header =
      RunHeader(CommandLine(c), result.exit_code, result.out, FrameCount(recording.runs));
  actual.runs = recording.runs;
  const std::string stderr_note = "stderr:\n" + Tail(result.err, 2000);
  ASSERT_NE(result.exit_code, kStoppedByGuard)
      << "the --max-frames guard stopped " << c.name << ": its keys never end it\n"
      << stderr_note;
  // Stops before the update branch, so a recording with gaps or unreadable frames is not written
  // out as the expected digest.
  ASSERT_TRUE(recording.problems.empty());

  const fs::path expected_path = ExpectedFolder() / (std::string(c.name) + ".txt");
  if (Updating()) {
    fs::create_directories(expected_path.parent_path());
    // Binary mode keeps each line end a single newline, which the comparison of whole texts below
    // relies on.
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
  // Equal texts need no parsing; the file is parsed only to describe a difference.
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
    // Two cases with one name would share one expected file, each update overwriting the other's
    // digest.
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
