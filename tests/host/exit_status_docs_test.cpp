// Every exit code a program can give is in its manual and its --help, and neither lists a
// code the programs do not have: both are held to host/exit_codes.hpp here.

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

#include "host/exit_codes.hpp"
#include "tests/support/run_program.hpp"

namespace {

using namespace host::exit_code;
using testing_support::ReadAll;
using testing_support::RunProgram;

// "128+" stands for the signal codes, written 128+N in --help and *128*+_n_ in the manuals.
const std::string kSignals = std::to_string(kSignalBase) + "+";

struct ProgramCodes {
  std::string program, manual;
  std::set<std::string> codes;  // the host's codes this program can give, and its own
};

std::set<std::string> Codes(std::initializer_list<int> values) {
  std::set<std::string> codes{kSignals};
  for (int value : values) codes.insert(std::to_string(value));
  return codes;
}

const ProgramCodes kPrograms[] = {
    {"intro", "intro.1vga.scd",
     Codes({0, kBadOptions, kBadData, kNoInput, kNoDisplay, kInternalError, kCannotWrite, kIoError,
            kStoppedByLimit})},
    {"showpic", "showpic.1.scd",
     Codes({0, 1, 2, kBadOptions, kBadData, kNoInput, kNoDisplay, kInternalError, kCannotWrite,
            kIoError, kStoppedByLimit})},
    // No window and no --max-frames.
    {"picture-tool", "picture-tool.1.scd",
     Codes({0, kBadOptions, kBadData, kNoInput, kInternalError, kCannotWrite, kIoError})},
};

// The codes of a list: each number, and "128+" for 128+N.
std::set<std::string> Listed(const std::string& text, const std::regex& entry) {
  std::set<std::string> codes;
  for (std::sregex_iterator at(text.begin(), text.end(), entry), end; at != end; ++at)
    codes.insert((*at)[1].str() + ((*at)[2].matched ? "+" : ""));
  return codes;
}

TEST(ExitStatus, ManualsListEveryCodeAndNoOther) {
  for (const ProgramCodes& program : kPrograms) {
    SCOPED_TRACE(program.manual);
    const std::string manual =
        ReadAll(std::string(TEST_SOURCE_DIR) + "/docs/man/" + program.manual);
    const auto start = manual.find("# EXIT STATUS");
    ASSERT_NE(start, std::string::npos);
    const std::string section = manual.substr(start, manual.find("\n# ", start + 1) - start);
    // Entries: *64*, *0*, *1*, *2* or *128*+_n_.
    EXPECT_EQ(Listed(section, std::regex(R"(\*(\d+)\*(\+_n_)?)")), program.codes);
  }
}

TEST(ExitStatus, HelpListsEveryCodeAndNoOther) {
  for (const ProgramCodes& program : kPrograms) {
    SCOPED_TRACE(program.program);
    const auto help = RunProgram(program.program, {"--help"});
    const auto start = help.out.find("Exit status:");
    ASSERT_NE(start, std::string::npos);
    const std::string list = help.out.substr(start, help.out.find("Manual:", start) - start);
    EXPECT_EQ(Listed(list, std::regex(R"(\b(\d+)(\+N)?)")), program.codes) << list;
  }
}

}  // namespace
